// The building blocks of the panel's windows: labels, buttons, sliders, string gadgets and
// the framed groups and rows that hold them.
#include "widgets.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "panel/slider.h"

QWidget* window_of(Object* handle)
{
    return static_cast<QWidget*>(handle);
}

// A button label with "_" before its key, in Qt's "&" form.
QString button_text(const char* label)
{
    QString text;
    for (const char* p = label; *p; ++p) {
        if (*p == '_')
            text += QLatin1Char('&');
        else if (*p == '&')
            text += QLatin1String("&&");
        else
            text += QLatin1Char(*p);
    }
    return text;
}

QLabel* label(const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setTextFormat(Qt::PlainText);
    return l;
}

QPushButton* button(Object*& handle, const char* name, const char* text, const char* help)
{
    auto* b = new QPushButton(button_text(text));
    b->setObjectName(QString::fromLatin1(name));
    if (help)
        b->setToolTip(QString::fromUtf8(help));
    handle = b;
    return b;
}

Slider* slider(Object*& handle, const char* name, int minimum, int maximum, int value,
               const char* format)
{
    auto* s = new Slider(minimum, maximum, value, format);
    s->setObjectName(QString::fromLatin1(name));
    s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    handle = s;
    return s;
}

QToolButton* image_button(Object*& handle, const char* name, Qt::ArrowType arrow)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(arrow);
    handle = b;
    return b;
}

QToolButton* pop_button(Object*& handle, const char* name)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(b->style()->standardIcon(QStyle::SP_DirOpenIcon));
    b->setText(QStringLiteral("..."));
    handle = b;
    return b;
}

QLineEdit* string_gadget(Object*& handle, const char* name, const char* contents, int max_bytes)
{
    auto* e = new QLineEdit(QString::fromUtf8(contents));
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(max_bytes);
    handle = e;
    return e;
}

QLabel* float_text(Object*& handle, const char* name, const char* text)
{
    QLabel* l = label(text);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    handle = l;
    return l;
}

// A framed group: one column under a title.
QVBoxLayout* framed(QBoxLayout* parent, const char* title)
{
    auto* group = new QGroupBox(QString::fromUtf8(title));
    auto* column = new QVBoxLayout(group);
    column->setSpacing(2);
    column->setContentsMargins(6, 4, 6, 4);
    parent->addWidget(group);
    return column;
}

QHBoxLayout* row(QBoxLayout* parent)
{
    auto* r = new QHBoxLayout;
    parent->addLayout(r);
    return r;
}

void labelled(QBoxLayout* parent, const char* text, QWidget* gadget)
{
    QHBoxLayout* r = row(parent);
    r->addWidget(label(text));
    r->addWidget(gadget, 1);
}
