// The UV layout picture: every triangle's edges in (u, v) drawn into a QImage, and the picture
// saved as PNG. Qt Gui only, no widgets: the display-free batch tool calls it too.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <string>

#include "mesh/mesh.h"

// The side of the saved layout picture, in pixels.
constexpr int kUvLayoutMinSize = 512;
constexpr int kUvLayoutMaxSize = 8192;
constexpr int kUvLayoutDefaultSize = 2048;
// The lines' colour on a transparent background, and over a texture.
constexpr uint32_t kUvLayoutLine = 0xff000000;
constexpr uint32_t kUvLayoutLineOverTexture = 0xffffffff;

// Where the corners land: (u, v) goes to (x + u * width, y + v * height) in the image's pixels,
// pixel (i, j) covering i..i+1 across and j..j+1 down.
struct UvPlacement {
    double x = 0, y = 0, width = 1, height = 1;
};

// Draws the three edges of each of the triangle_count triangles of uvs, but triangle skip, into
// image, antialiased, in colour (0xAARRGGBB; its alpha is the lines' opacity) over what the
// image holds, touching no pixel outside clip. Lines crossing each other or drawn twice combine
// as two strokes laid over one another. Edges with an end that is not finite are left out; ends
// far outside are cut at the clip. The image is Format_RGB32 or Format_ARGB32_Premultiplied
// (others are converted for the drawing and back). Large objects are drawn by a few threads,
// which have all ended when it returns.
void draw_uv_edges(QImage& image, const QRect& clip, const UvPlacement& at, const TriangleUV* uvs,
                   uint32_t triangle_count, uint32_t colour, uint32_t skip = UINT32_MAX);

// The layout picture, size x size pixels, u = 0..1 across it and v = 0..1 down it: the edges in
// colour over a transparent background (Format_ARGB32), or over background stretched to fill
// the picture when one is given. A null image when size is outside kUvLayoutMinSize ..
// kUvLayoutMaxSize or the memory cannot be had.
QImage uv_layout_image(const TriangleUV* uvs, uint32_t triangle_count, int size, const QImage* background,
                       uint32_t colour);

// Writes image as PNG to path, into a temporary file beside it that is then renamed over it, so
// that a failed save leaves the file that was there as it was. Returns true when the file was
// written; otherwise why not goes to error when it is given.
bool save_uv_layout(const QImage& image, const char* path, std::string* error = nullptr);
