// Load and save times of the text and MOBJ formats for a grid of 2·n² triangles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "editing/editing.h"
#include "mesh/mesh.h"
#include "base/error.h"

namespace {

MeshObject grid(int n)
{
    MeshObject o;
    const int side = n + 1;
    o.point_count = static_cast<uint32_t>(side * side);
    o.points = static_cast<Point3f*>(malloc(sizeof(Point3f) * o.point_count));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            o.points[y * side + x] = {x * 0.1f, y * 0.1f, (x * y % 7) * 0.01f};
    o.triangle_count = static_cast<uint32_t>(2 * n * n);
    o.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * o.triangle_count));
    o.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * o.triangle_count));
    uint32_t t = 0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int a = y * side + x, b = a + 1, c = a + side, d = c + 1;
            o.triangles[t] = {{a, b, d}};
            o.triangle_uvs[t++] = {{{0, 0}, {1, 0}, {1, 1}}};
            o.triangles[t] = {{a, d, c}};
            o.triangle_uvs[t++] = {{{0, 0}, {1, 1}, {0, 1}}};
        }
    o.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * o.triangle_count));
    compute_normals(o);
    return o;
}

std::string temp_path(const char* name)
{
    return "/tmp/polyskin_bench_" + std::to_string(getpid()) + "_" + name;
}

void quiet(const char*) {}

void BM_SaveAscii(benchmark::State& state)
{
    MeshObject o = grid(static_cast<int>(state.range(0)));
    const std::string path = temp_path("save.ascii");
    for (auto _ : state)
        save_ascii(path.c_str(), "grid", o);
    state.SetItemsProcessed(state.iterations() * o.triangle_count);
    unlink(path.c_str());
    CloseObj(o);
}

void BM_LoadAscii(benchmark::State& state)
{
    MeshObject o = grid(static_cast<int>(state.range(0)));
    const std::string path = temp_path("load.ascii");
    save_ascii(path.c_str(), "grid", o);
    for (auto _ : state) {
        MeshObject loaded;
        benchmark::DoNotOptimize(load_ascii(loaded, path.c_str()));
        CloseObj(loaded);
    }
    state.SetItemsProcessed(state.iterations() * o.triangle_count);
    unlink(path.c_str());
    CloseObj(o);
}

void BM_SaveMOBJ(benchmark::State& state)
{
    set_error_sink(quiet);
    MeshObject o = grid(static_cast<int>(state.range(0)));
    const std::string path = temp_path("save.mobj");
    for (auto _ : state)
        SaveMOBJObject(path.c_str(), o);
    state.SetItemsProcessed(state.iterations() * o.triangle_count);
    unlink(path.c_str());
    CloseObj(o);
    set_error_sink(nullptr);
}

void BM_LoadMOBJ(benchmark::State& state)
{
    set_error_sink(quiet);
    MeshObject o = grid(static_cast<int>(state.range(0)));
    const std::string path = temp_path("load.mobj");
    SaveMOBJObject(path.c_str(), o);
    for (auto _ : state) {
        MeshObject loaded;
        benchmark::DoNotOptimize(LoadMOBJObject(path.c_str(), loaded));
        CloseObj(loaded);
    }
    state.SetItemsProcessed(state.iterations() * o.triangle_count);
    unlink(path.c_str());
    CloseObj(o);
    set_error_sink(nullptr);
}

}  // namespace

// 100 and 180: 20 000 and 64 800 triangles (the latter near MOBJ's 65536-point limit).
BENCHMARK(BM_SaveAscii)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscii)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMOBJ)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMOBJ)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
