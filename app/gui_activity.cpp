// Input to the program's Qt windows asks the 3D view for frames: a click or a key there may
// change what the view shows, while a quiet program draws next to nothing. While a modal
// window (a requester, a message box) holds the program, the 3D view is still drawn again
// where the window manager or the X server uncovers it.
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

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

// How often the 3D window's events are looked at while a modal window is open.
constexpr int kModalPassMilliseconds = 30;

class InputWatch : public QObject {
public:
    explicit InputWatch(QObject* parent) : QObject(parent), modal_passes_(this)
    {
        modal_passes_.setInterval(kModalPassMilliseconds);
        connect(&modal_passes_, &QTimer::timeout, this, [this] {
            // The modal loop's timer runs only there: once the last modal window is gone, the
            // main loop takes the 3D window's events again.
            if (!QApplication::activeModalWidget())
                modal_passes_.stop();
            else
                serve_view_while_modal();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (is_input(event))
            request_frames();
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            const QWidget* widget = static_cast<const QWidget*>(watched);
            if (widget->isWindow() && widget->isModal() && !modal_passes_.isActive())
                modal_passes_.start();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTimer modal_passes_;
};

}  // namespace

void watch_gui_input()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(new InputWatch(application));
}
