// The configuration file and the Preferences window's buttons.
#pragma once

#include "base/hook.h"

// ---- Configuration ----
// Reads the configuration file. Returns 0 (also when missing and made anew), -1 when it ends early.
int load_config(const char* path);
// Writes the configuration file. Returns 0.
int save_config(const char* path);

// Preferences.
DECLARE_HOOK(SETPREFS);
DECLARE_HOOK(SAVEPREFS);
DECLARE_HOOK(LOADPREFS);
