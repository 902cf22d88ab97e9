// The main panel's "UV edit" group.
#include "uv_edit_panel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>

#include "panel/widgets.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_edit.h"

void add_uv_edit_group(QBoxLayout* column)
{
    struct Entry {
        const char* name;
        const char* text;
        const char* help;
        UvEdit edit;
    };
    static const Entry entries[] = {
        {"OB_UVFLIPU", "Flip U", "Mirror the selection left to right", UvEdit::FlipU},
        {"OB_UVFLIPV", "Flip V", "Mirror the selection top to bottom", UvEdit::FlipV},
        {"OB_UVROTLEFT", "90° left", "Rotate the selection 90° left, against the clock", UvEdit::RotateLeft},
        {"OB_UVROTRIGHT", "90° right", "Rotate the selection 90° right, with the clock", UvEdit::RotateRight},
        {"OB_UVWELD", "Weld", "Give the selected corners of each point their mean (u, v)", UvEdit::Weld},
        {"OB_UVSPLIT", "Split chart", "Part the selected triangles from the rest of their chart", UvEdit::Split},
        {"OB_UVSTRAIGHTEN", "Straighten", "Put the selected corners on their least-squares line", UvEdit::Straighten},
    };
    QVBoxLayout* group = framed(column, "UV edit");
    group->parentWidget()->setObjectName(QStringLiteral("UV_EDIT_GROUP"));
    group->parentWidget()->setVisible(uv_select_mode != 0);
    auto* grid = new QGridLayout;
    grid->setSpacing(3);
    group->addLayout(grid);
    int i = 0;
    for (const Entry& e : entries) {
        // The buttons are reached through their object names; no handle outlives the panel.
        Object* handle = nullptr;
        QPushButton* b = button(handle, e.name, e.text, e.help);
        b->setText(QString::fromUtf8(e.text));  // the degree sign is not one byte
        const UvEdit edit = e.edit;
        QObject::connect(b, &QPushButton::clicked, b, [edit] { run_uv_edit(edit); });
        // Three a row, so that the group is no wider than the others in its column: the flips
        // over the turns, then weld, split and straighten.
        static const int place[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {1, 2}, {2, 0}};
        grid->addWidget(b, place[i][0], place[i][1]);
        ++i;
    }
}

void show_uv_edit_group(bool shown)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* group = top->findChild<QWidget*>(QStringLiteral("UV_EDIT_GROUP")))
            group->setVisible(shown);
}
