// Placeholder until the 3D view lands.
#include "view.h"

MeshObject ob;
// view_state.cpp defines these camera, colour and texture globals too, so one program can link
// only one of the two files. The start values agree except number_size, 0.5 here and 0.08 there.
float Kamera_x = 0, Kamera_y = 0, Kamera_z = -4;
float Kamera_spinX = 0, Kamera_spinY = 0, Kamera_spinZ = 0;
float add = 0.1f;
float rr = 1.0f, gg = 1.0f, bb = 1.0f, aa = 1.0f;
int32_t TEKSTUR = 0;
float number_size = 0.5f;
int32_t view_x = 0, view_y = 0;

// With these empty bodies nothing is drawn and every key is dropped, Escape included.
void idle() {}
void reshape(int, int) {}
void _draw() {}
void Obj_Draw(const MeshObject&) {}
void keys(unsigned char, int, int) {}

// Each hook body returns 0 and leaves the globals above as they are.
DEFINE_HOOK(CAMFOW) { return 0; }
DEFINE_HOOK(CAMBACK) { return 0; }
DEFINE_HOOK(CAMLEFT) { return 0; }
DEFINE_HOOK(CAMRIGHT) { return 0; }
DEFINE_HOOK(CAMUP) { return 0; }
DEFINE_HOOK(CAMDOWN) { return 0; }
DEFINE_HOOK(ROTCAMFOW) { return 0; }
DEFINE_HOOK(ROTCAMBACK) { return 0; }
DEFINE_HOOK(ROTCAMLEFT) { return 0; }
DEFINE_HOOK(ROTCAMRIGHT) { return 0; }
DEFINE_HOOK(ROTCAMUP) { return 0; }
DEFINE_HOOK(ROTCAMDOWN) { return 0; }
DEFINE_HOOK(RESETCAMERA) { return 0; }
DEFINE_HOOK(SL_ADD) { return 0; }
DEFINE_HOOK(SL_RED) { return 0; }
DEFINE_HOOK(SL_GREEN) { return 0; }
DEFINE_HOOK(SL_BLUE) { return 0; }
DEFINE_HOOK(SL_ALPHA) { return 0; }
DEFINE_HOOK(TEXTURESHOW) { return 0; }
