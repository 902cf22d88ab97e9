// The one path by which messages reach the user, and the program's own directory.
#pragma once

#include <cstddef>
#include <string>

// Shows text to the user and returns 0 once it was confirmed. Without a GUI the text is
// printed on standard error; the control panel installs its modal box as the sink.
int Error(const char* text);

// Where Error sends its text. Tests install a recording sink; null restores the default.
using ErrorSink = void (*)(const char* text);
void set_error_sink(ErrorSink sink);

// Remembers the directory of the running executable (from argv[0] or /proc/self/exe).
void set_progdir_from(const char* argv0);
// Makes dir the program's directory (tests point it at a directory of their own).
void set_progdir(const char* dir);
// The path of a name: "PROGDIR:name" becomes <directory of the executable>/name;
// any other name is returned unchanged.
std::string progdir_path(const char* name);

// Joins drawer and file as the system does: a "/" between them unless the drawer is empty
// or ends in ":" or "/". Returns false (and leaves dest as it was) when the result with its
// terminator does not fit size bytes.
bool AddPart(char* dest, const char* file, size_t size);
