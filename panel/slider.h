// A numeric slider that shows its value beside the knob, as the panel's sliders do.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QSlider;

// The value may sit below the minimum (the corner slider is created at 0 with the range
// 1..3) until the user moves the knob or the program sets it; the knob then shows the
// nearest value of the range.
class Slider : public QWidget {
    Q_OBJECT
public:
    // format is a printf format of one long ("%ld" or "%ld%%").
    Slider(int minimum, int maximum, int value, const char* format, QWidget* parent = nullptr);

    int value() const { return value_; }
    int minimum() const;
    int maximum() const;
    // Sets the value, brought into the range; emits valueChanged when it changed.
    void setValue(int value);
    // Sets the maximum; a value above it is brought down to it (and valueChanged emitted).
    void setMaximum(int maximum);
    void setMinimum(int minimum);

    QSlider* knob() const { return knob_; }
    QString valueText() const;

signals:
    void valueChanged(int value);
    // The user let the knob go: a mouse button was released on the slider, or a key that
    // moves it.
    void released();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_value();
    void reserve_label_width();
    void knob_moved(int position);

    QSlider* knob_;
    QLabel* label_;
    QString format_;
    int value_;
    bool syncing_ = false;
};
