#include "file_messages.h"

#include <QApplication>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "base/error.h"
#include "base/stdout_tee.h"
#include "editing/editing.h"
#include "view/view.h"

namespace {

// Why the file cannot be read at all, or empty when it can be opened.
std::string unreadable_reason(const char* path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return strerror(errno);
    if (!S_ISREG(st.st_mode))
        return "This is not a regular file.";
    return {};
}

// "File: PATH", and on a second line why the file cannot be read at all, if it cannot.
std::string file_detail(const char* path)
{
    const std::string reason = unreadable_reason(path);
    return std::string("File: ") + path + (reason.empty() ? "" : "\n" + reason);
}

std::string first_line(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

void add_count(std::string& text, uint32_t count, const char* one, const char* many)
{
    if (count == 0)
        return;
    text += ", " + std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

std::string load_summary(const char* path, const LoadReport& report)
{
    std::string text = std::string("Loaded ") + path + ":";
    if (report.format && *report.format)
        text += std::string(" ") + report.format + ",";
    text += " " + std::to_string(report.points) + (report.points == 1 ? " point, " : " points, ");
    text += std::to_string(report.triangles) + (report.triangles == 1 ? " triangle" : " triangles");
    add_count(text, report.polygons_split, "polygon split into triangles", "polygons split into triangles");
    add_count(text, report.polygons_skipped, "polygon skipped", "polygons skipped");
    add_count(text, report.uv_channels, "UV channel", "UV channels");
    if (!report.detail.empty())
        text += "; " + report.detail.substr(0, report.detail.find('\n'));
    return text;
}

void report_loaded(const char* path, const LoadReport& report)
{
    show_status(load_summary(path, report), path);
}

int load_ascii_keeping_output(MeshObject& object, const char* path, std::string& said)
{
    StdoutTee tee;
    const int result = load_ascii(object, path);
    said = tee.text();
    return result;
}

LoadReport ascii_load_report(const MeshObject& object)
{
    LoadReport report;
    report.format = "ASCII";
    report.points = object.point_count;
    report.triangles = object.triangle_count;
    return report;
}

void report_ascii_failure(const char* path, const std::string& said)
{
    // The reader's messages are the system's texts; one that said nothing gets the loader's.
    Error(said.empty() ? "Format do not reconized!\n" : said.c_str(), file_detail(path));
    const std::string reason = unreadable_reason(path);
    report_not_loaded(path, reason.empty() ? (said.empty() ? "Format do not reconized!" : said) : reason,
                      ob.point_count != 0);
}

void report_saved(const char* path)
{
    show_status(std::string("Saved ") + path, path);
}

void report_exported(const char* path)
{
    show_status(std::string("Exported ") + path, path);
}

std::string not_loaded_text(const char* path, const std::string& detail, bool object_kept)
{
    const std::string named = std::string(path) + ": ";
    std::string reason = first_line(detail);
    if (reason.rfind(named, 0) == 0)
        reason.erase(0, named.size());
    return std::string("Not loaded") + (object_kept ? " (the object shown is kept)" : "") + ": " + path +
           (reason.empty() ? "" : ": " + reason);
}

void report_not_loaded(const char* path, const std::string& detail, bool object_kept)
{
    show_status(not_loaded_text(path, detail, object_kept), path);
}

void report_load_step(const std::string& path, bool undone)
{
    const std::string text = std::string(undone ? "Undid" : "Redid") + " the load" + (path.empty() ? "" : " of " + path);
    show_status(text, path);
}

std::string blank_in_name_detail(const char* name)
{
    return std::string("Save Object name: \"") + name +
           "\"\nThe name goes into the saved file, where a blank would end it early.";
}

LoadingSign::LoadingSign(const char* path)
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    set_view_busy(true);
    show_status(std::string("Loading ") + (path ? path : "") + "...", path ? path : "");
    // Paint the status line and the cursor now: the load itself does not return to the loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

LoadingSign::~LoadingSign()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
    set_view_busy(false);
}
