// The texture window's opening, backing bitmap, picture loading and redrawing.
#include "texture_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "editing/editing.h"
#include "editing/uv_view.h"
#include "images/images.h"
#include "images/uv_layout.h"
#include "base/error.h"
#include "texture_window_edit.h"
#include "texture_window_layout.h"
#include "texture_window_widget.h"

TextureWindow* win = nullptr;
QImage* bitmap = nullptr;
int16_t picture_loaded = 0;

namespace {
constexpr QRgb kPen1 = 0xff000000;  // black: the empty drawing area
constexpr QRgb kPen2 = 0xffff00ff;  // magenta: seldom part of a picture, so the outline shows

// Where the picture's top-left pixel lies in the window.
constexpr int kPictureX = 3;
constexpr int kPictureY = 22;

// The last picture shown, so that a bitmap of a new size can be filled again: at its own size,
// or reduced to kKeptSide in a direction where it is larger (a drawing area is at most 1000
// pixels across, and a texture may be 8192). scaled_size is the size at which a picture was
// last scaled into the bitmap (empty: not scaled).
constexpr int kKeptSide = 1024;
QImage source_picture;
QSize scaled_size;
// Counts the changes of the bitmap's pixels, so that what is made from them knows when to
// be made again.
uint64_t bitmap_generation = 0;

// Pixels a texel must be across before the zoomed picture shows the lines between texels.
constexpr double kTexelGrid = 8;

// The view of the (u, v) plane; home until the wheel, a pan or a key moves it, and never saved.
UvView view;
// The drawing area's picture as the view shows it, when the view is away from home: made
// again when the view or the bitmap changed.
QImage zoomed;
UvView zoomed_view;
uint64_t zoomed_from = 0, zoomed_generation = 0;
bool zoomed_made = false;

// Makes bitmap at least WWIDTH x WHEIGHT, so that nothing is ever scaled into it or copied
// from it beyond its edges. False when there is no bitmap.
bool grow_bitmap()
{
    if (!bitmap || WWIDTH <= 0 || WHEIGHT <= 0)
        return false;
    if (bitmap->width() < WWIDTH || bitmap->height() < WHEIGHT) {
        delete bitmap;
        bitmap = new QImage(WWIDTH, WHEIGHT, QImage::Format_RGB888);
        scaled_size = QSize();
        if (bitmap->isNull()) {
            delete bitmap;
            bitmap = nullptr;
            return false;
        }
    }
    return true;
}

// Stretches a picture into the bitmap at WWIDTH x WHEIGHT.
void scale_into_bitmap(const QImage& picture)
{
    const QSize area(WWIDTH, WHEIGHT);
    // Nearest-pixel stretch, independently in each direction, to fill the area exactly.
    const QImage scaled =
        picture.scaled(area, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB888);
    if (scaled.isNull())
        return;
    for (int y = 0; y < WHEIGHT; ++y)
        memcpy(bitmap->scanLine(y), scaled.constScanLine(y), static_cast<size_t>(WWIDTH) * 3);
    scaled_size = area;
    ++bitmap_generation;
}

// Makes bitmap at least WWIDTH x WHEIGHT and holding the last picture at that size.
void refresh_bitmap()
{
    if (!grow_bitmap())
        return;
    if (source_picture.isNull() || scaled_size == QSize(WWIDTH, WHEIGHT))
        return;
    scale_into_bitmap(source_picture);
}

// Copies the picture from the bitmap into the window's drawing area.
void show_bitmap(QPainter& painter)
{
    painter.drawImage(QPoint(kPictureX, kPictureY), *bitmap, QRect(0, 0, WWIDTH, WHEIGHT));
}

// Fills the rectangle between two inclusive corners with pen 1.
void fill_pen1(QPainter& painter, int x0, int y0, int x1, int y1)
{
    painter.fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), QColor(kPen1));
}
}  // namespace

uint32_t texture_window_pen(int pen)
{
    return pen == 1 ? kPen1 : kPen2;
}

int Init_Window()
{
    close_texture_window();
    // Sizes far beyond any screen make the retained image fail below.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || WWIDTH <= 0 || WHEIGHT <= 0) {
        Error("Cannot open Window for texture!!!");
        return 0;
    }
    auto* window = new TextureWindow(WWIDTH + 8, WHEIGHT + 25);
    if (window->screen().isNull()) {
        delete window;
        Error("Cannot open Window for texture!!!");
        return 0;
    }
    window->move(window_x, window_y);
    window->show();
    win = window;
    refresh_bitmap();
    clear_drawing_area();
    return 0;
}

void close_texture_window()
{
    uv_edit_abandon();
    delete win;
    win = nullptr;
    forget_faint_layout_layer();
    // A button press whose release the closed window can no longer report must not go on
    // picking in the next window.
    clas = 0;
    code = 0;
}

bool alloc_backing_bitmap(int width, int height)
{
    free_backing_bitmap();
    if (width <= 0 || height <= 0)
        return false;
    bitmap = new QImage(width, height, QImage::Format_RGB888);
    if (bitmap->isNull()) {
        free_backing_bitmap();
        return false;
    }
    bitmap->fill(Qt::black);
    ++bitmap_generation;
    if (width >= WWIDTH && height >= WHEIGHT)
        refresh_bitmap();
    return true;
}

void free_backing_bitmap()
{
    delete bitmap;
    bitmap = nullptr;
    scaled_size = QSize();
}

void clear_drawing_area()
{
    if (!win)
        return;
    {
        QPainter painter(&win->screen());
        fill_pen1(painter, kPictureX, kPictureY, WWIDTH + 3, WHEIGHT + 22);
    }
    win->update();
}

void texture_window_new_size(int width, int height)
{
    WWIDTH = width;
    WHEIGHT = height;
    close_texture_window();
    if (!alloc_backing_bitmap(width, height))
        Error("Cannot allocate memory for bitmap!");
    Init_Window();
    // The reopened window shows the current picture at its new size at once, not an empty
    // area until the next redraw, and the outline where the new size puts the corners.
    if (win && bitmap && picture_loaded == 1) {
        QPainter painter(&win->screen());
        show_bitmap(painter);
        win->update();
    }
    texture_window_follow_selection();
    if (texwin_host().resized)
        texwin_host().resized();
}

void texture_window_resized(int outer_width, int outer_height)
{
    WWIDTH = outer_width - 8;
    WHEIGHT = outer_height - 25;
    // The redraw scales the picture again into the bitmap at the new size.
    clear_drawing_area();
    texture_window_follow_selection();
    if (texwin_host().resized)
        texwin_host().resized();
}

void place_selection_marks()
{
    if (!ob.triangle_uvs || wyb_trojkat >= ob.triangle_count)
        return;
    const TriangleUV& uv = ob.triangle_uvs[wyb_trojkat];
    for (int k = 0; k < 3; ++k)
        wybrany_trojkat[k] = view_mark_from_uv(view, uv.corner[k].u, uv.corner[k].v, WWIDTH, WHEIGHT);
}

void texture_window_follow_selection()
{
    place_selection_marks();
    Redraw();
}

const UvView& texture_window_view()
{
    return view;
}

void set_texture_window_view(const UvView& new_view)
{
    view = new_view;
    texture_window_follow_selection();
}

const QImage* texture_window_picture()
{
    return picture_loaded == 1 && !source_picture.isNull() ? &source_picture : nullptr;
}

bool texture_window_geometry(int* x, int* y, int* outer_width, int* outer_height)
{
    if (!win)
        return false;
    const QPoint at = win->pos();
    *x = at.x();
    *y = at.y();
    *outer_width = win->width();
    *outer_height = win->height();
    return true;
}

void show_preview_picture(const unsigned char* pixels, int width, int height, int bytes_per_pixel)
{
    if (!pixels || width <= 0 || height <= 0 || (bytes_per_pixel != 3 && bytes_per_pixel != 4))
        return;
    // The caller's pixels, read in place: a fourth byte (alpha) is not shown.
    const QImage picture(pixels, width, height, qsizetype(width) * bytes_per_pixel,
                         bytes_per_pixel == 4 ? QImage::Format_RGBX8888 : QImage::Format_RGB888);
    // The kept picture must have data of its own: a conversion to the format a picture already
    // has would share the caller's.
    if (width <= kKeptSide && height <= kKeptSide)
        source_picture = bytes_per_pixel == 4 ? picture.convertToFormat(QImage::Format_RGB888) : picture.copy();
    else
        source_picture = picture
                             .scaled(width < kKeptSide ? width : kKeptSide, height < kKeptSide ? height : kKeptSide,
                                     Qt::IgnoreAspectRatio, Qt::FastTransformation)
                             .convertToFormat(QImage::Format_RGB888);
    scaled_size = QSize();
    // The area is filled from the picture itself; the kept one serves later sizes.
    if (grow_bitmap())
        scale_into_bitmap(picture);
    if (bitmap && win) {
        {
            QPainter painter(&win->screen());
            show_bitmap(painter);
        }
        win->update();
    }
    picture_loaded = 1;
}

int load_preview_texture(const char* path)
{
    // The picture's size is this window's own: the readers' w, h and d are put back.
    const int32_t saved_w = w, saved_h = h, saved_d = d;
    unsigned char* pixels = path ? read_texture_picture(path) : nullptr;
    const int32_t width = w, height = h, bytes = d;
    w = saved_w;
    h = saved_h;
    d = saved_d;
    if (!pixels || width <= 0 || height <= 0 || (bytes != 3 && bytes != 4)) {
        free(pixels);
        Error("Cannot open picture!");
        return -1;
    }
    show_preview_picture(pixels, width, height, bytes);
    free(pixels);
    return 0;
}

namespace {

// Where a corner's number is drawn: its baseline at the mark and starting at the mark's x, but
// moved as little as needed to lie whole inside the drawing area, so that the number of a corner
// on the picture's top or right edge is neither on the frame nor cut off.
QPoint number_place(const Mark& mark, const QFontMetrics& metrics, const char* text)
{
    const int width = metrics.horizontalAdvance(QString::fromLatin1(text));
    const int left = kPictureX, right = kPictureX + WWIDTH - width;
    const int top = kPictureY + metrics.ascent(), bottom = kPictureY + WHEIGHT - metrics.descent();
    return {std::max(left, std::min(mark.x, right)), std::max(top, std::min(mark.y, bottom))};
}

// The picture as the view shows it, drawing area sized: texels stay sharp at any zoom.
const QImage* zoomed_picture()
{
    const bool same = zoomed_made && zoomed_view.level == view.level && zoomed_view.u0 == view.u0 &&
                      zoomed_view.v0 == view.v0 && zoomed_from == bitmap_generation &&
                      zoomed.size() == QSize(WWIDTH, WHEIGHT);
    if (same)
        return &zoomed;
    zoomed = QImage(WWIDTH, WHEIGHT, QImage::Format_RGB888);
    zoomed_made = !zoomed.isNull();
    if (!zoomed_made)
        return nullptr;
    zoomed.fill(QColor(kPen1));
    {
        QPainter painter(&zoomed);
        const double su = view_scale_u(view, WWIDTH), sv = view_scale_v(view, WHEIGHT);
        const QImage& from = source_picture.isNull() ? *bitmap : source_picture;
        const QRectF source = source_picture.isNull() ? QRectF(0, 0, WWIDTH, WHEIGHT) : QRectF(from.rect());
        painter.drawImage(QRectF(-view.u0 * su, -view.v0 * sv, su, sv), from, source);
        // Where a texel is kTexelGrid pixels or more across, lines between the texels.
        const double tu = su / source.width(), tv = sv / source.height();
        if (tu >= kTexelGrid && tv >= kTexelGrid) {
            painter.setPen(QPen(QColor(128, 128, 128, 160), 0));
            const int first_u = std::max(0, int(std::ceil(view.u0 * source.width())));
            const int first_v = std::max(0, int(std::ceil(view.v0 * source.height())));
            for (int i = first_u; i <= source.width(); ++i) {
                const double x = (i / source.width() - view.u0) * su;
                if (x >= WWIDTH)
                    break;
                painter.drawLine(QPointF(std::floor(x), 0), QPointF(std::floor(x), WHEIGHT - 1));
            }
            for (int i = first_v; i <= source.height(); ++i) {
                const double y = (i / source.height() - view.v0) * sv;
                if (y >= WHEIGHT)
                    break;
                painter.drawLine(QPointF(0, std::floor(y)), QPointF(WWIDTH - 1, std::floor(y)));
            }
        }
    }
    zoomed_view = view;
    zoomed_from = bitmap_generation;
    ++zoomed_generation;
    return &zoomed;
}

void redraw(bool uvs_unchanged)
{
    if (!win)
        return;
    refresh_bitmap();
    // Numbers and lines drawn over the frame by the last redraw go with it, so that only the
    // selected triangle's outline shows.
    win->repaint_frame(QRect(kPictureX, kPictureY, WWIDTH, WHEIGHT));
    {
        QPainter painter(&win->screen());
        const bool home = view_at_home(view);
        const QImage* shown = bitmap && picture_loaded == 1 ? (home ? bitmap : zoomed_picture()) : nullptr;
        const bool picture = shown != nullptr;
        // The corners where the window draws them: at the marks' place (WWIDTH * u + 5,
        // WHEIGHT * v + 20 in the window at home, whose drawing area starts at (3, 22)), so that
        // a line through a mark gives the mark's pixel (where the outline runs) at least half
        // its share.
        const double su = view_scale_u(view, WWIDTH), sv = view_scale_v(view, WHEIGHT);
        const UvPlacement at = {2.0 - view.u0 * su, -2.0 - view.v0 * sv, su, sv};
        // Every other triangle's edges, faintly, made again only when they or the picture changed.
        const QImage* layer = faint_layout_layer(shown, home ? bitmap_generation : ~zoomed_generation, kPen1,
                                                 uvs_unchanged, at);
        if (picture) {
            if (layer)
                painter.drawImage(QPoint(kPictureX, kPictureY), *layer);
            else
                painter.drawImage(QPoint(kPictureX, kPictureY), *shown, QRect(0, 0, WWIDTH, WHEIGHT));
        } else {
            fill_pen1(painter, 5, 20, WWIDTH + 3, WHEIGHT + 22);
            // The layer over the part the fill covers, from column 5.
            if (layer && WWIDTH > 2)
                painter.drawImage(QPoint(5, kPictureY), *layer, QRect(2, 0, WWIDTH - 2, WHEIGHT));
        }

        draw_uv_selection(painter, at);
        painter.setPen(QPen(QColor(kPen2), 0));
        QFont font = win->font();
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        const QFontMetrics metrics(font);
        static const char* const numbers[3] = {"1", "2", "3"};
        for (int k = 0; k < 3; ++k)
            painter.drawText(number_place(wybrany_trojkat[k], metrics, numbers[k]), numbers[k]);

        const QPoint corner[3] = {
            {wybrany_trojkat[0].x, wybrany_trojkat[0].y},
            {wybrany_trojkat[1].x, wybrany_trojkat[1].y},
            {wybrany_trojkat[2].x, wybrany_trojkat[2].y},
        };
        for (int k = 0; k < 3; ++k)
            painter.drawLine(corner[k], corner[(k + 1) % 3]);
        // Both ends of every line belong to it, so an outline of zero length still shows.
        for (const QPoint& p : corner)
            painter.drawPoint(p);
    }
    win->update();
}

}  // namespace

void Redraw()
{
    redraw(false);
}

void redraw_after_pick()
{
    redraw(true);
}
