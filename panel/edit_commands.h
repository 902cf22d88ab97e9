// Undo and redo on the main panel, and what comes before the object may be lost: "Save
// changes?" when it changed since it was loaded or saved, and the program's end.
#pragma once

#include <cstdint>
#include <string>

#include "base/hook.h"

class QMenu;
class QMenuBar;

// The main panel's "Edit" menu: Undo (Ctrl+Z) and Redo (Ctrl+Shift+Z, Ctrl+Y).
void add_edit_menu(QMenuBar* menu_bar);
// The Project menu's file commands with their shortcuts: Load Object (Ctrl+O), Save LW6 Object
// to the last name (Ctrl+S), and Quit (Ctrl+Q).
void add_project_commands(QMenu* project);

// Undo and redo of the last edit of ob; each shows what it put back (show_state) and the
// selected triangle in the texture window.
DECLARE_HOOK(UNDO);
DECLARE_HOOK(REDO);
void undo_edit();
void redo_edit();

// The answers to "Save changes?".
enum class SaveChangesAnswer { Save, Discard, Cancel };
using SaveChangesAsker = SaveChangesAnswer (*)();
// Replaces the box that asks (tests answer it); null restores the box.
void set_save_changes_asker(SaveChangesAsker asker);
// The modal box "Save changes?" with the buttons Save, Discard and Cancel (Return saves,
// Escape cancels). Without a GUI the answer is Discard.
SaveChangesAnswer save_changes_box();

// Whether ob may now be replaced or the program end: true when ob is as loaded or saved (or
// empty), or the user saved it (and the save succeeded) or discarded the changes; false when
// the user cancelled or the save failed.
bool may_lose_changes();
// Ends the program once may_lose_changes() allows: Escape, the 3D window's close request, the
// main panel's close request and Quit all come here.
void request_quit();

// Lets the 3D view's keys and close request reach undo, redo and request_quit. InitMUIGUI
// does it.
void connect_edit_commands();

// The objects the history keeps whole, one for each load, by the tag it keeps with each: the
// file it came from and the form of its bounds texts. Tag 0 is the object at start.
struct LoadedRecord {
    std::string path;
    bool two_values = false;
};
// A new tag for a load of path.
int32_t tag_loaded_record(const char* path, bool two_values);
// What a tag stands for (an unknown tag stands for nothing: no path, three values).
const LoadedRecord& loaded_record(int32_t tag);
// The tag of the object now in ob.
extern int32_t shown_record;
// Names the file the object at start came from.
void name_start_object(const char* path);
