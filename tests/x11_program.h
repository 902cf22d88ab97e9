// Driving a real program under the test's X server: start it with its output in files, find
// its window by title, photograph it, send it keys and a window manager's close request.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_dir.h"
#include "wm_close_request.h"

namespace x11_program {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using ::read_file;

// Standard output of a shell command; its errors are dropped (xdotool chatters under Xvfb).
inline std::string shell(const std::string& command)
{
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p)
        return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

// The shown windows whose title is exactly name (xdotool's search ignores case and would
// also find a toolkit's hidden windows).
inline std::vector<Window> find_windows(const std::string& name)
{
    std::vector<Window> found;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return found;
    std::vector<Window> pending{DefaultRootWindow(display)};
    while (!pending.empty()) {
        const Window w = pending.back();
        pending.pop_back();
        char* title = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, w, &title) && title) {
            if (name == title && XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable)
                found.push_back(w);
            XFree(title);
        }
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, w, &root, &parent, &children, &count)) {
            pending.insert(pending.end(), children, children + count);
            if (children)
                XFree(children);
        }
    }
    XCloseDisplay(display);
    return found;
}

inline bool shown(const std::string& name)
{
    return !find_windows(name).empty();
}

// A window's place on the screen and its size.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The first shown window with this title, as the X server has it; all 0 when none shows.
inline Rect window_rect(const std::string& name)
{
    Rect r;
    const std::vector<Window> found = find_windows(name);
    Display* display = found.empty() ? nullptr : XOpenDisplay(nullptr);
    if (!display)
        return r;
    XWindowAttributes attributes;
    Window child;
    if (XGetWindowAttributes(display, found.front(), &attributes) &&
        XTranslateCoordinates(display, found.front(), DefaultRootWindow(display), 0, 0, &r.x, &r.y, &child)) {
        r.width = attributes.width;
        r.height = attributes.height;
    }
    XCloseDisplay(display);
    return r;
}

struct Rgb {
    int r, g, b;
};

inline bool near(const Rgb& c, Rgb want, int tolerance)
{
    return abs(c.r - want.r) <= tolerance && abs(c.g - want.g) <= tolerance && abs(c.b - want.b) <= tolerance;
}

// A window's picture, rows top first.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(int x, int y) const
    {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    template <class Pred>
    int count(Pred pred) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += pred(at(x, y)) ? 1 : 0;
        return n;
    }
    int lit() const
    {
        return count([](Rgb c) { return c.r + c.g + c.b > 30; });
    }
    int near_count(Rgb want, int tolerance = 24) const
    {
        return count([&](Rgb c) { return near(c, want, tolerance); });
    }
    // Centre of the lit pixels, (-1, -1) when none is lit.
    void centre(double& cx, double& cy) const
    {
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb c = at(x, y);
                if (c.r + c.g + c.b > 30) {
                    sx += x;
                    sy += y;
                    ++n;
                }
            }
        cx = n ? sx / n : -1;
        cy = n ? sy / n : -1;
    }
};

// Reads a binary PPM (P6, maxval 255) as ImageMagick's import writes it.
inline bool parse_ppm(const std::string& data, Shot& shot)
{
    std::istringstream in(data);
    std::string magic;
    int maxval = 0, width = 0, height = 0;
    in >> magic >> width >> height >> maxval;
    shot = Shot();
    if (magic != "P6" || maxval != 255 || width <= 0 || height <= 0 || width > 8192 || height > 8192)
        return false;
    in.get();
    const size_t size = static_cast<size_t>(width) * height * 3;
    std::vector<unsigned char> rgb(size);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(size));
    if (static_cast<size_t>(in.gcount()) != size)
        return false;
    shot.width = width;
    shot.height = height;
    shot.rgb = std::move(rgb);
    return true;
}

using ::TempDir;

// One run of a program: exe started in cwd with args, standard output and error into files.
class Program {
public:
    Program(const fs::path& exe, const fs::path& cwd, const std::vector<std::string>& args,
            bool with_display = true)
        : out_(cwd / "stdout.txt"), err_(cwd / "stderr.txt")
    {
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(cwd.c_str()) != 0 || !freopen(out_.c_str(), "w", stdout) || !freopen(err_.c_str(), "w", stderr))
                _exit(126);
            if (!with_display)
                unsetenv("DISPLAY");
            // The layout file the program keeps its windows' places in is this run's own.
            setenv("XDG_CONFIG_HOME", (cwd / "config").c_str(), 1);
            std::vector<std::string> copies = args;
            std::string name = exe.string();
            std::vector<char*> argv{name.data()};
            for (std::string& a : copies)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(name.c_str(), argv.data());
            _exit(127);
        }
    }
    ~Program()
    {
        if (pid_ > 0 && status_ == kRunning) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The id of the shown window with this title, or "" when none shows up within half a
    // minute (a loaded two-core machine starts the programs slowly).
    std::string window(const std::string& title)
    {
        for (int i = 0; i < 600 && id_.empty(); ++i) {
            const std::vector<Window> found = find_windows(title);
            if (!found.empty())
                id_ = std::to_string(found.front());
            else
                std::this_thread::sleep_for(50ms);
        }
        return id_;
    }

    // The window's size as the X server has it (0 x 0 when it cannot be asked).
    void geometry(int& width, int& height)
    {
        std::istringstream lines(shell("xdotool getwindowgeometry --shell " + id_));
        std::string line;
        width = height = 0;
        while (std::getline(lines, line)) {
            if (line.rfind("WIDTH=", 0) == 0)
                width = atoi(line.c_str() + 6);
            if (line.rfind("HEIGHT=", 0) == 0)
                height = atoi(line.c_str() + 7);
        }
    }

    // The window's picture; with a folder in the environment variable shots_env, also saved
    // there as name.png.
    Shot shot(const std::string& name, const char* shots_env = "X11_SHOTS") { return shot_of(id_, name, shots_env); }

    // The same of another of the program's windows, found by its title.
    Shot shot_of_window(const std::string& title, const std::string& name)
    {
        const std::vector<Window> found = find_windows(title);
        return found.empty() ? Shot() : shot_of(std::to_string(found.front()), name, "X11_SHOTS");
    }

    // Takes pictures until pred holds for one, or a few seconds have passed.
    template <class Pred>
    Shot shot_when(const std::string& name, Pred pred)
    {
        Shot s;
        for (int i = 0; i < 50; ++i) {
            s = shot(name);
            if (pred(s))
                break;
            std::this_thread::sleep_for(100ms);
        }
        return s;
    }

    // Asks the window to close, as a window manager's close button does.
    void close() { send_close_request(strtoul(id_.c_str(), nullptr, 10)); }

    void keys(const std::string& keys) { shell("xdotool key --window " + id_ + " " + keys); }

    // The running program's process id.
    pid_t pid() const { return pid_; }

    // True while the program runs.
    bool running()
    {
        poll();
        return status_ == kRunning;
    }

    // The exit status (0..255, 1000 + signal), or -1 when it did not end within 20 seconds.
    int exit_status()
    {
        for (int i = 0; i < 800 && running(); ++i)
            std::this_thread::sleep_for(25ms);
        return status_ == kRunning ? -1 : status_;
    }

    std::string output() const { return read_file(out_); }
    std::string errors() const { return read_file(err_); }

private:
    Shot shot_of(const std::string& id, const std::string& name, const char* shots_env)
    {
        Shot s;
        const fs::path ppm = out_.parent_path() / "shot.ppm";
        shell("import -window " + id + " -depth 8 ppm:" + ppm.string());
        parse_ppm(read_file(ppm), s);
        const char* folder = getenv(shots_env);
        if (folder && *folder) {
            fs::create_directories(folder);
            shell("convert " + ppm.string() + " " + (fs::path(folder) / (name + ".png")).string());
        }
        return s;
    }

    void poll()
    {
        int st = 0;
        if (status_ == kRunning && waitpid(pid_, &st, WNOHANG) == pid_)
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 1000 + WTERMSIG(st);
    }

    static constexpr int kRunning = -2;
    pid_t pid_ = -1;
    int status_ = kRunning;
    fs::path out_, err_;
    std::string id_;
};

}  // namespace x11_program
