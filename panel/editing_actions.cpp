// The editing actions the control panel's gadgets run: "Put coords", the rotation and scale
// sliders, the Rotate check mark and "Perform scale".
#include "editing_actions.h"

#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "panel/panel.h"
#include "panel/uv_tools_panel.h"
#include "panel/uv_work.h"

// Without the panel (it could not be made) there is no gadget to read a value from, and the
// actions leave the state as it is rather than take 0 for it.

DEFINE_HOOK(TEXTURE)
{
    if (!OB_SELECTTEXTURE)
        return 0;
    GetAttr(MUIA_Cycle_Active, OB_SELECTTEXTURE, &dane);
    put_coords(static_cast<unsigned>(dane));
    return 0;
}

DEFINE_HOOK(OK_ROTATE)
{
    if (!OB_OK_ROTATE)
        return 0;
    GetAttr(MUIA_Selected, OB_OK_ROTATE, &dane);
    ROTATE = dane == 1 ? 1 : 0;
    return 0;
}

static void read_angle(Object* slider, int32_t& angle)
{
    if (!slider)
        return;
    GetAttr(MUIA_Numeric_Value, slider, &dane);
    angle = static_cast<int32_t>(dane);
}

DEFINE_HOOK(SL_ROTX) { read_angle(OB_SL_ROTX, rotx); return 0; }
DEFINE_HOOK(SL_ROTY) { read_angle(OB_SL_ROTY, roty); return 0; }
DEFINE_HOOK(SL_ROTZ) { read_angle(OB_SL_ROTZ, rotz); return 0; }

static void read_factor(Object* slider, float& factor, int axis)
{
    if (!slider)
        return;
    GetAttr(MUIA_Numeric_Value, slider, &dane);
    factor = static_cast<float>(dane) / 100.0f;
    bounds_shown[axis] = BoundsShown::Scaled;
    show_state();
}

DEFINE_HOOK(SL_SCALEX) { read_factor(OB_SL_SCALEX, scalex, 0); return 0; }
DEFINE_HOOK(SL_SCALEY) { read_factor(OB_SL_SCALEY, scaley, 1); return 0; }
DEFINE_HOOK(SL_SCALEZ) { read_factor(OB_SL_SCALEZ, scalez, 2); return 0; }

DEFINE_HOOK(MAKESCALE)
{
    if (ob.point_count == 0 || uv_work_refuses())
        return 0;
    const Scale3 before = scale_factors();
    edit_history.begin_points(ob, current_selection(), before, Scale3{});
    perform_scale(ob, before);
    edit_history.end_edit(ob, current_selection());
    object_changed();
    scalex = scaley = scalez = 1.0f;
    for (BoundsShown& shown : bounds_shown)
        shown = BoundsShown::Scaled;
    show_state();
    return 0;
}
