// polyskin's life: the command line, the stand-ins of the system libraries, the GUI poll of
// every frame and the object named at start.
#pragma once

// The index of the argument that names the object to load ("FILE" path; the last one wins),
// or 0 when none is named.
int scan_command_line(int argc, char** argv);
// Brings up the stand-ins of the system libraries: the Qt application (argv must outlive
// it), the message box, and the texture window's 530 x 530 backing bitmap. Qt takes its own
// options out of argv; argc becomes the count it left.
// Returns 0, or 1 after printing the failing library's message with everything released.
int openlibs(int& argc, char** argv);
// Closes the texture window, frees the backing bitmap and ends the Qt application.
void closelibs();
// Handles pending input of the control panel and the texture window.
void poll_gui();
// Lets input to the Qt windows ask the 3D view for frames (after openlibs).
void watch_gui_input();
// Shows the windows painted once (the panel, the texture window, one frame of the 3D view)
// before the main loop runs.
void show_first_frame();
// Loads the object at path into ob with the one object loader and shows it in the panel: the
// triangle slider's range and the bounds texts. Returns 0 when a reader took the file, 1
// otherwise.
int load_start_object(const char* path);
