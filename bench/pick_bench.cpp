// Picking in the 3D view at 1,000,000 triangles: the hierarchy's build (goal: under 300 ms) and
// one pick under the pointer (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "editing/triangle_pick.h"
#include "goal_report.h"

namespace {

// A bumpy torus: columns x rows quads of two triangles, neighbours sharing points
// (1000 x 500: 1,000,000 triangles on 500,000 points).
struct Torus {
    std::vector<Point3f> points;
    std::vector<MeshTriangle> triangles;
};

const Torus& torus()
{
    static const Torus made = [] {
        constexpr int columns = 1000, rows = 500;
        Torus t;
        t.points.reserve(size_t(columns) * rows);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const double a = 2 * std::numbers::pi * i / columns, b = 2 * std::numbers::pi * j / rows;
                const double r = 0.35 + 0.03 * std::sin(13 * a) * std::cos(11 * b);
                const double ring = 1 + r * std::cos(b);
                t.points.push_back({float(ring * std::cos(a)), float(r * std::sin(b)), float(ring * std::sin(a))});
            }
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                const int32_t a = j * columns + i, b = j * columns + (i + 1) % columns;
                const int32_t c = ((j + 1) % rows) * columns + i, d = ((j + 1) % rows) * columns + (i + 1) % columns;
                t.triangles.push_back({{a, b, d}});
                t.triangles.push_back({{a, d, c}});
            }
        return t;
    }();
    return made;
}

void BM_PickBuild(benchmark::State& state)
{
    const Torus& t = torus();
    for (auto _ : state) {
        TriangleBvh bvh;
        bvh.build(t.points.data(), uint32_t(t.points.size()), t.triangles.data(), uint32_t(t.triangles.size()));
        benchmark::DoNotOptimize(bvh.size());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(t.triangles.size()));
}
BENCHMARK(BM_PickBuild)->Unit(benchmark::kMillisecond);

void BM_Pick(benchmark::State& state)
{
    const Torus& t = torus();
    TriangleBvh bvh;
    bvh.build(t.points.data(), uint32_t(t.points.size()), t.triangles.data(), uint32_t(t.triangles.size()));
    // The torus turned towards the eye, framed as the view frames it; the pointer walks over
    // the window, on the object and off it.
    PickCamera camera;
    camera.rotation[0] = 35;
    camera.rotation[1] = 20;
    camera.camera[2] = -3.2;
    int step = 0, hits = 0;
    for (auto _ : state) {
        const int x = 40 + (step * 37) % 560, y = 40 + (step * 23) % 400;
        ++step;
        const int64_t picked = pick_triangle(bvh, camera, x, y);
        hits += picked >= 0;
        benchmark::DoNotOptimize(picked);
    }
    state.counters["hit share"] = double(hits) / double(step);
}
BENCHMARK(BM_Pick)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    return run_benchmarks_with_goals(argc, argv,
                                     {{"hierarchy build at 1,000,000 triangles", "BM_PickBuild", "", "", 0.300},
                                      {"one pick at 1,000,000 triangles", "BM_Pick", "", "", 0.005}});
}
