// The main panel's "UV edit" group: edits of the texture window's selected corners.
#pragma once

class QBoxLayout;

// Adds the group "UV edit" to column: "Flip U", "Flip V", "90° left", "90° right" (the turns),
// "Weld", "Split chart" and "Straighten", each running its edit of the selection as one undo
// step (run_uv_edit).
void add_uv_edit_group(QBoxLayout* column);
// Shows or hides the group: it is there while the texture window is in select mode, whose
// selection it edits, and the panel keeps its size in pick mode.
void show_uv_edit_group(bool shown);
