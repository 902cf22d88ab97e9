// The stand-ins of the system libraries: the Qt application behind the panel, the texture
// window, the message box, the file requester and the picture decoders; and the texture
// window's backing bitmap.
#include <QApplication>
#include <QImageReader>

#include <cstdio>
#include <cstring>
#include <memory>

#include "texwin/texture_window.h"
#include "app.h"
#include "panel/panel.h"

// The one application object, from openlibs to closelibs. Qt keeps a reference to the
// argument count, so it gets copies that live as long as it does.
static std::unique_ptr<QApplication> application;
static int application_argc;
static char** application_argv;

static void say(const char* text)
{
    fputs(text, stdout);
    const size_t n = strlen(text);
    if (n == 0 || text[n - 1] != '\n')
        fputc('\n', stdout);
    fflush(stdout);
}

int openlibs(int& argc, char** argv)
{
    if (!application) {
        // Qt ends the process when its platform cannot start; InitTinyGL has already made
        // sure that the display opens.
        application_argc = argc;
        application_argv = argv;
        application = std::make_unique<QApplication>(application_argc, application_argv);
        // Qt took its own options out of argv; what follows reads only what it left.
        argc = application_argc;
    }
    if (QImageReader::supportedImageFormats().isEmpty()) {
        say("Can't open  'datatypes.library'!");
        closelibs();
        return 1;
    }
    install_message_box();
    if (!alloc_backing_bitmap(530, 530)) {
        say("Cannot allocate memory for bitmap!\n");
        closelibs();
        return 1;
    }
    return 0;
}

void closelibs()
{
    close_texture_window();
    free_backing_bitmap();
    application.reset();
}
