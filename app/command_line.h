// polyskin's command line: the object to load, --help and --version, and the options of the
// X server, Qt and GLUT that pass through to them.
#pragma once

#include <string>

// What the command line asks for.
struct CommandLine {
    const char* object_path = nullptr;  // "FILE" path, or a bare path as the last argument
    bool help = false;
    bool version = false;
    std::string unknown;  // the first option nobody takes, or empty
    // The value of the last -geometry (or Qt's -qwindowgeometry): the 3D view's, or null.
    const char* view_geometry = nullptr;
};

// Reads the command line without changing it. The last of "FILE path" and a bare last
// argument wins; arguments of the X, Qt and GLUT options are passed over.
CommandLine parse_command_line(int argc, char** argv);

// Takes every -geometry and -qwindowgeometry with its value out of argv (argc less), so that
// neither Qt, which would give it to the first window it shows, nor GLUT sees it: the 3D view
// takes it from parse_command_line.
void take_out_view_geometry(int& argc, char** argv);

// The usage line, and the text of --help.
extern const char usage_line[];
std::string help_text();
// The text of --version.
std::string version_text();
