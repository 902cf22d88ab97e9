// Error's sink in the running program: a modal message box with one "OK" button.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

#include "base/error.h"
#include "panel/panel.h"

static void show_box(const char* text, const char* detail)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        fputs(text, stderr);
        fputc('\n', stderr);
        if (detail && *detail)
            fprintf(stderr, "%s\n", detail);
        return;
    }
    QMessageBox box;
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowTitle(QStringLiteral("Polyskin"));
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text));
    if (detail && *detail)
        box.setDetailedText(QString::fromUtf8(detail));
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    // Escape and a close request from the window manager both mean the one answer, "OK".
    box.exec();
}

static void show_message_box(const char* text)
{
    show_box(text, nullptr);
}

void install_message_box()
{
    set_error_sink(show_message_box);
    set_error_detail_sink(show_box);
}
