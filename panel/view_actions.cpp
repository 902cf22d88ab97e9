// The Camera window's arrows, step slider and reset, the colour sliders and the texture
// view list: each action changes the view state that the next frame draws with.
#include "view_actions.h"

#include "base/error.h"
#include "panel/panel.h"
#include "view/view.h"
#include "view/view_fit.h"

// The moves step by add times the view's scale for the object's size, in single precision; the
// keys' fixed 0.1 is a separate path.
DEFINE_HOOK(CAMFOW)
{
    Kamera_z += add * view_scale;
    return 0;
}

DEFINE_HOOK(CAMBACK)
{
    Kamera_z -= add * view_scale;
    return 0;
}

DEFINE_HOOK(CAMLEFT)
{
    Kamera_x += add * view_scale;
    return 0;
}

DEFINE_HOOK(CAMRIGHT)
{
    Kamera_x -= add * view_scale;
    return 0;
}

DEFINE_HOOK(CAMUP)
{
    Kamera_y -= add * view_scale;
    return 0;
}

DEFINE_HOOK(CAMDOWN)
{
    Kamera_y += add * view_scale;
    return 0;
}

DEFINE_HOOK(ROTCAMFOW)
{
    Kamera_spinX = spin_up(Kamera_spinX);
    return 0;
}

DEFINE_HOOK(ROTCAMBACK)
{
    Kamera_spinX = spin_down(Kamera_spinX);
    return 0;
}

DEFINE_HOOK(ROTCAMLEFT)
{
    Kamera_spinY = spin_up(Kamera_spinY);
    return 0;
}

DEFINE_HOOK(ROTCAMRIGHT)
{
    Kamera_spinY = spin_down(Kamera_spinY);
    return 0;
}

DEFINE_HOOK(ROTCAMUP)
{
    Kamera_spinZ = spin_up(Kamera_spinZ);
    return 0;
}

DEFINE_HOOK(ROTCAMDOWN)
{
    Kamera_spinZ = spin_down(Kamera_spinZ);
    return 0;
}

DEFINE_HOOK(RESETCAMERA)
{
    reset_camera();
    return 0;
}

DEFINE_HOOK(FRAMEOBJECT)
{
    frame_object();
    return 0;
}

// A slider value, as the unsigned 32-bit word the gadget holds.
static float slider_value(Object* slider)
{
    GetAttr(MUIA_Numeric_Value, slider, &dane);
    return static_cast<float>(static_cast<uint32_t>(dane));
}

DEFINE_HOOK(SL_ADD)
{
    add = slider_value(OB_SL_ADD) / 100.0f;
    return 0;
}

DEFINE_HOOK(SL_RED)
{
    rr = slider_value(OB_SL_RED) / 100.0f;
    return 0;
}

DEFINE_HOOK(SL_GREEN)
{
    gg = slider_value(OB_SL_GREEN) / 100.0f;
    return 0;
}

DEFINE_HOOK(SL_BLUE)
{
    bb = slider_value(OB_SL_BLUE) / 100.0f;
    return 0;
}

// The slider labelled "Alpha" sets the transparency: 0 opaque, 100 invisible.
DEFINE_HOOK(SL_ALPHA)
{
    aa = static_cast<float>(1.0 - static_cast<double>(slider_value(OB_SL_ALPHA) / 100.0f));
    return 0;
}

DEFINE_HOOK(TEXTURESHOW)
{
    GetAttr(MUIA_List_Active, OB_TEXTURESHOW, &dane);
    TEKSTUR = static_cast<int32_t>(dane);
    // What the colours of the two modes that show the layout's faults mean.
    if (TEKSTUR == kTextureModeStretch)
        show_status("Stretch: blue = none (1), red = 2x or more, blended between; each triangle's L2 stretch "
                    "against the object's mean texel density");
    else if (TEKSTUR == kTextureModeChecker)
        show_status("Checker: 8 x 8 squares of the picture; even squares show an even texel density, red bars "
                    "run along u, green along v");
    return 0;
}
