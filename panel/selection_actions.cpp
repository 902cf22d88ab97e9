// The two selection sliders of the main panel: the triangle and its corner that picks change.
#include "selection_actions.h"

#include "editing/editing.h"
#include "panel/panel.h"
#include "texwin/texture_window.h"

DEFINE_HOOK(SL_TRIAN)
{
    wyb_trojkat = static_cast<uint32_t>(xget(OB_SL_TRIAN, MUIA_Numeric_Value));
    // The renderer and the pick index triangles with it: keep it inside the object, and the
    // slider with it, so that the triangle shown is the one picks go to.
    if (wyb_trojkat >= ob.triangle_count) {
        wyb_trojkat = ob.triangle_count > 0 ? ob.triangle_count - 1 : 0;
        SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, wyb_trojkat);
    }
    if (ob.triangle_uvs && wyb_trojkat < ob.triangle_count) {
        const TriangleUV& uv = ob.triangle_uvs[wyb_trojkat];
        for (int k = 0; k < 3; ++k)
            wybrany_trojkat[k] = mark_from_uv(uv.corner[k].u, uv.corner[k].v, WWIDTH, WHEIGHT);
    }
    Redraw();
    return 0;
}

DEFINE_HOOK(SL_CORNER)
{
    dane = xget(OB_SL_CORNER, MUIA_Numeric_Value);
    if (dane >= 1 && dane <= 3)
        rog = static_cast<int32_t>(dane) - 1;
    return 0;
}
