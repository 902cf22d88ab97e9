// The 3D window: opening it, its start textures and fixed GL state, and its main loop.
#include <GL/freeglut.h>

#include <string>

#include "base/error.h"
#include "images/images.h"
#include "view.h"

int open_view_window(int& argc, char** argv)
{
    glutInit(&argc, argv);
    // Closing the window ends the main loop instead of the process, so shutdown runs.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition(view_x, view_y);
    glutInitWindowSize(640, 480);
    const int window = glutCreateWindow("Polyskin MOS 0.85 Oct 18 2003 ");
    if (window != 0)
        watch_view_close_request();
    return window;
}

void load_start_textures()
{
    const std::string pictures = progdir_path("PROGDIR:data.dat");
    const std::string labels = progdir_path("PROGDIR:data2.dat");
    // data.dat is read once for both of its slots, after the labels, so that the texture
    // window ends up showing it.
    const int picture_slots[] = {0, 2};
    TexInitPPC(labels.c_str(), 1);
    load_texture_slots(pictures.c_str(), picture_slots, 2);
    set_view_gl_state();
}

void set_view_gl_state()
{
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void run_view()
{
    glutDisplayFunc(_draw);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keys);
    glutSpecialFunc(special_keys);
    glutIdleFunc(idle);
    glutMainLoop();
}
