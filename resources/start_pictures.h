// The pictures and the sample object that Polyskin finds beside its executable at start:
// data.dat (a labelled checker grid, JPEG), data2.dat (the corner-number labels, Sun Raster)
// and sample.lwo. The build writes them; tests use the same builders to know what to expect.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

// A packed picture: rows top first, red, green, blue.
struct RgbImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;

    uint8_t* at(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// The checker grid of data.dat: 256 x 256, 8 x 8 cells of 32 pixels, each labelled with its
// column letter A..H (u from left to right) and row number 1..8 (v from top to bottom).
inline constexpr int checker_size = 256;
inline constexpr int checker_cells = 8;
RgbImage make_checker_picture();
// The plain colour of cell (column, row) away from its label.
void checker_cell_colour(int column, int row, uint8_t out[3]);

// The label picture of data2.dat: 320 x 320. The markers show the cells u 0..0.1, 0.2..0.4
// and 0.4..0.6 of the rows v 0..0.2, which hold the digits 1, 2 and 3 upright; the first cell
// is half as wide, so its digit is drawn half as wide to look the same on a square marker.
inline constexpr int label_size = 320;
RgbImage make_label_picture();
// Background and ink of the label cell of corner k (0, 1, 2).
void label_cell_colours(int corner, uint8_t background[3], uint8_t ink[3]);
// Whether the glyph of digit k + 1 covers the point (s, t) of its marker, s and t from 0 to 1
// across and down the marker; false on the cell's background.
bool label_ink_at(int corner, float s, float t);

// Draws text with the built-in 5 x 7 font (digits, A..Z) at (x, y), each font pixel a block
// of sx by sy pixels, one font column of spacing between characters.
void draw_text(RgbImage& image, int x, int y, const char* text, int sx, int sy, const uint8_t ink[3]);

// Writes the picture as a baseline JPEG of the given quality. Returns true on success.
bool write_jpeg(const char* path, const RgbImage& image, int quality);
// Writes the picture as a 24-bit Sun Raster file (blue, green, red, rows padded to an even
// length). Returns true on success.
bool write_sun_raster(const char* path, const RgbImage& image);

// The sample object: a cube of side 2.2, turned so that three faces face the camera, each face
// carrying the whole picture (u 0..1 left to right, v 0..1 top to bottom as seen from outside).
// Triangle 0 lies on the front face. The record owns malloc'ed arrays (CloseObj releases them).
void make_sample_object(MeshObject& object);
// A w x w-quad wavy sheet of 2 * w * w triangles in the x-y plane, side 2.4, with texture
// coordinates over the whole picture; used to measure drawing speed.
void make_sheet_object(MeshObject& object, int quads_per_side);
