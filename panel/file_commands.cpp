// The file commands of the main panel and the Preferences window, and the file requester
// they ask for paths with.
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QApplication>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/save.h"
#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "images/images.h"
#include "mesh/assimp_import.h"
#include "mesh/mesh.h"
#include "mesh/formats.h"
#include "panel/edit_commands.h"
#include "panel/file_messages.h"
#include "panel/panel.h"
#include "texwin/texture_window.h"
#include "view/view_fit.h"

const char* const aslreq[8] = {"Load object",     "Load Texture",    "Load texture to preview",
                               "Save LW6 Object", "Save MBJ Object", "Save C++ Object",
                               "Save ASCII Object", nullptr};
enum { ASL_LOADOBJ, ASL_LOADTEXTURE, ASL_LOADPREVIEW, ASL_SAVELW6, ASL_SAVEMBJ, ASL_SAVECPP, ASL_SAVEASC };

// A joined path may be this long, with its terminator.
static constexpr size_t join_limit = 500;
static constexpr size_t drawer_size = sizeof dir_object;

// ---- The requester ----

static int run_file_dialog(const char* title, const char* initial_drawer, bool drawers_only, bool save,
                           std::string& chosen_drawer, std::string& chosen_file)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return -1;
    QFileDialog dialog(nullptr, QString::fromUtf8(title), QString::fromUtf8(initial_drawer));
    dialog.setObjectName(QStringLiteral("FileRequester"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (drawers_only) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        // Any name may be typed, for loading and saving alike.
        dialog.setFileMode(QFileDialog::AnyFile);
        // Saving, the dialog asks before it takes a name that exists.
        if (save)
            dialog.setAcceptMode(QFileDialog::AcceptSave);
    }
    if (!requester_filters().empty()) {
        QStringList filters;
        for (const std::string& f : requester_filters())
            filters << QString::fromStdString(f);
        dialog.setNameFilters(filters);
    }
    // The offered name stands in the name field as if typed, so that what the user types
    // over it is what is saved; a selection in the list would outweigh typed text.
    if (!requester_file_name().empty())
        if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
            const QSignalBlocker quiet(name);
            name->setText(QString::fromStdString(requester_file_name()));
        }
    dialog.resize(dialog.sizeHint().width(), 400);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
    if (!requester_filters().empty())
        requester_chosen_filter() = dialog.selectedNameFilter().toStdString();
    const std::filesystem::path chosen(dialog.selectedFiles().first().toStdString());
    if (drawers_only) {
        chosen_drawer = chosen.string();
        chosen_file.clear();
    } else {
        chosen_drawer = chosen.parent_path().string();
        chosen_file = chosen.filename().string();
    }
    return 1;
}

// The dialog's name completion pop-up holds the keyboard while it shows, and Qt sends the
// release of that grab only with its next requests; the action that asked for the file runs
// first (a load may take a while), and keys typed meanwhile would go to the gone pop-up
// instead of waiting for the window that has the focus.
static int after_dialog(int answer)
{
    QGuiApplication::sync();
    return answer;
}

int qt_file_requester(const char* title, const char* initial_drawer, bool drawers_only,
                      std::string& chosen_drawer, std::string& chosen_file)
{
    return after_dialog(run_file_dialog(title, initial_drawer, drawers_only, false, chosen_drawer, chosen_file));
}

int qt_save_requester(const char* title, const char* initial_drawer, bool drawers_only,
                      std::string& chosen_drawer, std::string& chosen_file)
{
    return after_dialog(run_file_dialog(title, initial_drawer, drawers_only, true, chosen_drawer, chosen_file));
}

static FileRequester file_requester = nullptr;
static std::vector<std::string> next_filters;
static std::string next_file_name;
static std::string chosen_filter;

void set_requester_filters(std::vector<std::string> filters)
{
    next_filters = std::move(filters);
}

const std::vector<std::string>& requester_filters()
{
    return next_filters;
}

void set_requester_file_name(std::string name)
{
    next_file_name = std::move(name);
}

const std::string& requester_file_name()
{
    return next_file_name;
}

std::string& requester_chosen_filter()
{
    return chosen_filter;
}

void set_file_requester(FileRequester requester)
{
    file_requester = requester;
}

char* asl_req(const char* title, char* dest, char* drawer, int drawers_only, int save_mode)
{
    std::string chosen_drawer, chosen_file;
    FileRequester run = file_requester ? file_requester : save_mode ? qt_save_requester : qt_file_requester;
    chosen_filter = next_filters.empty() ? std::string() : next_filters.front();
    const int answer = run(title, drawer, drawers_only != 0, chosen_drawer, chosen_file);
    next_filters.clear();
    next_file_name.clear();
    if (answer < 0) {
        Error("Nie udało sie otworzyc requestera!");
        return nullptr;
    }
    if (answer == 0)
        return nullptr;

    // Build the result aside first, so that a name that does not fit changes no buffer.
    char joined[join_limit];
    if (chosen_drawer.size() >= drawer_size) {
        Error("Path too long!");
        return nullptr;
    }
    copy_text(joined, sizeof joined, chosen_drawer.c_str());
    if (!drawers_only && !AddPart(joined, chosen_file.c_str(), sizeof joined)) {
        Error("Path too long!");
        return nullptr;
    }
    copy_text(drawer, drawer_size, chosen_drawer.c_str());
    // dest is nazwa (1000 bytes) for files and a drawer buffer (300 bytes) for drawers;
    // either holds what was checked above.
    copy_text(dest, drawers_only ? drawer_size : join_limit, joined);
    return dest;
}

// ---- What a load shows ----

static bool object_loaded()
{
    return ob.point_count != 0;
}

// Puts a record a reader accepted in the place of ob, as one step of the history that undo
// takes back, and shows it: the view framed on it, its bounds and triangles in the panel, the
// selected triangle's marks placed for the texture window's next redraw. The object as loaded
// counts as saved.
static void take_loaded_object(MeshObject& loaded, bool two_values)
{
    const int32_t tag = tag_loaded_record(nazwa, two_values);
    edit_history.begin_load(ob, loaded, current_selection(), shown_record, tag);
    shown_record = tag;
    object_changed();
    if (wyb_trojkat >= ob.triangle_count)
        wyb_trojkat = ob.triangle_count > 0 ? ob.triangle_count - 1 : 0;
    edit_history.end_edit(ob, current_selection());
    edit_history.mark_saved();
    frame_object();
    bounds_after_load(two_values);
    show_state();
    place_selection_marks();
}

// The picture last put on the object with "Lo_ad Texture", which Export Object names.
static std::string object_texture;

// ---- Load commands ----

// Each reads into a record of its own: a file no reader takes leaves the object as it was.

DEFINE_HOOK(LOADOBJ)
{
    if (!may_lose_changes())
        return 0;
    set_requester_filters(object_name_filters());
    if (!asl_req(aslreq[ASL_LOADOBJ], nazwa, dir_object, 0)) {
        Redraw();
        return 0;
    }
    MeshObject loaded;
    LoadReport report;
    int result;
    {
        LoadingSign sign(nazwa);
        result = load_object(loaded, nazwa, &report);
    }
    if (result != 0) {
        report_not_loaded(nazwa, report.detail, object_loaded());
        return 0;
    }
    take_loaded_object(loaded, false);
    remember_loaded_file(nazwa);
    report_loaded(nazwa, report);
    Redraw();
    return 0;
}

DEFINE_HOOK(LOADASC)
{
    if (!may_lose_changes())
        return 0;
    if (asl_req(aslreq[ASL_LOADOBJ], nazwa, dir_object, 0)) {
        MeshObject loaded;
        std::string said;
        if (load_ascii_keeping_output(loaded, nazwa, said) == 0) {
            take_loaded_object(loaded, true);
            remember_loaded_file(nazwa);
            report_loaded(nazwa, ascii_load_report(ob));
        } else {
            CloseObj(loaded);
            report_ascii_failure(nazwa, said);
        }
    }
    Redraw();
    return 0;
}

DEFINE_HOOK(LOADTXT)
{
    if (asl_req(aslreq[ASL_LOADTEXTURE], nazwa, dir_texture, 0)) {
        if (TexInitPPC(nazwa, 2) == 1)
            object_texture = nazwa;
        Redraw();
    }
    return 0;
}

DEFINE_HOOK(LOADTEK)
{
    if (asl_req(aslreq[ASL_LOADPREVIEW], nazwa, dir_texture, 0)) {
        load_preview_texture(nazwa);
        Redraw();
    }
    return 0;
}

// ---- Save commands ----

static bool refuse_without_object()
{
    if (object_loaded())
        return false;
    Error("You dont loaded any object!");
    return true;
}

// Takes the save name from its gadget; false (after the message) when it has a blank.
static bool take_save_name()
{
    if (const char* text = reinterpret_cast<const char*>(xget(OB_SAVENAME, MUIA_String_Contents)))
        copy_text(savename, sizeof savename, text);
    if (strchr(savename, ' ')) {
        Error("You have space in name\nchange this!", blank_in_name_detail(savename));
        return false;
    }
    return true;
}

// What saved the object last, and where; the last name an LWO2 save wrote. They belong to the
// object they were saved from: a load forgets them, and remembers the file it read instead.
static const ObjectFormat* last_save_format = nullptr;
static std::string last_save_path, last_lw6_path, loaded_from;

void forget_last_saves()
{
    last_save_format = nullptr;
    last_save_path.clear();
    last_lw6_path.clear();
    loaded_from.clear();
}

void remember_loaded_file(const char* path)
{
    forget_last_saves();
    loaded_from = path ? path : "";
}

// Runs a save command's writer on path and tells the user what came of it: its box, or for
// the formats whose saves do not confirm, the status line. Returns true when the file was
// written, which the object then counts as saved in.
static bool write_object(const ObjectFormat& format, const std::string& path)
{
    SaveOptions options;
    options.name = savename;
    options.scale = {scalex, scaley, scalez};
    options.texture = object_texture.c_str();
    const SaveResult result = format.write(path.c_str(), ob, options);
    const bool written = report_save(result, format.confirms_save);
    if (written) {
        edit_history.mark_saved();
        last_save_format = &format;
        last_save_path = path;
        if (&format == &lwo2_format())
            last_lw6_path = path;
        report_saved(path.c_str(), result.note);
    }
    return written;
}

// Asks for the name to save to, in save mode, offering the file name offer (a path) in its
// folder when given; true and the name in nazwa when confirmed. The chosen drawer becomes the
// objects' drawer.
static bool ask_save_name(int title, const std::string& offer = std::string())
{
    const std::filesystem::path offered(offer);
    const std::string folder = offered.parent_path().string();
    if (offer.empty() || folder.size() >= sizeof dir_object)
        return asl_req(aslreq[title], nazwa, dir_object, 0, 1) != nullptr;
    copy_text(dir_object, sizeof dir_object, folder.c_str());
    set_requester_file_name(offered.filename().string());
    return asl_req(aslreq[title], nazwa, dir_object, 0, 1) != nullptr;
}

// The name an LWO2 save of a loaded object is offered: the loaded file's, in its folder, with
// the LWO2 extension.
static std::string lwo2_name_for_loaded()
{
    if (loaded_from.empty())
        return {};
    std::filesystem::path p(loaded_from);
    p.replace_extension(lwo2_format().extensions.front());
    return p.string();
}

// The LWO2 save that asks for its name.
static bool save_lwo2_asking()
{
    return ask_save_name(ASL_SAVELW6, lwo2_name_for_loaded()) && write_object(lwo2_format(), nazwa);
}

DEFINE_HOOK(SAVELW6)
{
    if (refuse_without_object())
        return 0;
    save_lwo2_asking();
    return 0;
}

DEFINE_HOOK(SAVEMBJ)
{
    if (refuse_without_object())
        return 0;
    if (ask_save_name(ASL_SAVEMBJ))
        write_object(mobj_format(), nazwa);
    return 0;
}

DEFINE_HOOK(SAVECPP)
{
    if (refuse_without_object() || !take_save_name())
        return 0;
    // The C++ and text saves have no box of their own when they succeed: the status line.
    if (ask_save_name(ASL_SAVECPP))
        write_object(cpp_format(), nazwa);
    return 0;
}

DEFINE_HOOK(SAVEASC)
{
    if (refuse_without_object() || !take_save_name())
        return 0;
    if (ask_save_name(ASL_SAVEASC))
        write_object(text_format(), nazwa);
    return 0;
}

DEFINE_HOOK(SAVELW6LAST)
{
    if (refuse_without_object())
        return 0;
    // The name the user gave this object's LWO2 save before is taken again without asking; a
    // loaded file's own name is only offered, since the LWO2 writer keeps only points,
    // triangles and the map.
    if (last_lw6_path.empty())
        save_lwo2_asking();
    else
        write_object(lwo2_format(), last_lw6_path);
    return 0;
}

std::string save_changes_target()
{
    return last_save_format ? last_save_path : std::string();
}

bool save_changes_again()
{
    if (refuse_without_object())
        return false;
    if (!last_save_format)
        return save_lwo2_asking();
    if (last_save_format->takes_name && !take_save_name())
        return false;
    return write_object(*last_save_format, last_save_path);
}

DEFINE_HOOK(EXPORTOBJ)
{
    if (refuse_without_object())
        return 0;
    set_requester_filters(export_name_filters());
    if (!asl_req("Export Object", nazwa, dir_object, 0, 1))
        return 0;
    // The name's extension chooses the format, else the chosen filter; a name without an
    // extension gets the format's own.
    const ObjectFormat* format = export_format_for(requester_chosen_filter().c_str(), nazwa);
    if (!format)
        format = export_formats().front();
    std::string path = nazwa;
    if (std::filesystem::path(path).extension().empty())
        path += format->extensions.front();
    copy_text(nazwa, sizeof nazwa, path.c_str());
    SaveOptions options;
    options.texture = object_texture.c_str();
    const SaveResult result = format->write(path.c_str(), ob, options);
    if (report_save(result, true))
        report_exported(path.c_str(), result.note);
    return 0;
}

// ---- Default drawers ----

DEFINE_HOOK(DIR_OBJECTGET)
{
    if (asl_req("Select default object dir", dir_object, dir_preview, 1))
        SetAttrs(OB_DIR_OBJECT, MUIA_String_Contents, reinterpret_cast<ULONG>(dir_object));
    return 0;
}

DEFINE_HOOK(DIR_TEXTUREGET)
{
    if (asl_req("Select default texture dir", dir_texture, dir_preview, 1))
        SetAttrs(OB_DIR_TEXTURE, MUIA_String_Contents, reinterpret_cast<ULONG>(dir_texture));
    return 0;
}
