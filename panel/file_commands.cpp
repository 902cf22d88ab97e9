// The file commands of the main panel and the Preferences window, and the file requester
// they ask for paths with.
#include <QFileDialog>
#include <QApplication>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/safe_file.h"
#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "images/images.h"
#include "mesh/assimp_import.h"
#include "mesh/mesh.h"
#include "mesh/object_export.h"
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
static std::string chosen_filter;

void set_requester_filters(std::vector<std::string> filters)
{
    next_filters = std::move(filters);
}

const std::vector<std::string>& requester_filters()
{
    return next_filters;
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
    edit_history.begin_load(ob, loaded, current_selection(), bounds_two_values, two_values);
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
    if (result != 0)
        return 0;
    take_loaded_object(loaded, false);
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

enum class SaveCommand { None, LW6, MBJ, CPP, ASC };

// What saved the object last, and where; the last name an LWO2 save wrote.
static SaveCommand last_save_command = SaveCommand::None;
static std::string last_save_path, last_lw6_path;

void forget_last_saves()
{
    last_save_command = SaveCommand::None;
    last_save_path.clear();
    last_lw6_path.clear();
}

// Runs one save command's writer on path. Returns true when the writer wrote the file, which
// the object then counts as saved in.
static bool write_object(SaveCommand command, const std::string& path)
{
    // The writers report to the user themselves and return 0 either way; whether the file
    // was written is what their safe save recorded.
    const unsigned long before = last_safe_save().sequence;
    switch (command) {
    case SaveCommand::LW6: SaveLW6Object(path.c_str(), ob); break;
    case SaveCommand::MBJ: SaveMOBJObject(path.c_str(), ob); break;
    case SaveCommand::CPP: save_cpp(path.c_str(), savename, ob); break;
    case SaveCommand::ASC: save_ascii(path.c_str(), savename, ob); break;
    case SaveCommand::None: return false;
    }
    const bool written = last_safe_save().sequence != before && last_safe_save().written;
    if (written) {
        edit_history.mark_saved();
        last_save_command = command;
        last_save_path = path;
        if (command == SaveCommand::LW6)
            last_lw6_path = path;
    }
    return written;
}

// Asks for the name to save to, in save mode; true and the name in nazwa when confirmed.
static bool ask_save_name(int title)
{
    return asl_req(aslreq[title], nazwa, dir_object, 0, 1) != nullptr;
}

DEFINE_HOOK(SAVELW6)
{
    if (refuse_without_object())
        return 0;
    if (ask_save_name(ASL_SAVELW6))
        write_object(SaveCommand::LW6, nazwa);
    return 0;
}

DEFINE_HOOK(SAVEMBJ)
{
    if (refuse_without_object())
        return 0;
    if (ask_save_name(ASL_SAVEMBJ))
        write_object(SaveCommand::MBJ, nazwa);
    return 0;
}

DEFINE_HOOK(SAVECPP)
{
    if (refuse_without_object() || !take_save_name())
        return 0;
    // The C++ and text saves have no box of their own when they succeed: the status line.
    if (ask_save_name(ASL_SAVECPP) && write_object(SaveCommand::CPP, nazwa))
        report_saved(nazwa);
    return 0;
}

DEFINE_HOOK(SAVEASC)
{
    if (refuse_without_object() || !take_save_name())
        return 0;
    if (ask_save_name(ASL_SAVEASC) && write_object(SaveCommand::ASC, nazwa))
        report_saved(nazwa);
    return 0;
}

DEFINE_HOOK(SAVELW6LAST)
{
    if (refuse_without_object())
        return 0;
    // The name the user gave an LWO2 save before is taken again without asking; a loaded
    // file's own name is not, since the LWO2 writer keeps only points, triangles and the map.
    if (last_lw6_path.empty())
        return call_hook(SAVELW6_hook);
    write_object(SaveCommand::LW6, last_lw6_path);
    return 0;
}

bool save_changes_again()
{
    if (refuse_without_object())
        return false;
    switch (last_save_command) {
    case SaveCommand::None:
        return ask_save_name(ASL_SAVELW6) && write_object(SaveCommand::LW6, nazwa);
    case SaveCommand::CPP:
    case SaveCommand::ASC:
        if (!take_save_name())
            return false;
        break;
    default:
        break;
    }
    return write_object(last_save_command, last_save_path);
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
    ExportFormat format = ExportFormat::Obj;
    export_format_for(requester_chosen_filter().c_str(), nazwa, format);
    std::string path = nazwa;
    if (std::filesystem::path(path).extension().empty())
        for (const ExportType& type : export_types())
            if (type.format == format) {
                path += std::string(".") + type.extension;
                break;
            }
    copy_text(nazwa, sizeof nazwa, path.c_str());
    std::string detail;
    if (export_object(path.c_str(), ob, format, object_texture.c_str(), &detail) == 0)
        Error("File saved properly!");
    else
        Error("Cannot write file!", detail);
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
