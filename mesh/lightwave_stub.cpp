// Placeholder until the LightWave readers and writers land.
#include "mesh.h"

int16_t LW5PNTS = 0, LW5POLS = 0, LW5NORM = 0;
int16_t FDEBUG = 0;

int LoadLWObj(MeshObject&, const char*) { return 1; }
int LoadLW6Obj(MeshObject&, const char*) { return 1; }
int SaveLW6Object(const char*, const MeshObject&) { return 0; }
int save_cpp(const char*, const char*, const MeshObject&) { return 0; }
