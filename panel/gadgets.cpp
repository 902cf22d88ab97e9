// Reading and setting the attributes of gadgets and windows, over the Qt widgets that stand
// for them. The widget's type says which attributes it has.
#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <unordered_map>

#include "panel/mui.h"
#include "panel/slider.h"

// The texts handed out for MUIA_String_Contents, one per gadget, so that a pointer stays
// valid until the gadget's text changes.
static std::unordered_map<const QObject*, QByteArray>& string_contents()
{
    // Built on the first call, so it exists before any gadget asks for it. Rehashing leaves the
    // stored arrays where they are, so a text handed out for one gadget survives the adding of
    // others.
    static std::unordered_map<const QObject*, QByteArray> contents;
    return contents;
}

// Compares the gadget's present text with the stored copy and replaces the copy only when they
// differ, so two reads of an unchanged text give the same pointer.
static const char* contents_of(QLineEdit* edit)
{
    auto& contents = string_contents();
    const QByteArray text = edit->text().toUtf8();
    auto it = contents.find(edit);
    if (it == contents.end()) {
        it = contents.emplace(edit, text).first;
        // Connected once per gadget, with its first entry. Without the erase, a later gadget
        // created at the same address would find the old entry and get no connection of its own.
        QObject::connect(edit, &QObject::destroyed, [edit] { string_contents().erase(edit); });
    } else if (it->second != text) {
        it->second = text;
    }
    return it->second.constData();
}

// Windows are tested before gadget types, so a top-level widget answers only MUIA_Window_Open. An
// attribute the type does not have reads as 0, which cannot be told from a real 0.
static ULONG read_attr(Object* obj, ULONG attr)
{
    if (auto* widget = qobject_cast<QWidget*>(obj); widget && widget->isWindow()) {
        if (attr == MUIA_Window_Open)
            return widget->isVisible() ? 1 : 0;
        return 0;
    }
    if (auto* slider = qobject_cast<Slider*>(obj)) {
        switch (attr) {
        // Going through long keeps the sign: -3 becomes a large ULONG that turns back into -3 when
        // cast to long, as SetAttrs does.
        case MUIA_Numeric_Value: return static_cast<ULONG>(static_cast<long>(slider->value()));
        case MUIA_Numeric_Max: return static_cast<ULONG>(static_cast<long>(slider->maximum()));
        case MUIA_Numeric_Min: return static_cast<ULONG>(static_cast<long>(slider->minimum()));
        default: return 0;
        }
    }
    if (auto* button = qobject_cast<QAbstractButton*>(obj)) {
        switch (attr) {
        // A button that cannot be checked counts as selected while it is held down.
        case MUIA_Selected: return button->isCheckable() ? button->isChecked() : button->isDown();
        case MUIA_Pressed: return button->isDown() ? 1 : 0;
        default: return 0;
        }
    }
    // With no entry chosen the index is -1, which the caller receives as a ULONG with all bits
    // set.
    if (auto* cycle = qobject_cast<QComboBox*>(obj))
        return attr == MUIA_Cycle_Active ? static_cast<ULONG>(static_cast<long>(cycle->currentIndex())) : 0;
    if (auto* list = qobject_cast<QListWidget*>(obj))
        return attr == MUIA_List_Active ? static_cast<ULONG>(static_cast<long>(list->currentRow())) : 0;
    if (auto* edit = qobject_cast<QLineEdit*>(obj))
        return attr == MUIA_String_Contents ? reinterpret_cast<ULONG>(contents_of(edit)) : 0;
    return 0;
}

ULONG xget(Object* obj, ULONG attr)
{
    ULONG value = 0;
    GetAttr(attr, obj, &value);
    return value;
}

// A null object stores 0, so reading is allowed while there is no panel; storage itself must point
// somewhere.
void GetAttr(ULONG attr, Object* obj, ULONG* storage)
{
    *storage = obj ? read_attr(obj, attr) : 0;
}

// Goes through the widgets' own setters, so a change made here can emit the same Qt signals as one
// made by the user and thereby run a hook.
void SetAttrs(Object* obj, ULONG attr, ULONG value)
{
    if (!obj)
        return;
    const long number = static_cast<long>(value);
    if (auto* widget = qobject_cast<QWidget*>(obj); widget && widget->isWindow()) {
        if (attr == MUIA_Window_Open) {
            if (value) {
                // An open window is also raised, so setting the attribute again brings it to the
                // front.
                widget->show();
                widget->raise();
            } else {
                widget->hide();
            }
        }
        return;
    }
    if (auto* slider = qobject_cast<Slider*>(obj)) {
        switch (attr) {
        case MUIA_Numeric_Value: slider->setValue(static_cast<int>(number)); break;
        case MUIA_Numeric_Max: slider->setMaximum(static_cast<int>(number)); break;
        case MUIA_Numeric_Min: slider->setMinimum(static_cast<int>(number)); break;
        default: break;
        }
        return;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(obj)) {
        if (attr == MUIA_Selected && button->isCheckable())
            button->setChecked(value != 0);
        return;
    }
    if (auto* cycle = qobject_cast<QComboBox*>(obj)) {
        if (attr == MUIA_Cycle_Active)
            cycle->setCurrentIndex(static_cast<int>(number));
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(obj)) {
        if (attr == MUIA_List_Active)
            list->setCurrentRow(static_cast<int>(number));
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(obj)) {
        if (attr == MUIA_String_Contents) {
            // The value carries a pointer. The text is converted into a QString at once, so the
            // caller's buffer may be a local one, and null empties the gadget.
            const char* text = reinterpret_cast<const char*>(value);
            edit->setText(QString::fromUtf8(text ? text : ""));
        }
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(obj)) {
        if (attr == MUIA_Floattext_Text) {
            const char* text = reinterpret_cast<const char*>(value);
            label->setText(QString::fromUtf8(text ? text : ""));
        }
        return;
    }
}
