// The end-to-end scenarios' X helper, run on the scenario's own X server:
//
//   e2e_x11 box TEXT [DETAIL]
//                       shows TEXT in the program's own message box, until it is confirmed: the
//                       picture a scenario compares the program's boxes with; a box with a
//                       DETAIL shows the button that unfolds it
//   e2e_x11 layout      builds the control panel as the program does (beside a texture window
//                       at 10, 10 of 256 x 256) and prints, for every gadget of every panel
//                       window, its rectangle in window coordinates
//   e2e_x11 ask         shows the program's own "Save changes?" box and prints the answer
//                       (Save, Discard or Cancel): the picture of that box
//   e2e_x11 close ID    asks the window ID to close as a window manager does (the
//                       WM_DELETE_WINDOW message), whether or not one runs
//
// The layout tells the scenarios where a user would click; it is taken before the program
// starts and checked against the real windows' sizes, so a changed layout is found, not missed.
#include <QAbstractItemView>
#include <QApplication>
#include <QListWidget>
#include <QSlider>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "base/error.h"
#include "panel/panel.h"
#include "panel/slider.h"
#include "texwin/texture_window.h"

// Xlib's macros (None, Status) last, after every header that might use those words.
#include "wm_close_request.h"

namespace {

void print_rect(const QWidget* window, const QString& name, const QWidget* widget, QRect rect)
{
    const QPoint origin = widget->mapTo(window, rect.topLeft());
    printf("gadget\t%s\t%s\t%d\t%d\t%d\t%d\n", window->windowTitle().toUtf8().constData(),
           name.toUtf8().constData(), origin.x(), origin.y(), rect.width(), rect.height());
}

void print_layout()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window->windowTitle().isEmpty())
            continue;
        printf("window\t%s\t%d\t%d\n", window->windowTitle().toUtf8().constData(), window->width(),
               window->height());
        for (QWidget* child : window->findChildren<QWidget*>()) {
            const QString name = child->objectName();
            if ((!name.startsWith(QLatin1String("OB_")) && name != QLatin1String("STATUS_LINE")) || !child->isVisible())
                continue;
            if (auto* slider = qobject_cast<Slider*>(child)) {
                // Where the knob runs: a click there gives the slider the keyboard.
                print_rect(window, name, slider->knob(), slider->knob()->rect());
            } else if (auto* list = qobject_cast<QListWidget*>(child)) {
                print_rect(window, name, list, list->rect());
                for (int row = 0; row < list->count(); ++row)
                    print_rect(window, name + QLatin1Char('/') + list->item(row)->text(), list->viewport(),
                               list->visualItemRect(list->item(row)));
            } else {
                print_rect(window, name, child, child->rect());
            }
        }
    }
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "close") == 0)
        return send_close_request(strtoul(argv[2], nullptr, 0)) ? 0 : 1;
    if (argc == 2 && strcmp(argv[1], "ask") == 0) {
        QApplication app(argc, argv);
        const SaveChangesAnswer answer = save_changes_box();
        puts(answer == SaveChangesAnswer::Save ? "Save" : answer == SaveChangesAnswer::Discard ? "Discard" : "Cancel");
        return 0;
    }
    const bool box = (argc == 3 || argc == 4) && strcmp(argv[1], "box") == 0;
    if (!box && (argc != 2 || strcmp(argv[1], "layout") != 0)) {
        fprintf(stderr, "usage: e2e_x11 box TEXT [DETAIL] | layout | ask | close WINDOW\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (box) {
        install_message_box();
        return argc == 4 ? Error(argv[2], argv[3]) : Error(argv[2]);
    }
    // The texture window where the scenarios' configuration puts it, as the panel's windows
    // are placed round it.
    window_x = window_y = 10;
    WWIDTH = WHEIGHT = 256;
    if (alloc_backing_bitmap(WWIDTH, WHEIGHT))
        Init_Window();
    // Every window that may open: the Scale and Camera windows by their flags, the About and
    // Preferences windows by hand.
    scale_window = 1;
    camera_window = 1;
    if (InitMUIGUI() != 0 || !App)
        return 1;
    SetAttrs(About, MUIA_Window_Open, 1);
    SetAttrs(Prefs, MUIA_Window_Open, 1);
    // Once the windows are shown at their own sizes, report and leave; the panel is not
    // taken down, as nothing of it outlives this process.
    QTimer::singleShot(300, &app, [] {
        print_layout();
        _exit(0);
    });
    return app.exec();
}
