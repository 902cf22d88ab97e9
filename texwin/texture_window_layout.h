// The texture window's faint layer: the drawing area's picture with the edges of every triangle
// but the selected one laid faintly over it, kept between redraws and made again only when
// what it shows has changed.
#pragma once

#include <cstdint>
#include <vector>

class QImage;
struct UvPlacement;

// The faint edges' colour: white at half strength, which shows over dark and light pictures
// alike without hiding them, and stays apart from the selected triangle's magenta.
constexpr uint32_t kFaint = 0x80ffffff;

// The layer for the drawing area, WWIDTH x WHEIGHT: over picture (the backing bitmap, whose
// content is numbered by picture_generation), or over pen 1 when picture is null. Null when
// there is nothing to lay over it: show_all_uvs is 0, the object has no coordinates, or it has
// no triangle but the selected one. The coordinates are compared with those the layer was made
// from unless uvs_unchanged says that only the selected triangle's may have changed.
// at places (u, v) in the layer as the window's view shows it.
const QImage* faint_layout_layer(const QImage* picture, uint64_t picture_generation, uint32_t pen1,
                                 bool uvs_unchanged, const UvPlacement& at);
// Forgets the layer (the window closed, or its size changed).
void forget_faint_layout_layer();
// While a transform moves the corners flagged in moving (one flag per corner, see uv_selected),
// the layer leaves out every triangle with a moving corner and is not made again for the moves:
// the window draws those triangles itself each time. Null ends it; the flags must stay as they
// are until then.
void hold_faint_layout_layer(const std::vector<uint8_t>* moving);
// The fingerprint of the coordinates (but the selected triangle's) the layer was last made or
// checked from, 0 without a layer.
uint64_t faint_layout_fingerprint();
// The triangles the held layer leaves out (those with a moving corner, but the selected one),
// or null when no layer is held.
const std::vector<uint32_t>* faint_layout_left_out();
