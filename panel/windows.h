// Building the panel's windows, wiring their notifications and placing them: the steps of
// InitMUIGUI.
#pragma once

class PanelWindow;
class QMenuBar;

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

// Gives the windows their first places: beside the texture window and one another.
void place_windows();
