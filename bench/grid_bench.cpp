// "Put coords" on meshes of 1,000 to 1,000,000 triangles: the cell scan (every corner tested
// in every one of the ~101 x 101 cells) against the boundary lookup (one search per point).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "editing/editing.h"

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

void run(benchmark::State& state, int (*projection)(unsigned, int, MeshObject&))
{
    MeshObject& ob = surface(static_cast<uint32_t>(state.range(0)));
    for (auto _ : state) {
        projection(0, 100, ob);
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
    siatka(0, 100, ob);
    if (std::memcmp(scanned.get(), ob.triangle_uvs, bytes) != 0)
        state.SkipWithError("the boundary lookup differs from the scan");
}
void BM_GridFast(benchmark::State& state) { run(state, siatka); }

}  // namespace

BENCHMARK(BM_GridScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// About 3e9 corner tests: one pass is enough to see it.
BENCHMARK(BM_GridScan)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFast)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
