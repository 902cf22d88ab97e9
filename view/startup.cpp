// The steps of start-up that main runs one after the other: the command line, the 3D window,
// the start textures and the object named on the command line.
#include <GL/freeglut.h>

#include <cstring>
#include <string>

#include "images/images.h"
#include "panel/error.h"
#include "panel/panel.h"
#include "view.h"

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

int open_view_window(int& argc, char** argv)
{
    glutInit(&argc, argv);
    // Closing the window ends the main loop instead of the process, so shutdown runs.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(view_x, view_y);
    glutInitWindowSize(640, 480);
    return glutCreateWindow("Polyskin MOS 0.85 Oct 18 2003 ");
}

void load_start_textures()
{
    const std::string pictures = progdir_path("PROGDIR:data.dat");
    const std::string labels = progdir_path("PROGDIR:data2.dat");
    TexInitPPC(pictures.c_str(), 0);
    TexInitPPC(labels.c_str(), 1);
    TexInitPPC(pictures.c_str(), 2);
    set_view_gl_state();
}

void set_view_gl_state()
{
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

int load_start_object(const char* path)
{
    // The readers leave the record empty when they fail; CloseObj makes sure of it before
    // the next one tries.
    if (LoadLWObj(ob, path) == 1) {
        CloseObj(ob);
        if (LoadLW6Obj(ob, path) == 1) {
            CloseObj(ob);
            if (LoadMOBJObject(path, ob) == 1) {
                CloseObj(ob);
                Error("Format do not reconized!\n");
                return 1;
            }
        }
    }
    if (ob.triangle_count > 0)
        SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, ob.triangle_count - 1);
    return 0;
}

void run_view()
{
    glutDisplayFunc(_draw);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keys);
    glutIdleFunc(idle);
    glutMainLoop();
}
