// The 3D view and the program's life: start-up, main loop and shutdown, the frame,
// and the camera, colour and texture-mode state with its controls.
#pragma once

#include <cstdint>

#include "mesh/mesh.h"
#include "panel/hook.h"

extern MeshObject ob;  // the program's one object

// ---- View state ----
extern float Kamera_x, Kamera_y, Kamera_z;
extern float Kamera_spinX, Kamera_spinY, Kamera_spinZ;
extern float add;               // step of the move arrows
extern float rr, gg, bb, aa;    // colour and alpha factors
extern int32_t TEKSTUR;         // texture view mode 0, 1, 2
extern float number_size;       // half the side of a corner marker
extern int32_t view_x, view_y;  // 3D window position from the configuration

// Puts the camera at (0, 0, -4) without spin and the texture mode at 0 ("No texture ").
void reset_view_state();

// ---- The 3D library ----
// Brings the GL stack up (a display that can be opened). Returns 0, or 1 when it cannot.
int InitTinyGL();
// Ends the main loop and tears the stack down; safe to call any number of times.
void QuitTinyGL();
// True between a successful InitTinyGL and the next QuitTinyGL.
bool tinygl_is_open();

// ---- Start-up and shutdown ----
// The index of the argument that names the object to load ("FILE" path; the last one wins),
// or 0 when none is named.
int scan_command_line(int argc, char** argv);
// Brings up the stand-ins of the system libraries: the Qt application (argv must outlive
// it), the message box, and the texture window's 530 x 530 backing bitmap.
// Returns 0, or 1 after printing the failing library's message with everything released.
int openlibs(int argc, char** argv);
// Closes the texture window, frees the backing bitmap and ends the Qt application.
void closelibs();
// Opens the 3D window at (view_x, view_y), 640 x 480, double-buffered with depth. Returns
// the window id, 0 when it did not open.
int open_view_window(int& argc, char** argv);
// Fills the three texture slots from the start pictures, then sets the fixed GL state.
void load_start_textures();
// The GL state every frame relies on: smooth shading, modulated textures, alpha blending.
void set_view_gl_state();
// Loads the object at path into ob with the LWOB, LWO2 and MOBJ readers, in this order;
// "Format do not reconized!\n" when none takes it. Returns 0 when one did, 1 otherwise.
int load_start_object(const char* path);
// Registers the four callbacks and runs the main loop until the window closes or Escape.
void run_view();

// ---- Callbacks ----
// Requests a redisplay, so that frames are drawn back to back.
void idle();
// Sets a 640 x 480 viewport (the whole window when reshape_fills_window) and a 60-degree
// perspective of aspect 1.3333 from 1 to 100, and leaves GL_MODELVIEW selected.
void reshape(int width, int height);
// False (polyskin): the view keeps 640 x 480. objviewer sets it when it runs full screen.
extern bool reshape_fills_window;
void _draw();
// One frame after the GUI polls: clear, camera, object, markers, pop and flush; no swap.
void draw_frame();
// Clears colour to black and depth to 1, enables the depth test and selects GL_MODELVIEW
// with the identity loaded.
void start_frame();
// Scales the current matrix by the object's scale and draws the object with its normals.
void Obj_Draw(const MeshObject& object);
// Sends the object's triangles: per triangle its normal when with_normals and the object has
// normals, per corner its texture coordinates ((0, 0) without any) and its point. A triangle
// naming a point the object lacks is left out; an object without triangles sends nothing.
void draw_triangles(const MeshObject& object, bool with_normals);
void keys(unsigned char key, int x, int y);

// ---- Rotation wrap ----
// A spin after adding one degree: above 359 it becomes 0.
float spin_up(float degrees);
// A spin after subtracting one degree: below 0 it becomes 359.
float spin_down(float degrees);

// ---- View actions ----
DECLARE_HOOK(CAMFOW);
DECLARE_HOOK(CAMBACK);
DECLARE_HOOK(CAMLEFT);
DECLARE_HOOK(CAMRIGHT);
DECLARE_HOOK(CAMUP);
DECLARE_HOOK(CAMDOWN);
DECLARE_HOOK(ROTCAMFOW);
DECLARE_HOOK(ROTCAMBACK);
DECLARE_HOOK(ROTCAMLEFT);
DECLARE_HOOK(ROTCAMRIGHT);
DECLARE_HOOK(ROTCAMUP);
DECLARE_HOOK(ROTCAMDOWN);
DECLARE_HOOK(RESETCAMERA);
DECLARE_HOOK(SL_ADD);
DECLARE_HOOK(SL_RED);
DECLARE_HOOK(SL_GREEN);
DECLARE_HOOK(SL_BLUE);
DECLARE_HOOK(SL_ALPHA);
DECLARE_HOOK(TEXTURESHOW);
