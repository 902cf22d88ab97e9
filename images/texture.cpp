// Placeholder until the texture slots land.
#include "images.h"

int TexInitPPC(const char*, int) { return 0; }
