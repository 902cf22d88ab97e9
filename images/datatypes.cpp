// Placeholder until the picture decoders land.
#include "images.h"

int LoadDTPictureTRUE24(const char*, unsigned char**, int32_t*, int32_t*) { return 1; }
