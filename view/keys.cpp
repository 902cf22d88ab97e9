// The 3D window's keyboard: camera moves and turns, and Escape.
#include "view.h"

// The keys step by the constant 0.1 in double precision, whatever the arrows' step holds.
static void step(float& value, double delta)
{
    value = static_cast<float>(value + delta);
}

void keys(unsigned char key, int, int)
{
    switch (key) {
    case 27: QuitTinyGL(); break;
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
    default: break;
    }
}
