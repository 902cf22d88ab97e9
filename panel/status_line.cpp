#include "status_line.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QResizeEvent>

#include "base/error.h"

namespace {

StatusLine* current = nullptr;

void show_status(const char* text)
{
    if (current)
        current->show_text(QString::fromUtf8(text));
}

}  // namespace

StatusLine::StatusLine()
{
    setObjectName(QStringLiteral("STATUS_LINE"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setTextFormat(Qt::PlainText);
    // The line takes the panel's width; a long text does not widen the panel.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setMinimumWidth(0);
    setText(QStringLiteral(" "));
    current = this;
    set_status_sink(show_status);
}

StatusLine::~StatusLine()
{
    if (current == this) {
        current = nullptr;
        set_status_sink(nullptr);
    }
}

void StatusLine::show_text(const QString& text)
{
    text_ = text;
    setToolTip(text);
    fit();
}

void StatusLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void StatusLine::fit()
{
    const int room = contentsRect().width() - 2 * margin() - 4;
    const QString shown = room > 0 ? fontMetrics().elidedText(text_, Qt::ElideMiddle, room) : text_;
    setText(shown.isEmpty() ? QStringLiteral(" ") : shown);
}

void add_status_line(QBoxLayout* layout)
{
    auto* line = new StatusLine;
    layout->addWidget(line);
    if (!last_status().empty())
        line->show_text(QString::fromStdString(last_status()));
}
