// The two selection sliders of the main panel: the triangle and its corner that picks change.
#include "selection_actions.h"

#include "editing/editing.h"
#include "panel/panel.h"
#include "texwin/texture_window.h"

DEFINE_HOOK(SL_TRIAN)
{
    wyb_trojkat = static_cast<uint32_t>(xget(OB_SL_TRIAN, MUIA_Numeric_Value));
    // The renderer and the pick index triangles with it: show_state keeps it inside the object,
    // and the slider with it, so that the triangle shown is the one picks go to.
    show_state();
    texture_window_follow_selection();
    return 0;
}

DEFINE_HOOK(SL_CORNER)
{
    dane = xget(OB_SL_CORNER, MUIA_Numeric_Value);
    if (dane >= 1 && dane <= 3)
        rog = static_cast<int32_t>(dane) - 1;
    show_state();
    return 0;
}
