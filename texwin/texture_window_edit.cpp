// The texture window's select mode and the transforms of the selection.
#include "texture_window_edit.h"

#include <QGuiApplication>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/error.h"
#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "editing/uv_select.h"
#include "editing/uv_view.h"
#include "images/uv_layout.h"
#include "texture_window.h"
#include "texture_window_layout.h"
#include "texture_window_widget.h"

int32_t uv_select_mode = 0;

namespace {

constexpr QRgb kSelected = 0xffffff00;  // yellow: apart from the faint white and the magenta outline
constexpr int kClickRadius = 5;         // pixels from a corner that a click takes it
constexpr int kDragStart = 3;           // pixels the pointer moves before a press becomes a drag

enum class Press { None, Pending, Box };
enum class Transform { None, Move, Rotate, Scale };

Press press = Press::None;
QPoint press_at;
bool press_shift = false;
bool press_on_selected = false;

Transform transform = Transform::None;
bool transform_by_drag = false;  // ends when the button is let go
QPoint transform_from;
QPoint transform_last;  // where the pointer was when the transform was last applied
double centre_u = 0, centre_v = 0;
std::vector<TriangleUV> original;
const TriangleUV* transformed_uvs = nullptr;  // the array the transform started on

void point_uv(QPoint p, double* u, double* v)
{
    view_point_uv(texture_window_view(), p.x(), p.y(), WWIDTH, WHEIGHT, u, v);
}

// The corner within kClickRadius pixels of p, or -1; *u and *v get p's (u, v).
int64_t corner_under(QPoint p, double* u, double* v)
{
    point_uv(p, u, v);
    const UvView& view = texture_window_view();
    return corner_near(ob.triangle_uvs, ob.triangle_count, *u, *v, view_scale_u(view, WWIDTH),
                       view_scale_v(view, WHEIGHT), kClickRadius);
}

// The charts of the object's coordinates, made again only after the object changed.
const std::vector<uint32_t>& charts_now()
{
    static std::vector<uint32_t> charts;
    static uint64_t made_at = 0;
    static const TriangleUV* made_from = nullptr;
    if (made_at != object_version || made_from != ob.triangle_uvs || charts.size() != ob.triangle_count) {
        charts = ob.triangle_uvs ? point_charts(ob.triangle_uvs, ob.triangle_count) : std::vector<uint32_t>();
        made_at = object_version;
        made_from = ob.triangle_uvs;
    }
    return charts;
}

void selection_changed()
{
    uv_selection_changed();
    report_uv_selection();
    Redraw();
}

bool has_uvs()
{
    return ob.triangle_uvs && ob.triangle_count > 0;
}

void click(QPoint at, bool shift)
{
    fit_uv_selection(ob);
    double u, v;
    const int64_t c = corner_under(at, &u, &v);
    if (c >= 0) {
        select_point(ob.triangle_uvs, ob.triangle_count, uint64_t(c), shift, uv_selected);
    } else if (const int64_t t = triangle_at(ob.triangle_uvs, ob.triangle_count, u, v); t >= 0) {
        select_triangle(uint32_t(t), shift, uv_selected);
    } else if (!shift) {
        uv_selected.assign(uv_selected.size(), 0);
    }
    selection_changed();
}

void box(QPoint a, QPoint b, bool shift)
{
    double u0, v0, u1, v1;
    point_uv(a, &u0, &v0);
    point_uv(b, &u1, &v1);
    select_box(ob.triangle_uvs, ob.triangle_count, std::min(u0, u1), std::min(v0, v1), std::max(u0, u1),
               std::max(v0, v1), shift, uv_selected);
    selection_changed();
}

bool still_the_same_object()
{
    return ob.triangle_uvs == transformed_uvs && original.size() == ob.triangle_count;
}

void start_transform(Transform kind, bool by_drag)
{
    if (!has_uvs())
        return;
    fit_uv_selection(ob);
    double lo_u, lo_v, hi_u, hi_v;
    if (!selection_bounds(ob.triangle_uvs, ob.triangle_count, uv_selected, &lo_u, &lo_v, &hi_u, &hi_v))
        return;
    centre_u = (lo_u + hi_u) / 2;
    centre_v = (lo_v + hi_v) / 2;
    original.assign(ob.triangle_uvs, ob.triangle_uvs + ob.triangle_count);
    transformed_uvs = ob.triangle_uvs;
    transform = kind;
    // The faint layer keeps what does not move; each update draws only the moving triangles.
    hold_faint_layout_layer(&uv_selected);
    transform_by_drag = by_drag;
    transform_from = by_drag ? press_at : win->pointer();
    transform_last = transform_from;
}

// The transform that the pointer asks for now; Ctrl snaps it.
UvAffine pointer_transform(QPoint p)
{
    const bool snap = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    const UvView& view = texture_window_view();
    const double su = view_scale_u(view, WWIDTH), sv = view_scale_v(view, WHEIGHT);
    double cx, cy;
    view_uv_point(view, centre_u, centre_v, WWIDTH, WHEIGHT, &cx, &cy);
    switch (transform) {
    case Transform::Move: {
        double du = (p.x() - transform_from.x()) / su, dv = (p.y() - transform_from.y()) / sv;
        if (snap) {
            // Whole texels of the picture, or pixels of the drawing area without one.
            const QImage* picture = texture_window_picture();
            const double tu = picture ? picture->width() : WWIDTH, tv = picture ? picture->height() : WHEIGHT;
            du = std::round(du * tu) / tu;
            dv = std::round(dv * tv) / tv;
        }
        return uv_move(du, dv);
    }
    case Transform::Rotate: {
        const double a0 = std::atan2(transform_from.y() - cy, transform_from.x() - cx);
        const double a1 = std::atan2(p.y() - cy, p.x() - cx);
        double degrees = (a1 - a0) * (180 / 3.14159265358979323846);
        if (snap)
            degrees = std::round(degrees / 15) * 15;
        return uv_rotate(centre_u, centre_v, degrees);
    }
    case Transform::Scale: {
        const double d0 = std::hypot(transform_from.x() - cx, transform_from.y() - cy);
        const double d1 = std::hypot(p.x() - cx, p.y() - cy);
        double factor = d0 > 0 ? d1 / d0 : 1;
        if (snap)
            factor = std::round(factor * 10) / 10;
        return uv_scale(centre_u, centre_v, factor);
    }
    case Transform::None:
        break;
    }
    return {};
}

void apply_transform(QPoint p)
{
    transform_last = p;
    transform_selection(original.data(), ob.triangle_uvs, ob.triangle_count, uv_selected, pointer_transform(p));
    object_changed();
    texture_window_follow_selection();
}

// The coordinates become edited as one step of the history.
void commit_uvs(const std::vector<TriangleUV>& edited)
{
    edit_history.begin_coords(ob, current_selection());
    std::memcpy(ob.triangle_uvs, edited.data(), edited.size() * sizeof(TriangleUV));
    edit_history.end_edit(ob, current_selection());
    object_changed();
    if (texwin_host().edited)
        texwin_host().edited();
    texture_window_follow_selection();
}

void cancel_transform()
{
    if (transform == Transform::None)
        return;
    transform = Transform::None;
    hold_faint_layout_layer(nullptr);
    if (still_the_same_object()) {
        std::memcpy(ob.triangle_uvs, original.data(), original.size() * sizeof(TriangleUV));
        object_changed();
        texture_window_follow_selection();
    }
    original.clear();
}

// The transform as it stands becomes one step of the history.
void finish_transform()
{
    if (transform == Transform::None)
        return;
    transform = Transform::None;
    hold_faint_layout_layer(nullptr);
    if (!still_the_same_object()) {
        original.clear();
        return;
    }
    const size_t bytes = original.size() * sizeof(TriangleUV);
    if (std::memcmp(ob.triangle_uvs, original.data(), bytes) != 0) {
        std::vector<TriangleUV> result(ob.triangle_uvs, ob.triangle_uvs + ob.triangle_count);
        std::memcpy(ob.triangle_uvs, original.data(), bytes);
        original.clear();
        commit_uvs(result);
        return;
    }
    original.clear();
    texture_window_follow_selection();
}

void frame_selection()
{
    fit_uv_selection(ob);
    double lo_u, lo_v, hi_u, hi_v;
    if (!has_uvs() || !selection_bounds(ob.triangle_uvs, ob.triangle_count, uv_selected, &lo_u, &lo_v, &hi_u, &hi_v))
        return;
    set_texture_window_view(view_framing(texture_window_view(), lo_u, lo_v, hi_u, hi_v));
}

// "l" or a double click: the chart under the point (a corner near it, or a triangle it is
// inside); with Shift "l" adds it or takes it away, and a double click adds it (its first
// click has already toggled what it hit).
void chart_at(QPoint at, bool shift, bool double_click)
{
    if (!has_uvs() || transform != Transform::None)
        return;
    fit_uv_selection(ob);
    double u, v;
    const int64_t c = corner_under(at, &u, &v);
    const int64_t t = c >= 0 ? c / 3 : triangle_at(ob.triangle_uvs, ob.triangle_count, u, v);
    if (t < 0) {
        // A double click on empty space is a click there: without Shift nothing stays selected.
        if (double_click && !shift) {
            uv_selected.assign(uv_selected.size(), 0);
            selection_changed();
        }
        return;
    }
    if (double_click && shift) {
        std::vector<uint8_t> chart;
        select_chart(ob.triangle_uvs, ob.triangle_count, uint32_t(t), false, chart);
        for (size_t i = 0; i < chart.size(); ++i)
            uv_selected[i] |= chart[i];
    } else {
        select_chart(ob.triangle_uvs, ob.triangle_count, uint32_t(t), shift, uv_selected);
    }
    selection_changed();
}

bool key(uint16_t ch)
{
    switch (ch) {
    case 'w':
        if (transform == Transform::None)
            run_uv_edit(UvEdit::Weld);
        return true;
    case 'l': chart_at(win->pointer(), QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier, false); return true;
    case 'g': start_transform(Transform::Move, false); return true;
    case 'r': start_transform(Transform::Rotate, false); return true;
    case 's': start_transform(Transform::Scale, false); return true;
    case 'f': frame_selection(); return true;
    case '\r': finish_transform(); return true;
    case 0x1B: cancel_transform(); return true;
    default: return false;
    }
}

}  // namespace

void report_uv_selection()
{
    show_status(selection_report(uv_selected, charts_now()));
}

bool uv_edit_message(const WinMessage& message)
{
    // Tab changes the mode; Ctrl+A and Ctrl+Shift+A select in either mode.
    if (message.clas == IDCMP_VANILLAKEY && message.code == '\t') {
        uv_edit_abandon();
        uv_select_mode = !uv_select_mode;
        show_status(uv_select_mode ? "Texture window: select mode" : "Texture window: pick mode");
        if (texwin_host().mode_changed)
            texwin_host().mode_changed();
        Redraw();
        return true;
    }
    const bool all = message.clas == IDCMP_VANILLAKEY && message.code == KEY_SELECT_ALL;
    const bool none = message.clas == IDCMP_RAWKEY && message.code == RAWKEY_SELECT_NONE;
    if (all || none) {
        if (transform == Transform::None) {
            fit_uv_selection(ob);
            uv_selected.assign(uv_selected.size(), all ? 1 : 0);
            selection_changed();
        }
        return true;
    }
    // Undo and redo trade the coordinates the transform started from: it ends without an edit
    // first, and they go on to the history.
    if (message.clas == IDCMP_VANILLAKEY && (message.code == KEY_UNDO || message.code == KEY_REDO)) {
        uv_edit_abandon();
        return false;
    }
    if (!uv_select_mode || !win)
        return false;
    if (message.clas == IDCMP_VANILLAKEY)
        return key(message.code);
    if (message.clas != IDCMP_MOUSEBUTTONS)
        return false;
    switch (message.code) {
    case SELECTDOWN:
        if (transform != Transform::None) {
            finish_transform();
            return true;
        }
        if (!has_uvs())
            return true;
        if (message.qualifier & QUALIFIER_DOUBLE) {
            // The first press and release selected what was under the pointer; the chart
            // replaces (or with Shift joins) that.
            press = Press::None;
            chart_at(message.position, message.qualifier & QUALIFIER_SHIFT, true);
            return true;
        }
        press = Press::Pending;
        press_at = message.position;
        press_shift = message.qualifier & QUALIFIER_SHIFT;
        {
            fit_uv_selection(ob);
            double u, v;
            const int64_t c = corner_under(press_at, &u, &v);
            press_on_selected = c >= 0 && uv_selected[size_t(c)];
        }
        return true;
    case SELECTUP: {
        // The press ends first, so that the redraw after the selection shows no box.
        const Press ended = press;
        press = Press::None;
        if (transform != Transform::None && transform_by_drag) {
            apply_transform(message.position);
            finish_transform();
        } else if (ended == Press::Pending && has_uvs()) {
            click(press_at, press_shift);
        } else if (ended == Press::Box && has_uvs()) {
            box(press_at, message.position, press_shift);
        }
        return true;
    }
    case MENUDOWN:
        cancel_transform();
        if (press == Press::Box) {
            press = Press::None;
            Redraw();
        }
        return true;
    default:
        return true;
    }
}

void uv_edit_follow()
{
    if (!win)
        return;
    const QPoint p = win->pointer();
    if (press == Press::Pending && (std::abs(p.x() - press_at.x()) > kDragStart ||
                                    std::abs(p.y() - press_at.y()) > kDragStart)) {
        if (press_on_selected && !press_shift) {
            press = Press::None;
            start_transform(Transform::Move, true);
        } else {
            press = Press::Box;
        }
    }
    if (transform != Transform::None) {
        if (!still_the_same_object()) {
            transform = Transform::None;
            hold_faint_layout_layer(nullptr);
            original.clear();
            return;
        }
        if (p != transform_last)
            apply_transform(p);
    } else if (press == Press::Box) {
        Redraw();
    }
}

bool run_uv_edit(UvEdit edit)
{
    uv_edit_abandon();
    if (!has_uvs())
        return false;
    fit_uv_selection(ob);
    std::vector<TriangleUV> edited(ob.triangle_uvs, ob.triangle_uvs + ob.triangle_count);
    const uint32_t n = ob.triangle_count;
    double lo_u, lo_v, hi_u, hi_v;
    if (!selection_bounds(ob.triangle_uvs, n, uv_selected, &lo_u, &lo_v, &hi_u, &hi_v)) {
        show_status("Nothing selected");
        return false;
    }
    const double cu = (lo_u + hi_u) / 2, cv = (lo_v + hi_v) / 2;
    switch (edit) {
    // v grows downwards in the window, so a turn against the clock there is a negative one
    // from +u towards +v.
    case UvEdit::FlipU: transform_selection(edited.data(), edited.data(), n, uv_selected, uv_flip(cu, cv, true)); break;
    case UvEdit::FlipV: transform_selection(edited.data(), edited.data(), n, uv_selected, uv_flip(cu, cv, false)); break;
    case UvEdit::RotateLeft: transform_selection(edited.data(), edited.data(), n, uv_selected, uv_rotate(cu, cv, -90)); break;
    case UvEdit::RotateRight: transform_selection(edited.data(), edited.data(), n, uv_selected, uv_rotate(cu, cv, 90)); break;
    case UvEdit::Weld:
        if (ob.triangles)
            weld_selection(ob.triangles, edited.data(), n, uv_selected);
        break;
    case UvEdit::Split: split_selection(edited.data(), n, uv_selected); break;
    case UvEdit::Straighten: straighten_selection(edited.data(), n, uv_selected); break;
    }
    if (std::memcmp(edited.data(), ob.triangle_uvs, edited.size() * sizeof(TriangleUV)) == 0)
        return false;
    commit_uvs(edited);
    return true;
}

void uv_edit_abandon()
{
    cancel_transform();
    press = Press::None;
}

namespace {

// What the selection's overlay was drawn from.
struct OverlaySource {
    uint64_t version = 0;
    const TriangleUV* uvs = nullptr;
    uint32_t triangle_count = 0;
    double u0 = 0, v0 = 0;
    int level = 0, width = 0, height = 0;
    size_t moving = 0;  // the held layer's left-out triangles, plus one; 0 without
    uint64_t flags = 0;
    // The faint layer's fingerprint of the coordinates: a write into them that did not say so
    // through object_changed still shows (the selected triangle's own aside).
    uint64_t layout = 0;
    bool operator==(const OverlaySource&) const = default;
};

// A fingerprint of the selection flags, eight at a time: under a millisecond for a million
// triangles.
uint64_t flags_fingerprint(const std::vector<uint8_t>& flags)
{
    uint64_t h = flags.size();
    size_t i = 0;
    for (; i + 8 <= flags.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, flags.data() + i, 8);
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    }
    for (; i < flags.size(); ++i)
        h = (h ^ flags[i]) * 0x100000001B3ull;
    return h;
}

// Draws the selection (and the moving triangles faintly) into overlay, transparent elsewhere.
void draw_overlay(QImage& overlay, const UvPlacement& at, const std::vector<uint32_t>* moving);

}  // namespace

void draw_uv_selection(QPainter& painter, const UvPlacement& at)
{
    const QRect area(3, 22, WWIDTH, WHEIGHT);
    fit_uv_selection(ob);
    if (ob.triangle_uvs && WWIDTH > 0 && WHEIGHT > 0) {
        // Into a transparent layer of the area's size with the layout's own line drawing, then
        // over the area at once: a million selected corners take milliseconds, not seconds.
        static QImage overlay;
        // Made again only when what it shows changed: a box being dragged or a pan of the
        // picture alone redraws over the same one.
        const std::vector<uint32_t>* moving = faint_layout_left_out();
        const UvView& shown = texture_window_view();
        const OverlaySource now = {object_version, ob.triangle_uvs, ob.triangle_count, shown.u0, shown.v0,
                                   shown.level,    WWIDTH,          WHEIGHT,           moving ? moving->size() + 1 : 0,
                                   flags_fingerprint(uv_selected), faint_layout_fingerprint()};
        static OverlaySource made_from;
        if (!(now == made_from) || overlay.width() != WWIDTH || overlay.height() != WHEIGHT)
            made_from = now, draw_overlay(overlay, at, moving);
        painter.drawImage(area.topLeft(), overlay);
    }
    if (press == Press::Box && win) {
        painter.save();
        painter.setClipRect(area);
        painter.setPen(QPen(QColor(kSelected), 0, Qt::DashLine));
        painter.drawRect(QRect(press_at, win->pointer()).normalized());
        painter.restore();
    }
}

namespace {

void draw_overlay(QImage& overlay, const UvPlacement& at, const std::vector<uint32_t>* moving)
{
    if (overlay.width() != WWIDTH || overlay.height() != WHEIGHT)
        overlay = QImage(WWIDTH, WHEIGHT, QImage::Format_ARGB32_Premultiplied);
    overlay.fill(0);
    static std::vector<TriangleUV> lines;
    lines.clear();
    if (moving) {
        lines.reserve(moving->size());
        for (uint32_t t : *moving)
            lines.push_back(ob.triangle_uvs[t]);
        draw_uv_edges(overlay, overlay.rect(), at, lines.data(), uint32_t(lines.size()), kFaint);
        lines.clear();
    }
    // Each selected corner gets a 3 x 3 dot at its mark. The edges between selected corners
    // are drawn as lines (a lone edge as a triangle whose last two corners are one), but
    // those no longer than a dot is wide, which the dots at their ends cover: zoomed out,
    // a selected chart is mostly such.
    const UvView& view = texture_window_view();
    const bool home = view_at_home(view);
    const double su = view_scale_u(view, WWIDTH), sv = view_scale_v(view, WHEIGHT);
    const int w = WWIDTH, h = WHEIGHT;
    auto* pixels = reinterpret_cast<uint32_t*>(overlay.bits());
    const size_t stride = overlay.bytesPerLine() / 4;
    // The mark of p in the area's coordinates; false when it lies far outside.
    auto mark = [&](const UV& p, int* x, int* y) {
        if (home) {
            const Mark m = mark_from_uv(p.u, p.v, w, h);
            *x = m.x - 3;
            *y = m.y - 22;
            return true;
        }
        // As view_mark_from_uv places it.
        const double dx = 3 + (p.u - view.u0) * su + 2, dy = 22 + (p.v - view.v0) * sv - 2;
        if (!(dx > -64 && dx < w + 64 && dy > -64 && dy < h + 64))
            return false;
        *x = static_cast<int>(dx) - 3;
        *y = static_cast<int>(dy) - 22;
        return true;
    };
    static std::vector<uint8_t> dotted;
    dotted.assign(size_t(w) * h, 0);
    for (uint32_t t = 0; t < ob.triangle_count; ++t) {
        const uint8_t* sel = &uv_selected[size_t(t) * 3];
        if (!(sel[0] | sel[1] | sel[2]))
            continue;
        const UV* c = ob.triangle_uvs[t].corner;
        int x[3], y[3];
        bool near[3];
        for (int k = 0; k < 3; ++k) {
            near[k] = sel[k] && mark(c[k], &x[k], &y[k]);
            if (!near[k] || x[k] < -1 || y[k] < -1 || x[k] > w || y[k] > h)
                continue;
            // Many corners share a pixel (a point's corners, and more when zoomed out).
            if (x[k] >= 0 && y[k] >= 0 && x[k] < w && y[k] < h) {
                uint8_t& done = dotted[size_t(y[k]) * w + x[k]];
                if (done)
                    continue;
                done = 1;
            }
            for (int yy = std::max(0, y[k] - 1); yy <= std::min(h - 1, y[k] + 1); ++yy)
                for (int xx = std::max(0, x[k] - 1); xx <= std::min(w - 1, x[k] + 1); ++xx)
                    pixels[yy * stride + xx] = kSelected;
        }
        auto short_edge = [&](int i, int j) {
            return near[i] && near[j] && std::abs(x[i] - x[j]) <= 2 && std::abs(y[i] - y[j]) <= 2;
        };
        if (sel[0] & sel[1] & sel[2]) {
            if (!(short_edge(0, 1) && short_edge(1, 2) && short_edge(2, 0)))
                lines.push_back(ob.triangle_uvs[t]);
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const int n = (k + 1) % 3;
            if (sel[k] && sel[n] && !short_edge(k, n))
                lines.push_back({{c[k], c[n], c[n]}});
        }
    }
    // Drawn after the dots, in the same opaque colour: the order does not show.
    if (!lines.empty())
        draw_uv_edges(overlay, overlay.rect(), at, lines.data(), uint32_t(lines.size()), kSelected);
}

}  // namespace
