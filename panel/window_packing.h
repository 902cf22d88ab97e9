// Putting windows beside one another on a screen: the arithmetic of the default placement,
// free of any window.
#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <vector>

// One window to place, by its frame (decoration included).
struct PackBox {
    QSize size;                  // the frame it asks for
    QSize narrowest;             // a narrower frame it may take instead; empty: none
    bool keeps_aspect = false;   // may shrink, its inside keeping its aspect (the 3D view)
    QSize decoration;            // frame less inside, for keeping the inside's aspect
    std::optional<QRect> fixed;  // already placed there; the others go round it
};

// Frames for the boxes, in their order, inside area and overlapping neither one another nor
// any fixed box; empty when no arrangement was found. Each free box in turn goes to the
// top-most, then left-most free corner next to the boxes already placed, the boxes in their
// own order first, then in every other. The boxes are tried at their sizes first, then with
// narrower ones, then with the aspect-keeping box smaller, down to half its size: the first
// arrangement found wins.
std::vector<QRect> pack_windows(const QRect& area, const std::vector<PackBox>& boxes);

// The frames after making room for frames[anchor], which took a new size or a place of its own:
// every other frame that overlaps it moves, keeping its size, to the free place inside area
// nearest to where it was, the rest staying; when they cannot all move so (or one of them is in
// stays), every frame but the anchor and those in stays is placed afresh round them by
// pack_windows, as the boxes of repack allow (one per frame; without them, each at its size);
// when that finds no room either, the anchor moves instead to the free place nearest to it,
// unless it is in stays. Empty when no room was found; the frames as they are when nothing
// overlaps the anchor.
std::vector<QRect> make_room(const QRect& area, const std::vector<QRect>& frames, size_t anchor,
                             const std::vector<size_t>& stays = {}, std::vector<PackBox> repack = {});

// True when two frames share any pixel.
bool frames_overlap(const QRect& a, const QRect& b);
