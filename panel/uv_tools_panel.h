// The UV tools of the main panel: "Put coords" with any entry of "put coords of texture by",
// "Fit UVs", "Save UV Layout..." and "Show all UVs".
#pragma once

#include "base/hook.h"
#include "panel/mui.h"

class QBoxLayout;

// The UV tools' gadgets (null until built, and again once the panel is gone).
extern Object *OB_FITUVS, *OB_SAVEUVLAYOUT, *OB_SHOWALLUVS;

// Adds the tools' gadgets to the "Texture Coords" group, under "Put coords". "Show all UVs"
// starts as the window-layout settings keep it (on the first time).
void add_uv_tool_gadgets(QBoxLayout* texture_coords);
// Connects the tools' gadgets to their actions.
void register_uv_tool_notifications();

// "Put coords" with entry `entry` of the projection list (uv_entries): its options at their
// standard values (the grid at 100 divisions), the points multiplied by the view's scale; an
// entry past the table changes nothing. After an unwrap or a packing the status line shows the
// charts, the L2 stretch and the packing. The texture window's outline and faint edges follow.
void put_coords(unsigned entry);

// What "Save UV Layout..." asks before the file name: the picture's side and whether the
// texture lies beneath the lines.
struct UvLayoutChoice {
    int size;
    bool texture;
};
// Asks for it; false when cancelled.
using UvLayoutChooser = bool (*)(UvLayoutChoice& choice);
// Replaces the dialog (tests script it); null restores it.
void set_uv_layout_chooser(UvLayoutChooser chooser);
// The dialog "UV Layout": the side (512 to 8192, 2048 at first) and "Transparent" or "Texture
// beneath" (only while the texture window has a picture).
bool qt_uv_layout_chooser(UvLayoutChoice& choice);

// Where the window-layout settings keep "Show all UVs".
constexpr const char* kShowAllUvsSetting = "texture_window/show_all_uvs";

DECLARE_HOOK(FITUVS);
DECLARE_HOOK(SAVEUVLAYOUT);
DECLARE_HOOK(SHOWALLUVS);
