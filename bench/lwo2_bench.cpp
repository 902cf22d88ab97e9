// Loading a 100,000-triangle LWO2 object with a TXUV VMAP and a VMAD for every corner:
// LoadLW6Obj against assimp's LWO importer (no post-processing) on the same file.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "iff_builder.h"
#include "mesh/mesh.h"

namespace {

constexpr uint32_t cells_x = 250, cells_y = 200;  // 100,000 triangles, 50,451 points

// Writes the object once per process and returns its path and size.
const std::string& object_file(size_t* bytes = nullptr)
{
    static size_t size = 0;
    static const std::string path = [] {
        const uint32_t w = cells_x + 1;
        Iff points, map, faces, corners;
        map.tag("TXUV").u16(2).name("Texture");
        for (uint32_t y = 0; y <= cells_y; ++y)
            for (uint32_t x = 0; x <= cells_x; ++x) {
                points.point(static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * y) % 7) * 0.1f);
                map.vx(y * w + x).f32(static_cast<float>(x) / cells_x).f32(static_cast<float>(y) / cells_y);
            }
        faces.tag("FACE");
        corners.tag("TXUV").u16(2).name("Texture");
        uint32_t t = 0;
        for (uint32_t y = 0; y < cells_y; ++y)
            for (uint32_t x = 0; x < cells_x; ++x) {
                const uint32_t a = y * w + x, b = a + 1, c = a + w, d = c + 1;
                const uint32_t tri[2][3] = {{a, b, d}, {a, d, c}};
                for (const auto& v : tri) {
                    faces.u16(3).vx(v[0]).vx(v[1]).vx(v[2]);
                    for (uint32_t p : v)
                        corners.vx(p).vx(t).f32(0.5f).f32(0.25f);
                    ++t;
                }
            }
        const Bytes file = form("LWO2", {chunk("TAGS", Iff().name("Default")),
                                         chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).name("")),
                                         chunk("PNTS", points), chunk("VMAP", map), chunk("POLS", faces),
                                         chunk("VMAD", corners)});
        const std::string p = "/tmp/polyskin_lwo2_bench_" + std::to_string(getpid()) + ".lwo";
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
        size = file.size();
        return p;
    }();
    if (bytes)
        *bytes = size;
    return path;
}

void BM_LoadLW6Obj(benchmark::State& state)
{
    size_t bytes;
    const char* path = object_file(&bytes).c_str();
    uint32_t triangles = 0, points = 0;
    for (auto _ : state) {
        MeshObject o;
        if (LoadLW6Obj(o, path) != 0)
            state.SkipWithError("load failed");
        triangles = o.triangle_count;
        points = o.point_count;
        CloseObj(o);
    }
    state.counters["triangles"] = triangles;
    state.counters["file_bytes"] = static_cast<double>(bytes);
    // What the loaded record holds; the reader's peak is this plus the file image and the
    // per-point table it uses while it runs.
    state.counters["record_bytes"] =
        static_cast<double>(points) * sizeof(Point3f)
        + static_cast<double>(triangles) * (sizeof(MeshTriangle) + sizeof(Point3f) + sizeof(TriangleUV));
    state.counters["table_bytes"] = static_cast<double>(points) * sizeof(PointUV);
}
BENCHMARK(BM_LoadLW6Obj)->Unit(benchmark::kMillisecond);

void BM_AssimpReadFile(benchmark::State& state)
{
    const char* path = object_file().c_str();
    unsigned faces = 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(path, 0);
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        faces = scene->mMeshes[0]->mNumFaces;
    }
    state.counters["triangles"] = faces;
}
BENCHMARK(BM_AssimpReadFile)->Unit(benchmark::kMillisecond);

}  // namespace
