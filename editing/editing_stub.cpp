// Placeholder until the grid projection and bounds land.
#include "editing.h"

int siatka(unsigned, int, MeshObject&) { return 0; }
int check_minmax(const MeshObject&) { return 0; }
