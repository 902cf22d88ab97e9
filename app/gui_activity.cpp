// Input to the program's Qt windows asks the 3D view for frames: a click or a key there may
// change what the view shows, while a quiet program draws next to nothing.
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

#include "app.h"
#include "view/view.h"

namespace {

bool is_input(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Close:
        return true;
    case QEvent::MouseMove:
        // A pointer passing over a window changes nothing; a drag may.
        return static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton;
    default:
        return false;
    }
}

class InputWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (is_input(event))
            request_frames();
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void watch_gui_input()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(new InputWatch(application));
}
