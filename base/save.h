// The one way every writer saves a file: a safe save, its outcome as a result, and the
// system's texts for it.
#pragma once

#include <string>
#include <utility>

#include "base/safe_file.h"

// What a save came to: whether the file was written, and otherwise the system's text to show
// ("Cannot write file!", or a format's own refusal) with the path and the reason beside it.
struct SaveResult {
    bool written = false;
    const char* message = "Cannot write file!";
    std::string detail;
    std::string note;  // what the user should know of a save that worked, for the status line
};

// A save refused before anything was written; the old file stays as it was.
inline SaveResult save_refused(std::string detail, const char* message = "Cannot write file!")
{
    return {false, message, std::move(detail), {}};
}

// Writes path through a SafeFile: body(FILE*) writes the contents (its writes never fail from
// its side), then the save is committed. A failure at any step leaves the old file untouched
// and names the path and the system's reason in the result.
template <class Body>
SaveResult save_file(const char* path, Body&& body)
{
    SafeFile file(path);
    if (FILE* f = file.stream())
        body(f);
    SaveResult result;
    result.written = file.commit();
    if (!result.written)
        result.detail = file.failure_detail();
    return result;
}

// Tells the user what a save came to through Error: its message with the detail when it
// failed, "File saved properly!" when it worked and confirm is set (the LWO2, MOBJ and
// export saves confirm; the text and C++ saves say so on the status line instead).
// Returns result.written.
bool report_save(const SaveResult& result, bool confirm);
