// Placeholder until the texture window lands.
#include "texture_window.h"

// Satisfies the texture window's interface without opening anything: no function here changes
// these globals.
TextureWindow* win = nullptr;
QImage* bitmap = nullptr;
int16_t picture_loaded = 0;

int Init_Window() { return 0; }
void close_texture_window() {}
bool alloc_backing_bitmap(int, int) { return false; }
void free_backing_bitmap() {}
void clear_drawing_area() {}
bool texture_window_geometry(int*, int*, int*, int*) { return false; }
// Returns the failure value for every path, without the message the header mentions.
int load_preview_texture(const char*) { return -1; }
void Redraw() {}
void ReakcjaWin() {}
DEFINE_HOOK(SL_TRIAN) { return 0; }
DEFINE_HOOK(SL_CORNER) { return 0; }
