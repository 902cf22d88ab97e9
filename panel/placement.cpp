// Where the panel's windows first appear.
#include "windows.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "panel/panel.h"
#include "panel/widgets.h"
#include "texwin/texture_window.h"

// Where the windows first appear: the main panel beside the texture window, the Scale and
// Camera windows beside the main panel, About and Preferences over its right column. A window
// manager may place them otherwise; closed and reopened windows keep where they were.
void place_windows()
{
    int x = 300, y = 0, outer_width, outer_height;
    if (texture_window_geometry(&x, &y, &outer_width, &outer_height))
        x += outer_width + 10;
    QRect screen(0, 0, 1280, 1024);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry();
    auto* main_panel = window_of(Left);
    main_panel->adjustSize();
    main_panel->move(std::max(screen.left(), std::min(x, screen.right() - main_panel->width())), screen.top());

    int next_x = main_panel->x() + main_panel->width() + 10;
    int next_y = screen.top();
    for (Object* handle : {Scale, Camera}) {
        QWidget* w = window_of(handle);
        const int width = handle == Camera ? 300 : w->sizeHint().width();
        w->resize(width, w->sizeHint().height());
        if (next_x + w->width() > screen.right()) {
            next_x = main_panel->x() + main_panel->width() + 10;
            next_y += window_of(Scale)->height() + 30;
        }
        w->move(std::min(next_x, std::max(screen.left(), screen.right() - w->width())), next_y);
        next_x += w->width() + 10;
    }
    // Over the right column, so that the buttons which open and close them, and the
    // selection sliders under them, stay in reach.
    // Lay the hidden panel out at its own size, so that its gadgets stand where they will show.
    main_panel->layout()->invalidate();
    main_panel->layout()->activate();
    QWidget* left_column = window_of(OB_ABOUT);
    const int right_column = left_column->mapTo(main_panel, QPoint(left_column->width(), 0)).x() + 10;
    for (Object* handle : {About, Prefs}) {
        QWidget* w = window_of(handle);
        w->adjustSize();
        const int x = std::min(main_panel->x() + right_column, screen.right() - w->width());
        w->move(std::max(screen.left(), x), main_panel->y() + 40);
    }
}

