// The control panel: five windows, their gadgets and notifications, the file commands,
// the file requester and the configuration file.
#pragma once

#include <cstdint>

#include "panel/hook.h"
#include "panel/mui.h"

// ---- Windows and gadgets (null until built) ----
extern Object *App, *Left, *Scale, *Camera, *About, *Prefs;
extern Object *OB_SL_TRIAN, *OB_SL_CORNER, *OB_OK_ROTATE, *OB_SL_ROTX, *OB_SL_ROTY, *OB_SL_ROTZ,
    *OB_SELECTTEXTURE, *OB_TEXTURESHOW, *OB_SL_RED, *OB_SL_GREEN, *OB_SL_BLUE, *OB_SL_ALPHA,
    *OB_MINMAXX, *OB_MINMAXY, *OB_MINMAXZ, *OB_SL_SCALEX, *OB_SL_SCALEY, *OB_SL_SCALEZ, *OB_SL_ADD,
    *OB_DIR_OBJECT, *OB_DIR_TEXTURE, *OB_WIDTHTEXWI, *OB_HEIGHTTEXWI, *OB_SAVENAME;

extern ULONG dane;  // scratch word the actions read gadget values into

// ---- Text buffers ----
extern char minmaxx[32], minmaxy[32], minmaxz[32];
extern char savename[100];
extern char nazwa[1000];
extern char dir_object[300], dir_texture[300], dir_preview[300];
extern int32_t scale_window, camera_window;

// Points Error at the modal message box (needs the QApplication). Until then, and without a
// GUI, Error prints on standard error.
void install_message_box();

// Builds the panel and opens its windows; shows "Cannot launch MUI window" on failure.
int InitMUIGUI();
// Handles pending panel input without waiting; the actions run inside. Returns 0.
int ReakcjaMUI();
// Records the window states and drawers, disposes of the panel, then calls QuitTinyGL.
void CloseMUIGUI();

// Asks for a file (or a drawer when drawers_only). Returns dest, or null when cancelled.
char* asl_req(const char* title, char* dest, char* drawer, int drawers_only);

// ---- Configuration ----
// Reads the configuration file. Returns 0 (also when missing and made anew), -1 when it ends early.
int load_config(const char* path);
// Writes the configuration file. Returns 0.
int save_config(const char* path);
