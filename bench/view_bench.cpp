// The 3D view's speed under the display it runs on (Xvfb with Mesa's llvmpipe): frames per
// second of polyskin's frame against a bare vertex-buffer program drawing the same mesh, for
// 10,000, 100,000 and 1,000,000 triangles in each texture mode, every run in a fresh process
// (bench/view_frame, bench/view_peer); the geometry stage alone; and the time from starting
// polyskin on the sample object to its first drawn frame. Run under xvfb-run:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/view_bench
// LP_NUM_THREADS (llvmpipe's rasteriser threads) is 4 unless set; VIEW_BENCH_SECONDS (1.5) is
// how long each run counts frames after half a second of warm-up. The programs of one size and
// mode run in turn, round after round, VIEW_BENCH_ROUNDS (5) rounds, so that a change in the
// machine's load touches them alike: each figure is the median of its rounds, and each ratio
// the median of the rounds' own ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "bench/paired.h"
#include "tests/x11_program.h"
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

const fs::path kPolyskin = POLYSKIN_PATH;
const fs::path kFrame = VIEW_FRAME_PATH;
const fs::path kPeer = VIEW_PEER_PATH;

// What one child process measured.
struct Result {
    double fps = 0, thread_ms = 0;
    unsigned triangles = 0;
    bool ok = false;
};

Result run_child(const fs::path& program, int quads, int mode, const std::string& what)
{
    Result r;
    const std::string command =
        program.string() + " " + std::to_string(quads) + " " + std::to_string(mode) + " " + what + " 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return r;
    char line[512];
    while (fgets(line, sizeof line, p))
        if (sscanf(line, "fps %lf thread_ms %lf frames %*d seconds %*f triangles %u", &r.fps, &r.thread_ms,
                   &r.triangles) == 3)
            r.ok = r.fps > 0;
    pclose(p);
    return r;
}

// The cases, by who draws: polyskin's frame (from buffers, or in immediate mode as before), the
// bare peer (the same buffer layout as polyskin, or one plain array of every corner's point,
// normal and coordinates, or immediate mode), and the geometry stage alone.
struct Who {
    const char* name;
    const fs::path* program;
    const char* what;
};
const Who kPolyskinBuffers = {"BM_PolyskinFrame/buffers", &kFrame, "buffers"};
const Who kPolyskinImmediate = {"BM_PolyskinFrame/immediate", &kFrame, "immediate"};
const Who kPeerSame = {"BM_PeerFrame/same_layout", &kPeer, "light"};
const Who kPeerArrays = {"BM_PeerFrame/plain_arrays", &kPeer, "arrays"};
const Who kPeerImmediate = {"BM_PeerFrame/immediate", &kPeer, "immediate"};
const Who kDrawOnlyBuffers = {"BM_ObjDrawOnly/buffers", &kFrame, "draw-only-buffers"};
const Who kDrawOnlyImmediate = {"BM_ObjDrawOnly/immediate", &kFrame, "draw-only-immediate"};

// Medians of the rounds, by who, size and mode; and the medians of the rounds' ratios of one to
// another, by both and size and mode.
std::map<std::tuple<std::string, int, int>, Result> results;
std::map<std::tuple<std::string, std::string, int, int>, double> ratios;

int rounds()
{
    return std::max(1, atoi(getenv("VIEW_BENCH_ROUNDS")));
}

// Runs the programs in turn, round after round, for one size and mode.
void run_cases(benchmark::State& state, const std::vector<const Who*>& whos, int quads, int mode)
{
    for (auto _ : state) {
        std::vector<std::vector<Result>> runs(whos.size());
        std::vector<std::function<double()>> jobs;
        for (size_t w = 0; w < whos.size(); ++w)
            jobs.push_back([&, w] {
                const Result one = run_child(*whos[w]->program, quads, mode, whos[w]->what);
                if (!one.ok)
                    return -1.0;
                runs[w].push_back(one);
                return one.fps;
            });
        const Paired fps = alternate(rounds(), jobs);
        if (fps.values.back().size() < static_cast<size_t>(rounds())) {
            state.SkipWithError("a case did not run (no display?)");
            return;
        }
        for (size_t w = 0; w < whos.size(); ++w) {
            std::vector<double> thread_ms;
            for (const Result& r : runs[w])
                thread_ms.push_back(r.thread_ms);
            Result median;
            median.ok = true;
            median.fps = fps.median(w);
            median.thread_ms = Paired::median_of(thread_ms);
            median.triangles = runs[w].front().triangles;
            results[{whos[w]->name, quads, mode}] = median;
            for (size_t o = 0; o < whos.size(); ++o)
                if (o != w)
                    ratios[{whos[w]->name, whos[o]->name, quads, mode}] = fps.median_ratio(w, o);
            state.counters[std::string(whos[w]->name).substr(3) + "_fps"] = median.fps;
        }
        state.SetIterationTime(1.0 / fps.median(0));
        state.counters["triangles"] = runs[0].front().triangles;
    }
}

// From starting polyskin on the sample object to the first frame with the object in it.
void BM_StartToFirstFrame(benchmark::State& state)
{
    using namespace x11_program;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir("view_bench");
        const fs::path exe = dir.path / "polyskin";
        fs::copy_file(kPolyskin, exe);
        for (const char* file : {"data.dat", "data2.dat", "sample.lwo"})
            fs::copy_file(kPolyskin.parent_path() / file, dir.path / file);
        std::ofstream(dir.path / "default.cfg") << "10 10 264 281\n636 540\n0\n0\n/tmp\n/tmp\n";
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        Program p(exe, dir.path, {"FILE", "sample.lwo"});
        Display* display = XOpenDisplay(nullptr);
        bool drawn = false;
        while (!drawn && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
            const std::vector<Window> found = find_windows("Polyskin MOS 0.85 Oct 18 2003 ");
            if (!found.empty() && display) {
                XImage* image = XGetImage(display, found.front(), 320, 120, 1, 240, AllPlanes, ZPixmap);
                if (image) {
                    for (int y = 0; y < 240 && !drawn; ++y)
                        drawn = (XGetPixel(image, 0, y) & 0xffffff) != 0;
                    XDestroyImage(image);
                }
            }
            if (!drawn)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (display)
            XCloseDisplay(display);
        state.PauseTiming();
        if (!drawn)
            state.SkipWithError("no frame within 20 s");
        p.keys("Escape");
        p.exit_status();
        state.ResumeTiming();
    }
}

// 71, 224 and 707 quads a side: 10,082, 100,352 and 999,698 triangles.
const int kSizes[] = {71, 224, 707};

void register_cases()
{
    benchmark::RegisterBenchmark("BM_StartToFirstFrame", BM_StartToFirstFrame)
        ->Iterations(5)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Polyskin and its peers in turn for each size and mode.
    for (int quads : kSizes)
        for (int mode : {0, 1, 2})
            benchmark::RegisterBenchmark(
                ("BM_Frames/" + std::to_string(quads) + "/" + std::to_string(mode)).c_str(),
                [quads, mode](benchmark::State& s) {
                    run_cases(s, {&kPolyskinBuffers, &kPeerSame, &kPeerArrays, &kPolyskinImmediate, &kPeerImmediate},
                              quads, mode);
                })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
    for (int quads : kSizes)
        benchmark::RegisterBenchmark(("BM_ObjDrawOnly/" + std::to_string(quads) + "/2").c_str(),
                                     [quads](benchmark::State& s) {
                                         run_cases(s, {&kDrawOnlyBuffers, &kDrawOnlyImmediate}, quads, 2);
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
}

const Result* find(const Who& who, int quads, int mode)
{
    auto it = results.find({who.name, quads, mode});
    return it == results.end() ? nullptr : &it->second;
}

// The median of the rounds' ratios of a's frames per second to b's.
double ratio(const Who& a, const Who& b, int quads, int mode)
{
    auto it = ratios.find({a.name, b.name, quads, mode});
    return it == ratios.end() ? 0 : it->second;
}

void print_summary()
{
    const double goal_ratio = 0.95, before_fps = 4.7, goal_speedup = 1.6;
    printf("\nFrames per second, each run in a fresh process, the programs of a size and mode in turn;\n"
           "medians of %s rounds, ratios the medians of the rounds' ratios; LP_NUM_THREADS=%s\n",
           getenv("VIEW_BENCH_ROUNDS"), getenv("LP_NUM_THREADS"));
    printf("polyskin = its display callback (GUI poll, frame from vertex buffers, markers, swap);\n"
           "peer = a bare GL program, same mesh, state and texture, one draw call (same layout as polyskin,\n"
           "or one plain array of point, normal and coordinates per corner); before = polyskin's frame in\n"
           "immediate mode. Goal: polyskin >= %.2f of the peer at every size.\n\n",
           goal_ratio);
    printf("%10s %4s | %9s %9s %6s %9s %6s | %9s %7s | %6s\n", "triangles", "mode", "polyskin", "peer same", "ratio",
           "peer flat", "ratio", "before", "speedup", "goal");
    for (int quads : kSizes)
        for (int mode : {0, 1, 2}) {
            const Result *p = find(kPolyskinBuffers, quads, mode), *s = find(kPeerSame, quads, mode),
                         *a = find(kPeerArrays, quads, mode), *b = find(kPolyskinImmediate, quads, mode);
            if (!p || !s || !a || !b)
                continue;
            const double ratio_same = ratio(kPolyskinBuffers, kPeerSame, quads, mode);
            const double ratio_flat = ratio(kPolyskinBuffers, kPeerArrays, quads, mode);
            printf("%10u %4d | %9.2f %9.2f %6.3f %9.2f %6.3f | %9.2f %6.2fx | %s\n", p->triangles, mode, p->fps,
                   s->fps, ratio_same, a->fps, ratio_flat, b->fps, ratio(kPolyskinBuffers, kPolyskinImmediate, quads, mode),
                   ratio_same >= goal_ratio && ratio_flat >= goal_ratio ? "met" : "missed");
        }
    printf("\nAt 1,000,000 triangles the goal is %.2f fps or more (%.1f x the %.1f fps measured before):\n",
           goal_speedup * before_fps, goal_speedup, before_fps);
    for (int mode : {0, 1, 2})
        if (const Result* p = find(kPolyskinBuffers, 707, mode)) {
            const double speedup = ratio(kPolyskinBuffers, kPolyskinImmediate, 707, mode);
            printf("  mode %d: %.2f fps, %s; %.2fx this run's immediate frame (%s 1.6x)\n", mode, p->fps,
                   p->fps >= goal_speedup * before_fps ? "met" : "missed", speedup,
                   speedup >= goal_speedup ? "met" : "missed");
        }
    printf("\nMain thread's CPU time per frame at 1,000,000 triangles (ms; the drawing thread: the GL\n"
           "library's geometry stage, triangle setup and binning, the copy to the window):\n");
    for (int mode : {0, 1, 2}) {
        const Result *p = find(kPolyskinBuffers, 707, mode), *s = find(kPeerSame, 707, mode),
                     *b = find(kPolyskinImmediate, 707, mode);
        if (p && s && b)
            printf("  mode %d: polyskin %.1f, peer %.1f, before %.1f\n", mode, p->thread_ms, s->thread_ms,
                   b->thread_ms);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("LP_NUM_THREADS", "4", 0);
    setenv("VIEW_BENCH_SECONDS", "1.5", 0);
    setenv("VIEW_BENCH_ROUNDS", "5", 0);
    register_cases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    print_summary();
    return 0;
}
