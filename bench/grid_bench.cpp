// "Put coords" on meshes of 1,000 to 1,000,000 triangles: the cell scan (every corner tested
// in every one of the ~101 x 101 cells) against the lookup (one cell found per point), and
// the reference the lookup is measured against: one memory pass over the same corners that
// reads each corner's point and writes a (u, v).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "editing/editing.h"
#include "goal_report.h"

namespace {

// A wavy height field over the x-y plane, triangulated quad by quad, cut to exactly
// `triangles` triangles; points are shared between neighbouring triangles as in real meshes.
MeshObject* make_surface(uint32_t triangles)
{
    uint32_t side = static_cast<uint32_t>(std::ceil(std::sqrt(triangles / 2.0))) + 1;
    MeshObject* ob = new MeshObject;
    ob->point_count = side * side;
    ob->points = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * ob->point_count));
    for (uint32_t r = 0; r < side; ++r)
        for (uint32_t c = 0; c < side; ++c) {
            float x = -1.0f + 2.0f * c / (side - 1), y = -1.0f + 2.0f * r / (side - 1);
            // A little unevenness, so that points do not all sit on a regular lattice.
            x += 0.3f / side * std::sin(7.0f * y);
            y += 0.3f / side * std::cos(5.0f * x);
            ob->points[r * side + c] = {x, y, 0.2f * std::sin(3.0f * x) * std::cos(2.0f * y)};
        }
    ob->triangle_count = triangles;
    ob->triangles = static_cast<MeshTriangle*>(std::malloc(sizeof(MeshTriangle) * triangles));
    ob->triangle_uvs = static_cast<TriangleUV*>(std::calloc(triangles, sizeof(TriangleUV)));
    uint32_t t = 0;
    for (uint32_t r = 0; r + 1 < side && t < triangles; ++r)
        for (uint32_t c = 0; c + 1 < side && t < triangles; ++c) {
            int32_t a = r * side + c, b = a + 1, d = a + side, e = d + 1;
            ob->triangles[t++] = {{a, b, e}};
            if (t < triangles)
                ob->triangles[t++] = {{a, e, d}};
        }
    return ob;
}

MeshObject& surface(uint32_t triangles)
{
    struct Release {
        void operator()(MeshObject* ob) const
        {
            CloseObj(*ob);
            delete ob;
        }
    };
    static std::map<uint32_t, std::unique_ptr<MeshObject, Release>> made;
    auto& slot = made[triangles];
    if (!slot)
        slot.reset(make_surface(triangles));
    return *slot;
}

void run(benchmark::State& state, int (*projection)(unsigned, int, MeshObject&, const Scale3&))
{
    MeshObject& ob = surface(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        projection(0, 100, ob, Scale3{});
        benchmark::DoNotOptimize(ob.triangle_uvs);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_GridScan(benchmark::State& state)
{
    MeshObject& ob = surface(static_cast<uint32_t>(state.range(0)));
    size_t bytes = sizeof(TriangleUV) * ob.triangle_count;
    std::memset(ob.triangle_uvs, 0, bytes);
    run(state, siatka_scan);
    // The lookup must give what the scan gave, from the same starting coordinates.
    std::unique_ptr<char[]> scanned(new char[bytes]);
    std::memcpy(scanned.get(), ob.triangle_uvs, bytes);
    std::memset(ob.triangle_uvs, 0, bytes);
    siatka(0, 100, ob, Scale3{});
    if (std::memcmp(scanned.get(), ob.triangle_uvs, bytes) != 0)
        state.SkipWithError("the boundary lookup differs from the scan");
}
void BM_GridFast(benchmark::State& state) { run(state, siatka); }

// The least any projection of every corner has to do: read the corner's point and write a
// (u, v) made from it, into the record's coordinate array.
void BM_MemoryPass(benchmark::State& state)
{
    MeshObject& ob = surface(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        const MeshTriangle* tri = ob.triangles;
        const Point3f* p = ob.points;
        TriangleUV* out = ob.triangle_uvs;
        for (uint32_t t = 0; t < ob.triangle_count; ++t)
            for (int k = 0; k < 3; ++k) {
                const Point3f& q = p[tri[t].vertex[k]];
                out[t].corner[k] = {q.x, q.y};
            }
        benchmark::DoNotOptimize(ob.triangle_uvs);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The lookup against the literal scan on the largest object, every corner compared bit for bit.
// The scan alone would take minutes here, so it runs on slices of the triangles in parallel:
// each slice keeps every point, so its grid is the whole object's, and a triangle's corners
// depend only on their points and that grid.
void BM_GridLookupMatchesScan(benchmark::State& state)
{
    MeshObject& ob = surface(static_cast<uint32_t>(state.range(0)));
    const size_t bytes = sizeof(TriangleUV) * ob.triangle_count;
    std::vector<TriangleUV> scanned(ob.triangle_count), looked_up(ob.triangle_count);
    uint32_t differ = 0;
    for (auto _ : state) {
        std::memset(ob.triangle_uvs, 0, bytes);
        const uint32_t threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        const uint32_t per = (ob.triangle_count + threads - 1) / threads;
        std::vector<std::thread> workers;
        for (uint32_t first = 0; first < ob.triangle_count; first += per)
            workers.emplace_back([&ob, first, per] {
                MeshObject slice;
                slice.point_count = ob.point_count;
                slice.points = ob.points;
                slice.triangle_count = std::min(per, ob.triangle_count - first);
                slice.triangles = ob.triangles + first;
                slice.triangle_uvs = ob.triangle_uvs + first;
                siatka_scan(0, 100, slice, Scale3{});
            });
        for (std::thread& w : workers)
            w.join();
        std::memcpy(scanned.data(), ob.triangle_uvs, bytes);
        std::memset(ob.triangle_uvs, 0, bytes);
        siatka(0, 100, ob, Scale3{});
        std::memcpy(looked_up.data(), ob.triangle_uvs, bytes);
        differ = 0;
        for (uint32_t t = 0; t < ob.triangle_count; ++t)
            differ += std::memcmp(&scanned[t], &looked_up[t], sizeof(TriangleUV)) != 0;
    }
    state.counters["triangles_differing"] = differ;
    if (differ != 0)
        state.SkipWithError("the lookup differs from the scan");
}

}  // namespace

BENCHMARK(BM_GridScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// About 3e9 corner tests: one pass is enough to see it.
BENCHMARK(BM_GridScan)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridLookupMatchesScan)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFast)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryPass)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return run_benchmarks_with_goals(argc, argv,
                                     {{"Put coords, 1,000,000 triangles", "BM_GridFast/1000000", "BM_MemoryPass/1000000",
                                       "one memory pass over the same corners (read point, write (u, v))", 3.0}});
}
