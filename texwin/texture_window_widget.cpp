// The texture window's widget: retained drawing and the message queue.
#include "texture_window_widget.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

#include "texture_window.h"

namespace {
// Grey of the window's frame area around the drawing area.
constexpr QRgb kBackground = 0xffaaaaaa;
// The drawing areas the window manager may resize the window to: the smallest that Preferences
// sets, the largest that the configuration file reads back.
constexpr int kSmallestArea = 15;
constexpr int kLargestArea = 1000;
// Messages wait here only between two frames; far more than that means nobody polls.
constexpr std::size_t kQueueLimit = 1024;
constexpr int kTickMilliseconds = 100;
}  // namespace

TextureWindow::TextureWindow(int client_width, int client_height)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      screen_(client_width, client_height, QImage::Format_RGB32),
      ticks_(new QTimer(this))
{
    setWindowTitle("Texture Window");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // The pointer is followed with no button held too: a transform follows it until a click.
    setMouseTracking(true);
    resize(client_width, client_height);
    setMinimumSize(std::min(client_width, kSmallestArea + 8), std::min(client_height, kSmallestArea + 25));
    setMaximumSize(std::max(client_width, kLargestArea + 8), std::max(client_height, kLargestArea + 25));
    if (!screen_.isNull())
        screen_.fill(kBackground);
    connect(ticks_, &QTimer::timeout, this, [this] { tick(); });
    ticks_->start(kTickMilliseconds);
}

bool TextureWindow::take_message(WinMessage* message)
{
    if (queue_.empty())
        return false;
    *message = queue_.front();
    queue_.pop_front();
    return true;
}

bool TextureWindow::pending_release(QPoint* at) const
{
    for (const WinMessage& m : queue_)
        if (m.clas == IDCMP_MOUSEBUTTONS && m.code == SELECTUP) {
            *at = m.position;
            return true;
        }
    return false;
}

void TextureWindow::post_message(uint32_t clas, uint16_t code)
{
    if ((clas == IDCMP_INTUITICKS || clas == IDCMP_MOUSEMOVE) && !queue_.empty() &&
        queue_.back().clas == clas) {
        queue_.back().position = pointer_;
        return;
    }
    if (clas == IDCMP_INTUITICKS) {
        // A tick still waiting anywhere in the queue is not repeated.
        for (const WinMessage& m : queue_)
            if (m.clas == IDCMP_INTUITICKS)
                return;
    }
    if (queue_.size() >= kQueueLimit)
        return;
    queue_.push_back({clas, code, pointer_, qualifier_});
}

void TextureWindow::repaint_frame(const QRect& inner)
{
    if (screen_.isNull())
        return;
    QPainter painter(&screen_);
    const QRect all = screen_.rect();
    const QColor frame(kBackground);
    painter.fillRect(QRect(0, 0, all.width(), inner.top()), frame);
    painter.fillRect(QRect(0, inner.bottom() + 1, all.width(), all.height() - inner.bottom() - 1), frame);
    painter.fillRect(QRect(0, inner.top(), inner.left(), inner.height()), frame);
    painter.fillRect(QRect(inner.right() + 1, inner.top(), all.width() - inner.right() - 1, inner.height()), frame);
}

void TextureWindow::tick()
{
    if (isActiveWindow())
        post_message(IDCMP_INTUITICKS, 0);
}

void TextureWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size() == screen_.size())
        return;
    // Without memory for the larger area the window shows what it had.
    QImage resized(event->size(), QImage::Format_RGB32);
    if (resized.isNull())
        return;
    resized.fill(kBackground);
    screen_ = resized;
    texture_window_resized(width(), height());
}

void TextureWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.drawImage(event->rect(), screen_, event->rect());
}

namespace {
uint16_t qualifier_of(Qt::KeyboardModifiers mods, uint16_t held)
{
    uint16_t q = held & QUALIFIER_SPACE;
    if (mods & Qt::ShiftModifier)
        q |= QUALIFIER_SHIFT;
    if (mods & Qt::ControlModifier)
        q |= QUALIFIER_CONTROL;
    return q;
}
}  // namespace

void TextureWindow::mousePressEvent(QMouseEvent* event)
{
    pointer_ = event->position().toPoint();
    qualifier_ = qualifier_of(event->modifiers(), qualifier_);
    if (event->button() == Qt::LeftButton)
        post_message(IDCMP_MOUSEBUTTONS, SELECTDOWN);
    else if (event->button() == Qt::MiddleButton)
        post_message(IDCMP_MOUSEBUTTONS, MIDDLEDOWN);
    else if (event->button() == Qt::RightButton)
        post_message(IDCMP_MOUSEBUTTONS, MENUDOWN);
}

void TextureWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is a press like any other, marked as such.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton && !queue_.empty() && queue_.back().clas == IDCMP_MOUSEBUTTONS &&
        queue_.back().code == SELECTDOWN)
        queue_.back().qualifier |= QUALIFIER_DOUBLE;
}

void TextureWindow::mouseReleaseEvent(QMouseEvent* event)
{
    pointer_ = event->position().toPoint();
    qualifier_ = qualifier_of(event->modifiers(), qualifier_);
    if (event->button() == Qt::LeftButton)
        post_message(IDCMP_MOUSEBUTTONS, SELECTUP);
    else if (event->button() == Qt::MiddleButton)
        post_message(IDCMP_MOUSEBUTTONS, MIDDLEUP);
    else if (event->button() == Qt::RightButton)
        post_message(IDCMP_MOUSEBUTTONS, MENUUP);
}

void TextureWindow::wheelEvent(QWheelEvent* event)
{
    pointer_ = event->position().toPoint();
    qualifier_ = qualifier_of(event->modifiers(), qualifier_);
    // One step for every 15 degrees the wheel turns (120 eighths of a degree).
    wheel_ += event->angleDelta().y();
    for (; wheel_ >= 120; wheel_ -= 120)
        post_message(IDCMP_RAWKEY, RAWKEY_WHEEL_UP);
    for (; wheel_ <= -120; wheel_ += 120)
        post_message(IDCMP_RAWKEY, RAWKEY_WHEEL_DOWN);
    event->accept();
}

void TextureWindow::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        qualifier_ &= ~QUALIFIER_SPACE;
    QWidget::keyReleaseEvent(event);
}

void TextureWindow::focusOutEvent(QFocusEvent* event)
{
    qualifier_ &= ~QUALIFIER_SPACE;
    QWidget::focusOutEvent(event);
}

void TextureWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The window asks for pointer moves without reporting them: no message, so that a held
    // pick goes on following the pointer (the drag) instead of ending at the first move.
    pointer_ = event->position().toPoint();
}

void TextureWindow::keyPressEvent(QKeyEvent* event)
{
    // Undo and redo come as the characters of Ctrl+Z and Ctrl+Y whatever text the keyboard
    // gives them; Ctrl+Shift+Z, which makes the same character as Ctrl+Z, is redo too.
    const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    qualifier_ = qualifier_of(mods, qualifier_);
    if (event->key() == Qt::Key_Space) {
        // Held, Space makes the left button pan; a repeat makes no more messages.
        if (event->isAutoRepeat())
            return;
        qualifier_ |= QUALIFIER_SPACE;
    }
    if (event->key() == Qt::Key_Home) {
        post_message(IDCMP_RAWKEY, RAWKEY_HOME);
        return;
    }
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_A) {
        post_message(IDCMP_RAWKEY, RAWKEY_SELECT_NONE);
        return;
    }
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_A) {
        post_message(IDCMP_VANILLAKEY, KEY_SELECT_ALL);
        return;
    }
    if (mods == Qt::ControlModifier && event->key() == Qt::Key_Z) {
        post_message(IDCMP_VANILLAKEY, KEY_UNDO);
        return;
    }
    if ((mods == Qt::ControlModifier && event->key() == Qt::Key_Y) ||
        (mods == (Qt::ControlModifier | Qt::ShiftModifier) && event->key() == Qt::Key_Z)) {
        post_message(IDCMP_VANILLAKEY, KEY_REDO);
        return;
    }
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).unicode() > 0xff) {
        QWidget::keyPressEvent(event);
        return;
    }
    post_message(IDCMP_VANILLAKEY, text.at(0).unicode());
}

void TextureWindow::closeEvent(QCloseEvent* event)
{
    // The window has no close gadget: only the program closes it.
    event->ignore();
}
