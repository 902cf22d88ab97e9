// Running the texture window as the program's frames do, for the tests on a real X server.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>

#include "texwin/texture_window.h"

// Runs frames (Qt events, then the window's poll) until done() or timeout_ms have passed.
inline bool run_frames_until(const std::function<bool()>& done, int timeout_ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeout_ms) {
        QCoreApplication::processEvents();
        ReakcjaWin();
        if (done())
            return true;
        QTest::qWait(10);
    }
    return false;
}
