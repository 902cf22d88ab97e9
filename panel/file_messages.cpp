#include "file_messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "base/error.h"
#include "base/stdout_tee.h"
#include "editing/editing.h"
#include "mesh/formats.h"
#include "mesh/import_child.h"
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
    add_count(text, report.polygons_self_crossing, "polygon crossing itself", "polygons crossing themselves");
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
    report.format = text_format().name;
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

void report_saved(const char* path, const std::string& note)
{
    // A save that replaced a file with other names has just said so on the status line, that
    // they keep the old content: the confirmation keeps that beside it.
    const std::string& said = last_status();
    const std::string about_path = std::string(path) + ": ";
    show_status("Saved " + (said.rfind(about_path, 0) == 0 ? said : std::string(path)) +
                    (note.empty() ? "" : "; " + note),
                path);
}

void report_no_object()
{
    const std::string hint = "Load an object: Ctrl+O";
    const std::string& said = last_status();
    show_status(said.empty() ? hint : said + "; " + hint);
}

void report_exported(const char* path, const std::string& note)
{
    show_status(std::string("Exported ") + path + (note.empty() ? "" : "; " + note), path);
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

namespace {

// The window that offers to cancel an import that takes a while; made after half a second.
QProgressDialog* import_progress = nullptr;
QElapsedTimer import_time;
std::string import_path;

// While an import runs apart, the windows are painted; once the progress window is up (modal,
// so that no other command can start meanwhile) they answer too, and its Cancel ends the import.
bool keep_windows_answering()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    if (!import_progress && import_time.elapsed() > 500) {
        import_progress = new QProgressDialog(QString::fromStdString("Loading " + import_path + "..."),
                                              QStringLiteral("Cancel"), 0, 0);
        import_progress->setObjectName(QStringLiteral("ImportProgress"));
        import_progress->setWindowTitle(QStringLiteral("Polyskin"));
        import_progress->setWindowModality(Qt::ApplicationModal);
        import_progress->setMinimumDuration(0);
        import_progress->show();
    }
    QCoreApplication::processEvents(import_progress ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !(import_progress && import_progress->wasCanceled());
}

}  // namespace

LoadingSign::LoadingSign(const char* path)
{
    import_path = path ? path : "";
    import_time.start();
    set_import_wait(keep_windows_answering);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
    set_view_busy(true);
    show_status(std::string("Loading ") + (path ? path : "") + "...", path ? path : "");
    // Paint the status line and the cursor now: the load itself does not return to the loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

LoadingSign::~LoadingSign()
{
    set_import_wait(nullptr);
    delete import_progress;
    import_progress = nullptr;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
    set_view_busy(false);
}
