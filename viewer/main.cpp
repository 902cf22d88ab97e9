// objviewer: shows the text-format object "test.ascii" with the Sun Raster texture
// "PROGDIR:test.ras", full screen or (with "win" on the command line) in a window.
// "w" brings the object nearer, "s" takes it away, Escape ends the run.
#include <GL/freeglut.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "images/images.h"
#include "mesh/mesh.h"
#include "base/error.h"
#include "view/gl_stack.h"
#include "view/object_buffers.h"
#include "view/view_fit.h"

[[maybe_unused]] __attribute__((used)) static const char version_string[] = "$VER: objviewer 1.1";

MeshObject test;               // the one object shown
float x = 0, y = 0, z = -4;    // where the object stands in front of the camera

static bool full_screen = true;

// Loads a Sun Raster picture into texture slot `slot`. Returns 1 when uploaded and also
// when the file does not open (the object is then drawn untextured), 0 when it is no
// usable Sun Raster picture.
int TexInitPPC(const char* path, int slot)
{
    const std::string file = progdir_path(path);
    FILE* probe = open_regular_file(file.c_str());
    if (!probe) {
        printf("Cannot open texture!");
        return 1;
    }
    fclose(probe);

    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

    unsigned char* pixels = LoadSunRasterPPC(file.c_str(), SunRasterVariant::Viewer);
    if (!pixels)
        return 0;

    upload_texture(slot, pixels, w, h, d);
    free(pixels);
    return 1;
}

void draw()
{
    start_frame();
    glTranslatef(x, y, z);

    // No normals: nothing is lit here.
    // From vertex buffers made once: points and texture coordinates, no normals (nothing is lit).
    draw_object_buffers(test, 2);

    glFlush();
    glutSwapBuffers();
}

void keyboard(unsigned char key, int, int)
{
    switch (key) {
    case 27:
        QuitTinyGL();
        break;
    case 'w':
        z = static_cast<float>(static_cast<double>(z) + 0.2 * view_scale);
        break;
    case 's':
        z = static_cast<float>(static_cast<double>(z) - 0.2 * view_scale);
        break;
    default:
        break;
    }
}

static const char help_text[] =
    "usage: objviewer [win] [--help] [--version]\n"
    "Shows the Polyskin text object test.ascii of the current folder with the Sun Raster\n"
    "texture test.ras that lies beside the executable (or in share/polyskin).\n"
    "  win   a 640 x 480 window instead of the full screen\n"
    "Keys: w nearer, s farther, Escape ends.\n";

// Whether a window manager runs on the display: full screen is a request to it.
static bool window_manager_running()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success && data) {
            found = count > 0;
            XFree(data);
        }
    }
    XCloseDisplay(display);
    return found;
}

int main(int argc, char** argv)
{
    set_heap_for_frames();
    set_progdir_from(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            fputs(help_text, stdout);
            return 0;
        }
        if (strcmp(argv[i], "--version") == 0) {
            printf("objviewer 1.1\n");
            return 0;
        }
    }
    for (int i = 0; i < argc; ++i)
        if (strcmp(argv[i], "win") == 0)
            full_screen = false;

    if (load_ascii(test, "test.ascii", AsciiVariant::Viewer) == -1) {
        printf("Something is wrong with file test.ascii!\n");
        CloseObj(test);
        return -1;
    }

    if (InitTinyGL() != 0) {
        printf("Cannot initialize TinyGL!\n");
        CloseObj(test);
        return -1;
    }

    glutInit(&argc, argv);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    glutCreateWindow("test object");
    // freeglut can only make an existing window fill the screen. The view, laid out for
    // 640 x 480, then fills the screen, as that resolution filled the screen it was made for.
    if (full_screen) {
        // Without a window manager nobody grants the request, and the window would stay
        // small without a word.
        if (!window_manager_running())
            printf("No window manager: full screen is asked of it, so the window may stay 640 x 480 (\"win\" asks for the window).\n");
        glutFullScreen();
    }
    reshape_fills_window = full_screen;

    // The object is framed as polyskin frames what it loads: its sphere fills the view, and
    // the keys step in proportion to its size.
    const BoundingSphere sphere = bounding_sphere(test);
    set_view_fit(sphere);
    if (sphere.valid) {
        const float none[3] = {0, 0, 0};
        const CameraPosition at = frame_sphere(sphere, none, none);
        x = at.x;
        y = at.y;
        z = at.z;
    }

    TexInitPPC("PROGDIR:test.ras", 0);

    glutDisplayFunc(draw);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutIdleFunc(idle);
    glutMainLoop();

    CloseObj(test);
    fflush(stdout);
    return 0;
}
