// The texture window's poll, its key table, picking, and the two selection sliders.
#include <QPoint>

#include "editing/editing.h"
#include "panel/panel.h"
#include "texture_window.h"
#include "texture_window_widget.h"
#include "view/view.h"

uint32_t clas = 0;
uint16_t code = 0;

namespace {
// Gives corner rog of the selected triangle the picked point, if the point may be picked.
void pick(QPoint at)
{
    if (!pick_accepted(at.x(), at.y(), WWIDTH, WHEIGHT) || rog < 0 || rog > 2)
        return;
    wybrany_trojkat[rog] = {at.x(), at.y()};
    const UV uv = uv_from_pick(at.x(), at.y(), WWIDTH, WHEIGHT);
    if (ob.triangle_uvs && wyb_trojkat < ob.triangle_count)
        ob.triangle_uvs[wyb_trojkat].corner[rog] = uv;
    Redraw();
}

void key(int ch)
{
    const CameraRefs camera = {&Kamera_x, &Kamera_y, &Kamera_z, &Kamera_spinX, &Kamera_spinY, &Kamera_spinZ};
    switch (texwin_key(ch, ob.triangle_count, camera)) {
    case TexwinKeyEffect::SetTriangleSlider:
        SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, wyb_trojkat);
        break;
    case TexwinKeyEffect::SetCornerSlider:
        SetAttrs(OB_SL_CORNER, MUIA_Numeric_Value, static_cast<ULONG>(rog + 1));
        break;
    case TexwinKeyEffect::None:
        break;
    }
}
}  // namespace

void ReakcjaWin()
{
    if (!win)
        return;
    WinMessage message;
    const bool taken = win->take_message(&message);
    if (taken) {
        clas = message.clas;
        code = message.code;
        if (clas == IDCMP_VANILLAKEY)
            key(code);
    }
    // The pick follows the pointer as it is now, not where the press was reported, and
    // repeats every poll until the window's next message.
    if (win && clas == IDCMP_MOUSEBUTTONS && code == SELECTDOWN)
        pick(win->pointer());
}

DEFINE_HOOK(SL_TRIAN)
{
    wyb_trojkat = static_cast<uint32_t>(xget(OB_SL_TRIAN, MUIA_Numeric_Value));
    // The renderer and the pick index triangles with it: keep it inside the object.
    if (wyb_trojkat >= ob.triangle_count)
        wyb_trojkat = ob.triangle_count > 0 ? ob.triangle_count - 1 : 0;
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
