// The configuration file and the Preferences window's buttons.
#pragma once

#include "base/hook.h"

// ---- Configuration ----
// Reads the configuration file. Returns 0 (also when missing and made anew), -1 when it ends early.
// A missing file is reported in a message box, or on the status line when the program keeps its
// configuration under $XDG_CONFIG_HOME (an installed copy).
int load_config(const char* path);
// Writes the configuration file. Returns 0.
int save_config(const char* path);

// Preferences.
DECLARE_HOOK(SETPREFS);
DECLARE_HOOK(SAVEPREFS);
DECLARE_HOOK(LOADPREFS);
