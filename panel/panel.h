// The control panel: five windows, their gadgets and notifications, the file commands,
// the file requester and the configuration file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "panel/hook.h"
#include "panel/mui.h"

// ---- Windows and gadgets (null until built) ----
extern Object *App, *Left, *Scale, *Camera, *About, *Prefs;
extern Object *OB_SL_TRIAN, *OB_SL_CORNER, *OB_OK_ROTATE, *OB_SL_ROTX, *OB_SL_ROTY, *OB_SL_ROTZ,
    *OB_SELECTTEXTURE, *OB_TEXTURESHOW, *OB_SL_RED, *OB_SL_GREEN, *OB_SL_BLUE, *OB_SL_ALPHA,
    *OB_MINMAXX, *OB_MINMAXY, *OB_MINMAXZ, *OB_SL_SCALEX, *OB_SL_SCALEY, *OB_SL_SCALEZ, *OB_SL_ADD,
    *OB_DIR_OBJECT, *OB_DIR_TEXTURE, *OB_WIDTHTEXWI, *OB_HEIGHTTEXWI, *OB_SAVENAME;
// Buttons, used only to register their notifications.
extern Object *OB_ABOUT, *OB_LOADOBJ, *OB_LOADASC, *OB_LOADTXT, *OB_LOADTEK, *OB_SAVELW6,
    *OB_SAVEMBJ, *OB_SAVECPP, *OB_SAVEASC, *OB_PREFS, *OB_SCALE, *OB_CAMERA, *OB_TEXTURE,
    *OB_MAKESCALE, *OB_RESETCAMERA, *OB_CAMFOW, *OB_CAMBACK, *OB_CAMLEFT, *OB_CAMRIGHT, *OB_CAMUP,
    *OB_CAMDOWN, *OB_ROTCAMFOW, *OB_ROTCAMBACK, *OB_ROTCAMLEFT, *OB_ROTCAMRIGHT, *OB_ROTCAMUP,
    *OB_ROTCAMDOWN, *OB_DIR_OBJECTGET, *OB_DIR_TEXTUREGET, *OB_PREFSSAVE, *OB_PREFSSET,
    *OB_PREFSLOAD;

extern ULONG dane;      // scratch word the actions read gadget values into
extern int32_t QUIT;    // set by a close request on the main panel

// ---- Text buffers ----
extern char minmaxx[32], minmaxy[32], minmaxz[32];
extern char savename[100];
extern char nazwa[1000];
extern char dir_object[300], dir_texture[300], dir_preview[300];
extern int32_t scale_window, camera_window;

// Static tables: requester titles, projection cycle entries, texture view list entries.
extern const char* const aslreq[8];
extern const char* const textur[7];
extern const char* const text_sh[4];

// Copies text (null counts as empty) into a buffer of size bytes, cut at a character
// boundary when it does not fit.
void copy_text(char* dest, size_t size, const char* text);

// The texture window's inner size as it stands (outer size less the borders), or WWIDTH and
// WHEIGHT when it is not open.
void texture_window_inner_size(int* width, int* height);
// Shows that size in the Preferences window's width and height gadgets.
void show_texture_window_size();
// Shows width and height ("%d") in the Preferences window's size gadgets.
void show_size(int width, int height);

// Rewrites the bounds text of one axis (0 x, 1 y, 2 z) with that axis's scale factor, in two
// or three values, and gives it to its gadget. An object without points leaves it as it was.
void show_bounds(int axis, bool two_values);

// Points Error at the modal message box (needs the QApplication). Until then, and without a
// GUI, Error prints on standard error.
void install_message_box();

// Builds the panel and opens its windows; shows "Cannot launch MUI window" on failure.
int InitMUIGUI();
// Handles pending panel input without waiting; the actions run inside. Returns 0.
int ReakcjaMUI();
// Records the window states and drawers, disposes of the panel, then calls QuitTinyGL.
void CloseMUIGUI();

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

// ---- Configuration ----
// Reads the configuration file. Returns 0 (also when missing and made anew), -1 when it ends early.
int load_config(const char* path);
// Writes the configuration file. Returns 0.
int save_config(const char* path);

// ---- Actions the panel's gadgets run ----
// Window toggles and close handlers.
DECLARE_HOOK(ABOUT);
DECLARE_HOOK(PREFS);
DECLARE_HOOK(SCALE);
DECLARE_HOOK(CAMERA);
DECLARE_HOOK(CLOSEABOUT);
DECLARE_HOOK(CLOSEPREFS);
DECLARE_HOOK(CLOSESCALE);
DECLARE_HOOK(CLOSECAMERA);
DECLARE_HOOK(CLOSEALL);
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
// Preferences.
DECLARE_HOOK(SETPREFS);
DECLARE_HOOK(SAVEPREFS);
DECLARE_HOOK(LOADPREFS);
// Editing actions (editing/editing_actions.cpp).
DECLARE_HOOK(TEXTURE);
DECLARE_HOOK(OK_ROTATE);
DECLARE_HOOK(SL_ROTX);
DECLARE_HOOK(SL_ROTY);
DECLARE_HOOK(SL_ROTZ);
DECLARE_HOOK(SL_SCALEX);
DECLARE_HOOK(SL_SCALEY);
DECLARE_HOOK(SL_SCALEZ);
DECLARE_HOOK(MAKESCALE);
