// The texture window's widget: a top-level window whose client area is drawn from a retained
// image, and whose input becomes a queue of messages that ReakcjaWin reads. The window manager
// may resize it; the drawing area follows (texture_window_resized).
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <cstddef>
#include <cstdint>
#include <deque>

class QTimer;

// One message of the window: its class, its code and where the pointer was.
struct WinMessage {
    uint32_t clas;
    uint16_t code;
    QPoint position;
    uint16_t qualifier = 0;
};

class TextureWindow : public QWidget {
    Q_OBJECT

public:
    // A window whose client area is client_width x client_height; check screen().isNull()
    // to see whether its image could be allocated.
    TextureWindow(int client_width, int client_height);

    // The retained client area: everything is drawn here, then shown with update().
    QImage& screen() { return screen_; }
    const QImage& screen() const { return screen_; }
    // Paints the window's frame, everything of the client area outside `inner`, afresh, as
    // the window system keeps its borders: drawing over them lasts until the next redraw.
    void repaint_frame(const QRect& inner);

    // Takes the oldest message; false when there is none. Taking it is the reply.
    bool take_message(WinMessage* message);
    // Queues a message as if the window had produced it. A tick or a pointer move is merged
    // into one still waiting of the same class, as the window system does.
    void post_message(uint32_t clas, uint16_t code);
    std::size_t pending_messages() const { return queue_.size(); }
    // Where the left button was let go, when that release still waits in the queue.
    bool pending_release(QPoint* at) const;
    // The pointer's last known position in client coordinates.
    QPoint pointer() const { return pointer_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();

    QImage screen_;
    std::deque<WinMessage> queue_;
    QPoint pointer_;
    uint16_t qualifier_ = 0;
    int wheel_ = 0;  // eighths of a degree turned and not yet sent as steps
    QTimer* ticks_;
};
