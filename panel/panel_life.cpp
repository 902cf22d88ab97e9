// The life of the control panel: its handles and text buffers, building and disposing of it,
// its poll, the texts it shows, and the window toggles.
#include <QApplication>
#include <QMenuBar>

#include <cstdio>

#include "base/error.h"
#include "editing/editing.h"
#include "panel/panel.h"
#include "panel/panel_window.h"
#include "panel/widgets.h"
#include "panel/windows.h"
#include "texwin/texture_window.h"
#include "view/view.h"

// Null at program start. App is the mark that the panel exists: InitMUIGUI sets it after building
// the windows, and the poll and the shutdown test it.
Object *App, *Left, *Scale, *Camera, *About, *Prefs;
// The lists in panel.h drive the declaration, this definition and the clearing in forget_handles,
// so a gadget added there is covered in all three.
#define PANEL_DEFINE_HANDLE(name) Object* name = nullptr;
PANEL_GADGETS(PANEL_DEFINE_HANDLE)
PANEL_BUTTONS(PANEL_DEFINE_HANDLE)
#undef PANEL_DEFINE_HANDLE

ULONG dane;
int32_t QUIT;
// The three must stay the same size: show_bounds_texts passes sizeof minmaxx for each of them.
char minmaxx[32], minmaxy[32], minmaxz[32];
char savename[100] = "NO_NAME";
char nazwa[1000];
char dir_object[300], dir_texture[300], dir_preview[300];
// 1 opens the window when the panel starts; CloseMUIGUI stores the windows' last state here.
int32_t scale_window, camera_window;

const char* const text_sh[6] = {"No texture ", "Texture ", "Texture and UVMap ", "Stretch", "Checker", nullptr};

// Kept equal to kStartBounds in panel_state.cpp, so that undoing the first load brings back the
// text the panel started with. It takes 29 bytes with its end mark, within the buffers' 32.
static const char start_minmax[] = "0.000000 / 0.00000 / 0.00000";

// Run before the widgets are deleted, so that code reached during the deletion finds null handles,
// which xget and SetAttrs accept, instead of dangling ones.
static void forget_handles()
{
    App = Left = Scale = Camera = About = Prefs = nullptr;
#define PANEL_FORGET_HANDLE(name) name = nullptr;
    PANEL_GADGETS(PANEL_FORGET_HANDLE)
    PANEL_BUTTONS(PANEL_FORGET_HANDLE)
#undef PANEL_FORGET_HANDLE
}

// The inner size of the texture window as it stands, or the configured size when it is closed.
void texture_window_inner_size(int* width, int* height)
{
    int x, y, outer_width, outer_height;
    // An outer size of 264 by 281 gives 256 by 256.
    if (texture_window_geometry(&x, &y, &outer_width, &outer_height)) {
        *width = outer_width - 8;
        *height = outer_height - 25;
    } else {
        *width = WWIDTH;
        *height = WHEIGHT;
    }
}

void show_texture_window_size()
{
    int width, height;
    texture_window_inner_size(&width, &height);
    show_size(width, height);
}

void show_size(int width, int height)
{
    // One buffer serves both gadgets because SetAttrs copies the string. 16 bytes hold the longest
    // 32-bit number, 11 characters and the end mark. The pointer travels in a ULONG, which must be
    // wide enough for it.
    char text[16];
    snprintf(text, sizeof text, "%d", width);
    SetAttrs(OB_WIDTHTEXWI, MUIA_String_Contents, reinterpret_cast<ULONG>(text));
    snprintf(text, sizeof text, "%d", height);
    SetAttrs(OB_HEIGHTTEXWI, MUIA_String_Contents, reinterpret_cast<ULONG>(text));
}

// Returns 0 when the panel is built or was there already, and 1 without a QApplication. The order
// matters: build the windows, connect their notifications, place them, then open them.
int InitMUIGUI()
{
    // A second build would replace the handles and lose the first set of windows.
    if (App)
        return 0;
    // The callbacks and texts are set before the QApplication check, so they are in place even
    // when no panel follows.
    connect_texture_window();
    connect_edit_commands();
    set_view_resized(make_room_for_view);
    copy_text(savename, sizeof savename, "NO_NAME");
    copy_text(minmaxx, sizeof minmaxx, start_minmax);
    copy_text(minmaxy, sizeof minmaxy, start_minmax);
    copy_text(minmaxz, sizeof minmaxz, start_minmax);

    // Widgets need the QApplication; without it there is no panel, and the poll and the
    // actions find only null handles.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Error("Cannot launch MUI window");
        return 1;
    }

    PanelWindow* main_panel = build_main_panel();
    Left = main_panel;
    Scale = build_scale_window();
    Camera = build_camera_window();
    About = build_about_window();
    Prefs = build_prefs_window();
    for (Object* window : {Left, Scale, Camera, About, Prefs})
        unique_button_mnemonics(window_of(window));

    // A plain QObject without a parent, so CloseMUIGUI has to delete it.
    auto* application = new QObject;
    application->setObjectName(QStringLiteral("POLYSKIN"));
    application->setProperty("title", QStringLiteral("MaiN PaneL"));
    application->setProperty("version", QStringLiteral("$VER: Polyskin 10.07.2003"));
    application->setProperty("summary", QStringLiteral("Texturing/Animating Objects."));
    application->setProperty("author", QStringLiteral("The Polyskin authors"));
    application->setProperty("copyright", QStringLiteral("Free software"));
    App = application;

    // Connected before any attribute is set below, so those changes already run their actions.
    register_notifications(main_panel->findChild<QMenuBar*>());
    place_windows();

    SetAttrs(Left, MUIA_Window_Open, 1);
    SetAttrs(OB_TEXTURESHOW, MUIA_List_Active, 0);
    if (scale_window == 1)
        SetAttrs(Scale, MUIA_Window_Open, 1);
    if (camera_window == 1)
        SetAttrs(Camera, MUIA_Window_Open, 1);
    show_texture_window_size();
    // A slider value of 25 gives 1 - 25 / 100 = 0.75.
    aa = 1.0f - static_cast<float>(xget(OB_SL_ALPHA, MUIA_Numeric_Value)) / 100.0f;
    show_state();
    return 0;
}

// The actions run inside processEvents, so state the caller holds across this call may have
// changed when it returns.
int ReakcjaMUI()
{
    if (App)
        QCoreApplication::processEvents();
    return 0;
}

// Reads everything it keeps from the gadgets first, then clears the handles, then deletes. Without
// a panel it only detaches the view and calls QuitTinyGL.
void CloseMUIGUI()
{
    if (App) {
        scale_window = static_cast<int32_t>(xget(Scale, MUIA_Window_Open));
        camera_window = static_cast<int32_t>(xget(Camera, MUIA_Window_Open));
        // xget's pointer is valid only until the gadget changes, so the text is copied at once.
        copy_text(dir_object, sizeof dir_object, reinterpret_cast<const char*>(xget(OB_DIR_OBJECT, MUIA_String_Contents)));
        copy_text(dir_texture, sizeof dir_texture, reinterpret_cast<const char*>(xget(OB_DIR_TEXTURE, MUIA_String_Contents)));
        // Needs the windows and their handles, so it must come before forget_handles.
        save_layout();
        // Local copies, since forget_handles clears the globals before the deletion.
        Object* windows[] = {Left, Scale, Camera, About, Prefs};
        Object* application = App;
        forget_handles();
        for (Object* window : windows)
            delete window;
        delete application;
    }
    // Detaches the view from the panel's callbacks before QuitTinyGL runs.
    set_view_host(ViewHost{});
    set_view_resized(nullptr);
    QuitTinyGL();
}

// ---- Window toggles and close handlers ----

static void toggle_window(Object* window)
{
    // dane is shared scratch: its earlier value is lost. A null window reads as 0, and the
    // SetAttrs that follows does nothing.
    GetAttr(MUIA_Window_Open, window, &dane);
    SetAttrs(window, MUIA_Window_Open, dane == 1 ? 0 : 1);
}

DEFINE_HOOK(ABOUT) { toggle_window(About); return 0; }
DEFINE_HOOK(PREFS) { toggle_window(Prefs); return 0; }
DEFINE_HOOK(SCALE) { toggle_window(Scale); return 0; }
DEFINE_HOOK(CAMERA) { toggle_window(Camera); return 0; }
// The close hooks set 0 instead of toggling, so a repeated request cannot open the window again.
DEFINE_HOOK(CLOSEABOUT) { SetAttrs(About, MUIA_Window_Open, 0); return 0; }
DEFINE_HOOK(CLOSEPREFS) { SetAttrs(Prefs, MUIA_Window_Open, 0); return 0; }
DEFINE_HOOK(CLOSESCALE) { SetAttrs(Scale, MUIA_Window_Open, 0); return 0; }
DEFINE_HOOK(CLOSECAMERA) { SetAttrs(Camera, MUIA_Window_Open, 0); return 0; }

// Closing the main panel ends the program as closing the 3D window does: the main loop
// returns and the shutdown runs, once "Save changes?" (when the object changed) allows.
DEFINE_HOOK(CLOSEALL)
{
    request_quit();
    return 0;
}
