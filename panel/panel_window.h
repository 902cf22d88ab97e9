// A top-level window of the control panel: closing it is only a request that its
// notification answers, as the panel's windows behave.
#pragma once

#include <QWidget>

class PanelWindow : public QWidget {
    Q_OBJECT
public:
    PanelWindow(const char* identifier, const char* title);

signals:
    // The user asked to close the window (close gadget, window manager); the window stays
    // open until an action closes it.
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
};
