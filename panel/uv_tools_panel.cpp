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
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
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
static Object *OB_SETDENSITY = nullptr;

namespace {

// A handle that forgets its gadget when the panel disposes of it.
void keep(Object*& handle, QObject* gadget)
{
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
    edit_history.begin_coords(ob, current_selection());
    edit();
    edit_history.end_edit(ob, current_selection());
    object_changed();
    show_state();
    texture_window_follow_selection();
}

UvLayoutChooser layout_chooser = nullptr;

// One gadget per option label of the entry table; the first row that declares a label gives
// its range and standard value.
struct OptionGadget {
    const UvOption* option;
    QDoubleSpinBox* box;
    QLabel* name;
};
std::vector<OptionGadget> option_gadgets;
QComboBox* entry_list = nullptr;
QLabel* density_line = nullptr;
QDoubleSpinBox* density_value = nullptr;

QString setting_of(const UvOption& option)
{
    const char* flag = option.flag;
    while (*flag == '-')
        ++flag;
    return QString::fromLatin1(kUvOptionSettings) + QString::fromLatin1(flag);
}

const OptionGadget* gadget_for(const char* label)
{
    for (const OptionGadget& g : option_gadgets)
        if (std::strcmp(g.option->label, label) == 0)
            return &g;
    return nullptr;
}

// The value of the entry's option with this flag in input, or its standard value.
double option_value(const UvEntry& entry, const UvEntryInput& input, const char* flag)
{
    for (size_t i = 0; i < entry.options.size(); ++i)
        if (std::strcmp(entry.options[i].flag, flag) == 0)
            return input.option[i];
    return 0.0;
}

// The texture size the panel shows: the gadget of the unwraps' "--size".
int shown_texture_size()
{
    for (const OptionGadget& g : option_gadgets)
        if (std::strcmp(g.option->flag, "--size") == 0 && g.box)
            return static_cast<int>(g.box->value());
    return kUnwrapDefaultSize;
}

void enable_options_of_chosen_entry()
{
    const int chosen = entry_list ? entry_list->currentIndex() : -1;
    for (const OptionGadget& g : option_gadgets) {
        bool takes = false;
        if (chosen >= 0 && static_cast<size_t>(chosen) < uv_entries.size())
            for (const UvOption& o : uv_entries[static_cast<size_t>(chosen)].options)
                takes = takes || (o.label && std::strcmp(o.label, g.option->label) == 0);
        g.box->setEnabled(takes);
        g.name->setEnabled(takes);
    }
}

// The input the run started with, for the status line when it ends.
UvEntryInput running_input;

// What an unwrap's run gave, put on the object as one step, and said on the status line.
void layout_done(unsigned entry, uint32_t result, const std::vector<TriangleUV>& uvs)
{
    char line[128];
    if (result == kUvEntryFailed) {
        const UvEntry& e = uv_entries[entry];
        const int size = static_cast<int>(option_value(e, running_input, "--size"));
        snprintf(line, sizeof line, "The charts do not fit a %d x %d picture with %d pixels around each", size, size,
                 static_cast<int>(option_value(e, running_input, "--margin")));
    } else {
        uv_edit("Put coords",
                [&uvs] { std::memcpy(ob.triangle_uvs, uvs.data(), sizeof(TriangleUV) * ob.triangle_count); });
        const UvStats s = uv_stats(ob);
        snprintf(line, sizeof line, "charts %u, L2 stretch %.3f, packing %.2f", s.charts, s.l2_stretch, s.packing);
    }
    show_status(line);
}

}  // namespace

void add_uv_option_gadgets(QBoxLayout* texture_coords, QComboBox* entries)
{
    option_gadgets.clear();
    entry_list = entries;
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    texture_coords->addLayout(grid);
    for (const UvEntry& entry : uv_entries)
        for (const UvOption& option : entry.options) {
            if (!option.label || gadget_for(option.label))
                continue;
            auto* box = new QDoubleSpinBox;
            const QString key = setting_of(option);
            box->setObjectName(QStringLiteral("OB_UVOPTION_") + key.mid(int(std::strlen(kUvOptionSettings))));
            box->setDecimals(option.whole ? 0 : 1);
            box->setRange(option.min, option.max);
            box->setValue(layout_settings().value(key, option.standard).toDouble());
            box->setToolTip(QString::fromLatin1(option.label));
            auto* name = label(option.label);
            const int row = grid->rowCount();
            grid->addWidget(name, row, 0);
            grid->addWidget(box, row, 1);
            QObject::connect(box, &QDoubleSpinBox::valueChanged, box, [key](double value) {
                layout_settings().setValue(key, value);
                show_texel_density();
            });
            option_gadgets.push_back({&option, box, name});
        }
    if (!option_gadgets.empty())
        QObject::connect(option_gadgets.front().box, &QObject::destroyed, [] {
            option_gadgets.clear();
            entry_list = nullptr;
        });
    QObject::connect(entries, &QComboBox::currentIndexChanged, entries, enable_options_of_chosen_entry);
    enable_options_of_chosen_entry();
}

UvEntryInput panel_uv_input(unsigned entry)
{
    if (entry >= uv_entries.size())
        return UvEntryInput{scale_factors()};
    const UvEntry& e = uv_entries[entry];
    UvEntryInput input = standard_input(e, scale_factors());
    for (size_t i = 0; i < e.options.size(); ++i)
        if (e.options[i].label)
            if (const OptionGadget* g = gadget_for(e.options[i].label))
                input.option[i] = g->box->value();
    return input;
}

void show_texel_density()
{
    if (!density_line)
        return;
    const int size = shown_texture_size();
    char line[96];
    if (!ob.triangle_uvs || ob.triangle_count == 0)
        snprintf(line, sizeof line, "object -\ntriangle -");
    else
        snprintf(line, sizeof line, "object %.1f px/unit\ntriangle %.1f px/unit", texel_density(ob, size),
                 triangle_texel_density(ob, wyb_trojkat, size));
    density_line->setText(QString::fromLatin1(line));
    density_line->setToolTip(
        QStringLiteral("Texel density, pixels per scene unit at a %1 x %1 picture: the object's / the selected "
                       "triangle's")
            .arg(size));
}

void add_uv_tool_gadgets(QBoxLayout* texture_coords)
{
    Object* fit = nullptr;
    texture_coords->addWidget(button(fit, "OB_FITUVS", "Fit UVs", "Scale and move all coordinates into the picture"));
    keep(OB_FITUVS, fit);
    Object* save = nullptr;
    texture_coords->addWidget(button(save, "OB_SAVEUVLAYOUT", "Save UV Layout...", "Save the layout as a PNG picture"));
    keep(OB_SAVEUVLAYOUT, save);

    auto* show = new QCheckBox(QStringLiteral("Show all UVs"));
    show->setObjectName(QStringLiteral("OB_SHOWALLUVS"));
    show->setToolTip(QStringLiteral("Draw every triangle faintly in the texture window"));
    show_all_uvs = layout_settings().value(QString::fromLatin1(kShowAllUvsSetting), true).toBool() ? 1 : 0;
    show->setChecked(show_all_uvs != 0);
    texture_coords->addWidget(show);
    keep(OB_SHOWALLUVS, show);
}

void add_texel_density_gadgets(QBoxLayout* column)
{
    // The density of the object and of the selected triangle, and the value "Set density" gives
    // the object.
    QVBoxLayout* group = framed(column, "Texel density");
    density_line = label("object -\ntriangle -");
    density_line->setObjectName(QStringLiteral("OB_TEXELDENSITY"));
    // Its numbers change with every edit: they never widen the panel.
    density_line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QObject::connect(density_line, &QObject::destroyed, [] { density_line = nullptr; });
    group->addWidget(density_line);
    auto* density_row = new QHBoxLayout;
    density_row->setContentsMargins(0, 0, 0, 0);
    group->addLayout(density_row);
    density_value = new QDoubleSpinBox;
    density_value->setObjectName(QStringLiteral("OB_DENSITY"));
    density_value->setDecimals(1);
    density_value->setRange(0.1, 1e6);
    density_value->setValue(kUnwrapDefaultSize);
    density_value->setToolTip(QStringLiteral("Texel density to set: pixels per scene unit"));
    QObject::connect(density_value, &QObject::destroyed, [] { density_value = nullptr; });
    density_row->addWidget(density_value, 1);
    Object* set = nullptr;
    density_row->addWidget(button(set, "OB_SETDENSITY", "Set density",
                                  "Scale all coordinates about the layout's centre to this texel density"));
    keep(OB_SETDENSITY, set);
    show_texel_density();
}

void register_uv_tool_notifications()
{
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
    if (uv_work_refuses())
        return;
    const UvEntryInput input = panel_uv_input(entry);
    if (entry < uv_entries.size() && uv_entries[entry].reports_layout && ob.triangle_uvs && ob.triangle_count > 0) {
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
    show_all_uvs = dane == 1 ? 1 : 0;
    layout_settings().setValue(QString::fromLatin1(kShowAllUvsSetting), show_all_uvs == 1);
    Redraw();
    return 0;
}

DEFINE_HOOK(SETDENSITY)
{
    if (uv_work_refuses() || !density_value)
        return 0;
    const int size = shown_texture_size();
    const double wanted = density_value->value();
    if (!(texel_density(ob, size) > 0.0)) {
        show_status("The coordinates have no area: there is no texel density to set");
        return 0;
    }
    uv_edit("Set density", [size, wanted] { set_texel_density(ob, size, wanted); });
    char line[96];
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
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("UvLayoutDialog"));
    dialog.setWindowTitle(QStringLiteral("UV Layout"));
    auto* top = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    top->addLayout(form);
    auto* size = new QSpinBox;
    size->setObjectName(QStringLiteral("UV_LAYOUT_SIZE"));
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
    choice.size = size->value();
    choice.texture = texture->isChecked() && texture->isEnabled();
    return true;
}

DEFINE_HOOK(SAVEUVLAYOUT)
{
    if (ob.point_count == 0) {
        Error("You dont loaded any object!");
        return 0;
    }
    static UvLayoutChoice choice = {kUvLayoutDefaultSize, false};
    UvLayoutChoice asked = choice;
    if (!(layout_chooser ? layout_chooser : qt_uv_layout_chooser)(asked))
        return 0;
    if (asked.size < kUvLayoutMinSize || asked.size > kUvLayoutMaxSize)
        return 0;
    choice = asked;
    if (!asl_req("Save UV Layout", nazwa, dir_texture, 0))
        return 0;
    const QImage* picture = choice.texture ? texture_window_picture() : nullptr;
    const QImage image = uv_layout_image(ob.triangle_uvs, ob.triangle_uvs ? ob.triangle_count : 0, choice.size, picture,
                                         picture ? kUvLayoutLineOverTexture : kUvLayoutLine);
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
