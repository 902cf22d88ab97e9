// The "UV set" chooser of the main panel: which set of texture coordinates every tool edits
// and the views show, and the buttons that add, rename and delete sets.
#pragma once

#include <string>

#include "base/hook.h"
#include "panel/mui.h"

class QBoxLayout;

// The chooser's gadgets (null until built, and again once the panel is gone).
extern Object *OB_UVSET, *OB_UVSETNEW, *OB_UVSETCOPY, *OB_UVSETRENAME, *OB_UVSETDELETE;

// Adds the chooser and its buttons to the "Texture Coords" group.
void add_uv_set_gadgets(QBoxLayout* texture_coords);
// Connects them to their actions.
void register_uv_set_notifications();
// Shows ob's sets in the chooser, the active one chosen, and enables the buttons that can act.
void show_uv_sets();

// The chooser's text for set i of ob: its name, "Texture" for the one unnamed set.
std::string uv_set_label(uint32_t i);

// Asks for a set's new name, starting from name; false when cancelled.
using UvSetNamer = bool (*)(std::string& name);
// Replaces the requester (tests answer it); null restores it.
void set_uv_set_namer(UvSetNamer namer);

DECLARE_HOOK(UVSET);
DECLARE_HOOK(UVSETNEW);
DECLARE_HOOK(UVSETCOPY);
DECLARE_HOOK(UVSETRENAME);
DECLARE_HOOK(UVSETDELETE);
