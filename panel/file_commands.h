// The file commands of the main panel and the Preferences window, and the file requester
// they ask for paths with.
#pragma once

#include <string>

#include "base/hook.h"

// ---- File requester ----

// Asks for a file (or a drawer when drawers_only). Returns dest, or null when cancelled.
// drawer (300 bytes) gives the drawer to open in and receives the chosen one; dest receives
// the drawer joined with the file name (at most 500 bytes), or the drawer alone.
char* asl_req(const char* title, char* dest, char* drawer, int drawers_only);

// What runs the requester: returns 1 when confirmed, filling chosen_drawer and chosen_file
// (empty in drawers-only mode), 0 when cancelled, -1 when no requester can be made.
using FileRequester = int (*)(const char* title, const char* initial_drawer, bool drawers_only,
                              std::string& chosen_drawer, std::string& chosen_file);
// Replaces the requester (tests script it); null restores Qt's file dialog.
void set_file_requester(FileRequester requester);
// Qt's own file dialog, modal: the default requester.
int qt_file_requester(const char* title, const char* initial_drawer, bool drawers_only,
                      std::string& chosen_drawer, std::string& chosen_file);

// File commands.
DECLARE_HOOK(LOADOBJ);
DECLARE_HOOK(LOADASC);
DECLARE_HOOK(LOADTXT);
DECLARE_HOOK(LOADTEK);
DECLARE_HOOK(SAVELW6);
DECLARE_HOOK(SAVEMBJ);
DECLARE_HOOK(SAVECPP);
DECLARE_HOOK(SAVEASC);
DECLARE_HOOK(DIR_OBJECTGET);
DECLARE_HOOK(DIR_TEXTUREGET);
