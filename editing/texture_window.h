// The texture window: the picture stretched to the drawing area, the selected triangle's
// outline and corner numbers, its per-frame poll and UV picking.
#pragma once

#include <cstdint>

#include "panel/hook.h"

class QImage;
class TextureWindow;

extern TextureWindow* win;   // the open window, or null
extern QImage* bitmap;       // backing picture, at least WWIDTH x WHEIGHT, or null
extern int16_t picture_loaded;

// Opens the window at (window_x, window_y) with the inner size WWIDTH x WHEIGHT and clears
// its drawing area; shows "Cannot open Window for texture!!!" when it cannot. Returns 0.
int Init_Window();
// Closes the window if it is open.
void close_texture_window();
// Replaces the backing bitmap with one of the given size; false (and no bitmap) on failure.
bool alloc_backing_bitmap(int width, int height);
// Releases the backing bitmap.
void free_backing_bitmap();
// Fills the drawing area with pen 1 and makes pen 2 the drawing pen.
void clear_drawing_area();
// The window's actual outer geometry; false when it is not open.
bool texture_window_geometry(int* x, int* y, int* outer_width, int* outer_height);

// Loads a picture into the window, stretched to the drawing area. Returns 0, or -1 after
// "Cannot open picture!".
int load_preview_texture(const char* path);
// Redraws the drawing area and the selected triangle's outline and numbers.
void Redraw();
// Takes at most one message of the window and acts on it; repeats a held pick.
void ReakcjaWin();

DECLARE_HOOK(SL_TRIAN);
DECLARE_HOOK(SL_CORNER);
