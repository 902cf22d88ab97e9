// objviewer: shows the text-format object "test.ascii" with the Sun Raster texture
// "PROGDIR:test.ras", full screen or (with "win" on the command line) in a window.
// "w" brings the object nearer, "s" takes it away, Escape ends the run.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "images/images.h"
#include "mesh/mesh.h"
#include "panel/error.h"
#include "view/view.h"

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
    FILE* probe = fopen(file.c_str(), "rb");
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

static bool corner_in_range(int32_t index)
{
    return index >= 0 && static_cast<uint32_t>(index) < test.point_count;
}

void draw()
{
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(x, y, z);

    glBegin(GL_TRIANGLES);
    for (uint32_t t = 0; t < test.triangle_count; ++t) {
        const MeshTriangle& tri = test.triangles[t];
        // A triangle pointing past the point array is left out rather than read out of bounds.
        if (!corner_in_range(tri.vertex[0]) || !corner_in_range(tri.vertex[1]) ||
            !corner_in_range(tri.vertex[2]))
            continue;
        for (int k = 0; k < 3; ++k) {
            // Without texture coordinates every corner samples the picture's corner (0, 0).
            if (test.triangle_uvs)
                glTexCoord2f(test.triangle_uvs[t].corner[k].u, test.triangle_uvs[t].corner[k].v);
            else
                glTexCoord2f(0, 0);
            const Point3f& p = test.points[tri.vertex[k]];
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();

    glFlush();
    glutSwapBuffers();
}

void reshape(int width, int height)
{
    // The view is laid out for 640 x 480. Full screen it fills the screen, as that
    // resolution filled the screen it was made for.
    if (full_screen)
        glViewport(0, 0, width, height);
    else
        glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.3333, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
}

void keyboard(unsigned char key, int, int)
{
    switch (key) {
    case 27:
        QuitTinyGL();
        break;
    case 'w':
        z = static_cast<float>(static_cast<double>(z) + 0.2);
        break;
    case 's':
        z = static_cast<float>(static_cast<double>(z) - 0.2);
        break;
    default:
        break;
    }
}

void idle()
{
    glutPostRedisplay();
}

int main(int argc, char** argv)
{
    set_progdir_from(argv[0]);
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
    // freeglut can only make an existing window fill the screen.
    if (full_screen)
        glutFullScreen();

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
