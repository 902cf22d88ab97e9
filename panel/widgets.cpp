// The building blocks of the panel's windows: labels, buttons, sliders, string gadgets and
// the framed groups and rows that hold them.
#include "widgets.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <algorithm>

#include "panel/slider.h"

// Makes the panel's Qt widgets and settles which letter keys its buttons answer to. A gadget comes
// back without a parent, its pointer also stored in the handle where one is taken; the caller puts
// it into a layout, which gives it its owner. Groups and rows attach themselves to the layout they
// are given. A key starts as "_" in a label, becomes "&" in button_text, and clashes are settled
// over a whole window once its buttons exist.
QWidget* window_of(Object* handle)
{
    return static_cast<QWidget*>(handle);
}

// A button label with "_" before its key, in Qt's "&" form.
QString button_text(const char* label)
{
    QString text;
    for (const char* p = label; *p; ++p) {
        // A plain "&" is doubled, or Qt would take the letter after it as the key: "S_ave & go"
        // gives "S&ave && go". Bytes are read one by one as Latin-1, so labels have to keep to
        // that.
        if (*p == '_')
            text += QLatin1Char('&');
        else if (*p == '&')
            text += QLatin1String("&&");
        else
            text += QLatin1Char(*p);
    }
    return text;
}

namespace {

// Where the key of a label in "&" form is, or -1 ("&&" is a plain "&").
qsizetype mnemonic_at(const QString& text)
{
    // Stops one short of the end: a last "&" has no letter after it to be a key.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return i + 1;
        // Steps over the second "&" of a pair, so that "&&&S" gives 3, the S, and not the middle
        // "&".
        ++i;
    }
    return -1;
}

QChar key_of(QChar c)
{
    return c.toLower();
}

}  // namespace

std::vector<QString> unique_mnemonics(const std::vector<QString>& labels)
{
    std::vector<QString> result = labels;
    std::vector<QChar> taken;
    std::vector<size_t> moving;
    for (size_t i = 0; i < labels.size(); ++i) {
        const qsizetype at = mnemonic_at(labels[i]);
        if (at < 0)
            continue;
        const QChar key = key_of(labels[i][at]);
        if (std::find(taken.begin(), taken.end(), key) == taken.end())
            taken.push_back(key);
        else
            moving.push_back(i);
    }
    for (size_t i : moving) {
        QString plain = result[i];
        // The "&" stands one before its key; labels without a key never get into moving, so the
        // index is valid.
        plain.remove(mnemonic_at(plain) - 1, 1);
        auto is_free = [&](qsizetype k) {
            const QChar c = plain[k];
            return c.isLetterOrNumber() && c != QLatin1Char('&') &&
                   std::find(taken.begin(), taken.end(), key_of(c)) == taken.end();
        };
        qsizetype chosen = -1;
        for (qsizetype k = 0; k < plain.size() && chosen < 0; ++k)
            if ((k == 0 || plain[k - 1] == QLatin1Char(' ')) && is_free(k))
                chosen = k;
        for (qsizetype k = 0; k < plain.size() && chosen < 0; ++k)
            if (is_free(k))
                chosen = k;
        if (chosen >= 0) {
            // Taken at once, so that the next label to move passes over this key too.
            taken.push_back(key_of(plain[chosen]));
            plain.insert(chosen, QLatin1Char('&'));
        }
        result[i] = plain;
    }
    return result;
}

void unique_button_mnemonics(QWidget* window)
{
    // Finds buttons at every depth, check boxes and tool buttons included; a label without a key
    // comes back unchanged.
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    std::vector<QString> labels;
    for (QAbstractButton* b : buttons)
        labels.push_back(b->text());
    const std::vector<QString> keyed = unique_mnemonics(labels);
    for (qsizetype i = 0; i < buttons.size(); ++i)
        if (keyed[i] != labels[i])
            buttons[i]->setText(keyed[i]);
}

QLabel* label(const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text));
    // Keeps Qt from guessing at rich text.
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
    // Shown only if the style has no icon to give.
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
    // The gadget takes the spare width.
    r->addWidget(gadget, 1);
}
