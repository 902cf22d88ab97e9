// Placeholder until the picture readers land.
#include "images.h"

// Loads return null without opening the path, and none of them changes w, h or d.
int32_t w = 640, h = 480, d = 16;

unsigned char* LoadSunRasterPPC(const char*, SunRasterVariant) { return nullptr; }
unsigned char* OpenFile(const char*) { return nullptr; }
long FileLen(const char*) { return 0; }
int check_jpeg(const char*) { return 0; }
JpegReader* jpeg_open(const char*) { return nullptr; }
// Nothing to release, since jpeg_open here only ever returns null.
void jpeg_close(JpegReader*) {}
unsigned char* LoadPictureJPEG24(const char*) { return nullptr; }
void RGB24_RGB24(const unsigned char*, unsigned char*, int) {}
