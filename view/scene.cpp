// The 3D view's frame: the camera, the object, the selected triangle's corner markers, and
// the display callback around it.
#include <GL/freeglut.h>

#include "view.h"

static void (*gui_poll)() = nullptr;

void set_gui_poll(void (*poll)())
{
    gui_poll = poll;
}

// The label cell of data2.dat that each corner's marker shows: u from a to b, v 0 to 0.2.
struct MarkerCell {
    float a, b;
};
static const MarkerCell marker_cells[3] = {{0.0f, 0.1f}, {0.2f, 0.4f}, {0.4f, 0.6f}};

static void draw_markers(const MeshObject& object)
{
    if (object.triangle_count == 0 || !object.triangles || !object.points)
        return;
    if (wyb_trojkat >= object.triangle_count)
        return;
    const MeshTriangle& t = object.triangles[wyb_trojkat];
    const float s = number_size;
    for (int k = 0; k < 3; ++k) {
        const int32_t index = t.vertex[k];
        if (index < 0 || static_cast<uint32_t>(index) >= object.point_count)
            continue;
        const Point3f& p = object.points[index];
        const MarkerCell& c = marker_cells[k];
        glBegin(GL_QUADS);
        glTexCoord2f(c.a, 0.2f);
        glVertex3f(p.x - s, p.y - s, p.z);
        glTexCoord2f(c.b, 0.2f);
        glVertex3f(p.x + s, p.y - s, p.z);
        glTexCoord2f(c.b, 0.0f);
        glVertex3f(p.x + s, p.y + s, p.z);
        glTexCoord2f(c.a, 0.0f);
        glVertex3f(p.x - s, p.y + s, p.z);
        glEnd();
    }
}

void draw_frame()
{
    start_frame();
    glTranslatef(Kamera_x, Kamera_y, Kamera_z);
    glRotatef(Kamera_spinX, 1, 0, 0);
    glRotatef(Kamera_spinY, 0, 1, 0);
    glRotatef(Kamera_spinZ, 0, 0, 1);
    glPushMatrix();

    if (ROTATE == 1) {
        ++roty;
        if (roty > 358)
            roty = 0;
    }
    glRotatef(static_cast<float>(rotx), 1, 0, 0);
    glRotatef(static_cast<float>(roty), 0, 1, 0);
    glRotatef(static_cast<float>(rotz), 0, 0, 1);

    if (TEKSTUR != 0) {
        glBindTexture(GL_TEXTURE_2D, 2);
        if (TEKSTUR == 1) {
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        } else {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    glColor4f(rr, gg, bb, aa);
    Obj_Draw(ob);

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, 1);
    glColor3f(1, 1, 1);
    draw_markers(ob);

    glPopMatrix();
    glFlush();
}

void _draw()
{
    // After Escape the loop may still deliver this frame; the stack is already released.
    if (!tinygl_is_open())
        return;
    if (gui_poll)
        gui_poll();
    if (!tinygl_is_open())
        return;
    draw_frame();
    glutSwapBuffers();
}
