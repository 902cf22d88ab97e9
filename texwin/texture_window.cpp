// The texture window's opening, backing bitmap, picture loading and redrawing.
#include "texture_window.h"

#include <QApplication>
#include <QPainter>
#include <cstdlib>
#include <cstring>

#include "editing/editing.h"
#include "images/images.h"
#include "base/error.h"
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
    delete win;
    win = nullptr;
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
    // area until the next redraw.
    if (win && bitmap && picture_loaded == 1) {
        QPainter painter(&win->screen());
        show_bitmap(painter);
        win->update();
    }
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

void Redraw()
{
    if (!win)
        return;
    refresh_bitmap();
    // Numbers and lines drawn over the frame by the last redraw go with it, so that only the
    // selected triangle's outline shows.
    win->repaint_frame(QRect(kPictureX, kPictureY, WWIDTH, WHEIGHT));
    {
        QPainter painter(&win->screen());
        if (bitmap && picture_loaded == 1)
            show_bitmap(painter);
        else
            fill_pen1(painter, 5, 20, WWIDTH + 3, WHEIGHT + 22);

        painter.setPen(QPen(QColor(kPen2), 0));
        QFont font = win->font();
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        static const char* const numbers[3] = {"1", "2", "3"};
        for (int k = 0; k < 3; ++k)
            painter.drawText(QPoint(wybrany_trojkat[k].x, wybrany_trojkat[k].y), numbers[k]);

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
