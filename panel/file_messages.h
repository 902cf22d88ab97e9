// What the file commands tell the user beside the system's texts: what a load brought (the
// status line), why a text-format load failed, which file a save wrote.
#pragma once

#include <string>

#include "mesh/mesh.h"

// "Loaded PATH: FORMAT, N points, M triangles", with the report's other numbers where they are
// not 0 and the first line of its detail.
std::string load_summary(const char* path, const LoadReport& report);
// Shows load_summary on the status line.
void report_loaded(const char* path, const LoadReport& report);

// Reads a text-format object with load_ascii, keeping a copy of what the reader printed in
// said. Returns load_ascii's result.
int load_ascii_keeping_output(MeshObject& object, const char* path, std::string& said);
// What a text-format load brought, as a load report.
LoadReport ascii_load_report(const MeshObject& object);
// A failed text-format load: the reader's own messages in the message box, the file (and why
// it could not be opened) as the detail; the status line says that the object shown is kept.
void report_ascii_failure(const char* path, const std::string& said);

// Shows "Saved PATH" on the status line (after a save that wrote its file), followed by what
// the save said about the file's other names (hard links) when it replaced one that had some,
// and the save's note (a format that keeps one UV set of several) when it has one.
void report_saved(const char* path, const std::string& note = std::string());
// Shows "Exported PATH" on the status line (after an export that wrote its file), with the
// export's note when it has one.
void report_exported(const char* path, const std::string& note = std::string());

// A load that failed, on the status line: "Not loaded: PATH: REASON", with "(the object shown is
// kept)" after "Not loaded" when there is one. detail is the loader's detail text, whose first
// line is "PATH: REASON" or the reason alone.
std::string not_loaded_text(const char* path, const std::string& detail, bool object_kept);
void report_not_loaded(const char* path, const std::string& detail, bool object_kept);

// An undone or redone load, on the status line: "Undid the load of PATH", "Redid the load of
// PATH".
void report_load_step(const std::string& path, bool undone);

// Shows "Load an object: Ctrl+O" on the status line, after what the start has said there
// already: a start without an object.
void report_no_object();

// The detail of "You have space in name\nchange this!": the name and why it is refused.
std::string blank_in_name_detail(const char* name);

// While it lives, a load shows that it is working: a busy cursor over the panel and the 3D
// window, and "Loading PATH..." on the status line, painted before the load starts.
class LoadingSign {
public:
    explicit LoadingSign(const char* path);
    ~LoadingSign();
    LoadingSign(const LoadingSign&) = delete;
    LoadingSign& operator=(const LoadingSign&) = delete;
};
