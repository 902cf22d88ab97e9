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
        current->show_text(QString::fromUtf8(text), QString::fromStdString(last_status_cut()));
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

void StatusLine::show_text(const QString& text, const QString& cut)
{
    text_ = text;
    cut_ = text.contains(cut) ? cut : QString();
    log_status(text);
    setToolTip(text);
    fit();
}

void StatusLine::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

QString StatusLine::shortened(int room) const
{
    const QFontMetrics metrics = fontMetrics();
    if (room <= 0 || metrics.horizontalAdvance(text_) <= room)
        return text_;
    if (cut_.isEmpty())
        return metrics.elidedText(text_, Qt::ElideMiddle, room);
    const qsizetype at = text_.indexOf(cut_);
    const QString before = text_.left(at), after = text_.mid(at + cut_.size());
    const int left = room - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
    // The path keeps a few characters beside the ellipsis at least.
    const int least = metrics.averageCharWidth() * 10;
    if (left >= least)
        return before + metrics.elidedText(cut_, Qt::ElideMiddle, left) + after;
    // Even the rest does not fit: the path at its shortest, and the rest cut at its end, so
    // that what comes first after the path (a load's counts) still shows.
    return metrics.elidedText(before + metrics.elidedText(cut_, Qt::ElideMiddle, least) + after, Qt::ElideRight, room);
}

void StatusLine::fit()
{
    const QString shown = shortened(contentsRect().width() - 2 * margin() - 4);
    setText(shown.isEmpty() ? QStringLiteral(" ") : shown);
}

void add_status_line(QBoxLayout* layout)
{
    auto* line = new StatusLine;
    layout->addWidget(line);
    if (!last_status().empty())
        line->show_text(QString::fromStdString(last_status()));
}
