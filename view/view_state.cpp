// The 3D view's process-wide state: the camera, the colour and the texture mode.
#include "view.h"
#include "view_fit.h"

float Kamera_x = 0, Kamera_y = 0, Kamera_z = -4;
float Kamera_spinX = 0, Kamera_spinY = 0, Kamera_spinZ = 0;
float add = 0.1f;
float rr = 1.0f, gg = 1.0f, bb = 1.0f, aa = 1.0f;
int32_t TEKSTUR = 0;
float number_size = 0.08f;
int32_t view_x = 0, view_y = 0;
int32_t view_width = 640, view_height = 480;
int32_t view_frame_left = 0, view_frame_top = 0;

void reset_camera()
{
    Kamera_x = 0;
    Kamera_y = 0;
    // The start view for the object's size: -4 for the sample cube.
    Kamera_z = static_cast<float>(-kStartDistance * view_scale);
    Kamera_spinX = Kamera_spinY = Kamera_spinZ = 0;
}

void reset_view_state()
{
    set_view_fit(BoundingSphere{});
    reset_camera();
    TEKSTUR = 0;
}
