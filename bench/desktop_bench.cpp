// The program's cost on a desktop, under the display it runs on (Xvfb with Mesa in the checks):
// the CPU the running polyskin uses over 10 s while nothing moves, on its sample cube and on
// an object of a million triangles (goal: under 5 % of one core), and the frames per second of
// the 3D view's main loop with the automatic spin on (paced at about 60). Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <GL/freeglut.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "base/error.h"
#include "editing/editing.h"
#include "images/images.h"
#include "resources/start_pictures.h"
#include "view/view.h"
// Xlib's macros (None, Status) last, after every header that might use those words.
#include "tests/x11_program.h"

namespace {

constexpr double kIdleGoalPercent = 5.0;

// User and system time of a process so far, in seconds.
double cpu_seconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the command's name in parentheses; utime and stime are the 14th and
    // 15th of the whole line.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void quiet(const char*) {}

// polyskin, all its windows up, then 10 s in which nothing moves: on its sample object (range
// 0), or on a sheet of 2 * range * range triangles saved as LWO2.
void BM_IdleCpu(benchmark::State& state)
{
    using namespace x11_program;
    const fs::path build_program = POLYSKIN_PATH;
    const int quads = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TempDir dir("desktop_bench");
        const fs::path exe = dir.path / "polyskin";
        fs::copy_file(build_program, exe);
        for (const char* file : {"data.dat", "data2.dat", "sample.lwo"})
            fs::copy_file(build_program.parent_path() / file, dir.path / file);
        std::string object = "sample.lwo";
        if (quads > 0) {
            object = "sheet.lwo";
            MeshObject sheet;
            make_sheet_object(sheet, quads);
            set_error_sink(quiet);
            SaveLW6Object((dir.path / object).c_str(), sheet);
            set_error_sink(nullptr);
            state.counters["triangles"] = sheet.triangle_count;
            CloseObj(sheet);
        }
        std::ofstream(dir.path / "default.cfg") << "10 10 264 281\n636 540\n1\n1\n/tmp\n/tmp\n";
        Program p(exe, dir.path, {"FILE", object});
        if (p.window("Polyskin MOS 0.85 Oct 18 2003 ").empty()) {
            state.SkipWithError("polyskin did not start");
            return;
        }
        // Start-up, the load and the first frames settle.
        std::this_thread::sleep_for(std::chrono::seconds(quads > 0 ? 8 : 3));
        const double before = cpu_seconds(p.pid());
        const auto began = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double used = cpu_seconds(p.pid()) - before;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.SetIterationTime(elapsed);
        state.counters["cpu_percent_of_one_core"] = 100.0 * used / elapsed;
        state.counters["goal_percent"] = kIdleGoalPercent;
        p.keys("Escape");
        p.exit_status();
    }
}
// The sample cube, and 707 quads a side: 999,698 triangles.
BENCHMARK(BM_IdleCpu)->Arg(0)->Arg(707)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int frames = 0;

void counting_draw()
{
    _draw();
    ++frames;
}

// The 3D view's own main loop with its ticks, the sample-like sheet spinning, for 5 s.
void BM_SpinFramesPerSecond(benchmark::State& state)
{
    for (auto _ : state) {
        if (InitTinyGL() != 0) {
            state.SkipWithError("no display");
            return;
        }
        static int argc = 1;
        static char name[] = "desktop_bench";
        static char* argv[] = {name, nullptr};
        if (open_view_window(argc, argv) == 0) {
            state.SkipWithError("no window");
            return;
        }
        const RgbImage checker = make_checker_picture(), labels = make_label_picture();
        upload_texture(0, checker.rgb.data(), checker.width, checker.height, 3);
        upload_texture(1, labels.rgb.data(), labels.width, labels.height, 3);
        upload_texture(2, checker.rgb.data(), checker.width, checker.height, 3);
        set_view_gl_state();
        CloseObj(ob);
        make_sheet_object(ob, static_cast<int>(state.range(0)));
        ROTATE = 1;
        frames = 0;
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const auto began = std::chrono::steady_clock::now();
        reshape_keeps_aspect = true;
        glutDisplayFunc(counting_draw);
        glutReshapeFunc(reshape);
        glutTimerFunc(5000, [](int) { QuitTinyGL(); }, 0);
        start_frame_ticks();
        glutMainLoop();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        getrusage(RUSAGE_SELF, &after);
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        const double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) -
                           seconds(before.ru_stime);
        state.SetIterationTime(elapsed);
        state.counters["fps"] = frames / elapsed;
        state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / elapsed;
        state.counters["triangles"] = ob.triangle_count;
        ROTATE = 0;
        CloseObj(ob);
    }
}
// 8 and 71 quads a side: 128 and 10,082 triangles.
BENCHMARK(BM_SpinFramesPerSecond)->Arg(8)->Arg(71)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
