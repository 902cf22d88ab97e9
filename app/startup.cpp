// The steps of start-up that main runs one after the other: the command line, the GUI poll
// of every frame and the object named on the command line.
#include <GL/freeglut.h>

#include <cstring>

#include "app.h"
#include "editing/object_version.h"
#include "panel/edit_commands.h"
#include "panel/file_messages.h"
#include "panel/panel.h"
#include "texwin/texture_window.h"
#include "view/view.h"
#include "view/view_fit.h"

int scan_command_line(int argc, char** argv)
{
    int object_arg = 0;
    for (int i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "FILE") == 0) {
            // The path after the keyword is not itself scanned; a trailing keyword names nothing.
            object_arg = (i + 1 < argc) ? i + 1 : 0;
            ++i;
        }
    }
    return object_arg;
}

void poll_gui()
{
    ReakcjaMUI();
    ReakcjaWin();
}

int load_start_object(const char* path)
{
    LoadReport report;
    int result;
    {
        LoadingSign sign(path);
        result = load_object(ob, path, &report);
    }
    object_changed();
    if (result != 0) {
        report_not_loaded(path, report.detail, false);
        return 1;
    }
    name_start_object(path);
    frame_object();
    bounds_after_load(false);
    show_state();
    // The texture window shows the new object's layout now, as after Load Object.
    Redraw();
    remember_loaded_file(path);
    report_loaded(path, report);
    return 0;
}

void show_first_frame()
{
    poll_gui();
    draw_frame();
    glutSwapBuffers();
    poll_gui();
}
