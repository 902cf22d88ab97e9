// The texture window's faint layer: the drawing area's picture with the edges of every triangle
// but the selected one laid faintly over it, kept between redraws and made again only when
// what it shows has changed.
#pragma once

#include <cstdint>

class QImage;
struct UvPlacement;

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
