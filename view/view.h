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

// ---- The 3D library ----
// Brings the GL stack up (a display that can be opened). Returns 0, or 1 when it cannot.
int InitTinyGL();
// Ends the main loop and tears the stack down; safe to call any number of times.
void QuitTinyGL();

// ---- Callbacks ----
void idle();
void reshape(int width, int height);
void _draw();
void Obj_Draw(const MeshObject& object);
void keys(unsigned char key, int x, int y);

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
