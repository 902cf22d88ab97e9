// Placeholder until the text and MOBJ formats land.
#include "mesh.h"

int load_ascii(MeshObject&, const char*, AsciiVariant) { return -1; }
int save_ascii(const char*, const char*, const MeshObject&) { return 0; }
int LoadMOBJObject(const char*, MeshObject&) { return 1; }
int SaveMOBJObject(const char*, const MeshObject&) { return 0; }
