// The 3D view's frame: the camera, the object, the selected triangle's corner markers, and
// the display callback around it.
#include <GL/freeglut.h>

#include "editing/uv_select.h"
#include "view.h"
#include "view_fit.h"

static void (*gui_poll)() = nullptr;

void set_gui_poll(void (*poll)())
{
    gui_poll = poll;
}

void run_gui_poll()
{
    if (gui_poll)
        gui_poll();
}

void draw_frame()
{
    start_frame();
    glTranslatef(Kamera_x, Kamera_y, Kamera_z);
    glRotatef(Kamera_spinX, 1, 0, 0);
    glRotatef(Kamera_spinY, 0, 1, 0);
    glRotatef(Kamera_spinZ, 0, 0, 1);
    glPushMatrix();

    glRotatef(static_cast<float>(rotx), 1, 0, 0);
    glRotatef(static_cast<float>(roty), 0, 1, 0);
    glRotatef(static_cast<float>(rotz), 0, 0, 1);

    if (TEKSTUR != 0) {
        if (TEKSTUR == kTextureModeChecker)
            bind_checker_texture();
        else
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
    // In the object's scale, which Obj_Draw left in the matrix.
    draw_selection_outlines(ob, uv_selected);

    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glBindTexture(GL_TEXTURE_2D, 1);
    glColor3f(1, 1, 1);
    // The markers follow the object's size: number_size is in radii of its sphere.
    draw_corner_markers(ob, wyb_trojkat, number_size * view_sphere().radius);

    glPopMatrix();
    glFlush();
}

void _draw()
{
    // After Escape the loop may still deliver this frame; the stack is already released.
    if (!tinygl_is_open())
        return;
    // A close request from the window manager asks the program to end, as Escape does; while a
    // modal window is open it waits, and the view stands still.
    const bool modal = view_modal_pass();
    if (!modal && !follow_view_close_request())
        return;
    if (!modal)
        spin_now();
    draw_frame();
    glutSwapBuffers();
    frame_drawn();
}
