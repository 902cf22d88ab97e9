// The notifications: which action each gadget, window and menu item runs.
#include "windows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QListWidget>
#include <QMenuBar>

#include "images/images.h"
#include "panel/panel.h"
#include "panel/panel_window.h"
#include "panel/slider.h"
#include "panel/selection_actions.h"
#include "panel/uv_sets_panel.h"
#include "panel/uv_edit_panel.h"
#include "panel/uv_tools_panel.h"
#include "texwin/texture_window.h"
#include "view/view.h"
#include "view/view_fit.h"

// Connects one signal of a gadget to an action. The static_cast is unchecked, so Source must be a
// class the object really has. The hook is captured by reference and must outlive the gadget.
template <typename Source, typename Signal>
static void notify(Object* source, Signal signal, Hook& hook)
{
    // The gadget is also the context object, so the connection ends when the gadget is deleted.
    // The lambda takes no arguments and drops the signal's value; an action that needs it reads it
    // from the gadget.
    QObject::connect(static_cast<Source*>(source), signal, static_cast<Source*>(source),
                     [&hook] { call_hook(hook); });
}

// A click counts only when the button is let go with the pointer still on it, so sliding off
// before release cancels the action.
static void on_let_go(Object* button, Hook& hook)
{
    notify<QAbstractButton>(button, &QAbstractButton::clicked, hook);
}

// Runs for changes made through SetAttrs as well as by the user, which is why show_state blocks a
// gadget's signals while it sets it.
static void on_slider_value(Object* slider, Hook& hook)
{
    notify<Slider>(slider, &Slider::valueChanged, hook);
}

// Each press and each release counts as one change of the button's selected state.
static void on_selected(Object* button, Hook& hook)
{
    // One use of the button runs the hook twice, once down and once up, so the hook must read the
    // button's state to tell them apart. Dragging off a held button also counts as a release.
    notify<QAbstractButton>(button, &QAbstractButton::pressed, hook);
    notify<QAbstractButton>(button, &QAbstractButton::released, hook);
}

// The window is still open when the hook runs, because PanelWindow ignores the close event; the
// hook has to close it.
static void on_close_request(Object* window, Hook& hook)
{
    notify<PanelWindow>(window, &PanelWindow::closeRequested, hook);
}

// Needs the gadget handles filled in, so InitMUIGUI calls it after the windows are built. A second
// call on the same gadgets would connect them again and run each action twice per event.
void register_notifications(QMenuBar* menu_bar)
{
    on_close_request(Left, CLOSEALL_hook);
    on_close_request(About, CLOSEABOUT_hook);
    on_close_request(Prefs, CLOSEPREFS_hook);
    on_close_request(Scale, CLOSESCALE_hook);
    on_close_request(Camera, CLOSECAMERA_hook);
    on_let_go(OB_ABOUT, ABOUT_hook);
    on_let_go(OB_PREFS, PREFS_hook);
    on_let_go(OB_LOADOBJ, LOADOBJ_hook);
    on_let_go(OB_LOADASC, LOADASC_hook);
    on_let_go(OB_LOADTXT, LOADTXT_hook);
    on_let_go(OB_LOADTEK, LOADTEK_hook);
    on_let_go(OB_SAVELW6, SAVELW6_hook);
    on_let_go(OB_SAVEMBJ, SAVEMBJ_hook);
    on_let_go(OB_SAVECPP, SAVECPP_hook);
    on_let_go(OB_SAVEASC, SAVEASC_hook);
    on_let_go(OB_EXPORTOBJ, EXPORTOBJ_hook);
    on_let_go(OB_TEXTURE, TEXTURE_hook);
    on_let_go(OB_SCALE, SCALE_hook);
    on_let_go(OB_CAMERA, CAMERA_hook);
    // Fires when the current row changes, so picking the row that is already current runs nothing.
    notify<QListWidget>(OB_TEXTURESHOW, &QListWidget::currentRowChanged, TEXTURESHOW_hook);
    notify<QCheckBox>(OB_OK_ROTATE, &QCheckBox::toggled, OK_ROTATE_hook);
    on_slider_value(OB_SL_ROTX, SL_ROTX_hook);
    on_slider_value(OB_SL_ROTY, SL_ROTY_hook);
    on_slider_value(OB_SL_ROTZ, SL_ROTZ_hook);
    on_slider_value(OB_SL_TRIAN, SL_TRIAN_hook);
    on_slider_value(OB_SL_CORNER, SL_CORNER_hook);
    on_slider_value(OB_SL_SCALEX, SL_SCALEX_hook);
    on_slider_value(OB_SL_SCALEY, SL_SCALEY_hook);
    on_slider_value(OB_SL_SCALEZ, SL_SCALEZ_hook);
    on_let_go(OB_MAKESCALE, MAKESCALE_hook);
    on_slider_value(OB_SL_RED, SL_RED_hook);
    on_slider_value(OB_SL_GREEN, SL_GREEN_hook);
    on_slider_value(OB_SL_BLUE, SL_BLUE_hook);
    on_slider_value(OB_SL_ALPHA, SL_ALPHA_hook);
    on_let_go(OB_RESETCAMERA, RESETCAMERA_hook);
    on_let_go(OB_FRAMEOBJECT, FRAMEOBJECT_hook);
    on_selected(OB_CAMFOW, CAMFOW_hook);
    on_selected(OB_CAMBACK, CAMBACK_hook);
    on_selected(OB_CAMLEFT, CAMLEFT_hook);
    on_selected(OB_CAMRIGHT, CAMRIGHT_hook);
    on_selected(OB_CAMUP, CAMUP_hook);
    on_selected(OB_CAMDOWN, CAMDOWN_hook);
    on_selected(OB_ROTCAMFOW, ROTCAMFOW_hook);
    on_selected(OB_ROTCAMBACK, ROTCAMBACK_hook);
    on_selected(OB_ROTCAMLEFT, ROTCAMLEFT_hook);
    on_selected(OB_ROTCAMRIGHT, ROTCAMRIGHT_hook);
    on_selected(OB_ROTCAMUP, ROTCAMUP_hook);
    on_selected(OB_ROTCAMDOWN, ROTCAMDOWN_hook);
    // Uses released instead of valueChanged, so the values passed during a drag do not run the
    // action.
    notify<Slider>(OB_SL_ADD, &Slider::released, SL_ADD_hook);
    on_let_go(OB_DIR_OBJECTGET, DIR_OBJECTGET_hook);
    on_let_go(OB_DIR_TEXTUREGET, DIR_TEXTUREGET_hook);
    on_let_go(OB_PREFSSET, SETPREFS_hook);
    on_let_go(OB_PREFSSAVE, SAVEPREFS_hook);
    on_let_go(OB_PREFSLOAD, LOADPREFS_hook);
    register_uv_tool_notifications();
    register_pick_in_view_notification();
    register_uv_set_notifications();
    // The menu items only open their windows.
    QObject::connect(menu_bar, &QMenuBar::triggered, menu_bar, [](QAction* item) {
        // The signal comes for the menu bar's other items too. An item without data gives 0, and
        // an item that matches neither constant does nothing here.
        const int data = item->data().toInt();
        if (data == MENU_ABOUT)
            SetAttrs(About, MUIA_Window_Open, 1);
        else if (data == MENU_PREFERENCES)
            SetAttrs(Prefs, MUIA_Window_Open, 1);
    });
}

// InitMUIGUI runs this before it knows whether a panel can be built, so the callbacks may run
// while the gadget handles are null.
void connect_texture_window()
{
    TexwinHost host;
    // These are addresses, not values, and are matched by position, so their order must follow the
    // field's declaration.
    host.camera = {&Kamera_x, &Kamera_y, &Kamera_z, &Kamera_spinX, &Kamera_spinY, &Kamera_spinZ, &view_scale};
    // show_state goes first because it pulls wyb_trojkat back inside the object before the texture
    // window follows the selection.
    host.triangle_changed = [] {
        show_state();
        texture_window_follow_selection();
    };
    host.corner_changed = show_state;
    host.edited = show_state;
    host.mode_changed = [] { show_uv_edit_group(uv_select_mode != 0); };
    // Has no effect until place_windows has run.
    host.resized = make_room_for_texture_window;
    host.undo = undo_edit;
    host.redo = redo_edit;
    set_texwin_host(host);
    set_texture_preview(show_preview_picture);
}
