// The texture window's faint layer of every triangle's edges.
#include "texture_window_layout.h"

#include <QImage>
#include <cstring>
#include <vector>

#include "editing/editing.h"
#include "editing/uv_distortion.h"
#include "texture_window.h"
#include "images/uv_layout.h"

int32_t show_all_uvs = 1;

namespace {

// Triangles whose (u, v) overlap others': red, strong enough to find among the faint ones.
constexpr uint32_t kOverlap = 0xe0ff2020;

// What the layer was made from; a layer is made again when any of it differs.
struct Source {
    const QImage* picture = nullptr;
    uint64_t picture_generation = 0;
    uint32_t pen1 = 0;
    const TriangleUV* uvs = nullptr;
    uint32_t triangle_count = 0;
    uint32_t selected = 0;
    int width = 0, height = 0;
    double at_x = 0, at_y = 0, at_width = 0, at_height = 0;
    uint64_t checksum = 0;
    uint64_t overlaps_made = 0;  // which making of the overlap marks it was drawn with
    uint64_t hold = 0;  // which hold the layer was made for, 0 for none

    bool operator==(const Source&) const = default;
};

QImage layer;
Source made_from;
bool made = false;

// The hold under way: its number, the flags of the moving corners, and the triangles apart.
uint64_t holds = 0;
uint64_t hold_now = 0;
const std::vector<uint8_t>* held_moving = nullptr;
std::vector<TriangleUV> still;
std::vector<uint32_t> left_out;

// A fingerprint of the coordinates of every triangle but the selected one: four independent
// lanes of multiply and exclusive-or over the 64-bit words, a millisecond for a million
// triangles.
uint64_t checksum(const TriangleUV* uvs, uint32_t count, uint32_t selected)
{
    static_assert(sizeof(TriangleUV) == 24, "three 64-bit words a triangle");
    uint64_t lane[4] = {1, 2, 3, 4};
    auto add = [&lane](const TriangleUV* from, const TriangleUV* to) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(from);
        const size_t words = static_cast<size_t>(to - from) * 3;
        size_t i = 0;
        for (; i + 4 <= words; i += 4)
            for (int k = 0; k < 4; ++k) {
                uint64_t w;
                std::memcpy(&w, bytes + (i + k) * 8, 8);
                lane[k] = (lane[k] ^ w) * 0x9E3779B97F4A7C15ull;
            }
        for (; i < words; ++i) {
            uint64_t w;
            std::memcpy(&w, bytes + i * 8, 8);
            lane[0] = (lane[0] ^ w) * 0x9E3779B97F4A7C15ull;
        }
    };
    const uint32_t cut = selected < count ? selected : count;
    add(uvs, uvs + cut);
    if (cut < count)
        add(uvs + cut + 1, uvs + count);
    return lane[0] ^ (lane[1] << 1) ^ (lane[2] << 2) ^ (lane[3] << 3) ^ count;
}

}  // namespace

void forget_faint_layout_layer()
{
    layer = QImage();
    made = false;
}

void hold_faint_layout_layer(const std::vector<uint8_t>* moving)
{
    held_moving = moving;
    hold_now = moving ? ++holds : 0;
    still.clear();
    still.shrink_to_fit();
    left_out.clear();
}

uint64_t faint_layout_fingerprint()
{
    return made ? made_from.checksum : 0;
}

const std::vector<uint32_t>* faint_layout_left_out()
{
    return hold_now && made && made_from.hold == hold_now ? &left_out : nullptr;
}

const QImage* faint_layout_layer(const QImage* picture, uint64_t picture_generation, uint32_t pen1,
                                 bool uvs_unchanged, const UvPlacement& at)
{
    const uint32_t selected = wyb_trojkat;
    const uint32_t others = ob.triangle_count - (selected < ob.triangle_count ? 1 : 0);
    if (show_all_uvs == 0 || !ob.triangle_uvs || others == 0 || WWIDTH <= 0 || WHEIGHT <= 0)
        return nullptr;

    Source now = {picture, picture_generation, pen1, ob.triangle_uvs, ob.triangle_count, selected, WWIDTH, WHEIGHT,
                  at.x,    at.y,                at.width, at.height, 0,    0,       hold_now};
    // While a transform holds the layer, only the corners it leaves out move: no fingerprint.
    const bool holding = hold_now && held_moving && held_moving->size() == size_t(ob.triangle_count) * 3;
    // After a pick only the selected triangle, which the layer leaves out, has moved.
    if (!holding)
        now.checksum = made && uvs_unchanged && made_from.uvs == now.uvs &&
                               made_from.triangle_count == now.triangle_count && made_from.selected == now.selected
                           ? made_from.checksum
                           : checksum(ob.triangle_uvs, ob.triangle_count, selected);
    // The marks are made again only when the object changed; the layer follows when they were.
    const std::vector<uint8_t>& overlaps = cached_overlapping_triangles(ob);
    now.overlaps_made = cached_overlaps_generation();
    if (made && now == made_from)
        return &layer;

    if (picture)
        layer = picture->copy(0, 0, WWIDTH, WHEIGHT).convertToFormat(QImage::Format_RGB32);
    else {
        layer = QImage(WWIDTH, WHEIGHT, QImage::Format_RGB32);
        layer.fill(pen1);
    }
    made = !layer.isNull();
    if (!made)
        return nullptr;
    if (holding) {
        // The triangles that do not move go into the layer; the others the window draws.
        still.clear();
        left_out.clear();
        const std::vector<uint8_t>& moving = *held_moving;
        for (uint32_t t = 0; t < ob.triangle_count; ++t) {
            if (t == selected)
                continue;
            const bool moves = moving[size_t(t) * 3] | moving[size_t(t) * 3 + 1] | moving[size_t(t) * 3 + 2];
            if (moves)
                left_out.push_back(t);
            else
                still.push_back(ob.triangle_uvs[t]);
        }
        draw_uv_edges(layer, layer.rect(), at, still.data(), uint32_t(still.size()), kFaint);
        still.clear();
        still.shrink_to_fit();
    } else {
        left_out.clear();
        draw_uv_edges(layer, layer.rect(), at, ob.triangle_uvs, ob.triangle_count, kFaint, selected);
    }
    // Overlapping triangles in red over the faint edges; while a transform holds the layer, those
    // that move are left out, as their edges are.
    std::vector<TriangleUV> overlapping;
    const std::vector<uint8_t>* moving = holding ? held_moving : nullptr;
    for (uint32_t t = 0; t < overlaps.size() && t < ob.triangle_count; ++t)
        if (overlaps[t] && t != selected &&
            !(moving && ((*moving)[size_t(t) * 3] | (*moving)[size_t(t) * 3 + 1] | (*moving)[size_t(t) * 3 + 2])))
            overlapping.push_back(ob.triangle_uvs[t]);
    if (!overlapping.empty())
        draw_uv_edges(layer, layer.rect(), at, overlapping.data(), static_cast<uint32_t>(overlapping.size()), kOverlap);
    made_from = now;
    return &layer;
}
