// Triangulator::split on 100,000 concave 20-gons (a file of many small polygons), beside the
// triangulator as it was with its budget, and on single stars and combs of 1,000 to 100,000
// corners, whose time should grow as n log n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "goal_report.h"
#include "mesh/triangulate.h"
#include "paired.h"
#include "triangulate_before.h"

namespace {

// A star of `corners` corners (even) around (cx, cy): tips on radius 1, notches on radius 0.5.
void add_star(std::vector<Point3f>& points, uint32_t corners, float cx, float cy, float turn)
{
    for (uint32_t i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners + turn, r = i % 2 ? 0.5 : 1.0;
        points.push_back({cx + float(r * std::cos(a)), cy + float(r * std::sin(a)), 0});
    }
}

// 100,000 concave 20-gons (stars) in rows, as one load splits them.
struct TwentyGons {
    static constexpr uint32_t kPolygons = 100000, kCorners = 20;
    std::vector<Point3f> points;
    std::vector<uint32_t> corners = std::vector<uint32_t>(kCorners), out = std::vector<uint32_t>(3 * (kCorners - 2));
    TwentyGons()
    {
        points.reserve(size_t(kPolygons) * kCorners);
        for (uint32_t p = 0; p < kPolygons; ++p)
            add_star(points, kCorners, float(p % 400) * 3, float(p / 400) * 3, 0.001f * float(p % 97));
    }
    template <typename Splitter>
    uint64_t load(Splitter& splitter)
    {
        uint64_t sum = 0;
        for (uint32_t p = 0; p < kPolygons; ++p) {
            for (uint32_t k = 0; k < kCorners; ++k)
                corners[k] = p * kCorners + k;
            sum += splitter.split(points.data(), corners.data(), kCorners, out.data());
            sum += out[0];
        }
        return sum;
    }
};

void BM_ConcaveTwentyGons(benchmark::State& state)
{
    TwentyGons gons;
    for (auto _ : state) {
        Triangulator triangulator;  // one load
        benchmark::DoNotOptimize(gons.load(triangulator));
    }
}

void BM_ConcaveTwentyGonsBefore(benchmark::State& state)
{
    TwentyGons gons;
    for (auto _ : state) {
        before::BudgetTriangulator triangulator;
        benchmark::DoNotOptimize(gons.load(triangulator));
    }
}

// Both loads in turn, round after round: the median of each and of the rounds' ratios.
void BM_ConcaveTwentyGonsSideBySide(benchmark::State& state)
{
    TwentyGons gons;
    uint64_t sum = 0;
    auto today = [&] {
        Triangulator triangulator;
        sum += gons.load(triangulator);
    };
    auto budget = [&] {
        before::BudgetTriangulator triangulator;
        sum += gons.load(triangulator);
    };
    for (auto _ : state) {
        const Paired p = alternate(15, {[&] { return seconds_of(today); }, [&] { return seconds_of(budget); }});
        state.SetIterationTime(p.median(0));
        state.counters["today_ms"] = 1e3 * p.median(0);
        state.counters["before_ms"] = 1e3 * p.median(1);
        state.counters["today_per_before"] = p.median_ratio(0, 1);
        std::printf("20-gons side by side: today %.1f ms, before %.1f ms, ratio %.3f (goal 1 or less) %s\n",
                    1e3 * p.median(0), 1e3 * p.median(1), p.median_ratio(0, 1),
                    p.median_ratio(0, 1) <= 1 ? "met" : "MISSED");
    }
    benchmark::DoNotOptimize(sum);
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

// A comb of n / 2 teeth over a straight back, turned by `turn` radians: once the teeth are cut,
// the rest is a long row of corners on one line, which only a fan of long triangles from the
// back's corners covers.
void BM_Comb(benchmark::State& state, double turn)
{
    const uint32_t teeth = uint32_t(state.range(0)) / 2;
    std::vector<Point3f> points = {{0, -1, 0}, {2.0f * float(teeth), -1, 0}, {2.0f * float(teeth), 0, 0}};
    for (uint32_t i = teeth; i-- > 0;) {
        points.push_back({2.0f * float(i) + 1, 1.0f + 0.5f * float(i % 7), 0});
        points.push_back({2.0f * float(i), 0, 0});
    }
    for (Point3f& p : points) {
        const double x = p.x, y = p.y;
        p.x = float(x * std::cos(turn) - y * std::sin(turn)), p.y = float(x * std::sin(turn) + y * std::cos(turn));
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

// Splits the outline `points` once per round.
void split_rounds(benchmark::State& state, const std::vector<Point3f>& points)
{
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

// A band wound 20 times around the origin: out along one arm, back along the other.
void BM_Spiral(benchmark::State& state)
{
    const uint32_t arm = uint32_t(state.range(0)) / 2;
    std::vector<Point3f> points;
    for (int side = 0; side < 2; ++side)
        for (uint32_t i = 0; i < arm; ++i) {
            const uint32_t k = side == 0 ? arm - 1 - i : i;
            const double a = 2 * M_PI * 20 * k / (arm - 1), r = 1 + a / (2 * M_PI) + (side == 0 ? 0.5 : 0.0);
            points.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
        }
    split_rounds(state, points);
}

// Corners at sorted random angles with random radii: star-shaped about the origin.
void BM_RandomStarShaped(benchmark::State& state)
{
    const uint32_t n = uint32_t(state.range(0));
    uint64_t seed = 5;
    auto random = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53);
    };
    std::vector<double> angles(n);
    for (double& a : angles)
        a = 2 * M_PI * random();
    std::sort(angles.begin(), angles.end());
    std::vector<Point3f> points;
    for (double a : angles) {
        const double r = 0.1 + random();
        points.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
    }
    split_rounds(state, points);
}

}  // namespace

BENCHMARK(BM_ConcaveTwentyGons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConcaveTwentyGonsBefore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConcaveTwentyGonsSideBySide)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Star)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Arg(100000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Comb, along_x, 0.0)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Arg(100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
// Turned, the row of corners the teeth leave runs across the grid's cells.
BENCHMARK_CAPTURE(BM_Comb, turned, 0.5)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Arg(100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Spiral)->RangeMultiplier(4)->Range(1024, 65536)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomStarShaped)
    ->RangeMultiplier(4)
    ->Range(1024, 65536)
    ->Arg(100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return run_benchmarks_with_goals(argc, argv, {{"One 100,000-corner star", "BM_Star/100000", "", "", 0.5}});
}
