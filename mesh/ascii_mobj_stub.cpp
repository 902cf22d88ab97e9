// Placeholder until the MOBJ format lands.
#include "mesh.h"

int LoadMOBJObject(const char*, MeshObject&) { return 1; }
int SaveMOBJObject(const char*, const MeshObject&) { return 0; }
