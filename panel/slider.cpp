/*
 * Couples a horizontal knob with a text label and keeps the value itself, since that value may lie
 * outside the knob's range. Changes made by the program go out to the knob through show_value,
 * while the user's moves come back through knob_moved; the syncing_ flag keeps the first path from
 * being taken for the second. Both paths end in valueChanged, and the event filter on the knob
 * adds released when the user lets go.
 */
#include "slider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cstdio>

Slider::Slider(int minimum, int maximum, int value, const char* format, QWidget* parent)
    : QWidget(parent), knob_(new QSlider(Qt::Horizontal, this)), label_(new QLabel(this)),
      format_(QString::fromLatin1(format)), value_(value)
{
    knob_->setRange(minimum, std::max(minimum, maximum));
    knob_->setPageStep(1);
    knob_->installEventFilter(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(knob_, 1);
    layout->addWidget(label_);
    reserve_label_width();
    label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    show_value();
    // Connected last because setRange above may already move the knob: with range 1..3 and value 0
    // it goes to 1, and knob_moved would then overwrite the 0.
    connect(knob_, &QSlider::valueChanged, this, &Slider::knob_moved);
}

void Slider::reserve_label_width()
{
    // Room for the widest value of the range, so the knob does not jump as the text changes.
    const long widest_value = std::max(std::abs(knob_->minimum()), std::abs(knob_->maximum()));
    char widest[32];
    // The minus sign leaves room for a negative value: a range of 0..255 is measured as "-255".
    snprintf(widest, sizeof widest, format_.toLatin1().constData(), -widest_value);
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(QString::fromLatin1(widest)));
}

int Slider::minimum() const
{
    return knob_->minimum();
}

int Slider::maximum() const
{
    return knob_->maximum();
}

QString Slider::valueText() const
{
    char text[32];
    snprintf(text, sizeof text, format_.toLatin1().constData(), static_cast<long>(value_));
    return QString::fromLatin1(text);
}

void Slider::show_value()
{
    syncing_ = true;
    knob_->setValue(value_);
    syncing_ = false;
    label_->setText(valueText());
}

void Slider::setValue(int value)
{
    value = std::clamp(value, knob_->minimum(), knob_->maximum());
    // Compared after clamping, so with range 1..3 and a stored 0, setValue(0) becomes 1 and is
    // still emitted.
    if (value == value_)
        return;
    value_ = value;
    show_value();
    emit valueChanged(value_);
}

void Slider::setMaximum(int maximum)
{
    syncing_ = true;
    knob_->setMaximum(std::max(maximum, knob_->minimum()));
    syncing_ = false;
    reserve_label_width();
    if (value_ > knob_->maximum()) {
        value_ = knob_->maximum();
        show_value();
        emit valueChanged(value_);
    }
}

void Slider::setMinimum(int minimum)
{
    // Only the knob follows a raised minimum; value_ and the label keep a value that is now below
    // the range, and nothing is emitted.
    syncing_ = true;
    knob_->setMinimum(std::min(minimum, knob_->maximum()));
    syncing_ = false;
    reserve_label_width();
}

void Slider::knob_moved(int position)
{
    if (syncing_ || position == value_)
        return;
    value_ = position;
    label_->setText(valueText());
    emit valueChanged(value_);
}

bool Slider::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == knob_) {
        if (event->type() == QEvent::MouseButtonPress && value_ != knob_->value()) {
            // A value below the range: the knob stands at the minimum, and touching it takes
            // that value.
            knob_moved(knob_->value());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            emit released();
        } else if (event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // A held key sends repeated releases; only the last, real one counts as letting go.
            if (!key->isAutoRepeat()) {
                switch (key->key()) {
                case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
                case Qt::Key_PageUp: case Qt::Key_PageDown: case Qt::Key_Home: case Qt::Key_End:
                    emit released();
                    break;
                default:
                    break;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
