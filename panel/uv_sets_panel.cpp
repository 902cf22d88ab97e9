// The "UV set" chooser and the actions of its buttons. Every change is one undo step.
#include "uv_sets_panel.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QSignalBlocker>

#include <string>

#include "base/error.h"
#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "panel/panel.h"
#include "panel/widgets.h"
#include "texwin/texture_window.h"

// Null until add_uv_set_gadgets builds the gadgets, and null again once each is destroyed, through
// keep.
Object *OB_UVSET = nullptr, *OB_UVSETNEW = nullptr, *OB_UVSETCOPY = nullptr, *OB_UVSETRENAME = nullptr,
       *OB_UVSETDELETE = nullptr;

namespace {

// While null, renaming asks through qt_uv_set_namer.
UvSetNamer namer = nullptr;

void keep(Object*& handle, QObject* gadget)
{
    handle = gadget;
    // The lambda holds a reference to the handle, not a copy, so the handle must outlive the
    // gadget; the globals above do.
    QObject::connect(gadget, &QObject::destroyed, [&handle] { handle = nullptr; });
}

// After a set change: the views show the active set, the panel the list.
void show_set_change()
{
    // Called only after the history has reported success, so the label and the count in the status
    // line are already those of the new state.
    object_changed();
    show_state();
    texture_window_follow_selection();
    show_status("UV set \"" + uv_set_label(active_uv_set(ob)) + "\" active, of " + std::to_string(uv_set_total(ob)));
}

bool has_object()
{
    return ob.point_count > 0 && ob.triangle_count > 0;
}

// "UV set N" with the first N from the count of sets up that no set has.
std::string new_set_name()
{
    // find_uv_set gives the total when no set has the name. With two sets up the search starts at
    // "UV set 3", and goes on to "UV set 4" if a set already bears that name. It ends, because the
    // sets are finite in number and each try is a different name.
    for (uint32_t n = uv_set_total(ob) + 1;; ++n) {
        std::string name = "UV set " + std::to_string(n);
        if (find_uv_set(ob, name.c_str()) == uv_set_total(ob))
            return name;
    }
}

// Shared by New and Copy, which differ only in the copy flag handed to the history. When the
// history cannot add the set, the error is shown and the panel is not refreshed.
void new_set(bool copy)
{
    if (!has_object()) {
        Error("You dont loaded any object!");
        return;
    }
    const std::string name = new_set_name();
    if (!edit_history.add_uv_set(ob, name.c_str(), copy, current_selection())) {
        Error("Not enough memory!", "for another UV set");
        return;
    }
    show_set_change();
}

// Edits name in place and returns true only when the user accepts; otherwise name is untouched.
bool qt_uv_set_namer(std::string& name)
{
    // A dialog needs a QApplication; with only a core application, or none, this counts as a
    // cancelled rename.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    QInputDialog dialog;
    dialog.setObjectName(QStringLiteral("UvSetNameDialog"));
    dialog.setWindowTitle(QStringLiteral("Rename UV set"));
    dialog.setLabelText(QStringLiteral("Name of the UV set"));
    dialog.setTextValue(QString::fromStdString(name));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Blanks at the ends are dropped, so an entry of spaces alone comes back empty, which the
    // rename hook takes as no change.
    name = dialog.textValue().trimmed().toStdString();
    return true;
}

}  // namespace

std::string uv_set_label(uint32_t i)
{
    const char* name = uv_set_name(ob, i);
    // A set with an empty name is listed as "Texture"; the stored name stays empty.
    return *name ? name : "Texture";
}

// Passing null brings the Qt dialog back.
void set_uv_set_namer(UvSetNamer new_namer)
{
    namer = new_namer;
}

void add_uv_set_gadgets(QBoxLayout* texture_coords)
{
    QHBoxLayout* line = row(texture_coords);
    line->addWidget(label("UV set"));
    auto* sets = new QComboBox;
    sets->setObjectName(QStringLiteral("OB_UVSET"));
    sets->setToolTip(QStringLiteral("The set of texture coordinates the tools edit and the views show"));
    sets->setMinimumContentsLength(6);
    // The width follows the minimum length of six characters and not the longest name, so a long
    // set name does not widen the panel.
    sets->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    line->addWidget(sets, 1);
    keep(OB_UVSET, sets);
    // The set commands in a menu beside it: one line, so the panel does not grow.
    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("OB_UVSETMENU"));
    more->setText(QStringLiteral("Sets"));
    more->setToolTip(QStringLiteral("New, Copy, Rename and Delete UV sets"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("UvSetMenu"));
    auto item = [menu](Object*& handle, const char* name, const char* text) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        action->setObjectName(QString::fromLatin1(name));
        keep(handle, action);
    };
    item(OB_UVSETNEW, "OB_UVSETNEW", "&New (empty)");
    item(OB_UVSETCOPY, "OB_UVSETCOPY", "New &copy of the active set");
    item(OB_UVSETRENAME, "OB_UVSETRENAME", "&Rename...");
    item(OB_UVSETDELETE, "OB_UVSETDELETE", "&Delete");
    more->setMenu(menu);
    line->addWidget(more);
    // Comes last, as it fills the list and enables the menu items through the handles kept above.
    show_uv_sets();
}

void register_uv_set_notifications()
{
    // Needs the gadgets built first, since the handles are used without a null check. The
    // activated signal comes only from the user's choice, so show_uv_sets setting the index does
    // not run the hook.
    QObject::connect(static_cast<QComboBox*>(OB_UVSET), &QComboBox::activated, OB_UVSET,
                     [] { call_hook(UVSET_hook); });
    auto on_click = [](Object* item, Hook& hook) {
        QObject::connect(static_cast<QAction*>(item), &QAction::triggered, item, [&hook] { call_hook(hook); });
    };
    on_click(OB_UVSETNEW, UVSETNEW_hook);
    on_click(OB_UVSETCOPY, UVSETCOPY_hook);
    on_click(OB_UVSETRENAME, UVSETRENAME_hook);
    on_click(OB_UVSETDELETE, UVSETDELETE_hook);
}

// Brings the list, the chosen entry and the enabled states in line with the object; does nothing
// while there is no chooser.
void show_uv_sets()
{
    auto* sets = qobject_cast<QComboBox*>(OB_UVSET);
    if (!sets)
        return;
    // An object without coordinates still shows the one set that a tool would make.
    const uint32_t total = uv_set_total(ob);
    QStringList labels;
    for (uint32_t i = 0; i < total; ++i)
        labels << QString::fromStdString(uv_set_label(i));
    if (total == 0)
        labels << QStringLiteral("Texture");
    QStringList shown;
    for (int i = 0; i < sets->count(); ++i)
        shown << sets->itemText(i);
    // Silences the chooser until the function returns, as refilling it and setting its index would
    // otherwise signal index changes.
    const QSignalBlocker quiet(sets);
    // The list is rebuilt only when a label, their number or their order differs; a mere switch of
    // the active set just moves the index.
    if (shown != labels) {
        sets->clear();
        sets->addItems(labels);
    }
    sets->setCurrentIndex(static_cast<int>(active_uv_set(ob)));
    // With a single set there is nothing to choose between.
    sets->setEnabled(total > 1);
    const bool object = has_object();
    for (Object* item : {OB_UVSETNEW, OB_UVSETCOPY, OB_UVSETRENAME})
        if (auto* a = qobject_cast<QAction*>(item))
            a->setEnabled(object);
    if (auto* a = qobject_cast<QAction*>(OB_UVSETDELETE))
        a->setEnabled(object && total > 1);
}

DEFINE_HOOK(UVSET)
{
    auto* sets = qobject_cast<QComboBox*>(OB_UVSET);
    const int chosen = sets ? sets->currentIndex() : -1;
    // An index of -1 means no entry is chosen. When the history does not switch, the list is shown
    // afresh, which puts the chooser back on the set that is really active.
    if (chosen >= 0 && edit_history.switch_uv_set(ob, static_cast<uint32_t>(chosen), current_selection()))
        show_set_change();
    else
        show_uv_sets();
    return 0;
}

DEFINE_HOOK(UVSETNEW)
{
    new_set(false);
    return 0;
}

DEFINE_HOOK(UVSETCOPY)
{
    new_set(true);
    return 0;
}

DEFINE_HOOK(UVSETRENAME)
{
    if (!has_object()) {
        Error("You dont loaded any object!");
        return 0;
    }
    const uint32_t active = active_uv_set(ob);
    std::string name = uv_set_name(ob, active);
    // The asker starts from the label the user sees. Accepting "Texture" unchanged for an unnamed
    // set does go on, since it differs from the stored empty name, and gives the set that name.
    if (name.empty())
        name = uv_set_label(active);
    // Cancelling, an empty name and the name the set already has all end here without an undo
    // step. The last case must be caught before the search below, which would find the set itself
    // and report a clash.
    if (!(namer ? namer : qt_uv_set_namer)(name) || name.empty() || name == uv_set_name(ob, active))
        return 0;
    // Sets pair up by name in the files: two of one name would become one.
    if (find_uv_set(ob, name.c_str()) != uv_set_total(ob)) {
        Error("Cannot rename the UV set!", "another set is named \"" + name + "\"");
        return 0;
    }
    if (!edit_history.rename_uv_set(ob, active, name.c_str(), current_selection())) {
        Error("Not enough memory!", "for the name of the UV set");
        return 0;
    }
    show_set_change();
    return 0;
}

DEFINE_HOOK(UVSETDELETE)
{
    // The last set stays: the button is off then, and the history refuses it too.
    if (edit_history.delete_uv_set(ob, active_uv_set(ob), current_selection()))
        show_set_change();
    return 0;
}
