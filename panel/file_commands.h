// The file commands of the main panel and the Preferences window, and the file requester
// they ask for paths with.
#pragma once

#include <string>
#include <vector>

#include "base/hook.h"

// ---- File requester ----

// Asks for a file (or a drawer when drawers_only). Returns dest, or null when cancelled.
// drawer (300 bytes) gives the drawer to open in and receives the chosen one; dest receives
// the drawer joined with the file name (at most 500 bytes), or the drawer alone. With
// save_mode the requester asks for a file to write, and asks before it takes one that exists.
char* asl_req(const char* title, char* dest, char* drawer, int drawers_only, int save_mode = 0);

// What runs the requester: returns 1 when confirmed, filling chosen_drawer and chosen_file
// (empty in drawers-only mode), 0 when cancelled, -1 when no requester can be made.
using FileRequester = int (*)(const char* title, const char* initial_drawer, bool drawers_only,
                              std::string& chosen_drawer, std::string& chosen_file);
// Replaces the requester (tests script it); null restores Qt's file dialog.
void set_file_requester(FileRequester requester);
// Name filters the next requester offers ("3D objects (*.lwo *.obj ...)", ...), the first one
// chosen at first; asl_req forgets them once that requester has closed.
void set_requester_filters(std::vector<std::string> filters);
// The file name the next requester offers in its name field (one use, like the filters).
void set_requester_file_name(std::string name);
const std::string& requester_file_name();
// The filters the running requester offers (none: every file shows), and the one chosen when
// it was confirmed, which a scripted requester may set.
const std::vector<std::string>& requester_filters();
std::string& requester_chosen_filter();
// Qt's own file dialog, modal: the default requester.
int qt_file_requester(const char* title, const char* initial_drawer, bool drawers_only,
                      std::string& chosen_drawer, std::string& chosen_file);
// The same dialog for a file to write: a name that exists is taken only after the dialog asked
// whether to replace it. The default requester of the save commands.
int qt_save_requester(const char* title, const char* initial_drawer, bool drawers_only,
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
// "Export Object...": OBJ, glTF, PLY or STL by the chosen name filter or the extension.
DECLARE_HOOK(EXPORTOBJ);
DECLARE_HOOK(DIR_OBJECTGET);
DECLARE_HOOK(DIR_TEXTUREGET);
// Saves as LWO2 to the name the last LWO2 save wrote, or asks for one as "S_ave LW6 Object".
DECLARE_HOOK(SAVELW6LAST);

// Saves the object again with the save command and the name that saved it last, or, before
// any save, as "S_ave LW6 Object" with its requester. Returns true when the file was written.
bool save_changes_again();
// The file that save_changes_again writes without asking, or empty when it asks for a name.
std::string save_changes_target();
// Forgets the last save command and names, and the file the object was loaded from (a new
// run, a test).
void forget_last_saves();
// The object now shown was loaded from path: the save names of the object before it are
// forgotten, and an LWO2 save offers path's name in its folder.
void remember_loaded_file(const char* path);
