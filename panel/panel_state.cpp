// What the control panel shows of the program's state: one function sets it all, after every
// change.
#include "panel_state.h"

#include <QAction>
#include <QLabel>
#include <QSignalBlocker>
#include <QWidget>

#include <cmath>
#include <cstring>

#include "editing/editing.h"
#include "editing/history.h"
#include "panel/panel.h"
#include "panel/uv_sets_panel.h"
#include "panel/uv_tools_panel.h"
#include "panel/widgets.h"

// Indexed by axis: 0 for X, 1 for Y, 2 for Z.
BoundsShown bounds_shown[3] = {BoundsShown::Nothing, BoundsShown::Nothing, BoundsShown::Nothing};
bool bounds_two_values = false;

// Only records what to show; the texts change at the next show_state.
void bounds_after_load(bool two_values)
{
    // Finds the extremes in ob, so ob must already hold the new object.
    check_minmax(ob);
    bounds_two_values = two_values;
    for (BoundsShown& shown : bounds_shown)
        shown = BoundsShown::AsLoaded;
}

namespace {

const char kStartBounds[] = "0.000000 / 0.00000 / 0.00000";

// Sets a slider's attribute without running its action: the value shown is the state's.
void set_quietly(Object* gadget, ULONG attr, long value)
{
    // Skips a null gadget and a value already shown. The casts to long let a negative value
    // compare correctly after its trip through ULONG.
    if (!gadget || static_cast<long>(xget(gadget, attr)) == value)
        return;
    // Blocks all the gadget's signals until the function returns.
    const QSignalBlocker quiet(gadget);
    SetAttrs(gadget, attr, static_cast<ULONG>(value));
}

void show_selection_sliders()
{
    // The range is set before the value, so that the new value fits it. 12 triangles give a
    // maximum of 11.
    if (ob.triangle_count > 0)
        set_quietly(OB_SL_TRIAN, MUIA_Numeric_Max, static_cast<long>(ob.triangle_count - 1));
    // This changes the selection itself, not just the display: with 12 triangles a selection of 15
    // becomes 11, and with none it becomes 0.
    if (wyb_trojkat >= ob.triangle_count)
        wyb_trojkat = ob.triangle_count > 0 ? ob.triangle_count - 1 : 0;
    set_quietly(OB_SL_TRIAN, MUIA_Numeric_Value, static_cast<long>(wyb_trojkat));
    // The corner slider's start value 0 shows corner 0 as 1 does.
    const long value = static_cast<long>(xget(OB_SL_CORNER, MUIA_Numeric_Value));
    // Slider values 1 to 3 stand for corners 0 to 2, and anything else counts as corner 0. With
    // the slider at 0 and rog 0 nothing is set; with rog 2 it moves to 3.
    const int32_t shown = value >= 1 && value <= 3 ? static_cast<int32_t>(value - 1) : 0;
    if (rog >= 0 && rog <= 2 && shown != rog)
        set_quietly(OB_SL_CORNER, MUIA_Numeric_Value, rog + 1);
}

void show_scale_sliders()
{
    Object* sliders[3] = {OB_SL_SCALEX, OB_SL_SCALEY, OB_SL_SCALEZ};
    const float factors[3] = {scalex, scaley, scalez};
    // A factor of 1.25 shows as 125. Rounding keeps a product just under a whole number from
    // showing one too low.
    for (int axis = 0; axis < 3; ++axis)
        set_quietly(sliders[axis], MUIA_Numeric_Value, std::lround(factors[axis] * 100.0f));
}

void show_bounds_texts()
{
    char* texts[3] = {minmaxx, minmaxy, minmaxz};
    Object* gadgets[3] = {OB_MINMAXX, OB_MINMAXY, OB_MINMAXZ};
    const float factors[3] = {scalex, scaley, scalez};
    for (int axis = 0; axis < 3; ++axis) {
        // Leaves the text the window was built with until a load or a scaling marks the axis.
        if (bounds_shown[axis] == BoundsShown::Nothing)
            continue;
        // An empty record (the first load undone) has no points to take the texts from.
        if (ob.point_count == 0)
            copy_text(texts[axis], sizeof minmaxx, kStartBounds);
        else
            bounds_text(texts[axis], sizeof minmaxx, ob, axis, factors[axis],
                        bounds_shown[axis] == BoundsShown::AsLoaded && bounds_two_values);
        // The cast gives null for a missing gadget. The buffer above is filled either way; the
        // label is set only when its text differs.
        auto* label = qobject_cast<QLabel*>(gadgets[axis]);
        if (label && label->text() != QString::fromUtf8(texts[axis]))
            SetAttrs(gadgets[axis], MUIA_Floattext_Text, reinterpret_cast<ULONG>(texts[axis]));
    }
}

void show_edit_menu()
{
    // Null until the panel is built.
    QWidget* panel = window_of(Left);
    if (!panel)
        return;
    // Found by object name, so renaming the action would silently stop this update.
    if (auto* undo = panel->findChild<QAction*>(QStringLiteral("MENU_UNDO")))
        undo->setEnabled(edit_history.can_undo());
    if (auto* redo = panel->findChild<QAction*>(QStringLiteral("MENU_REDO")))
        redo->setEnabled(edit_history.can_redo());
}

}  // namespace

// The selection comes first because that step may correct wyb_trojkat, and the later steps should
// see the corrected value.
void show_state()
{
    show_selection_sliders();
    show_scale_sliders();
    show_bounds_texts();
    show_edit_menu();
    show_uv_sets();
    show_texel_density();
}
