// The texture window: the picture stretched to the drawing area, the selected triangle's
// outline and corner numbers, its per-frame poll and UV picking.
#pragma once

#include <cstdint>

#include "editing/editing.h"

class QImage;
struct UvView;
class TextureWindow;

extern TextureWindow* win;   // the open window, or null
extern QImage* bitmap;       // backing picture (RGB888), grown to WWIDTH x WHEIGHT before use, or null
extern int16_t picture_loaded;
// 1 (the start): Redraw lays every other triangle's edges faintly over the picture ("Show
// all UVs" in the main panel); 0: only the selected triangle's outline.
extern int32_t show_all_uvs;
// 0 (the start): a click places the selected triangle's corner rog; 1 (Tab changes it): clicks
// and boxes select corners and triangles, and "g", "r", "s" move, turn and scale them.
extern int32_t uv_select_mode;

// Message classes the window delivers, and the codes of the left button.
enum : uint32_t {
    IDCMP_MOUSEBUTTONS = 0x00000008,
    IDCMP_MOUSEMOVE = 0x00000010,
    IDCMP_VANILLAKEY = 0x00200000,
    IDCMP_INTUITICKS = 0x00400000,
};
enum : uint16_t {
    SELECTDOWN = 0x68,
    SELECTUP = 0xE8,
    MENUDOWN = 0x69,  // the right button
    MENUUP = 0xE9,
    MIDDLEDOWN = 0x6A,
    MIDDLEUP = 0xEA,
};
// Keys and wheel steps that make no character come as raw keys with these codes.
enum : uint32_t {
    IDCMP_RAWKEY = 0x00000400,
};
enum : uint16_t {
    RAWKEY_HOME = 0x70,
    RAWKEY_SELECT_NONE = 0x71,  // Ctrl+Shift+A
    RAWKEY_WHEEL_UP = 0x7A,
    RAWKEY_WHEEL_DOWN = 0x7B,
};
// Qualifiers of a message: the keys held when it was made.
enum : uint16_t {
    QUALIFIER_SHIFT = 0x0001,
    QUALIFIER_CONTROL = 0x0008,
    QUALIFIER_SPACE = 0x0100,
    QUALIFIER_DOUBLE = 0x8000,  // the left button's press that is the second of a double click
};

// Class and code of the last message the window delivered; they keep their values from one
// poll to the next (0 at start and after the window was closed).
extern uint32_t clas;
extern uint16_t code;

// Opens the window at (window_x, window_y) with the inner size WWIDTH x WHEIGHT and clears
// its drawing area; shows "Cannot open Window for texture!!!" when it cannot. Returns 0.
// A window already open is closed first.
int Init_Window();
// Closes the window if it is open.
void close_texture_window();
// Replaces the backing bitmap with one of the given size; false (and no bitmap) on failure.
// The last picture loaded is scaled again into the new bitmap at WWIDTH x WHEIGHT.
bool alloc_backing_bitmap(int width, int height);
// Releases the backing bitmap.
void free_backing_bitmap();
// Fills the drawing area with pen 1 and makes pen 2 the drawing pen.
void clear_drawing_area();
// Gives the window a new inner size: sets WWIDTH and WHEIGHT, closes the window, replaces the
// backing bitmap ("Cannot allocate memory for bitmap!" when it cannot), opens the window again
// and clears its drawing area; the host hears of the new size.
void texture_window_new_size(int width, int height);
// The window was given another size (outer_width x outer_height) by the window manager: the
// drawing area follows (WWIDTH and WHEIGHT, the picture scaled again, the marks placed for the
// new size), and the host hears of it.
void texture_window_resized(int outer_width, int outer_height);
// The window's actual outer geometry; false when it is not open.
bool texture_window_geometry(int* x, int* y, int* outer_width, int* outer_height);
// The colour of pen 1 (the empty drawing area) or pen 2 (outline and numbers), as 0xffRRGGBB.
uint32_t texture_window_pen(int pen);

// Shows a picture already read (width x height packed pixels of 3 or 4 bytes, rows top first;
// a fourth byte is not shown) stretched to the drawing area. The window keeps a copy of its
// own, reduced to at most 1024 pixels across, for later sizes; the caller keeps the pixels.
void show_preview_picture(const unsigned char* pixels, int width, int height, int bytes_per_pixel);
// Reads a picture file with the texture readers (Sun Raster, JPEG, the picture decoders) and
// shows it as show_preview_picture does. Returns 0, or -1 after "Cannot open picture!".
int load_preview_texture(const char* path);
// Redraws the drawing area, every other triangle's edges faintly (see show_all_uvs) and the
// selected triangle's outline and numbers; the numbers are kept inside the drawing area. The
// faint edges are drawn again only when the coordinates, the selection, the size or the
// picture have changed since the last redraw.
void Redraw();
// Redraw after a pick, which changes only the selected triangle's coordinates: the faint edges
// are taken as they are without looking the coordinates over.
void redraw_after_pick();
// Places the three marks from the selected triangle's coordinates at the current size, as
// selecting it does (nothing without coordinates or with the selection outside the object).
void place_selection_marks();
// The marks placed again, then Redraw: after the coordinates or the size changed.
void texture_window_follow_selection();
// The view of the (u, v) plane (zoom and pan); setting it places the marks again and redraws.
const UvView& texture_window_view();
void set_texture_window_view(const UvView& view);
// The picture last loaded into the window at its own size, or null before any.
const QImage* texture_window_picture();
// Takes at most one message of the window and acts on it; repeats a held pick. Each press
// and release of the button is one step of edit_history, however often the pick repeated.
void ReakcjaWin();

// Keys the window delivers for undo (Ctrl+Z) and redo (Ctrl+Y, and Ctrl+Shift+Z, which the
// window turns into Ctrl+Y), as the characters those keys make.
enum : uint16_t {
    KEY_UNDO = 0x1A,
    KEY_REDO = 0x19,
    KEY_SELECT_ALL = 0x01,  // Ctrl+A
};

// What the window needs of the program around it: the camera its keys move, what shows a
// selection that a key changed (the panel's sliders), what shows that a pick was made or that the
// window took another size, and undo and redo. Unset members do
// nothing.
struct TexwinHost {
    CameraRefs camera = {};
    void (*triangle_changed)() = nullptr;  // after a key changed wyb_trojkat
    void (*corner_changed)() = nullptr;    // after a key changed rog
    void (*edited)() = nullptr;            // after a press's picks became a step of edit_history
    void (*resized)() = nullptr;           // after the window took another size
    void (*mode_changed)() = nullptr;      // after Tab changed uv_select_mode
    void (*undo)() = nullptr;
    void (*redo)() = nullptr;
};
// Replaces what the window calls on.
void set_texwin_host(const TexwinHost& host);
const TexwinHost& texwin_host();
