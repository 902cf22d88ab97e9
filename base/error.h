// The one path by which messages reach the user, and the program's own directory.
#pragma once

#include <cstddef>
#include <string>

// Shows text to the user and returns 0 once it was confirmed. Without a GUI the text is
// printed on standard error; the control panel installs its modal box as the sink.
int Error(const char* text);

// Where Error sends its text. Tests install a recording sink; null restores the default.
// Either way the detail sink is reset, so that the new sink also gets the detailed texts.
using ErrorSink = void (*)(const char* text);
void set_error_sink(ErrorSink sink);

// Shows the system's text with a detail beside it (the file's path, the reason), and returns
// 0 once it was confirmed. The text goes to the plain sink unchanged when no detail sink is
// set; without a GUI the detail is printed on standard error after the text.
int Error(const char* text, const std::string& detail);
// Where Error sends a text with its detail (the message box's detail text); null sends the
// text alone to the plain sink.
using ErrorDetailSink = void (*)(const char* text, const char* detail);
void set_error_detail_sink(ErrorDetailSink sink);

// Tells the user what just happened without asking for an answer (the panel's status line):
// what a load brought, which file a save wrote. Without a sink it goes nowhere.
void show_status(const std::string& text);
// The same for a text that names a file: cut is the part of text (the path) that a line too
// narrow for the whole shortens first, so that what the text says about the file stays whole.
void show_status(const std::string& text, const std::string& cut);
using StatusSink = void (*)(const char* text);
void set_status_sink(StatusSink sink);
// The last text given to Status, for tests and for a status line built after it.
const std::string& last_status();
// Its part that may be shortened (empty when none was given); the sink may read it.
const std::string& last_status_cut();

// Remembers the directory of the running executable (from argv[0] or /proc/self/exe).
void set_progdir_from(const char* argv0);
// Makes dir the program's directory (tests point it at a directory of their own).
void set_progdir(const char* dir);
// The path of a name: "PROGDIR:name" becomes <directory of the executable>/name, or, when
// no such file is there and an installed copy has it, <prefix>/share/polyskin/name beside
// the executable's bin folder; any other name is returned unchanged.
std::string progdir_path(const char* name);
// The path of a file the program writes: "PROGDIR:name" lies beside the executable when that
// folder is writable and not an installed copy's (whose start pictures are in share/polyskin
// and not beside it), otherwise in $XDG_CONFIG_HOME/polyskin (~/.config by
// default), which is made when missing; any other name is returned unchanged.
std::string user_file_path(const char* name);
// Whether user_file_path puts the "PROGDIR:" name in $XDG_CONFIG_HOME/polyskin rather than
// beside the executable (an installed copy, or a program folder that is not writable).
bool user_file_in_config_home(const char* name);

// Joins drawer and file as the system does: a "/" between them unless the drawer is empty
// or ends in ":" or "/". Returns false (and leaves dest as it was) when the result with its
// terminator does not fit size bytes.
bool AddPart(char* dest, const char* file, size_t size);
