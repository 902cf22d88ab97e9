// The texture window's select mode: selecting corners and triangles with the pointer and the
// transforms of the selection that follow it. Used by the window's poll and its redraw.
#pragma once

#include <cstdint>

class QPainter;
struct UvPlacement;
struct WinMessage;

// A message for the select mode: true when it took it (the picking then does not see it).
bool uv_edit_message(const WinMessage& message);
// Every poll: the box or the transform under way follows the pointer.
void uv_edit_follow();
// Draws the selected corners and edges, and the box being dragged, into the drawing area; at
// places (u, v) in the area as the faint layer is placed. While a transform holds the faint
// layer, the triangles it leaves out are drawn faintly here first.
void draw_uv_selection(QPainter& painter, const UvPlacement& at);
// Ends what is under way without an edit (the window closes, another object comes).
void uv_edit_abandon();
// Puts the selection's counts on the status line: corners, triangles and charts.
void report_uv_selection();

// The edits of the panel's "UV edit" group, on the selected corners.
enum class UvEdit { FlipU, FlipV, RotateLeft, RotateRight, Weld, Split, Straighten };
// Runs one on the selection (a transform under way is cancelled first): flips and quarter turns about
// the centre of the selection's bounds, left being against the clock as the window shows the
// layout; weld, split and straighten as uv_select.h defines them. An edit that changes
// something is one step of the history; false when it changed nothing.
bool run_uv_edit(UvEdit edit);
