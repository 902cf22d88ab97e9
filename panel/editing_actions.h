// The editing actions the control panel's gadgets run: "Put coords", the rotation and scale
// sliders, the Rotate check mark and "Perform scale".
#pragma once

#include "base/hook.h"

DECLARE_HOOK(TEXTURE);
DECLARE_HOOK(OK_ROTATE);
DECLARE_HOOK(SL_ROTX);
DECLARE_HOOK(SL_ROTY);
DECLARE_HOOK(SL_ROTZ);
DECLARE_HOOK(SL_SCALEX);
DECLARE_HOOK(SL_SCALEY);
DECLARE_HOOK(SL_SCALEZ);
DECLARE_HOOK(MAKESCALE);
