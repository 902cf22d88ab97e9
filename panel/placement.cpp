// Where the windows appear and how large. The panel's windows and the 3D view's size come
// back from the layout file that the last run wrote; the texture window's place and size and
// the 3D view's place are default.cfg's. A window with nothing kept gets a default place
// beside the others, inside the screen's available area.
#include "windows.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <optional>
#include <vector>

#include "panel/frame_margins.h"
#include "panel/panel.h"
#include "panel/widgets.h"
#include "panel/window_packing.h"
#include "texwin/texture_window.h"
#include "view/view.h"

namespace {

// The 3D view's entry in the layout file; the panel's windows use their identifiers.
const char kViewEntry[] = "VIEW";
// The Camera window's width.
constexpr int kCameraWidth = 300;

FrameMargins margins;

QSize decoration()
{
    return QSize(margins.left + margins.right, margins.top + margins.bottom);
}

QRect frame_at(const QPoint& at, const QSize& inside)
{
    return QRect(at, inside + decoration());
}

QRect available_area()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return QRect(0, 0, 1280, 800);
}

// The five panel windows, the main panel first.
std::vector<QWidget*> panel_windows()
{
    return {window_of(Left), window_of(Scale), window_of(Camera), window_of(About), window_of(Prefs)};
}

// The size a panel window asks for: its layout's, the Camera window 300 wide.
QSize own_size(QWidget* window)
{
    // Lay the hidden window out at its own size, so that its size hint holds.
    window->layout()->invalidate();
    window->layout()->activate();
    QSize size = window->sizeHint();
    if (window == window_of(Camera))
        size.setWidth(kCameraWidth);
    return size;
}

// A kept entry's place and inside size, when it has one that lies inside the area.
std::optional<QRect> kept_window(QSettings& layout, const QString& entry, const QRect& area)
{
    layout.beginGroup(entry);
    const bool complete = layout.contains("x") && layout.contains("y") && layout.contains("width") &&
                          layout.contains("height");
    const QRect kept(layout.value("x").toInt(), layout.value("y").toInt(), layout.value("width").toInt(),
                     layout.value("height").toInt());
    layout.endGroup();
    if (!complete || kept.width() <= 0 || kept.height() <= 0 || !area.contains(frame_at(kept.topLeft(), kept.size())))
        return std::nullopt;
    return kept;
}

// The 3D view's kept inside size, placed where default.cfg puts the view.
std::optional<QRect> kept_view(QSettings& layout, const QRect& area)
{
    layout.beginGroup(kViewEntry);
    const QSize size(layout.value("width", 0).toInt(), layout.value("height", 0).toInt());
    layout.endGroup();
    const QRect kept(QPoint(view_x, view_y), size);
    if (size.isEmpty() || !area.contains(frame_at(kept.topLeft(), kept.size())))
        return std::nullopt;
    return kept;
}

PackBox fixed_box(const QRect& inside_geometry)
{
    PackBox box;
    box.size = inside_geometry.size() + decoration();
    box.fixed = frame_at(inside_geometry.topLeft(), inside_geometry.size());
    return box;
}

PackBox panel_box(QWidget* window, const std::optional<QRect>& kept)
{
    if (kept)
        return fixed_box(*kept);
    PackBox box;
    box.size = own_size(window) + decoration();
    // Only the main panel may be narrower than it asks; its sliders then get shorter.
    if (window == window_of(Left))
        box.narrowest = QSize(window->minimumSizeHint().width(), own_size(window).height()) + decoration();
    return box;
}

PackBox view_box(const std::optional<QRect>& kept)
{
    if (kept)
        return fixed_box(*kept);
    PackBox box;
    box.size = QSize(view_width, view_height) + decoration();
    box.keeps_aspect = true;
    box.decoration = decoration();
    return box;
}

// The texture window, already open where default.cfg put it, as a box the others go round.
std::optional<PackBox> texture_window_box()
{
    int x, y, outer_width, outer_height;
    if (!texture_window_geometry(&x, &y, &outer_width, &outer_height))
        return std::nullopt;
    return fixed_box(QRect(x, y, outer_width, outer_height));
}

void put_window(QWidget* window, const QRect& frame)
{
    window->resize(frame.size() - decoration());
    window->move(frame.topLeft());
}

void put_view(const QRect& frame)
{
    view_x = frame.x();
    view_y = frame.y();
    view_width = frame.width() - decoration().width();
    view_height = frame.height() - decoration().height();
}

// When nothing fits side by side (a small screen): the Scale and Camera windows beside the
// main panel, About and Preferences over its right column, so that the buttons which open
// and close them and the selection sliders stay in reach.
void place_overlapping(const QRect& area, const std::vector<bool>& kept)
{
    QWidget* main_panel = window_of(Left);
    if (!kept[0]) {
        int x = area.left();
        if (std::optional<PackBox> texture = texture_window_box())
            x = texture->fixed->right() + 1;
        main_panel->resize(own_size(main_panel));
        main_panel->move(std::max(area.left(), std::min(x, area.right() - main_panel->width())), area.top());
    }
    int next_x = main_panel->x() + main_panel->width() + decoration().width();
    for (size_t i : {1u, 2u}) {
        QWidget* window = panel_windows()[i];
        if (kept[i])
            continue;
        window->resize(own_size(window));
        window->move(std::min(next_x, std::max(area.left(), area.right() - window->width())), area.top());
        next_x += window->width() + decoration().width();
    }
    QWidget* left_column = window_of(OB_ABOUT);
    const int right_column = left_column->mapTo(main_panel, QPoint(left_column->width(), 0)).x() + 10;
    for (size_t i : {3u, 4u}) {
        QWidget* window = panel_windows()[i];
        if (kept[i])
            continue;
        window->resize(own_size(window));
        const int x = std::min(main_panel->x() + right_column, area.right() - window->width());
        window->move(std::max(area.left(), x), main_panel->y() + 40);
    }
}

// The window-layout settings: Qt's settings file polyskin/layout.conf under $XDG_CONFIG_HOME,
// shared with the texture window's own choices.
QSettings layout_settings()
{
    return QSettings(QStringLiteral("polyskin"), QStringLiteral("layout"));
}

void write_entry(QSettings& layout, const QString& entry, const QRect& geometry)
{
    layout.beginGroup(entry);
    layout.setValue("x", geometry.x());
    layout.setValue("y", geometry.y());
    layout.setValue("width", geometry.width());
    layout.setValue("height", geometry.height());
    layout.endGroup();
}

}  // namespace

void place_windows()
{
    margins = window_frame_margins();
    view_frame_left = margins.left;
    view_frame_top = margins.top;
    const QRect area = available_area();
    QSettings layout = layout_settings();

    std::vector<PackBox> boxes;
    std::vector<bool> kept;
    for (QWidget* window : panel_windows()) {
        const std::optional<QRect> entry = kept_window(layout, window->objectName(), area);
        boxes.push_back(panel_box(window, entry));
        kept.push_back(entry.has_value());
    }
    const std::optional<QRect> view = kept_view(layout, area);
    boxes.push_back(view_box(view));
    if (std::optional<PackBox> texture = texture_window_box())
        boxes.push_back(*texture);

    const std::vector<QRect> frames = pack_windows(area, boxes);
    if (frames.empty()) {
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i])
                put_window(panel_windows()[i], *boxes[i].fixed);
        place_overlapping(area, kept);
        if (view)
            put_view(*boxes[5].fixed);
        return;
    }
    for (size_t i = 0; i < kept.size(); ++i)
        put_window(panel_windows()[i], frames[i]);
    put_view(frames[5]);
}

void save_layout()
{
    QSettings layout = layout_settings();
    for (QWidget* window : panel_windows())
        write_entry(layout, window->objectName(), QRect(window->pos(), window->size()));
    layout.beginGroup(kViewEntry);
    layout.setValue("width", view_width);
    layout.setValue("height", view_height);
    layout.endGroup();
    layout.sync();
}
