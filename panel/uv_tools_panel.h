// The UV tools of the main panel: "Put coords" with any entry of "put coords of texture by",
// "Fit UVs", "Save UV Layout..." and "Show all UVs".
#pragma once

#include "base/hook.h"
#include "editing/uv_entries.h"
#include "panel/mui.h"

class QBoxLayout;
class QComboBox;

// The UV tools' gadgets (null until built, and again once the panel is gone).
extern Object *OB_FITUVS, *OB_SAVEUVLAYOUT, *OB_SHOWALLUVS;

// Adds the entries' options to the row of "Put coords" under the projection list: a chooser of
// the options the list's entry takes (their labels in the entry table; off for an entry without
// any) and the chosen option's value, kept in the window-layout settings by the option's flag.
void add_uv_option_gadgets(QBoxLayout* put_coords_row, QComboBox* entries);
// What "Put coords" runs entry `entry` with: the view's scale and each option the panel shows
// at its kept value, the others at their standard values.
UvEntryInput panel_uv_input(unsigned entry);
// Brings the texel density line up to date: the object's and the selected triangle's, at the
// "texture size" the panel keeps.
void show_texel_density();

// Adds the tools' gadgets to the "Texture Coords" group, under "Put coords": "Fit UVs" and
// "Save UV Layout..." side by side, and "Show all UVs", which starts as the window-layout
// settings keep it (on the first time).
void add_uv_tool_gadgets(QBoxLayout* texture_coords);
// The texel density, "object / selected triangle" in pixels per scene unit at the texture size
// kept, and "Set density..." (which asks for the object's new texel density, its present one at
// first, and scales the layout to it), on the Scale window's row of "Perform scale".
void add_texel_density_gadgets(QBoxLayout* scale_row);
// What "Set density..." asks with: the density, in and out; false when cancelled.
using DensityAsker = bool (*)(double& density);
// Replaces the dialog (tests script it); null restores it.
void set_density_asker(DensityAsker asker);
// Connects the tools' gadgets to their actions.
void register_uv_tool_notifications();

// "Put coords" with entry `entry` of the projection list (uv_entries) and panel_uv_input: the
// points multiplied by the view's scale; an entry past the table changes nothing. The unwraps
// and the packing run in a worker thread (panel/uv_work.h) and become one undo step when they
// end; the status line then shows the charts, the L2 stretch and the packing. The texture
// window's outline and faint edges follow.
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
// Where they keep an entry option's value: this and the option's flag without its dashes.
constexpr const char* kUvOptionSettings = "texture_coords/";

DECLARE_HOOK(FITUVS);
DECLARE_HOOK(SAVEUVLAYOUT);
DECLARE_HOOK(SHOWALLUVS);
DECLARE_HOOK(SETDENSITY);
