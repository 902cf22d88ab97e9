// Where the windows appear and how large. The panel's windows and the 3D view's size come
// back from the layout file that the last run wrote; the texture window's place and size and
// the 3D view's place are default.cfg's. A window with nothing kept gets a default place
// beside the others, inside the screen's available area.
#include "windows.h"

#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>
#include <vector>

#include "panel/frame_margins.h"
#include "panel/panel.h"
#include "panel/widgets.h"
#include "panel/window_packing.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_widget.h"
#include "view/view.h"
#include "view/view_geometry.h"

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

QRect screen_geometry()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return QRect(0, 0, 1280, 800);
}

// Where -geometry puts a frame round an inside of this size: offsets from the screen's left and
// top edges, or after "-" from its right and bottom edges.
QPoint asked_place(const ViewGeometry& asked, const QSize& inside)
{
    const QRect screen = screen_geometry();
    const QSize frame = inside + decoration();
    return {asked.from_right ? screen.right() + 1 - asked.x - frame.width() : screen.left() + asked.x,
            asked.from_bottom ? screen.bottom() + 1 - asked.y - frame.height() : screen.top() + asked.y};
}

PackBox view_box(const std::optional<QRect>& kept, const QRect& area)
{
    // The command line's size and place win over the kept ones; a size alone keeps the kept
    // place where it still fits, and the view is not made smaller than asked.
    const ViewGeometry& asked = view_geometry_asked;
    if (asked.has_size || asked.has_position) {
        const QSize inside = asked.has_size ? QSize(asked.width, asked.height)
                                            : kept ? kept->size() : QSize(view_width, view_height);
        if (asked.has_position)
            return fixed_box(QRect(asked_place(asked, inside), inside));
        PackBox box;
        box.size = inside + decoration();
        if (kept && area.contains(frame_at(kept->topLeft(), inside)))
            box.fixed = frame_at(kept->topLeft(), inside);
        return box;
    }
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


// ---- Making room after a window took another size ----

// place_windows has run, and the windows it placed are there.
bool placed = false;
// place_windows is placing the windows before they open.
bool starting = false;
// A change of place is being made: the windows it moves do not start another.
bool making_room = false;

// The program's windows in one list: the five panel windows, the 3D view and the texture window
// (when open), each with its frame on the screen.
struct Desk {
    enum { kView = 5, kTextureWindow = 6 };
    std::vector<QRect> frames;
    std::vector<int> which;  // 0..4 panel windows, kView, kTextureWindow
};

// Whether a panel window is open, or about to open at the start: the main panel always, the
// Scale and Camera windows as default.cfg asks.
bool shown(int which, const QWidget* window)
{
    if (window->isVisible() || which == 0)
        return true;
    return starting && ((which == 1 && scale_window == 1) || (which == 2 && camera_window == 1));
}

// The windows as they stand; with only_shown, without the panel windows that are closed.
Desk desk_now(bool only_shown)
{
    Desk desk;
    const std::vector<QWidget*> windows = panel_windows();
    for (int i = 0; i < 5; ++i) {
        if (only_shown && !shown(i, windows[i]))
            continue;
        desk.frames.push_back(QRect(windows[i]->pos(), windows[i]->size() + decoration()));
        desk.which.push_back(i);
    }
    desk.frames.push_back(frame_at(QPoint(view_x, view_y), QSize(view_width, view_height)));
    desk.which.push_back(Desk::kView);
    int x, y, outer_width, outer_height;
    if (texture_window_geometry(&x, &y, &outer_width, &outer_height)) {
        desk.frames.push_back(frame_at(QPoint(x, y), QSize(outer_width, outer_height)));
        desk.which.push_back(Desk::kTextureWindow);
    }
    return desk;
}

// What a window may become when every window is placed afresh round one: its size, and with
// shrink the main panel also narrower, the 3D view also smaller at its aspect.
PackBox repack_box(int which, const QRect& frame, bool shrink)
{
    PackBox box;
    box.size = frame.size();
    if (!shrink)
        return box;
    if (which == 0) {
        const int narrowest = window_of(Left)->minimumSizeHint().width() + decoration().width();
        if (narrowest < frame.width())
            box.narrowest = QSize(narrowest, frame.height());
    } else if (which == Desk::kView) {
        box.keeps_aspect = true;
        box.decoration = decoration();
    }
    return box;
}

// Puts a shown window's frame at `at` by its inside's place, the frame's margins in from it: a
// window the window manager has not framed yet would take a frame position for its inside's.
// The margins are the window's own once they are known, else those the window manager gave.
void move_shown(QWidget* window, const QPoint& at)
{
    QWindow* handle = window->windowHandle();
    if (!handle || !window->isVisible()) {
        window->move(at);
        return;
    }
    const QMargins own = handle->frameMargins();
    handle->setPosition(at + (own.isNull() ? QPoint(margins.left, margins.top) : QPoint(own.left(), own.top())));
}

void put_at(int which, const QRect& frame)
{
    if (which < 5) {
        QWidget* window = panel_windows()[which];
        window->resize(frame.size() - decoration());
        move_shown(window, frame.topLeft());
    } else if (which == Desk::kView) {
        move_view_window(frame.x(), frame.y());
        resize_view_window(frame.width() - decoration().width(), frame.height() - decoration().height());
    } else if (win) {
        // window_x and window_y stay default.cfg's: the window opens there again after "Set",
        // and room is made for it again.
        move_shown(win, frame.topLeft());
    }
}

// One window to make room for, and the windows that may not give way to it.
struct RoomFor {
    int anchor;
    std::vector<int> stays;
};

// make_room on the desk's frames, which then hold what it found; false when it found no room.
// A window that is not on the desk needs none.
bool room_on(Desk& desk, const RoomFor& step, bool shrink)
{
    const auto at = std::find(desk.which.begin(), desk.which.end(), step.anchor);
    if (at == desk.which.end())
        return true;
    const size_t index = static_cast<size_t>(at - desk.which.begin());
    std::vector<size_t> staying;
    for (int stay : step.stays)
        if (const auto s = std::find(desk.which.begin(), desk.which.end(), stay); s != desk.which.end())
            staying.push_back(static_cast<size_t>(s - desk.which.begin()));
    std::vector<PackBox> repack;
    for (size_t i = 0; i < desk.frames.size(); ++i)
        repack.push_back(repack_box(desk.which[i], desk.frames[i], shrink));
    std::vector<QRect> moved = make_room(available_area(), desk.frames, index, staying, repack);
    if (moved.empty())
        return false;
    desk.frames = std::move(moved);
    return true;
}

// Makes room for each window of steps in turn, on the frames the step before found (a window
// that was just moved does not report its new place at once), then moves the windows. Every
// window keeps its size where it can: where every window cannot have room so, the closed panel
// windows are left where they are (they may cover others once opened, as About and Preferences
// do on a small screen); only then may the main panel get narrower and the 3D view smaller.
void make_room_for(const std::vector<RoomFor>& steps)
{
    if (!placed || making_room || !Left)
        return;
    for (bool shrink : {false, true})
        for (bool only_shown : {false, true}) {
            const Desk before = desk_now(only_shown);
            Desk after = before;
            if (!std::all_of(steps.begin(), steps.end(),
                             [&](const RoomFor& step) { return room_on(after, step, shrink); }))
                continue;
            making_room = true;
            for (size_t i = 0; i < before.frames.size(); ++i)
                if (after.frames[i] != before.frames[i])
                    put_at(before.which[i], after.frames[i]);
            making_room = false;
            return;
        }
}

// Runs make_room_for a panel window that took another size while shown.
class SizeWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize) {
            auto* resize = static_cast<QResizeEvent*>(event);
            auto* window = static_cast<QWidget*>(watched);
            const std::vector<QWidget*> windows = panel_windows();
            const auto at = std::find(windows.begin(), windows.end(), window);
            if (at != windows.end() && window->isVisible() && resize->oldSize().isValid() &&
                resize->oldSize() != resize->size())
                make_room_for({{static_cast<int>(at - windows.begin()), {}}});
        }
        return QObject::eventFilter(watched, event);
    }
};

void watch_panel_sizes()
{
    QWidget* main_panel = window_of(Left);
    auto* watch = new SizeWatch(main_panel);
    for (QWidget* window : panel_windows())
        window->installEventFilter(watch);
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
    boxes.push_back(view_box(view, area));
    if (std::optional<PackBox> texture = texture_window_box())
        boxes.push_back(*texture);

    const std::vector<QRect> frames = pack_windows(area, boxes);
    if (frames.empty()) {
        for (size_t i = 0; i < kept.size(); ++i)
            if (kept[i])
                put_window(panel_windows()[i], *boxes[i].fixed);
        place_overlapping(area, kept);
        if (boxes[5].fixed)
            put_view(*boxes[5].fixed);
        else if (view_geometry_asked.has_size)
            put_view(QRect(QPoint(view_x, view_y), boxes[5].size));
    } else {
        for (size_t i = 0; i < kept.size(); ++i)
            put_window(panel_windows()[i], frames[i]);
        put_view(frames[5]);
    }
    placed = true;
    // The place the command line asked for the view is its own; then the texture window, whose
    // place and size default.cfg keeps apart from the layout file, pushes aside the kept windows
    // it has come to cover.
    starting = true;
    if (view_geometry_asked.has_position)
        make_room_for({{Desk::kView, {Desk::kView}}, {Desk::kTextureWindow, {Desk::kView}}});
    else
        make_room_for({{Desk::kTextureWindow, {}}});
    starting = false;
    watch_panel_sizes();
}

void make_room_for_texture_window()
{
    make_room_for({{Desk::kTextureWindow, {}}});
}

void make_room_for_view()
{
    make_room_for({{Desk::kView, {}}});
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

QSettings layout_settings()
{
    return QSettings(QStringLiteral("polyskin"), QStringLiteral("layout"));
}
