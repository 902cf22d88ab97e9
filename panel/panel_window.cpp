/*
 * Turns a request to close a panel window into the closeRequested signal and keeps the window
 * open.
 */
#include "panel_window.h"

#include <QCloseEvent>

PanelWindow::PanelWindow(const char* identifier, const char* title) : QWidget(nullptr, Qt::Window)
{
    setObjectName(QString::fromLatin1(identifier));
    setWindowTitle(QString::fromUtf8(title));
}

void PanelWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit closeRequested();
}
