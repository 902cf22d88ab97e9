// The two selection sliders of the main panel: the triangle and its corner that picks change;
// picking a triangle in the 3D view.
#include "selection_actions.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFontMetrics>

#include "base/error.h"
#include "editing/editing.h"
#include "editing/uv_select.h"
#include "panel/panel.h"
#include "panel/panel_state.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_edit.h"
#include "view/view.h"

Object* OB_PICKINVIEW = nullptr;

DEFINE_HOOK(SL_TRIAN)
{
    wyb_trojkat = static_cast<uint32_t>(xget(OB_SL_TRIAN, MUIA_Numeric_Value));
    // The renderer and the pick index triangles with it: show_state keeps it inside the object,
    // and the slider with it, so that the triangle shown is the one picks go to.
    show_state();
    texture_window_follow_selection();
    return 0;
}

DEFINE_HOOK(SL_CORNER)
{
    dane = xget(OB_SL_CORNER, MUIA_Numeric_Value);
    if (dane >= 1 && dane <= 3)
        rog = static_cast<int32_t>(dane) - 1;
    show_state();
    return 0;
}

void add_pick_in_view_gadget(QBoxLayout* layout)
{
    auto* check = new QCheckBox(QStringLiteral("Pick in view"));
    check->setObjectName(QStringLiteral("OB_PICKINVIEW"));
    check->setToolTip(QStringLiteral("The left button picks a triangle in the 3D view, as Ctrl+click does"));
    check->setChecked(pick_in_view != 0);
    // No taller than the label beside it, so that the column keeps its height.
    check->setMaximumHeight(QFontMetrics(check->font()).height() + 2);
    layout->addWidget(check);
    OB_PICKINVIEW = check;
    QObject::connect(check, &QObject::destroyed, [] { OB_PICKINVIEW = nullptr; });
}

void register_pick_in_view_notification()
{
    QObject::connect(static_cast<QCheckBox*>(OB_PICKINVIEW), &QCheckBox::toggled, OB_PICKINVIEW,
                     [] { call_hook(PICKINVIEW_hook); });
}

DEFINE_HOOK(PICKINVIEW)
{
    GetAttr(MUIA_Selected, OB_PICKINVIEW, &dane);
    pick_in_view = dane == 1 ? 1 : 0;
    return 0;
}

void pick_from_view(uint32_t triangle, bool add)
{
    if (triangle >= ob.triangle_count)
        return;
    // A transform under way in the texture window would go on with another selection.
    uv_edit_abandon();
    wyb_trojkat = triangle;
    fit_uv_selection(ob);
    if (!add)
        uv_selected.assign(uv_selected.size(), 0);
    for (int k = 0; k < 3; ++k)
        uv_selected[size_t(triangle) * 3 + k] = 1;
    uv_selection_changed();
    show_state();
    texture_window_follow_selection();
    report_uv_selection();
}
