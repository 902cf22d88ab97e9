// The selection sliders of the main panel: the selected triangle and its corner; picking in
// the 3D view and its toggle "Pick in view".
#pragma once

#include <cstdint>

#include "base/hook.h"
#include "panel/mui.h"

class QBoxLayout;

DECLARE_HOOK(SL_TRIAN);
DECLARE_HOOK(SL_CORNER);

// "Pick in view" (null until built, and again once the panel is gone).
extern Object* OB_PICKINVIEW;
// Adds "Pick in view" (off) under the selection sliders.
void add_pick_in_view_gadget(QBoxLayout* layout);
// Connects it to PICKINVIEW_hook.
void register_pick_in_view_notification();
// pick_in_view follows the toggle.
DECLARE_HOOK(PICKINVIEW);

// A triangle picked in the 3D view: it becomes the selected triangle of the slider (with its
// marks) and the texture window's selection, or is added to that selection when add; the
// status line says what is selected.
void pick_from_view(uint32_t triangle, bool add);
