// The edit history on a 1,000,000-triangle object: undo and redo of Put coords, recording
// Put coords (the copy it keeps), and recording a pick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "editing/editing.h"
#include "editing/history.h"
#include "goal_report.h"

namespace {

constexpr uint32_t kTriangles = 1000000;

// A strip of triangles over a wavy sheet, with coordinates.
MeshObject& strip()
{
    static MeshObject ob = [] {
        MeshObject o;
        o.point_count = kTriangles + 2;
        o.points = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * o.point_count));
        for (uint32_t j = 0; j < o.point_count; ++j)
            o.points[j] = {static_cast<float>(j % 1000) * 0.001f, static_cast<float>(j / 1000) * 0.001f,
                           0.1f * std::sin(static_cast<float>(j) * 0.01f)};
        o.triangle_count = kTriangles;
        o.triangles = static_cast<MeshTriangle*>(std::malloc(sizeof(MeshTriangle) * kTriangles));
        for (uint32_t t = 0; t < kTriangles; ++t)
            o.triangles[t] = {{int32_t(t), int32_t(t + 1), int32_t(t + 2)}};
        o.triangle_uvs = static_cast<TriangleUV*>(std::calloc(kTriangles, sizeof(TriangleUV)));
        return o;
    }();
    return ob;
}

void put_coords(EditHistory& h, MeshObject& ob, unsigned variant)
{
    h.begin_coords(ob, {});
    siatka(variant, 100, ob, Scale3{});
    h.end_edit(ob, {});
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_UndoPutCoords(benchmark::State& state)
{
    MeshObject& ob = strip();
    EditHistory h;
    put_coords(h, ob, 0);
    put_coords(h, ob, 2);
    EditRestore r;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool done = h.undo(ob, r);
        state.SetIterationTime(seconds_since(start));
        if (!done || !h.redo(ob, r))
            state.SkipWithError("nothing to undo");
    }
}

void BM_RedoPutCoords(benchmark::State& state)
{
    MeshObject& ob = strip();
    EditHistory h;
    put_coords(h, ob, 0);
    put_coords(h, ob, 2);
    EditRestore r;
    for (auto _ : state) {
        if (!h.undo(ob, r))
            state.SkipWithError("nothing to undo");
        auto start = std::chrono::steady_clock::now();
        bool done = h.redo(ob, r);
        state.SetIterationTime(seconds_since(start));
        if (!done)
            state.SkipWithError("nothing to redo");
    }
}

// What Put coords costs on top of the projection: the copy of every corner's coordinates it
// keeps, and the comparison that drops a step that changed nothing.
void BM_RecordPutCoords(benchmark::State& state)
{
    MeshObject& ob = strip();
    EditHistory h;
    unsigned variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        variant = variant == 0 ? 2 : 0;
        state.ResumeTiming();
        h.begin_coords(ob, {});
        state.PauseTiming();
        siatka(variant, 100, ob, Scale3{});
        state.ResumeTiming();
        h.end_edit(ob, {});
    }
}

// The comparison alone, on a step whose edit changed everything but the last corner.
void BM_EndPutCoordsUnchanged(benchmark::State& state)
{
    MeshObject& ob = strip();
    EditHistory h;
    for (auto _ : state) {
        state.PauseTiming();
        h.begin_coords(ob, {});
        state.ResumeTiming();
        h.end_edit(ob, {});
    }
}

// One press and release that writes one corner, on a history that keeps every step.
void BM_RecordPick(benchmark::State& state)
{
    MeshObject& ob = strip();
    EditHistory h;
    uint32_t t = 0;
    float u = 0.0f;
    for (auto _ : state) {
        const EditSelection sel = {t, 1};
        h.begin_pick();
        h.before_pick(ob, sel);
        ob.triangle_uvs[t].corner[1] = {u, 0.5f};
        h.end_edit(ob, sel);
        t = (t + 7919) % kTriangles;
        u += 1e-6f;
    }
    state.counters["steps_kept"] = static_cast<double>(h.steps());
}

// A held button repeating the pick on the same corner: the step is already open.
void BM_RepeatHeldPick(benchmark::State& state)
{
    MeshObject& ob = strip();
    EditHistory h;
    const EditSelection sel = {123, 0};
    h.begin_pick();
    for (auto _ : state) {
        h.before_pick(ob, sel);
        ob.triangle_uvs[123].corner[0] = {0.25f, 0.5f};
        benchmark::ClobberMemory();
    }
    h.end_edit(ob, sel);
}

}  // namespace

BENCHMARK(BM_UndoPutCoords)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedoPutCoords)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordPutCoords)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndPutCoordsUnchanged)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordPick)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_RepeatHeldPick)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    return run_benchmarks_with_goals(
        argc, argv,
        {{"Undo of Put coords, 1,000,000 triangles", "BM_UndoPutCoords/manual_time", "", "", 20e-3},
         {"Redo of Put coords, 1,000,000 triangles", "BM_RedoPutCoords/manual_time", "", "", 20e-3},
         {"Recording a pick (press, write, release)", "BM_RecordPick", "", "", 10e-6}});
}
