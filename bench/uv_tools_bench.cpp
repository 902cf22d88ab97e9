// The projections at 1,000,000 triangles (goal: each under 50 ms) and "Fit UVs"; what the views
// show of a layout's faults, per triangle (made once per change of the object), and a redraw's
// look into their caches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "editing/object_version.h"
#include "editing/uv_distortion.h"
#include "editing/uv_projection.h"

namespace {

// A bumpy closed tube about y: columns x rows quads, two triangles each, points shared between
// neighbours as in real meshes (1000 x 500: 1,000,000 triangles on 501,000 points).
MeshObject& tube()
{
    static MeshObject* made = [] {
        constexpr int columns = 1000, rows = 500;
        auto* ob = new MeshObject;
        ob->point_count = columns * (rows + 1);
        ob->points = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * ob->point_count));
        for (int j = 0; j <= rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const double a = 2 * std::numbers::pi * i / columns, y = -1.0 + 2.0 * j / rows;
                const double r = 1.0 + 0.1 * std::sin(9 * a) * std::cos(7 * y);
                ob->points[j * columns + i] = {static_cast<float>(r * std::sin(a)), static_cast<float>(y),
                                               static_cast<float>(r * std::cos(a))};
            }
        ob->triangle_count = 2u * columns * rows;
        ob->triangles = static_cast<MeshTriangle*>(std::malloc(sizeof(MeshTriangle) * ob->triangle_count));
        ob->triangle_uvs = static_cast<TriangleUV*>(std::calloc(ob->triangle_count, sizeof(TriangleUV)));
        uint32_t t = 0;
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const int n = (i + 1) % columns;
                const int32_t a = j * columns + i, b = j * columns + n, c = a + columns, d = b + columns;
                ob->triangles[t++] = {{a, b, d}};
                ob->triangles[t++] = {{a, d, c}};
            }
        return ob;
    }();
    return *made;
}

template <typename Project>
void run(benchmark::State& state, Project project, const char* goal)
{
    MeshObject& ob = tube();
    for (auto _ : state) {
        benchmark::DoNotOptimize(project(ob));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ob.triangle_count);
    state.SetLabel(goal);
}

void BM_Cylindrical(benchmark::State& state)
{
    run(state, [&](MeshObject& ob) { return project_cylindrical(ob, static_cast<int>(state.range(0)), {}); },
        "goal: under 50 ms");
}
void BM_Spherical(benchmark::State& state)
{
    run(state, [&](MeshObject& ob) { return project_spherical(ob, static_cast<int>(state.range(0)), {}); },
        "goal: under 50 ms");
}
void BM_Box(benchmark::State& state)
{
    run(state, [](MeshObject& ob) { return project_box(ob, {}); }, "goal: under 50 ms");
}
void BM_FitUVs(benchmark::State& state)
{
    run(state, [](MeshObject& ob) { return fit_uvs(ob.triangle_uvs, ob.triangle_count); }, "no goal set");
}

}  // namespace

// Argument: the axis (0 X, 1 Y, 2 Z); the tube is wrapped about Y.
// The tube laid out as its cylindrical projection lays it: no overlap, the stretch of a tube.
MeshObject& laid_out_tube()
{
    static MeshObject& ob = [] () -> MeshObject& {
        MeshObject& t = tube();
        project_cylindrical(t, 1, {});
        return t;
    }();
    return ob;
}

void BM_TriangleStretches(benchmark::State& state)
{
    MeshObject& ob = laid_out_tube();
    for (auto _ : state)
        benchmark::DoNotOptimize(triangle_stretches(ob));
    state.SetItemsProcessed(state.iterations() * ob.triangle_count);
    state.SetLabel("made once per change; no goal set");
}

void BM_OverlappingTriangles(benchmark::State& state)
{
    MeshObject& ob = laid_out_tube();
    for (auto _ : state)
        benchmark::DoNotOptimize(overlapping_triangles(ob));
    state.SetItemsProcessed(state.iterations() * ob.triangle_count);
    state.SetLabel("made once per change; no goal set");
}

// What every redraw pays with nothing changed: goal under 0.1 ms.
void BM_CachedMarksUnchanged(benchmark::State& state)
{
    MeshObject& ob = laid_out_tube();
    object_changed();
    cached_triangle_stretches(ob);
    cached_overlapping_triangles(ob);
    for (auto _ : state) {
        benchmark::DoNotOptimize(cached_triangle_stretches(ob).data());
        benchmark::DoNotOptimize(cached_overlapping_triangles(ob).data());
    }
    state.SetLabel("goal: under 0.1 ms");
}

BENCHMARK(BM_Cylindrical)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spherical)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Box)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitUVs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TriangleStretches)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlappingTriangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedMarksUnchanged)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
