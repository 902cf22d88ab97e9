// Triangulator::split on 100,000 concave 20-gons (a file of many small polygons) and on single
// stars of 1,000 to 100,000 corners, whose time should grow as n log n.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "goal_report.h"
#include "mesh/triangulate.h"

namespace {

// A star of `corners` corners (even) around (cx, cy): tips on radius 1, notches on radius 0.5.
void add_star(std::vector<Point3f>& points, uint32_t corners, float cx, float cy, float turn)
{
    for (uint32_t i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners + turn, r = i % 2 ? 0.5 : 1.0;
        points.push_back({cx + float(r * std::cos(a)), cy + float(r * std::sin(a)), 0});
    }
}

void BM_ConcaveTwentyGons(benchmark::State& state)
{
    const uint32_t polygons = 100000, n = 20;
    std::vector<Point3f> points;
    points.reserve(size_t(polygons) * n);
    for (uint32_t p = 0; p < polygons; ++p)
        add_star(points, n, float(p % 400) * 3, float(p / 400) * 3, 0.001f * float(p % 97));
    std::vector<uint32_t> corners(n), out(3 * (n - 2));
    for (auto _ : state) {
        Triangulator triangulator;  // one load
        uint64_t sum = 0;
        for (uint32_t p = 0; p < polygons; ++p) {
            for (uint32_t k = 0; k < n; ++k)
                corners[k] = p * n + k;
            sum += triangulator.split(points.data(), corners.data(), n, out.data());
            sum += out[0];
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Star(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    std::vector<Point3f> points;
    add_star(points, n, 0, 0, 0.1f);
    std::vector<uint32_t> corners(n), out(3 * size_t(n - 2));
    for (uint32_t k = 0; k < n; ++k)
        corners[k] = k;
    for (auto _ : state) {
        Triangulator triangulator;
        benchmark::DoNotOptimize(triangulator.split(points.data(), corners.data(), n, out.data()));
    }
    state.SetComplexityN(state.range(0));
}

// A comb of n / 2 teeth over a straight back: once the teeth are cut, the rest is a long row
// of corners on one line, which only a fan of long triangles from the back's corners covers.
void BM_Comb(benchmark::State& state)
{
    const uint32_t teeth = uint32_t(state.range(0)) / 2;
    std::vector<Point3f> points = {{0, -1, 0}, {2.0f * float(teeth), -1, 0}, {2.0f * float(teeth), 0, 0}};
    for (uint32_t i = teeth; i-- > 0;) {
        points.push_back({2.0f * float(i) + 1, 1.0f + 0.5f * float(i % 7), 0});
        points.push_back({2.0f * float(i), 0, 0});
    }
    const uint32_t n = uint32_t(points.size());
    std::vector<uint32_t> corners(n), out(3 * size_t(n - 2));
    for (uint32_t k = 0; k < n; ++k)
        corners[k] = k;
    for (auto _ : state) {
        Triangulator triangulator;
        benchmark::DoNotOptimize(triangulator.split(points.data(), corners.data(), n, out.data()));
    }
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_ConcaveTwentyGons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Star)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Arg(100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Comb)->RangeMultiplier(4)->Range(1024, 16384)->Complexity()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return run_benchmarks_with_goals(argc, argv, {{"One 100,000-corner star", "BM_Star/100000", "", "", 0.5}});
}
