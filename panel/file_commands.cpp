// The file commands of the main panel and the Preferences window, and the file requester
// they ask for paths with.
#include <QFileDialog>
#include <QApplication>

#include <cstring>
#include <filesystem>
#include <string>

#include "editing/editing.h"
#include "editing/object_version.h"
#include "texwin/texture_window.h"
#include "images/images.h"
#include "mesh/mesh.h"
#include "base/error.h"
#include "panel/panel.h"
#include "view/view_fit.h"

const char* const aslreq[8] = {"Load object",     "Load Texture",    "Load texture to preview",
                               "Save LW6 Object", "Save MBJ Object", "Save C++ Object",
                               "Save ASCII Object", nullptr};
enum { ASL_LOADOBJ, ASL_LOADTEXTURE, ASL_LOADPREVIEW, ASL_SAVELW6, ASL_SAVEMBJ, ASL_SAVECPP, ASL_SAVEASC };

// A joined path may be this long, with its terminator.
static constexpr size_t join_limit = 500;
static constexpr size_t drawer_size = sizeof dir_object;

// ---- The requester ----

int qt_file_requester(const char* title, const char* initial_drawer, bool drawers_only,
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
    }
    dialog.resize(dialog.sizeHint().width(), 400);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return 0;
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

static FileRequester file_requester = nullptr;

void set_file_requester(FileRequester requester)
{
    file_requester = requester;
}

char* asl_req(const char* title, char* dest, char* drawer, int drawers_only)
{
    std::string chosen_drawer, chosen_file;
    FileRequester run = file_requester ? file_requester : qt_file_requester;
    const int answer = run(title, drawer, drawers_only != 0, chosen_drawer, chosen_file);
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

// The triangle slider's range and the three bounds texts after a successful load, and the
// view framed on the new object.
static void show_loaded_object(bool two_values)
{
    frame_object();
    if (ob.triangle_count != 0)
        SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, ob.triangle_count - 1);
    check_minmax(ob);
    for (int axis = 0; axis < 3; ++axis)
        show_bounds(axis, two_values);
}

// ---- Load commands ----

DEFINE_HOOK(LOADOBJ)
{
    if (!asl_req(aslreq[ASL_LOADOBJ], nazwa, dir_object, 0)) {
        Redraw();
        return 0;
    }
    CloseObj(ob);
    const int result = load_object(ob, nazwa);
    object_changed();
    if (result != 0)
        return 0;
    show_loaded_object(false);
    Redraw();
    return 0;
}

DEFINE_HOOK(LOADASC)
{
    if (asl_req(aslreq[ASL_LOADOBJ], nazwa, dir_object, 0)) {
        CloseObj(ob);
        const bool read = load_ascii(ob, nazwa) == 0;
        if (!read)
            CloseObj(ob);
        object_changed();
        if (read)
            show_loaded_object(true);
    }
    Redraw();
    return 0;
}

DEFINE_HOOK(LOADTXT)
{
    if (asl_req(aslreq[ASL_LOADTEXTURE], nazwa, dir_texture, 0)) {
        TexInitPPC(nazwa, 2);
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
        Error("You have space in name\nchange this!");
        return false;
    }
    return true;
}

DEFINE_HOOK(SAVELW6)
{
    if (refuse_without_object())
        return 0;
    if (asl_req(aslreq[ASL_SAVELW6], nazwa, dir_object, 0))
        SaveLW6Object(nazwa, ob);
    return 0;
}

DEFINE_HOOK(SAVEMBJ)
{
    if (refuse_without_object())
        return 0;
    if (asl_req(aslreq[ASL_SAVEMBJ], nazwa, dir_object, 0))
        SaveMOBJObject(nazwa, ob);
    return 0;
}

DEFINE_HOOK(SAVECPP)
{
    if (refuse_without_object() || !take_save_name())
        return 0;
    if (asl_req(aslreq[ASL_SAVECPP], nazwa, dir_object, 0))
        save_cpp(nazwa, savename, ob);
    return 0;
}

DEFINE_HOOK(SAVEASC)
{
    if (refuse_without_object() || !take_save_name())
        return 0;
    if (asl_req(aslreq[ASL_SAVEASC], nazwa, dir_object, 0))
        save_ascii(nazwa, savename, ob);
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
