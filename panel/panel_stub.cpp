// Placeholder until the control panel lands.
#include "panel.h"

// Defines the same globals and functions as panel_life.cpp, so a program can link only one of the
// two.
Object *App, *Left, *Scale, *Camera, *About, *Prefs;
Object *OB_SL_TRIAN, *OB_SL_CORNER, *OB_OK_ROTATE, *OB_SL_ROTX, *OB_SL_ROTY, *OB_SL_ROTZ,
    *OB_SELECTTEXTURE, *OB_TEXTURESHOW, *OB_SL_RED, *OB_SL_GREEN, *OB_SL_BLUE, *OB_SL_ALPHA,
    *OB_MINMAXX, *OB_MINMAXY, *OB_MINMAXZ, *OB_SL_SCALEX, *OB_SL_SCALEY, *OB_SL_SCALEZ, *OB_SL_ADD,
    *OB_DIR_OBJECT, *OB_DIR_TEXTURE, *OB_WIDTHTEXWI, *OB_HEIGHTTEXWI, *OB_SAVENAME;
ULONG dane;
char minmaxx[32], minmaxy[32], minmaxz[32];
char savename[100] = "NO_NAME";
char nazwa[1000];
char dir_object[300], dir_texture[300], dir_preview[300];
int32_t scale_window, camera_window;

// Gives what the toolkit gives for a null object.
ULONG xget(Object*, ULONG) { return 0; }
// Still writes the result, so a caller does not read a leftover value.
void GetAttr(ULONG, Object*, ULONG* storage) { *storage = 0; }
void SetAttrs(Object*, ULONG, ULONG) {}
void install_message_box() {}
// Reports success although no window is built; the handles stay null.
int InitMUIGUI() { return 0; }
int ReakcjaMUI() { return 0; }
void CloseMUIGUI() {}
char* asl_req(const char*, char*, char*, int) { return nullptr; }
int load_config(const char*) { return 0; }
int save_config(const char*) { return 0; }
