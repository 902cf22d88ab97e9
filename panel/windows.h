// Building the panel's windows, wiring their notifications and placing them: the steps of
// InitMUIGUI.
#pragma once

class PanelWindow;
class QMenuBar;
class QSettings;

// The window-layout settings: Qt's settings file polyskin/layout.conf under $XDG_CONFIG_HOME,
// beside default.cfg and apart from its six lines; the places of the windows, the texture
// window's own choices and the import's side-file setting.
QSettings layout_settings();

// Menu user data.
enum { MENU_PROJECT = 1, MENU_ABOUT = 2, MENU_PREFERENCES = 3 };

// Each builds one window with its gadgets and sets their handles; the windows stay closed.
PanelWindow* build_main_panel();
PanelWindow* build_scale_window();
PanelWindow* build_camera_window();
PanelWindow* build_about_window();
PanelWindow* build_prefs_window();

// Connects every gadget, window and menu item to its action, and the texture window to the
// selection sliders and the camera.
void register_notifications(QMenuBar* menu_bar);

// Gives the panel's windows and the 3D view (view_x, view_y, view_width, view_height) their
// places and sizes: those kept in the layout file, or else beside one another and the texture
// window inside the screen's available area; the 3D view where and as large as the command
// line's -geometry asks. A kept window that the texture window (default.cfg's) or the asked 3D
// view now covers moves out of its way. Sets view_frame_left and view_frame_top.
void place_windows();
// Runs the placement again after the texture window or the 3D view took another size: the
// windows it now covers move out of its way to the nearest free places, or, when they cannot,
// it moves (make_room). A panel window that the user or its content resizes does the same by
// itself. Nothing happens before place_windows or once the panel is gone.
void make_room_for_texture_window();
void make_room_for_view();
// Keeps the places and sizes of the panel's windows and the 3D view's size in the layout file
// ($XDG_CONFIG_HOME/polyskin/layout.conf) for the next start.
void save_layout();
