// Undo and redo on the main panel, "Save changes?" and the program's end.
#include "edit_commands.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>
#include <vector>

#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "panel/panel.h"
#include "texwin/texture_window.h"
#include "view/view.h"
#include "panel/file_messages.h"
#include "view/view_fit.h"

bool bounds_two_values = false;

// ---- The loaded objects' tags ----

int32_t shown_record = 0;

static std::vector<LoadedRecord>& loaded_records()
{
    static std::vector<LoadedRecord> records(1);
    return records;
}

int32_t tag_loaded_record(const char* path, bool two_values)
{
    loaded_records().push_back({path ? path : "", two_values});
    return static_cast<int32_t>(loaded_records().size() - 1);
}

const LoadedRecord& loaded_record(int32_t tag)
{
    static const LoadedRecord nothing;
    return tag >= 0 && static_cast<size_t>(tag) < loaded_records().size() ? loaded_records()[tag] : nothing;
}

void name_start_object(const char* path)
{
    loaded_records()[0] = {path ? path : "", false};
}

// ---- Menus ----

static QAction* menu_item(QMenu* menu, const char* name, const char* text, QList<QKeySequence> keys, Hook& hook)
{
    QAction* item = menu->addAction(QString::fromLatin1(text));
    item->setObjectName(QString::fromLatin1(name));
    item->setShortcuts(keys);
    QObject::connect(item, &QAction::triggered, item, [&hook] { call_hook(hook); });
    return item;
}

void add_edit_menu(QMenuBar* menu_bar)
{
    QMenu* edit = menu_bar->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("Edit"));
    QAction* undo = menu_item(edit, "MENU_UNDO", "Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, UNDO_hook);
    QAction* redo = menu_item(edit, "MENU_REDO", "Redo",
                              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
                              REDO_hook);
    // The open menu shows what can be undone and redone; closed, both stay enabled, so that
    // their keys always reach the history (which ignores what it cannot do).
    QObject::connect(edit, &QMenu::aboutToShow, edit, [undo, redo] {
        undo->setEnabled(edit_history.can_undo());
        redo->setEnabled(edit_history.can_redo());
    });
    QObject::connect(edit, &QMenu::aboutToHide, edit, [undo, redo] {
        undo->setEnabled(true);
        redo->setEnabled(true);
    });
}

void add_project_commands(QMenu* project)
{
    menu_item(project, "MENU_LOADOBJ", "Load Object", {QKeySequence(Qt::CTRL | Qt::Key_O)}, LOADOBJ_hook);
    menu_item(project, "MENU_SAVELW6", "Save LW6 Object", {QKeySequence(Qt::CTRL | Qt::Key_S)}, SAVELW6LAST_hook);
    project->addSeparator();
    menu_item(project, "MENU_QUIT", "Quit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, CLOSEALL_hook);
}

// ---- Showing what an undo or redo put back ----

void show_selection(bool with_corner)
{
    if (ob.triangle_count > 0)
        SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, ob.triangle_count - 1);
    if (wyb_trojkat >= ob.triangle_count)
        wyb_trojkat = ob.triangle_count > 0 ? ob.triangle_count - 1 : 0;
    const uint32_t triangle = wyb_trojkat;
    const int32_t corner = rog;
    // Each set runs its slider's action when the value changes; the values are set again
    // after them, so that the selection is the one shown either way.
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, triangle);
    if (with_corner)
        SetAttrs(OB_SL_CORNER, MUIA_Numeric_Value, static_cast<ULONG>(corner + 1));
    wyb_trojkat = triangle;
    rog = corner;
    if (ob.triangle_uvs && wyb_trojkat < ob.triangle_count) {
        const TriangleUV& uv = ob.triangle_uvs[wyb_trojkat];
        for (int k = 0; k < 3; ++k)
            wybrany_trojkat[k] = mark_from_uv(uv.corner[k].u, uv.corner[k].v, WWIDTH, WHEIGHT);
    }
    Redraw();
}

static void show_restored(const EditRestore& r)
{
    object_changed();
    // The corner slider is set only for a corner that changed: untouched, it keeps its start
    // value until the user moves it.
    const bool corner_changed = rog != r.selection.corner;
    wyb_trojkat = r.selection.triangle;
    rog = r.selection.corner;
    if (r.kind == EditKind::Load) {
        // The view frames the object put back, as it framed the one loaded.
        shown_record = r.tag;
        bounds_two_values = loaded_record(r.tag).two_values;
        check_minmax(ob);
        frame_object();
    }
    if (r.kind == EditKind::Points) {
        // The sliders' actions set the factors from the values; the factors as they were are
        // set after them.
        Object* sliders[3] = {OB_SL_SCALEX, OB_SL_SCALEY, OB_SL_SCALEZ};
        const float factors[3] = {r.scale.x, r.scale.y, r.scale.z};
        for (int a = 0; a < 3; ++a)
            SetAttrs(sliders[a], MUIA_Numeric_Value, static_cast<ULONG>(std::lround(factors[a] * 100.0f)));
        scalex = r.scale.x;
        scaley = r.scale.y;
        scalez = r.scale.z;
    }
    for (int axis = 0; axis < 3; ++axis)
        show_bounds(axis, bounds_two_values);
    show_selection(corner_changed);
}

void undo_edit()
{
    EditRestore r;
    const int32_t undone = shown_record;
    if (!edit_history.undo(ob, r))
        return;
    show_restored(r);
    if (r.kind == EditKind::Load)
        report_load_step(loaded_record(undone).path, true);
}

void redo_edit()
{
    EditRestore r;
    if (!edit_history.redo(ob, r))
        return;
    show_restored(r);
    if (r.kind == EditKind::Load)
        report_load_step(loaded_record(r.tag).path, false);
}

DEFINE_HOOK(UNDO)
{
    undo_edit();
    return 0;
}

DEFINE_HOOK(REDO)
{
    redo_edit();
    return 0;
}

// ---- Save changes? ----

static SaveChangesAsker asker = nullptr;

void set_save_changes_asker(SaveChangesAsker new_asker)
{
    asker = new_asker;
}

SaveChangesAnswer save_changes_box()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return SaveChangesAnswer::Discard;
    QMessageBox box;
    box.setObjectName(QStringLiteral("SaveChangesBox"));
    box.setWindowTitle(QStringLiteral("Polyskin"));
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Save changes?"));
    // Which file Save writes, before the user chooses it.
    const std::string target = save_changes_target();
    box.setDetailedText(target.empty() ? QStringLiteral("Save writes a new file: it asks for its name.")
                                       : QStringLiteral("Save writes %1.").arg(QString::fromStdString(target)));
    QPushButton* save = box.addButton(QStringLiteral("&Save"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    save->setObjectName(QStringLiteral("Save"));
    discard->setObjectName(QStringLiteral("Discard"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    box.setDefaultButton(save);
    // Escape and the window manager's close request both mean "Cancel".
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveChangesAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveChangesAnswer::Discard;
    return SaveChangesAnswer::Cancel;
}

bool may_lose_changes()
{
    // An empty record (an undone first load) holds nothing to save.
    if (!edit_history.changed() || ob.point_count == 0)
        return true;
    switch ((asker ? asker : save_changes_box)()) {
    case SaveChangesAnswer::Save: return save_changes_again();
    case SaveChangesAnswer::Discard: return true;
    case SaveChangesAnswer::Cancel: return false;
    }
    return false;
}

void request_quit()
{
    if (!may_lose_changes())
        return;
    QUIT = 1;
    QuitTinyGL();
}

void connect_edit_commands()
{
    ViewHost view;
    view.quit = request_quit;
    view.undo = undo_edit;
    view.redo = redo_edit;
    set_view_host(view);
}
