// "polyskin-batch info" on a 1,000,000-triangle LWO2, against "assimp info -r" on the same
// file, both as whole processes (start-up, reading and the report). Goal: the batch tool
// at 2 times assimp's time or less.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "mesh/mesh.h"
#include "resources/start_pictures.h"

namespace {

// A 1,000,000-triangle sheet (500 x 1000 quads of two triangles) saved as LWO2 once per process.
const std::string& object_file()
{
    // The lambda runs on the first call only. Later calls, including the one in main that removes
    // the file, get the same path back.
    static const std::string path = [] {
        MeshObject sheet;
        make_sheet_object(sheet, 500);
        // make_sheet_object gives 2 w^2 triangles: 500 x 500 quads are 500,000 triangles;
        // two sheets side by side make the million.
        MeshObject both;
        both.point_count = sheet.point_count * 2;
        both.triangle_count = sheet.triangle_count * 2;
        both.points = static_cast<Point3f*>(malloc(sizeof(Point3f) * both.point_count));
        both.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * both.triangle_count));
        both.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * both.triangle_count));
        for (uint32_t i = 0; i < sheet.point_count; ++i) {
            both.points[i] = sheet.points[i];
            both.points[i + sheet.point_count] = {sheet.points[i].x + 3.0f, sheet.points[i].y, sheet.points[i].z};
        }
        for (uint32_t t = 0; t < sheet.triangle_count; ++t) {
            both.triangles[t] = sheet.triangles[t];
            both.triangle_uvs[t] = sheet.triangle_uvs[t];
            MeshTriangle moved = sheet.triangles[t];
            // The second copy's points start at sheet.point_count, so each corner index moves by
            // that much: corner 7 becomes sheet.point_count + 7, the shifted twin of point 7.
            // Without this both halves would use the first sheet's points.
            for (int32_t& v : moved.vertex)
                v += static_cast<int32_t>(sheet.point_count);
            both.triangles[t + sheet.triangle_count] = moved;
            both.triangle_uvs[t + sheet.triangle_count] = sheet.triangle_uvs[t];
        }
        const std::string p = "/tmp/polyskin_batch_bench_" + std::to_string(getpid()) + ".lwo";
        SaveLW6Object(p.c_str(), both);
        CloseObj(sheet);
        CloseObj(both);
        return p;
    }();
    return path;
}

// Wall time of the command, including the shell that std::system starts for it. A non-zero status
// gives -1, which callers tell from a real time by its sign.
double run_seconds(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system((command + " > /dev/null 2>&1").c_str());
    const auto end = std::chrono::steady_clock::now();
    if (status != 0)
        return -1;
    return std::chrono::duration<double>(end - start).count();
}

// Time of the last successful assimp run, passed from BM_AssimpInfoProcess to BM_BatchInfoProcess;
// 0 means there is none.
double assimp_seconds = 0;

void BM_AssimpInfoProcess(benchmark::State& state)
{
    // Calling object_file() here writes the mesh before the first timed run.
    const std::string command = "assimp info " + object_file() + " -r";
    for (auto _ : state) {
        const double s = run_seconds(command);
        if (s < 0) {
            state.SkipWithError("assimp info failed (assimp-utils missing?)");
            return;
        }
        state.SetIterationTime(s);
        assimp_seconds = s;
    }
}

void BM_BatchInfoProcess(benchmark::State& state)
{
    const std::string command = std::string(POLYSKIN_BATCH_PATH) + " info " + object_file();
    double seconds = 0;
    for (auto _ : state) {
        seconds = run_seconds(command);
        if (seconds < 0) {
            state.SkipWithError("polyskin-batch info failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    // Skipped when a filter left the assimp benchmark out or it failed, which also avoids dividing
    // by zero. The ratio compares the last run of each side, not the means: 0.6 s against 0.4 s
    // gives 1.5.
    if (assimp_seconds > 0) {
        state.counters["x_assimp"] = seconds / assimp_seconds;
        state.SetLabel("goal: x_assimp <= 2");
    }
}

}  // namespace

// Registered first so that it runs first and assimp_seconds is set when the batch benchmark reads
// it.
BENCHMARK(BM_AssimpInfoProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BatchInfoProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // If no benchmark asked for the file, this call writes it just before removing it.
    std::remove(object_file().c_str());
    benchmark::Shutdown();
    return 0;
}
