// The main panel's "UV edit" group.
#include "uv_edit_panel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>

#include "panel/widgets.h"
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
        // Flips and turns on the first row, the three edits of points on the second.
        grid->addWidget(b, i < 4 ? 0 : 1, i < 4 ? i : i - 4, 1, 1);
        ++i;
    }
}
