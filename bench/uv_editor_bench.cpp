// The texture window as a UV editor with a million triangles at 512 x 512: a redraw of the
// whole layout at zooms from 1/8 to 64 times (goal: under 33 ms), a box selection (goal: under
// 30 ms) and one update of a move of 100,000 selected corners following the pointer (goal: 30
// a second, under 33 ms each). Runs on Qt's offscreen platform unless told otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>
#include <cmath>
#include <cstdlib>

#include "editing/editing.h"
#include "editing/uv_select.h"
#include "editing/uv_view.h"
#include "goal_report.h"
#include "texwin/texture_window.h"
#include "texwin/texture_window_widget.h"

namespace {

constexpr int kColumns = 1000, kRows = 500;

// ob: a sheet of 1000 x 500 quads (1,000,000 triangles), gently waved, over the square; the
// window open at 512 x 512 in select mode.
void setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static int argc = 1;
    static char name[] = "uv_editor_bench";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QApplication(argc, argv);

    CloseObj(ob);
    ob.point_count = (kColumns + 1) * (kRows + 1);
    ob.points = static_cast<Point3f*>(calloc(ob.point_count, sizeof(Point3f)));
    ob.triangle_count = 2 * kColumns * kRows;
    ob.triangles = static_cast<MeshTriangle*>(calloc(ob.triangle_count, sizeof(MeshTriangle)));
    ob.normals = static_cast<Point3f*>(calloc(ob.triangle_count, sizeof(Point3f)));
    ob.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * ob.triangle_count));
    uint32_t t = 0;
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            auto at = [](int c, int r) {
                const float u = static_cast<float>(c) / kColumns, v = static_cast<float>(r) / kRows;
                return UV{u + 0.0004f * std::sin(40.0f * v), v + 0.0006f * std::cos(30.0f * u)};
            };
            auto point = [](int c, int r) { return int32_t(r * (kColumns + 1) + c); };
            const UV a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
            ob.triangle_uvs[t] = {{a, b, d}};
            ob.triangles[t++] = {{point(i, j), point(i + 1, j), point(i + 1, j + 1)}};
            ob.triangle_uvs[t] = {{a, d, c}};
            ob.triangles[t++] = {{point(i, j), point(i + 1, j + 1), point(i, j + 1)}};
        }

    WWIDTH = WHEIGHT = 512;
    alloc_backing_bitmap(512, 512);
    Init_Window();
    show_all_uvs = 1;
    wyb_trojkat = 0;
    place_selection_marks();
    QTest::keyClick(win, '\t');
    ReakcjaWin();
    Redraw();
}

void poll(int times)
{
    for (int i = 0; i < times; ++i)
        ReakcjaWin();
}

// The view at level (2^(level/4) times), panned by one pixel each time so that the whole
// layout is drawn again.
void BM_RedrawWholeLayout(benchmark::State& state)
{
    setup();
    uv_selected.assign(uv_selected.size(), 0);
    UvView view;
    view.level = static_cast<int>(state.range(0));
    const double zoom = std::pow(2.0, view.level / 4.0);
    // The middle of the square in the middle of the area.
    view.u0 = 0.5 - 0.5 / zoom;
    view.v0 = 0.5 - 0.5 / zoom;
    int i = 0;
    for (auto _ : state) {
        UvView shifted = view;
        shifted.u0 += (i++ & 1) / (512 * zoom);
        set_texture_window_view(shifted);
    }
    set_texture_window_view(UvView{});
}
BENCHMARK(BM_RedrawWholeLayout)->Arg(-12)->Arg(0)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond);

// A drag over the left half of the square (half a million triangles) in the window: the corners inside it selected, the
// status line and the window brought up to date.
void BM_BoxSelection(benchmark::State& state)
{
    setup();
    // Half the size, the square in the middle of the area: the drag starts on empty space.
    UvView view;
    view.level = -4;
    view.u0 = view.v0 = -0.5;
    set_texture_window_view(view);
    poll(2);
    auto drag = [] {
        QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(10, 30));
        QTest::mouseMove(win, QPoint(100, 200));
        QTest::mouseMove(win, QPoint(3 + 256, 22 + 500));
        QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(3 + 256, 22 + 500));
        poll(4);
    };
    // The first selection after a change of the coordinates labels the charts (see
    // BM_ChartLabels); the ones after it count on those labels.
    drag();
    for (auto _ : state)
        drag();
    state.counters["corners"] = static_cast<double>(count_selection(uv_selected).corners);
    set_texture_window_view(UvView{});
}
BENCHMARK(BM_BoxSelection)->Unit(benchmark::kMillisecond);

// The charts of the whole layout, which the status line counts from: made once after each change
// of the coordinates.
void BM_ChartLabels(benchmark::State& state)
{
    setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(point_charts(ob.triangle_uvs, ob.triangle_count));
    state.SetLabel("no goal set");
}
BENCHMARK(BM_ChartLabels)->Unit(benchmark::kMillisecond);

// "g" on 100,000 selected corners, then the pointer moving: each iteration one step of the
// pointer and the window's poll that follows it.
void BM_Move100kCorners(benchmark::State& state)
{
    setup();
    set_texture_window_view(UvView{});
    // 100,000 corners: the first 33,334 triangles (the bottom rows), less two corners.
    uv_selected.assign(uv_selected.size(), 0);
    for (size_t i = 0; i < 100000; ++i)
        uv_selected[i] = 1;
    QTest::mouseMove(win, QPoint(200, 200));
    poll(2);
    QTest::keyClick(win, 'g');
    poll(2);
    int x = 200;
    for (auto _ : state) {
        x = x == 200 ? 210 : 200;
        QTest::mouseMove(win, QPoint(x, 205));
        poll(1);
    }
    QTest::keyClick(win, Qt::Key_Escape);
    poll(2);
}
BENCHMARK(BM_Move100kCorners)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter({
        {"redraw of the whole layout at 1/8", "BM_RedrawWholeLayout/-12", "", "", 0.033},
        {"redraw of the whole layout at 1x", "BM_RedrawWholeLayout/0", "", "", 0.033},
        {"redraw of the whole layout at 8x", "BM_RedrawWholeLayout/12", "", "", 0.033},
        {"redraw of the whole layout at 64x", "BM_RedrawWholeLayout/24", "", "", 0.033},
        {"box selection", "BM_BoxSelection", "", "", 0.030},
        {"one update moving 100,000 corners", "BM_Move100kCorners", "", "", 1.0 / 30},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
