// The main panel's status line: what a load brought, which file a save wrote.
#pragma once

#include <QLabel>
#include <QString>

class QBoxLayout;

// One line of text under the main panel's columns. A text too long for the line is shown
// shortened in the middle; the whole of it is the line's tool tip.
class StatusLine : public QLabel {
public:
    StatusLine();
    ~StatusLine() override;
    void show_text(const QString& text);
    const QString& full_text() const { return text_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();
    QString text_;
};

// Puts a status line at the bottom of layout and makes it the sink of Status; it shows the
// last status given before it existed.
void add_status_line(QBoxLayout* layout);
