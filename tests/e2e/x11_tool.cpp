// The end-to-end scenarios' X helper, run on the scenario's own X server:
//
//   e2e_x11 box TEXT    shows TEXT in the program's own message box, until it is confirmed: the
//                       picture a scenario compares the program's boxes with
//   e2e_x11 layout      builds the control panel as the program does and prints, for every
//                       gadget of every panel window, its rectangle in window coordinates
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
#include <cstring>
#include <unistd.h>

#include "base/error.h"
#include "panel/panel.h"
#include "panel/slider.h"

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
            if (!name.startsWith(QLatin1String("OB_")) || !child->isVisible())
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
    const bool box = argc == 3 && strcmp(argv[1], "box") == 0;
    if (!box && (argc != 2 || strcmp(argv[1], "layout") != 0)) {
        fprintf(stderr, "usage: e2e_x11 box TEXT | layout\n");
        return 2;
    }
    QApplication app(argc, argv);
    if (box) {
        install_message_box();
        return Error(argv[2]);
    }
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
