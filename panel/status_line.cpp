#include "status_line.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QResizeEvent>

#include <cstdio>

#include "base/error.h"

namespace {

StatusLine* current = nullptr;

// With POLYSKIN_STATUS_LOG naming a file, every text the line takes is added to that file as a
// line of its own, so that a test driving the program from outside can read what it says.
void log_status(const QString& text)
{
    static const QByteArray log = qgetenv("POLYSKIN_STATUS_LOG");
    if (log.isEmpty())
        return;
    if (FILE* f = fopen(log.constData(), "a")) {
        fprintf(f, "%s\n", text.toUtf8().constData());
        fclose(f);
    }
}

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
    log_status(text);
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
