// The control panel: five windows, their gadgets and notifications, the file commands,
// the file requester and the configuration file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/hook.h"
#include "base/text.h"
#include "panel/mui.h"

// ---- Windows and gadgets (null until built) ----
extern Object *App, *Left, *Scale, *Camera, *About, *Prefs;

// The gadgets whose values the actions read or set.
#define PANEL_GADGETS(X) \
    X(OB_SL_TRIAN) X(OB_SL_CORNER) X(OB_OK_ROTATE) X(OB_SL_ROTX) X(OB_SL_ROTY) X(OB_SL_ROTZ) \
    X(OB_SELECTTEXTURE) X(OB_TEXTURESHOW) X(OB_SL_RED) X(OB_SL_GREEN) X(OB_SL_BLUE) X(OB_SL_ALPHA) \
    X(OB_MINMAXX) X(OB_MINMAXY) X(OB_MINMAXZ) X(OB_SL_SCALEX) X(OB_SL_SCALEY) X(OB_SL_SCALEZ) \
    X(OB_SL_ADD) X(OB_DIR_OBJECT) X(OB_DIR_TEXTURE) X(OB_WIDTHTEXWI) X(OB_HEIGHTTEXWI) X(OB_SAVENAME)
// Buttons, used only to register their notifications.
#define PANEL_BUTTONS(X) \
    X(OB_ABOUT) X(OB_LOADOBJ) X(OB_LOADASC) X(OB_LOADTXT) X(OB_LOADTEK) X(OB_SAVELW6) X(OB_SAVEMBJ) \
    X(OB_SAVECPP) X(OB_SAVEASC) X(OB_PREFS) X(OB_SCALE) X(OB_CAMERA) X(OB_TEXTURE) X(OB_MAKESCALE) \
    X(OB_RESETCAMERA) X(OB_CAMFOW) X(OB_CAMBACK) X(OB_CAMLEFT) X(OB_CAMRIGHT) X(OB_CAMUP) \
    X(OB_CAMDOWN) X(OB_ROTCAMFOW) X(OB_ROTCAMBACK) X(OB_ROTCAMLEFT) X(OB_ROTCAMRIGHT) X(OB_ROTCAMUP) \
    X(OB_ROTCAMDOWN) X(OB_DIR_OBJECTGET) X(OB_DIR_TEXTUREGET) X(OB_PREFSSAVE) X(OB_PREFSSET) \
    X(OB_PREFSLOAD) X(OB_FRAMEOBJECT) X(OB_EXPORTOBJ)
#define PANEL_DECLARE_HANDLE(name) extern Object* name;
PANEL_GADGETS(PANEL_DECLARE_HANDLE)
PANEL_BUTTONS(PANEL_DECLARE_HANDLE)
#undef PANEL_DECLARE_HANDLE

extern ULONG dane;      // scratch word the actions read gadget values into
extern int32_t QUIT;    // set by a close request on the main panel

// ---- Text buffers ----
extern char minmaxx[32], minmaxy[32], minmaxz[32];
extern char savename[100];
extern char nazwa[1000];
extern char dir_object[300], dir_texture[300], dir_preview[300];
extern int32_t scale_window, camera_window;

// Static tables: requester titles and texture view list entries (the projection list's
// entries, textur among them, are editing's uv_entries).
extern const char* const aslreq[8];
extern const char* const text_sh[6];

// The texture window's inner size as it stands (outer size less the borders), or WWIDTH and
// WHEIGHT when it is not open.
void texture_window_inner_size(int* width, int* height);
// Shows that size in the Preferences window's width and height gadgets.
void show_texture_window_size();
// Shows width and height ("%d") in the Preferences window's size gadgets.
void show_size(int width, int height);

// Points Error at the modal message box (needs the QApplication). Until then, and without a
// GUI, Error prints on standard error.
void install_message_box();

// Lets the texture window's keys move the 3D view's camera and show a changed selection in
// the panel's sliders. InitMUIGUI does it first.
void connect_texture_window();
// Builds the panel and opens its windows; shows "Cannot launch MUI window" on failure.
int InitMUIGUI();
// Handles pending panel input without waiting; the actions run inside. Returns 0.
int ReakcjaMUI();
// Records the window states and drawers, disposes of the panel, then calls QuitTinyGL.
void CloseMUIGUI();

// ---- Window toggles and close handlers ----
DECLARE_HOOK(ABOUT);
DECLARE_HOOK(PREFS);
DECLARE_HOOK(SCALE);
DECLARE_HOOK(CAMERA);
DECLARE_HOOK(CLOSEABOUT);
DECLARE_HOOK(CLOSEPREFS);
DECLARE_HOOK(CLOSESCALE);
DECLARE_HOOK(CLOSECAMERA);
DECLARE_HOOK(CLOSEALL);

// The panel's other actions, each declared beside its body.
#include "panel/config.h"
#include "panel/edit_commands.h"
#include "panel/editing_actions.h"
#include "panel/file_commands.h"
#include "panel/panel_state.h"
#include "panel/selection_actions.h"
#include "panel/view_actions.h"
