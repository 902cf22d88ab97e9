// The UV tools of the main panel and the actions they run.
#include "uv_tools_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QSignalBlocker>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"
#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "editing/unwrap.h"
#include "editing/uv_entries.h"
#include "editing/uv_projection.h"
#include "panel/panel.h"
#include "panel/uv_work.h"
#include "panel/widgets.h"
#include "panel/windows.h"
#include "texwin/texture_window.h"
#include "images/uv_layout.h"

Object *OB_FITUVS = nullptr, *OB_SAVEUVLAYOUT = nullptr, *OB_SHOWALLUVS = nullptr;
static Object* OB_SETDENSITY = nullptr;

namespace {

// A handle that forgets its gadget when the panel disposes of it.
void keep(Object*& handle, QObject* gadget)
{
    // The callback holds a reference to handle and runs when the gadget dies, long after this
    // call, so handle must be a variable that outlives the gadget. Callers let button() fill a
    // local pointer and pass the file-level one here.
    handle = gadget;
    QObject::connect(gadget, &QObject::destroyed, [&handle] { handle = nullptr; });
}

// Every edit of the UV tools passes here: it becomes one undo step (the coordinates before
// the edit), the object is marked changed, and the texture window's outline and faint edges
// follow.
template <typename Edit>
void uv_edit(const char* name, Edit edit)
{
    (void)name;
    // The order matters: the history has to take the old coordinates before edit() overwrites
    // them, and the views can only show the result once the step is closed.
    edit_history.begin_coords(ob, current_selection());
    edit();
    edit_history.end_edit(ob, current_selection());
    object_changed();
    show_state();
    texture_window_follow_selection();
}

// Null means the built-in dialog; the same holds for density_asker.
UvLayoutChooser layout_chooser = nullptr;

// The options beside the list: a chooser of the chosen entry's options (their labels, from the
// entry table) and the chosen option's value. Every option label's value is kept by its flag.
QComboBox* entry_list = nullptr;
QComboBox* option_chooser = nullptr;
QDoubleSpinBox* option_value_box = nullptr;
QLabel* density_line = nullptr;
DensityAsker density_asker = nullptr;

// All leading dashes go, so "--size" is kept under "texture_coords/size". Entries that share a
// flag therefore share one kept value.
QString setting_of(const UvOption& option)
{
    const char* flag = option.flag;
    while (*flag == '-')
        ++flag;
    return QString::fromLatin1(kUvOptionSettings) + QString::fromLatin1(flag);
}

// The value the panel keeps for an option: its last one set, else its standard value.
double kept_value(const UvOption& option)
{
    // A kept number outside this option's own range counts as not kept. Text that is no number
    // reads as 0 and goes through the same test.
    const double v = layout_settings().value(setting_of(option), option.standard).toDouble();
    return v >= option.min && v <= option.max ? v : option.standard;
}

// The value of the entry's option with this flag in input, or 0 when it has none.
double option_value(const UvEntry& entry, const UvEntryInput& input, const char* flag)
{
    // input.option runs parallel to entry.options: the same index means the same option in both.
    for (size_t i = 0; i < entry.options.size(); ++i)
        if (std::strcmp(entry.options[i].flag, flag) == 0)
            return input.option[i];
    return 0.0;
}

// The texture size the panel keeps: the unwraps' "--size".
int shown_texture_size()
{
    // The first "--size" in the table answers for all of them, since the kept value goes by flag;
    // the unwraps' default is used only when no entry has the option.
    for (const UvEntry& e : uv_entries)
        for (const UvOption& o : e.options)
            if (std::strcmp(o.flag, "--size") == 0)
                return static_cast<int>(kept_value(o));
    return kUnwrapDefaultSize;
}

// The chosen entry's option the chooser shows, or null.
const UvOption* chosen_option()
{
    if (!entry_list || !option_chooser || option_chooser->currentIndex() < 0)
        return nullptr;
    const int entry = entry_list->currentIndex();
    if (entry < 0 || static_cast<size_t>(entry) >= uv_entries.size())
        return nullptr;
    // The chooser leaves out options without a label, so its index need not match the index in the
    // entry's options. The label is what ties the two together.
    const QString label = option_chooser->currentText();
    for (const UvOption& o : uv_entries[static_cast<size_t>(entry)].options)
        if (o.label && label == QString::fromLatin1(o.label))
            return &o;
    return nullptr;
}

void show_chosen_option()
{
    const UvOption* o = chosen_option();
    // Without this, setRange could clamp the previous option's number, and valueChanged would
    // store it under the option chosen now.
    const QSignalBlocker quiet(option_value_box);
    option_value_box->setEnabled(o != nullptr);
    if (!o) {
        option_value_box->clear();
        return;
    }
    // Decimals come first because the box rounds its range and value to them, and the range comes
    // before the value because setValue clamps: a 2048 set while the maximum was still 100 would
    // turn into 100.
    option_value_box->setDecimals(o->whole ? 0 : 1);
    option_value_box->setRange(o->min, o->max);
    option_value_box->setValue(kept_value(*o));
}

// The chooser lists the options of the entry chosen in the list; it is off for an entry that
// takes none the panel shows.
void list_options_of_chosen_entry()
{
    if (!entry_list || !option_chooser)
        return;
    // Remembered so that moving to another entry keeps the same option in view when that entry has
    // one with this label; otherwise the first is chosen.
    const QString was = option_chooser->currentText();
    {
        // Clearing and refilling change the current index, and each change would run
        // show_chosen_option on a half-filled list. It is called once below instead, after the
        // block ends.
        const QSignalBlocker quiet(option_chooser);
        option_chooser->clear();
        const int entry = entry_list->currentIndex();
        if (entry >= 0 && static_cast<size_t>(entry) < uv_entries.size())
            for (const UvOption& o : uv_entries[static_cast<size_t>(entry)].options)
                if (o.label)
                    option_chooser->addItem(QString::fromLatin1(o.label));
        const int again = option_chooser->findText(was);
        option_chooser->setCurrentIndex(again >= 0 ? again : 0);
        option_chooser->setEnabled(option_chooser->count() > 0);
    }
    show_chosen_option();
}

// Asks for the density with a dialog, the object's at first.
bool qt_density_asker(double& density)
{
    // A dialog needs a QApplication; without one the request counts as cancelled. density is
    // written only on OK.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    bool ok = false;
    const double v = QInputDialog::getDouble(static_cast<QWidget*>(Left), QStringLiteral("Set density"),
                                             QStringLiteral("Texel density (pixels per scene unit)"), density, 0.1,
                                             1e6, 1, &ok);
    if (ok)
        density = v;
    return ok;
}

// The input the run started with, for the status line when it ends.
UvEntryInput running_input;

// What an unwrap's run gave, put on the object as one step, and said on the status line.
void layout_done(unsigned entry, uint32_t result, const std::vector<TriangleUV>& uvs)
{
    char line[128];
    // A failed run leaves the coordinates alone and adds no undo step. The size and margin in the
    // message come from running_input, because the panel's values may have been changed while the
    // thread worked.
    if (result == kUvEntryFailed) {
        const UvEntry& e = uv_entries[entry];
        const int size = static_cast<int>(option_value(e, running_input, "--size"));
        snprintf(line, sizeof line, "The charts do not fit a %d x %d picture with %d pixels around each", size, size,
                 static_cast<int>(option_value(e, running_input, "--margin")));
    } else {
        // The copy relies on uvs holding exactly ob.triangle_count items. finish() in
        // panel/uv_work.cpp makes sure of it: it hands over only while ob has the same array and
        // count as at the start.
        uv_edit("Put coords",
                [&uvs] { std::memcpy(ob.triangle_uvs, uvs.data(), sizeof(TriangleUV) * ob.triangle_count); });
        // Measured on ob after the edit, so the figures describe the coordinates just put.
        const UvStats s = uv_stats(ob);
        snprintf(line, sizeof line, "charts %u, L2 stretch %.3f, packing %.2f", s.charts, s.l2_stretch, s.packing);
    }
    show_status(line);
}

}  // namespace

void add_uv_option_gadgets(QBoxLayout* options, QComboBox* entries)
{
    entry_list = entries;
    option_chooser = new QComboBox;
    // Narrow: the row it shares with "Put coords" does not widen the panel.
    option_chooser->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    option_chooser->setMinimumContentsLength(3);
    option_chooser->setObjectName(QStringLiteral("OB_UVOPTION"));
    option_chooser->setToolTip(QStringLiteral("The option of the entry chosen above"));
    option_value_box = new QDoubleSpinBox;
    option_value_box->setObjectName(QStringLiteral("OB_UVOPTIONVALUE"));
    option_value_box->setToolTip(QStringLiteral("Its value"));
    option_value_box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Wide enough for "16384.0" in the box's own font, plus 12 pixels.
    option_value_box->setMaximumWidth(option_value_box->fontMetrics().horizontalAdvance(QStringLiteral("16384.0")) + 12);
    options->addWidget(option_chooser, 1);
    options->addWidget(option_value_box);
    // The three pointers are dropped together, so the functions above need to test only entry_list
    // and option_chooser before they use the value box.
    QObject::connect(option_chooser, &QObject::destroyed, [] {
        option_chooser = nullptr;
        option_value_box = nullptr;
        entry_list = nullptr;
    });
    QObject::connect(option_chooser, &QComboBox::currentIndexChanged, option_chooser, show_chosen_option);
    QObject::connect(option_value_box, &QDoubleSpinBox::valueChanged, option_value_box, [](double value) {
        // Only a change made by the user gets here, as show_chosen_option blocks the signal while
        // it fills the box. The density line follows because the option may be the texture size it
        // is worked out from.
        if (const UvOption* o = chosen_option()) {
            // Every entry's option with this label shares the value.
            layout_settings().setValue(setting_of(*o), value);
            show_texel_density();
        }
    });
    QObject::connect(entries, &QComboBox::currentIndexChanged, entries, list_options_of_chosen_entry);
    // The list already has its entry chosen and sends no signal for it, so the first filling is
    // done by hand.
    list_options_of_chosen_entry();
}

UvEntryInput panel_uv_input(unsigned entry)
{
    // An entry past the table has no options to read, so only the scale is filled in.
    if (entry >= uv_entries.size())
        return UvEntryInput{scale_factors()};
    const UvEntry& e = uv_entries[entry];
    // Starts from the standard values and overwrites just the labelled options. One without a
    // label cannot be changed in the panel, so a kept value under its flag is not used here.
    UvEntryInput input = standard_input(e, scale_factors());
    for (size_t i = 0; i < e.options.size(); ++i)
        if (e.options[i].label)
            input.option[i] = kept_value(e.options[i]);
    return input;
}

void show_texel_density()
{
    if (!density_line)
        return;
    const int size = shown_texture_size();
    char line[96];
    // Without coordinates there is nothing to measure, and neither density is computed. Otherwise
    // both are rounded to whole pixels: 127.6 and 64.2 show as "128 / 64".
    if (!ob.triangle_uvs || ob.triangle_count == 0)
        snprintf(line, sizeof line, "- / -");
    else
        snprintf(line, sizeof line, "%.0f / %.0f", texel_density(ob, size), triangle_texel_density(ob, wyb_trojkat, size));
    density_line->setText(QString::fromLatin1(line));
    density_line->setToolTip(
        QStringLiteral("Texel density, pixels per scene unit at a %1 x %1 picture: the object's / the selected "
                       "triangle's")
            .arg(size));
}

void add_uv_tool_gadgets(QBoxLayout* texture_coords)
{
    // "Fit UVs" shares its row with "Save UV Layout...", so that the group keeps room for the
    // "UV set" row without the panel growing.
    QHBoxLayout* fit_row = row(texture_coords);
    Object* fit = nullptr;
    fit_row->addWidget(button(fit, "OB_FITUVS", "Fit UVs", "Scale and move all coordinates into the picture"), 1);
    keep(OB_FITUVS, fit);
    Object* save = nullptr;
    fit_row->addWidget(button(save, "OB_SAVEUVLAYOUT", "Save UV Layout...", "Save the layout as a PNG picture"), 1);
    keep(OB_SAVEUVLAYOUT, save);

    auto* show = new QCheckBox(QStringLiteral("Show all UVs"));
    show->setObjectName(QStringLiteral("OB_SHOWALLUVS"));
    show->setToolTip(QStringLiteral("Draw every triangle faintly in the texture window"));
    // The variable and the box are set from the same kept value, shown when nothing is kept yet.
    // The toggled signal is connected later, in register_uv_tool_notifications, so this neither
    // redraws nor writes the settings.
    show_all_uvs = layout_settings().value(QString::fromLatin1(kShowAllUvsSetting), true).toBool() ? 1 : 0;
    show->setChecked(show_all_uvs != 0);
    texture_coords->addWidget(show);
    keep(OB_SHOWALLUVS, show);
}

void add_texel_density_gadgets(QBoxLayout* scale_row)
{
    density_line = label("- / -");
    density_line->setObjectName(QStringLiteral("OB_TEXELDENSITY"));
    density_line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for five digits on each side, so that the row does not shift as the numbers grow.
    density_line->setMinimumWidth(QFontMetrics(density_line->font()).horizontalAdvance(QStringLiteral("00000 / 00000")));
    QObject::connect(density_line, &QObject::destroyed, [] { density_line = nullptr; });
    scale_row->addWidget(density_line);
    Object* set = nullptr;
    scale_row->addWidget(button(set, "OB_SETDENSITY", "Set density...",
                                "Scale all coordinates about the layout's centre to a texel density"));
    keep(OB_SETDENSITY, set);
    show_texel_density();
}

void set_density_asker(DensityAsker asker)
{
    density_asker = asker;
}

void register_uv_tool_notifications()
{
    // Needs all the gadgets built first, "Set density..." included, since the handles are used
    // without a null test. The hook is held by reference and must outlive its button; the button
    // as context ends the connection with it.
    auto on_click = [](Object* button, Hook& hook) {
        QObject::connect(static_cast<QAbstractButton*>(button), &QAbstractButton::clicked, button,
                         [&hook] { call_hook(hook); });
    };
    on_click(OB_FITUVS, FITUVS_hook);
    on_click(OB_SAVEUVLAYOUT, SAVEUVLAYOUT_hook);
    on_click(OB_SETDENSITY, SETDENSITY_hook);
    QObject::connect(static_cast<QCheckBox*>(OB_SHOWALLUVS), &QCheckBox::toggled, OB_SHOWALLUVS,
                     [] { call_hook(SHOWALLUVS_hook); });
}

void put_coords(unsigned entry)
{
    // While a run is on, coordinates put here would make finish() throw its result away, so every
    // action that edits them asks this first.
    if (uv_work_refuses())
        return;
    const UvEntryInput input = panel_uv_input(entry);
    // Only entries that report a layout, on an object with triangles and coordinates, go to the
    // worker thread. The rest run at once on the calling thread, directly on ob.
    if (entry < uv_entries.size() && uv_entries[entry].reports_layout && ob.triangle_uvs && ob.triangle_count > 0) {
        // Set before the start because a short run ends inside start_uv_work, which then calls
        // layout_done before it returns.
        running_input = input;
        start_uv_work(entry, input, layout_done);
        return;
    }
    uv_edit("Put coords", [entry, &input] {
        if (entry < uv_entries.size())
            uv_entries[entry].run(uv_entries[entry].variant, ob, input);
    });
}

DEFINE_HOOK(FITUVS)
{
    if (uv_work_refuses())
        return 0;
    // Without a coordinate array the count is 0, whatever the object's triangle count says.
    const uint32_t count = ob.triangle_uvs ? ob.triangle_count : 0;
    // A fit that would change nothing is no step: the next undo takes back what came before,
    // and the user is told why nothing happened.
    if (!fit_uvs_changes(ob.triangle_uvs, count)) {
        show_status("Nothing to fit");
        return 0;
    }
    uv_edit("Fit UVs", [count] { fit_uvs(ob.triangle_uvs, count); });
    return 0;
}

DEFINE_HOOK(SHOWALLUVS)
{
    GetAttr(MUIA_Selected, OB_SHOWALLUVS, &dane);
    // Brought to exactly 1 or 0, the two values the setting and the other readers here compare
    // with.
    show_all_uvs = dane == 1 ? 1 : 0;
    layout_settings().setValue(QString::fromLatin1(kShowAllUvsSetting), show_all_uvs == 1);
    Redraw();
    return 0;
}

DEFINE_HOOK(SETDENSITY)
{
    if (uv_work_refuses())
        return 0;
    const int size = shown_texture_size();
    // Written as "not greater than" so that a density that is not a number is turned away along
    // with zero.
    if (!(texel_density(ob, size) > 0.0)) {
        show_status("The coordinates have no area: there is no texel density to set");
        return 0;
    }
    double wanted = texel_density(ob, size);
    // The asker can be a replacement with no lower limit of its own, so its answer is tested
    // again; the built-in dialog starts at 0.1.
    if (!(density_asker ? density_asker : qt_density_asker)(wanted) || !(wanted > 0.0))
        return 0;
    uv_edit("Set density", [size, wanted] { set_texel_density(ob, size, wanted); });
    char line[96];
    // Read back from ob after the edit, so the line tells the density reached and not the one
    // typed.
    snprintf(line, sizeof line, "texel density %.1f px/unit at %d x %d", texel_density(ob, size), size, size);
    show_status(line);
    return 0;
}

// ---- Save UV Layout... ----

void set_uv_layout_chooser(UvLayoutChooser chooser)
{
    layout_chooser = chooser;
}

bool qt_uv_layout_chooser(UvLayoutChoice& choice)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    // The dialog lives on the stack and owns its widgets through the layouts, so they all go when
    // it returns, by either way out.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("UvLayoutDialog"));
    dialog.setWindowTitle(QStringLiteral("UV Layout"));
    auto* top = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    top->addLayout(form);
    auto* size = new QSpinBox;
    size->setObjectName(QStringLiteral("UV_LAYOUT_SIZE"));
    // The range is set before the value: a spin box starts with a maximum of 99 and would clamp
    // 2048 to it.
    size->setRange(kUvLayoutMinSize, kUvLayoutMaxSize);
    size->setSingleStep(512);
    size->setValue(choice.size);
    size->setSuffix(QStringLiteral(" pixels"));
    form->addRow(QStringLiteral("Size"), size);
    auto* transparent = new QRadioButton(QStringLiteral("Transparent"));
    transparent->setObjectName(QStringLiteral("UV_LAYOUT_TRANSPARENT"));
    auto* texture = new QRadioButton(QStringLiteral("Texture beneath"));
    texture->setObjectName(QStringLiteral("UV_LAYOUT_TEXTURE"));
    (choice.texture ? texture : transparent)->setChecked(true);
    // Without a picture in the texture window there is nothing to lay beneath.
    texture->setEnabled(texture_window_picture() != nullptr);
    form->addRow(QStringLiteral("Background"), transparent);
    form->addRow(QString(), texture);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    top->addWidget(buttons);
    size->setFocus();
    size->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // choice is written only here, after OK; a cancel leaves the caller's values as they were.
    choice.size = size->value();
    // Being checked is not enough. If the last save used the texture and its picture is gone
    // since, the button starts checked but disabled, and the answer has to be "transparent".
    choice.texture = texture->isChecked() && texture->isEnabled();
    return true;
}

DEFINE_HOOK(SAVEUVLAYOUT)
{
    if (ob.point_count == 0) {
        Error("You dont loaded any object!");
        return 0;
    }
    // Static, so the next request starts from the last answer. The chooser works on a copy, which
    // replaces it only after the size has passed the range test.
    static UvLayoutChoice choice = {kUvLayoutDefaultSize, false};
    UvLayoutChoice asked = choice;
    if (!(layout_chooser ? layout_chooser : qt_uv_layout_chooser)(asked))
        return 0;
    if (asked.size < kUvLayoutMinSize || asked.size > kUvLayoutMaxSize)
        return 0;
    // Kept before the file name is asked for, so cancelling that request still remembers the size
    // and background.
    choice = asked;
    if (!asl_req("Save UV Layout", nazwa, dir_texture, 0))
        return 0;
    // Null for a transparent background, and also when the window has no picture; the line style
    // below follows the picture really used, not the wish.
    const QImage* picture = choice.texture ? texture_window_picture() : nullptr;
    const QImage image = uv_layout_image(ob.triangle_uvs, ob.triangle_uvs ? ob.triangle_count : 0, choice.size, picture,
                                         picture ? kUvLayoutLineOverTexture : kUvLayoutLine);
    // The reason for a null image. In that case save_uv_layout is not called and this text stays;
    // when saving fails, it can put its own reason here.
    std::string why = "not enough memory for a picture of " + std::to_string(choice.size) + " x " +
                      std::to_string(choice.size) + " pixels";
    if (!image.isNull() && save_uv_layout(image, nazwa, &why)) {
        Error("File saved properly!");
        show_status(std::string("UV layout saved: ") + nazwa);
    } else {
        Error("Cannot write file!", std::string(nazwa) + ": " + why);
    }
    return 0;
}
