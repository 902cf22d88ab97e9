// The building blocks of the panel's windows, each made with its object name and, where the
// system keeps one, its handle.
#pragma once

#include <QString>
#include <Qt>

#include <vector>

#include "panel/mui.h"

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;
class Slider;

// The widget behind a window handle.
QWidget* window_of(Object* handle);
// A button label with "_" before its key, in Qt's "&" form.
QString button_text(const char* label);
// Labels in Qt's "&" form with no key twice (letters compared without case): a label keeps its
// key unless an earlier one has it; then the key moves to the first free initial of its words,
// else to its first free letter or digit, else the label loses it. Labels without a key stay.
std::vector<QString> unique_mnemonics(const std::vector<QString>& labels);
// Gives the buttons of a window keys of their own, unique_mnemonics in the buttons' order.
void unique_button_mnemonics(QWidget* window);
QLabel* label(const char* text);
QPushButton* button(Object*& handle, const char* name, const char* text, const char* help = nullptr);
Slider* slider(Object*& handle, const char* name, int minimum, int maximum, int value,
               const char* format = "%ld");
QToolButton* image_button(Object*& handle, const char* name, Qt::ArrowType arrow);
QToolButton* pop_button(Object*& handle, const char* name);
QLineEdit* string_gadget(Object*& handle, const char* name, const char* contents, int max_bytes);
QLabel* float_text(Object*& handle, const char* name, const char* text);
// A framed group: one column under a title.
QVBoxLayout* framed(QBoxLayout* parent, const char* title);
QHBoxLayout* row(QBoxLayout* parent);
// A row of a label and its gadget.
void labelled(QBoxLayout* parent, const char* text, QWidget* gadget);
