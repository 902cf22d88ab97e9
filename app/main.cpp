// polyskin: start-up, main loop and shutdown.
#include <cstdio>

#include "app.h"
#include "command_line.h"
#include "base/error.h"
#include "panel/file_messages.h"
#include "panel/panel.h"
#include "texwin/texture_window.h"
#include "view/view.h"
#include "view/view_fit.h"
#include "view/view_geometry.h"

int main(int argc, char** argv)
{
    set_heap_for_frames();
    set_progdir_from(argv[0]);
    const CommandLine line = parse_command_line(argc, argv);
    if (line.help || line.version) {
        fputs(line.help ? help_text().c_str() : version_text().c_str(), stdout);
        return 0;
    }
    if (!line.unknown.empty()) {
        fprintf(stderr, "polyskin: unknown option %s\n%s\n", line.unknown.c_str(), usage_line);
        return 2;
    }
    if (line.view_geometry && !parse_geometry(line.view_geometry, view_geometry_asked)) {
        fprintf(stderr, "polyskin: -geometry wants WIDTHxHEIGHT+X+Y, not \"%s\"\n%s\n", line.view_geometry, usage_line);
        return 2;
    }
    take_out_view_geometry(argc, argv);
    const char* object_path = line.object_path;

    if (InitTinyGL() != 0) {
        printf("Cannot initialize TinyGL!\n");
        return -1;
    }
    reset_view_state();
    CloseObj(ob);
    if (openlibs(argc, argv) != 0)
        return 1;
    load_config("PROGDIR:default.cfg");
    Init_Window();
    InitMUIGUI();

    if (open_view_window(argc, argv) == 0) {
        Error("Cannot open window!");
    } else {
        load_start_textures();
        set_gui_poll(poll_gui);
        watch_gui_input();
        if (object_path) {
            // Paint the windows first, so that a long load at start shows them working; a
            // message box of the load leaves the view drawn.
            set_view_callbacks();
            show_first_frame();
            load_start_object(object_path);
        } else {
            report_no_object();
        }
        run_view();
        // The other windows are polled only between frames: what they got before the end
        // (a drawer typed just before Escape) still takes effect before it is recorded.
        poll_gui();
    }

    CloseMUIGUI();
    save_config("PROGDIR:default.cfg");
    closelibs();
    CloseObj(ob);
    return 0;
}
