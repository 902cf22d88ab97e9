// The main panel's status line: what a load brought, which file a save wrote.
#pragma once

#include <QLabel>
#include <QString>

class QBoxLayout;

// One line of text under the main panel's columns. A text too long for the line is shown
// shortened: its cut part (the path it names) in the middle, so that the rest (a load's counts,
// the reason of a failure) stays whole, or the whole text in the middle when it has none; the
// whole of it is the line's tool tip.
class StatusLine : public QLabel {
public:
    StatusLine();
    ~StatusLine() override;
    void show_text(const QString& text, const QString& cut = QString());
    const QString& full_text() const { return text_; }
    // What the line shows now, for a line of room pixels.
    QString shortened(int room) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QString text_, cut_;
};

// Puts a status line at the bottom of layout and makes it the sink of Status; it shows the
// last status given before it existed.
void add_status_line(QBoxLayout* layout);
