// The UV tools of the main panel and the actions they run.
#include "uv_tools_panel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdio>
#include <string>

#include "base/error.h"
#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "editing/unwrap.h"
#include "editing/uv_entries.h"
#include "editing/uv_projection.h"
#include "panel/panel.h"
#include "panel/widgets.h"
#include "panel/windows.h"
#include "texwin/texture_window.h"
#include "images/uv_layout.h"

Object *OB_FITUVS = nullptr, *OB_SAVEUVLAYOUT = nullptr, *OB_SHOWALLUVS = nullptr;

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

}  // namespace

void add_uv_tool_gadgets(QBoxLayout* texture_coords)
{
    // Side by side: the group keeps room for the "UV set" row without the panel growing.
    QHBoxLayout* tools = row(texture_coords);
    Object* fit = nullptr;
    tools->addWidget(button(fit, "OB_FITUVS", "Fit UVs", "Scale and move all coordinates into the picture"));
    keep(OB_FITUVS, fit);
    Object* save = nullptr;
    tools->addWidget(button(save, "OB_SAVEUVLAYOUT", "Save UV Layout...", "Save the layout as a PNG picture"));
    keep(OB_SAVEUVLAYOUT, save);

    auto* show = new QCheckBox(QStringLiteral("Show all UVs"));
    show->setObjectName(QStringLiteral("OB_SHOWALLUVS"));
    show->setToolTip(QStringLiteral("Draw every triangle faintly in the texture window"));
    show_all_uvs = layout_settings().value(QString::fromLatin1(kShowAllUvsSetting), true).toBool() ? 1 : 0;
    show->setChecked(show_all_uvs != 0);
    texture_coords->addWidget(show);
    keep(OB_SHOWALLUVS, show);
}

void register_uv_tool_notifications()
{
    auto on_click = [](Object* button, Hook& hook) {
        QObject::connect(static_cast<QAbstractButton*>(button), &QAbstractButton::clicked, button,
                         [&hook] { call_hook(hook); });
    };
    on_click(OB_FITUVS, FITUVS_hook);
    on_click(OB_SAVEUVLAYOUT, SAVEUVLAYOUT_hook);
    QObject::connect(static_cast<QCheckBox*>(OB_SHOWALLUVS), &QCheckBox::toggled, OB_SHOWALLUVS,
                     [] { call_hook(SHOWALLUVS_hook); });
}

void put_coords(unsigned entry)
{
    uint32_t result = 0;
    uv_edit("Put coords", [entry, &result] { result = run_uv_entry(entry, ob, scale_factors()); });
    if (entry >= uv_entries.size() || !uv_entries[entry].reports_layout || !ob.triangle_uvs || ob.triangle_count == 0)
        return;
    char line[128];
    if (result == kUvEntryFailed) {
        snprintf(line, sizeof line, "The charts do not fit a %d x %d picture with %d pixels around each",
                 kUnwrapDefaultSize, kUnwrapDefaultSize, kUnwrapDefaultMargin);
    } else {
        const UvStats s = uv_stats(ob);
        snprintf(line, sizeof line, "charts %u, L2 stretch %.3f, packing %.2f", s.charts, s.l2_stretch, s.packing);
    }
    show_status(line);
}

DEFINE_HOOK(FITUVS)
{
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
