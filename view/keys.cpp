// The 3D window's keyboard: camera moves and turns, framing the object, undo and redo, and
// Escape.
#include <GL/freeglut.h>

#include "view.h"
#include "view_fit.h"

// The keys step by 0.1 times the view's scale for the object's size (0.1 for the sample cube),
// in double precision, whatever the arrows' step holds.
static void step(float& value, double delta)
{
    value = static_cast<float>(value + delta * view_scale);
}

static ViewHost host;

void set_view_host(const ViewHost& new_host)
{
    host = new_host;
}

void view_quit_request()
{
    if (host.quit)
        host.quit();
    else
        QuitTinyGL();
}

void view_picked(uint32_t triangle, bool add)
{
    if (host.pick)
        host.pick(triangle, add);
}

// The control characters that Ctrl+Z and Ctrl+Y give.
enum { CTRL_Y = 25, CTRL_Z = 26 };

static void edit(void (*action)())
{
    if (action)
        action();
}

// Whether Shift was held with the key being handled; outside GLUT's own callbacks (tests
// calling keys directly) there is no GLUT to ask.
static bool shift_held()
{
    return glutGet(GLUT_INIT_STATE) && (glutGetModifiers() & GLUT_ACTIVE_SHIFT);
}

void keys(unsigned char key, int, int)
{
    switch (key) {
    case 27: view_quit_request(); break;
    case CTRL_Z: edit(shift_held() ? host.redo : host.undo); break;
    case CTRL_Y: edit(host.redo); break;
    case 'w': step(Kamera_z, 0.1); break;
    case 's': step(Kamera_z, -0.1); break;
    case 'a': step(Kamera_x, 0.1); break;
    case 'd': step(Kamera_x, -0.1); break;
    case 'e': step(Kamera_y, 0.1); break;
    case 'q': step(Kamera_y, -0.1); break;
    case 'j': Kamera_spinX = spin_up(Kamera_spinX); break;
    case 'l': Kamera_spinX = spin_down(Kamera_spinX); break;
    case 'i': Kamera_spinY = spin_up(Kamera_spinY); break;
    case 'k': Kamera_spinY = spin_down(Kamera_spinY); break;
    case ',': Kamera_spinZ = spin_up(Kamera_spinZ); break;
    case '.': Kamera_spinZ = spin_down(Kamera_spinZ); break;
    case 'f': frame_object(); break;
    default: break;
    }
}

void special_keys(int key, int, int)
{
    if (key == GLUT_KEY_HOME)
        frame_object();
}
