// The selection sliders of the main panel: the selected triangle and its corner.
#pragma once

#include "base/hook.h"

DECLARE_HOOK(SL_TRIAN);
DECLARE_HOOK(SL_CORNER);
