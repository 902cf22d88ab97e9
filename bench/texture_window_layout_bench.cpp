// The texture window with a million triangles at 512 x 512: a redraw after a change, which lays
// every triangle's edges over the picture again (goal: under 100 ms); a redraw with nothing
// changed, which only looks the coordinates over; and a redraw after a pick. Runs on Qt's
// offscreen platform unless told otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <cstdlib>

#include "editing/editing.h"
#include "texwin/texture_window.h"

namespace {

// ob: a tube of 1000 x 500 quads (1,000,000 triangles) laid out as a cylinder's projection lays
// it; the window open at 512 x 512 over a picture.
void setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static int argc = 1;
    static char name[] = "texture_window_layout_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);

    constexpr int columns = 1000, rows = 500;
    CloseObj(ob);
    ob.point_count = 3;
    ob.points = static_cast<Point3f*>(calloc(3, sizeof(Point3f)));
    ob.triangle_count = 2 * columns * rows;
    ob.triangles = static_cast<MeshTriangle*>(calloc(ob.triangle_count, sizeof(MeshTriangle)));
    ob.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * ob.triangle_count));
    uint32_t t = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            auto at = [](int c, int r) {
                const float u = static_cast<float>(c) / columns, v = static_cast<float>(r) / rows;
                return UV{u + 0.0004f * std::sin(40.0f * v), v + 0.0006f * std::cos(30.0f * u)};
            };
            const UV a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            ob.triangle_uvs[t++] = {{a, b, d}};
            ob.triangle_uvs[t++] = {{a, d, c}};
        }

    WWIDTH = WHEIGHT = 512;
    alloc_backing_bitmap(512, 512);
    Init_Window();
    show_all_uvs = 1;
    wyb_trojkat = 0;
    place_selection_marks();
    Redraw();
}

// Another triangle selected each time: the faint edges are laid again.
void BM_RedrawAfterChange(benchmark::State& state)
{
    setup();
    uint32_t selected = 0;
    for (auto _ : state) {
        wyb_trojkat = (selected ^= 1);
        Redraw();
    }
    state.SetLabel("goal: under 100 ms");
}
BENCHMARK(BM_RedrawAfterChange)->Unit(benchmark::kMillisecond);

void BM_RedrawUnchanged(benchmark::State& state)
{
    setup();
    for (auto _ : state)
        Redraw();
    state.SetLabel("no goal set");
}
BENCHMARK(BM_RedrawUnchanged)->Unit(benchmark::kMillisecond);

void BM_RedrawAfterPick(benchmark::State& state)
{
    setup();
    for (auto _ : state) {
        ob.triangle_uvs[wyb_trojkat].corner[0].u += 1e-6f;
        redraw_after_pick();
    }
    state.SetLabel("no goal set");
}
BENCHMARK(BM_RedrawAfterPick)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
