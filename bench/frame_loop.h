// Frames per second of a GLUT display callback as the main loop runs it: the idle callback
// asks for the next frame at once, as polyskin's does, and the clock runs from the first frame
// after the warm-up to the last one. Shared by the bench programs that view_bench starts.
#pragma once

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>

namespace frame_loop {

using Clock = std::chrono::steady_clock;

struct Measure {
    void (*frame)() = nullptr;
    double warmup_seconds = 0.5;
    double seconds = 2.0;
    int min_frames = 5;
    // Results.
    int frames = 0;
    double elapsed = 0;
    double thread_cpu = 0;  // CPU time of the calling thread over the measured frames
    double fps() const { return elapsed > 0 ? (frames - 1) / elapsed : 0; }
    // Milliseconds of the calling thread's CPU time per frame: what the GL library does on the
    // drawing thread (geometry, triangle setup, the copy to the window), less sensitive to other
    // programs on the machine than the frame rate.
    double thread_ms_per_frame() const { return frames > 1 ? 1000 * thread_cpu / (frames - 1) : 0; }
};

inline double thread_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

inline Measure* current = nullptr;
inline Clock::time_point loop_start, measure_start;
inline double cpu_start = 0;
inline bool measuring = false;

inline void display()
{
    Measure& m = *current;
    m.frame();
    const Clock::time_point now = Clock::now();
    if (!measuring) {
        if (std::chrono::duration<double>(now - loop_start).count() >= m.warmup_seconds) {
            measuring = true;
            measure_start = now;
            cpu_start = thread_seconds();
            m.frames = 1;
        }
        return;
    }
    ++m.frames;
    m.elapsed = std::chrono::duration<double>(now - measure_start).count();
    m.thread_cpu = thread_seconds() - cpu_start;
    if (m.elapsed >= m.seconds && m.frames >= m.min_frames)
        glutLeaveMainLoop();
}

inline void idle()
{
    glutPostRedisplay();
}

inline void ignore_reshape(int, int) {}

// Runs the main loop with m.frame as the display callback until enough frames are counted.
// The frame function draws and swaps; the reshape callback must already be set (or none).
inline void run(Measure& m)
{
    current = &m;
    measuring = false;
    m.frames = 0;
    m.elapsed = 0;
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutDisplayFunc(display);
    glutIdleFunc(idle);
    loop_start = Clock::now();
    glutMainLoop();
}

// The value of the environment variable name as a number, or fallback.
inline double env_number(const char* name, double fallback)
{
    const char* text = getenv(name);
    return text && *text ? atof(text) : fallback;
}

}  // namespace frame_loop
