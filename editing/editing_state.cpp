// The editing subsystem's process-wide state: the object and everything edited about it.
#include "editing.h"

MeshObject ob;

int32_t rotx = 0, roty = 0, rotz = 0;
int32_t ROTATE = 0;
float scalex = 1.0f, scaley = 1.0f, scalez = 1.0f;
uint32_t minx = 0, maxx = 0, miny = 0, maxy = 0, minz = 0, maxz = 0;

uint32_t wyb_trojkat = 0;
int32_t rog = 0;
Mark wybrany_trojkat[3] = {};

int32_t window_x = 0, window_y = 0;
int32_t WWIDTH = 256, WHEIGHT = 256;
