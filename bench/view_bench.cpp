// The 3D view's speed under the display it runs on (Xvfb with Mesa in the checks): frames
// per second for large objects in each texture mode, and the time from starting polyskin
// on the sample object to its first drawn frame. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <GL/freeglut.h>

#include <chrono>
#include <cstdio>

#include "editing/editing.h"
#include "images/images.h"
#include "resources/start_pictures.h"
#include "view/view.h"
// Xlib's macros (None, Status) last, after every header that might use those words.
#include "tests/x11_program.h"
#include <X11/Xutil.h>

namespace {

bool gl_ready = false;

void upload(int slot, const RgbImage& image)
{
    upload_texture(slot, image.rgb.data(), image.width, image.height, 3);
}

bool open_view()
{
    if (gl_ready)
        return true;
    if (InitTinyGL() != 0)
        return false;
    static int argc = 1;
    static char name[] = "view_bench";
    static char* argv[] = {name, nullptr};
    if (open_view_window(argc, argv) == 0)
        return false;
    upload(0, make_checker_picture());
    upload(1, make_label_picture());
    upload(2, make_checker_picture());
    set_view_gl_state();
    reshape(640, 480);
    gl_ready = true;
    return true;
}

// From starting polyskin on the sample object to the first frame with the object in it.
// Registered first: the frame benchmarks open a window of the same title.
void BM_StartToFirstFrame(benchmark::State& state)
{
    using namespace x11_program;
    const fs::path build_view = POLYSKIN_PATH;
    for (auto _ : state) {
        state.PauseTiming();
        TempDir dir("view_bench");
        const fs::path exe = dir.path / "polyskin";
        fs::copy_file(build_view, exe);
        for (const char* file : {"data.dat", "data2.dat", "sample.lwo"})
            fs::copy_file(build_view.parent_path() / file, dir.path / file);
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
BENCHMARK(BM_StartToFirstFrame)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// One frame as the main loop draws it, finished by the display before the clock reads again.
void BM_Frame(benchmark::State& state)
{
    if (!open_view()) {
        state.SkipWithError("no display");
        return;
    }
    const int quads = static_cast<int>(state.range(0));
    TEKSTUR = static_cast<int32_t>(state.range(1));
    CloseObj(ob);
    make_sheet_object(ob, quads);
    reset_view_state();
    TEKSTUR = static_cast<int32_t>(state.range(1));
    for (auto _ : state) {
        draw_frame();
        glutSwapBuffers();
        glFinish();
    }
    state.counters["triangles"] = ob.triangle_count;
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    CloseObj(ob);
}
// 71 and 224 quads a side: 10,082 and 100,352 triangles; modes 0, 1 and 2.
BENCHMARK(BM_Frame)->ArgsProduct({{71, 224}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the triangles in immediate mode, without clearing or swapping: the share of a frame
// that goes into sending the object.
void BM_ObjDrawOnly(benchmark::State& state)
{
    if (!open_view()) {
        state.SkipWithError("no display");
        return;
    }
    CloseObj(ob);
    make_sheet_object(ob, static_cast<int>(state.range(0)));
    glMatrixMode(GL_MODELVIEW);
    for (auto _ : state) {
        glLoadIdentity();
        glTranslatef(0, 0, -40);  // far away: a few pixels, so rasterising costs nearly nothing
        Obj_Draw(ob);
        glFinish();
    }
    state.counters["triangles"] = ob.triangle_count;
    CloseObj(ob);
}
BENCHMARK(BM_ObjDrawOnly)->Arg(224)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
