// Undo and redo on the main panel, "Save changes?" and the program's end.
#include "edit_commands.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "panel/panel.h"
#include "panel/uv_work.h"
#include "texwin/texture_window.h"
#include "view/view.h"
#include "panel/file_messages.h"
#include "panel/selection_actions.h"
#include "view/view_fit.h"

// ---- The loaded objects' tags ----

int32_t shown_record = 0;

// Built on the first call with one empty record already in it, so tag 0 is valid before anything
// is loaded and matches the starting value of shown_record.
static std::vector<LoadedRecord>& loaded_records()
{
    static std::vector<LoadedRecord> records(1);
    return records;
}

// The tag is the index of the record just appended: with only the start record present, the first
// load gets tag 1, the next 2. Records are only appended or overwritten here, never removed, so
// tags held by the history keep their meaning. A null path is stored as an empty one.
int32_t tag_loaded_record(const char* path, bool two_values)
{
    loaded_records().push_back({path ? path : "", two_values});
    return static_cast<int32_t>(loaded_records().size() - 1);
}

// The reference points into the vector, so a later tag_loaded_record() may invalidate it when the
// vector grows; copy the record to keep it longer. The range check sends negative and too large
// tags to the shared empty record.
const LoadedRecord& loaded_record(int32_t tag)
{
    static const LoadedRecord nothing;
    return tag >= 0 && static_cast<size_t>(tag) < loaded_records().size() ? loaded_records()[tag] : nothing;
}

// Overwrites record 0 in place, so the tag stays the same, and resets its bounds form to three
// values.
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
    // The lambda keeps a reference to the hook, not a copy, so the hook must live as long as the
    // menu item. Passing item as the context ends the connection with it.
    QObject::connect(item, &QAction::triggered, item, [&hook] { call_hook(hook); });
    return item;
}

void add_edit_menu(QMenuBar* menu_bar)
{
    QMenu* edit = menu_bar->addMenu(QStringLiteral("Edit"));
    edit->setObjectName(QStringLiteral("Edit"));
    // show_state() enables each while the history can do it.
    menu_item(edit, "MENU_UNDO", "Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, UNDO_hook);
    menu_item(edit, "MENU_REDO", "Redo",
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)}, REDO_hook);
}

void add_project_commands(QMenu* project)
{
    menu_item(project, "MENU_LOADOBJ", "Load Object", {QKeySequence(Qt::CTRL | Qt::Key_O)}, LOADOBJ_hook);
    menu_item(project, "MENU_SAVELW6", "Save LW6 Object", {QKeySequence(Qt::CTRL | Qt::Key_S)}, SAVELW6LAST_hook);
    project->addSeparator();
    menu_item(project, "MENU_QUIT", "Quit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, CLOSEALL_hook);
}

// ---- Showing what an undo or redo put back ----

static void show_restored(const EditRestore& r)
{
    object_changed();
    wyb_trojkat = r.selection.triangle;
    rog = r.selection.corner;
    if (r.kind == EditKind::Load) {
        // The view frames the object put back, as it framed the one loaded.
        shown_record = r.tag;
        // The bounds form belongs to the load, not to the points, so it is looked up by the tag
        // that came back with the object.
        bounds_after_load(loaded_record(r.tag).two_values);
        frame_object();
    }
    if (r.kind == EditKind::Points) {
        // The factors that go with the points put back, shown as "Perform scale" shows them.
        scalex = r.scale.x;
        scaley = r.scale.y;
        scalez = r.scale.z;
        for (BoundsShown& shown : bounds_shown)
            shown = BoundsShown::Scaled;
    }
    show_state();
    texture_window_follow_selection();
}

void undo_edit()
{
    EditRestore r;
    // Read before show_restored(), which overwrites shown_record when a load is undone. After
    // loading tag 1 over the start object, undo restores tag 0, but the message must name the file
    // of tag 1.
    const int32_t undone = shown_record;
    // The order matters: when uv_work_refuses() returns true, the history is not touched at all.
    if (uv_work_refuses() || !edit_history.undo(ob, r))
        return;
    show_restored(r);
    if (r.kind == EditKind::Load)
        report_load_step(loaded_record(undone).path, true);
}

void redo_edit()
{
    EditRestore r;
    if (uv_work_refuses() || !edit_history.redo(ob, r))
        return;
    show_restored(r);
    // Here the restored tag is itself the load being repeated, so no earlier value has to be kept
    // as in undo_edit().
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
    // The cast also gives null when no application object exists or it is a plain
    // QCoreApplication, where a widget cannot be created.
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
    // Compares the clicked button itself, so whatever is neither Save nor Discard ends as Cancel
    // and keeps the object.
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
    // A failed save counts as a refusal, because the result of save_changes_again() is passed on
    // as the answer.
    switch ((asker ? asker : save_changes_box)()) {
    case SaveChangesAnswer::Save: return save_changes_again();
    case SaveChangesAnswer::Discard: return true;
    case SaveChangesAnswer::Cancel: return false;
    }
    // Reached only if an asker returns a value outside the enum; the object is then kept.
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
    view.pick = pick_from_view;
    set_view_host(view);
}
