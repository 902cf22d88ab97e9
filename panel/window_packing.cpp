#include "window_packing.h"

#include <algorithm>

namespace {

// The frame's top-left corners worth trying: the area's corner, and beside and below every
// frame already placed, also against the area's top and left edges.
std::vector<QPoint> corners(const QRect& area, const std::vector<QRect>& placed)
{
    std::vector<QPoint> points{area.topLeft()};
    for (const QRect& r : placed) {
        points.emplace_back(r.right() + 1, r.top());
        points.emplace_back(r.left(), r.bottom() + 1);
        points.emplace_back(r.right() + 1, area.top());
        points.emplace_back(area.left(), r.bottom() + 1);
    }
    std::sort(points.begin(), points.end(),
              [](const QPoint& a, const QPoint& b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    return points;
}

bool free_at(const QRect& frame, const QRect& area, const std::vector<QRect>& placed)
{
    if (!area.contains(frame))
        return false;
    return std::none_of(placed.begin(), placed.end(), [&](const QRect& r) { return frames_overlap(frame, r); });
}

// The top-most, then left-most free place for a frame of this size, if any.
std::optional<QRect> first_fit(const QSize& size, const QRect& area, const std::vector<QRect>& placed)
{
    for (const QPoint& at : corners(area, placed)) {
        const QRect frame(at, size);
        if (free_at(frame, area, placed))
            return frame;
    }
    return std::nullopt;
}

// Places the free boxes in the given order at the given sizes round the fixed ones.
std::optional<std::vector<QRect>> place_in_order(const QRect& area, const std::vector<PackBox>& boxes,
                                                 const std::vector<QSize>& sizes, const std::vector<size_t>& order)
{
    std::vector<QRect> result(boxes.size());
    std::vector<QRect> placed;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].fixed) {
            result[i] = *boxes[i].fixed;
            placed.push_back(result[i]);
        }
    for (size_t i : order) {
        const std::optional<QRect> frame = first_fit(sizes[i], area, placed);
        if (!frame)
            return std::nullopt;
        result[i] = *frame;
        placed.push_back(*frame);
    }
    return result;
}

// The aspect-keeping box's frame with its inside w wide.
QSize scaled_frame(const PackBox& box, int inside_width)
{
    const QSize inside = box.size - box.decoration;
    const int inside_height = (inside_width * inside.height() + inside.width() / 2) / std::max(1, inside.width());
    return QSize(inside_width, inside_height) + box.decoration;
}

// The inside widths the aspect-keeping box is tried at: its own, then 16 pixels less each
// time, down to half of it.
std::vector<int> inside_widths(const PackBox& box)
{
    const int full = (box.size - box.decoration).width();
    std::vector<int> widths{full};
    for (int w = full - 16; w >= full / 2; w -= 16)
        widths.push_back(w);
    return widths;
}


// The places where a frame of this size, now at `from`, could go: every top-left corner whose
// x lines up the frame's left or right edge with where it is, with the area's edges or with a
// placed frame's far side, and whose y does the same with the top and bottom edges.
std::vector<QPoint> places_near(const QRect& area, const std::vector<QRect>& placed, const QSize& size,
                                const QPoint& from)
{
    std::vector<int> xs{from.x(), area.left(), area.right() + 1 - size.width()};
    std::vector<int> ys{from.y(), area.top(), area.bottom() + 1 - size.height()};
    for (const QRect& r : placed) {
        xs.insert(xs.end(), {r.right() + 1, r.left() - size.width()});
        ys.insert(ys.end(), {r.bottom() + 1, r.top() - size.height()});
    }
    std::vector<QPoint> points;
    for (int x : xs)
        for (int y : ys)
            points.emplace_back(x, y);
    return points;
}

long long distance2(const QPoint& a, const QPoint& b)
{
    const long long dx = a.x() - b.x(), dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// The free place for frame nearest to where it is, if any.
std::optional<QRect> nearest_free(const QRect& frame, const QRect& area, const std::vector<QRect>& placed)
{
    std::optional<QRect> best;
    for (const QPoint& at : places_near(area, placed, frame.size(), frame.topLeft())) {
        const QRect candidate(at, frame.size());
        if (free_at(candidate, area, placed) &&
            (!best || distance2(at, frame.topLeft()) < distance2(best->topLeft(), frame.topLeft())))
            best = candidate;
    }
    return best;
}

}  // namespace

std::vector<QRect> make_room(const QRect& area, const std::vector<QRect>& frames, size_t anchor,
                             const std::vector<size_t>& stays, std::vector<PackBox> repack)
{
    auto stays_put = [&](size_t i) { return std::find(stays.begin(), stays.end(), i) != stays.end(); };
    std::vector<size_t> moving;
    for (size_t i = 0; i < frames.size(); ++i)
        if (i != anchor && frames_overlap(frames[i], frames[anchor]))
            moving.push_back(i);
    if (moving.empty())
        return frames;

    // The others out of the anchor's way, one after the other, each round those that stay.
    std::vector<QRect> result = frames;
    std::vector<QRect> placed;
    for (size_t i = 0; i < frames.size(); ++i)
        if (std::find(moving.begin(), moving.end(), i) == moving.end())
            placed.push_back(frames[i]);
    const bool covers_one_that_stays = std::any_of(moving.begin(), moving.end(), stays_put);
    bool all_moved = !covers_one_that_stays;
    for (size_t k = 0; k < moving.size() && all_moved; ++k) {
        const std::optional<QRect> place = nearest_free(frames[moving[k]], area, placed);
        if (!place)
            all_moved = false;
        else
            placed.push_back(result[moving[k]] = *place);
    }
    if (all_moved)
        return result;

    // Else every other window placed afresh round the anchor and those that stay.
    if (repack.size() != frames.size()) {
        repack.assign(frames.size(), PackBox{});
        for (size_t i = 0; i < frames.size(); ++i)
            repack[i].size = frames[i].size();
    }
    for (size_t i = 0; i < frames.size(); ++i)
        if (i == anchor || stays_put(i))
            repack[i].fixed = frames[i];
    if (!covers_one_that_stays)
        if (std::vector<QRect> packed = pack_windows(area, repack); !packed.empty())
            return packed;

    // Else the anchor out of their way.
    if (stays_put(anchor))
        return {};
    placed.clear();
    for (size_t i = 0; i < frames.size(); ++i)
        if (i != anchor)
            placed.push_back(frames[i]);
    if (const std::optional<QRect> place = nearest_free(frames[anchor], area, placed)) {
        result = frames;
        result[anchor] = *place;
        return result;
    }
    return {};
}

bool frames_overlap(const QRect& a, const QRect& b)
{
    return a.intersects(b);
}

std::vector<QRect> pack_windows(const QRect& area, const std::vector<PackBox>& boxes)
{
    std::vector<size_t> free_boxes, narrowable;
    std::optional<size_t> scalable;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].fixed)
            continue;
        free_boxes.push_back(i);
        if (!boxes[i].narrowest.isEmpty())
            narrowable.push_back(i);
        if (boxes[i].keeps_aspect && !scalable)
            scalable = i;
    }
    const std::vector<int> widths = scalable ? inside_widths(boxes[*scalable]) : std::vector<int>{0};
    for (int width : widths) {
        for (unsigned mask = 0; mask < (1u << narrowable.size()); ++mask) {
            std::vector<QSize> sizes(boxes.size());
            for (size_t i = 0; i < boxes.size(); ++i)
                sizes[i] = boxes[i].size;
            for (size_t k = 0; k < narrowable.size(); ++k)
                if (mask & (1u << k))
                    sizes[narrowable[k]] = boxes[narrowable[k]].narrowest;
            if (scalable)
                sizes[*scalable] = scaled_frame(boxes[*scalable], width);
            // The boxes' own order first, then every other.
            std::vector<size_t> order = free_boxes;
            do {
                if (auto result = place_in_order(area, boxes, sizes, order))
                    return *result;
            } while (std::next_permutation(order.begin(), order.end()));
        }
    }
    return {};
}
