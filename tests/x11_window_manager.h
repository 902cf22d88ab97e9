// What the tests on a real X server share: xdotool, frames for a while, and openbox.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "texwin/texture_window.h"

extern char** environ;

inline bool xdotool(const std::string& args)
{
    return std::system(("xdotool " + args).c_str()) == 0;
}

// Frames (Qt events, then the window's poll) for about ms milliseconds; true when a tick was
// among the window's messages in that time.
inline bool run_frames_for(int ms)
{
    bool ticked = false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents();
        ReakcjaWin();
        ticked |= clas == IDCMP_INTUITICKS;
        QTest::qWait(5);
    }
    return ticked;
}

// openbox on this display for the life of the object.
class WindowManager {
public:
    WindowManager()
    {
        char name[] = "openbox";
        char* argv[] = {name, nullptr};
        if (posix_spawnp(&pid_, "openbox", nullptr, nullptr, argv, environ) != 0)
            pid_ = -1;
        // Running once it announces itself on the root window; then a little more for it to
        // finish reading its configuration, so that the first window it sees is managed.
        for (int i = 0; i < 100 && pid_ > 0; ++i) {
            if (std::system("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0) {
                usleep(500000);
                return;
            }
            usleep(100000);
        }
    }
    ~WindowManager()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

