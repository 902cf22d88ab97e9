// Loading large LWO2 objects with a TXUV VMAP and a VMAD for every corner: LoadLW6Obj against
// assimp's LWO importer (no post-processing) on the same file in the same run, and against
// reading the file. Three objects: a grid of 100,000 triangles, the same grid as 50,000 quads,
// and a grid of 1,000,000 triangles; the last also loaded in a process of its own against a
// process that only reads the file. The ratios are printed at the end beside their goals; the
// ratios against assimp also from both loads run in turn, round after round (bench/paired.h),
// as medians of the rounds.
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/paired.h"
#include "iff_builder.h"
#include "base/whole_file.h"
#include "mesh/mesh.h"
#include "temp_dir.h"

extern char** environ;

namespace {

struct Object {
    const char* name;
    uint32_t cells_x, cells_y;
    bool quads;
    const char* goal;  // against assimp
    std::string path;
    size_t bytes = 0;
    bool two_sets = false;  // a second UV set ("Light": a VMAP and a VMAD of its own)
    bool lwo3 = false;      // the same chunks as an LWO3 file, a surface block among them
};

Object objects[] = {
    {"100k triangles", 250, 200, false, "faster, 3x or more (aim: 5x)", ""},
    {"50k quads", 250, 200, true, "faster, 5x or more", ""},
    {"1M triangles", 1000, 500, false, "faster, 5x or more", ""},
    {"1M triangles, two UV sets", 1000, 500, false, "faster, 5x or more", "", 0, true},
    {"1M triangles, LWO3", 1000, 500, false, "faster, 5x or more", "", 0, false, true},
};

// A grid of cells_x by cells_y cells, each two triangles or one quad, with a TXUV VMAP for
// every point and a TXUV VMAD entry for every polygon corner.
Bytes grid_file(const Object& o)
{
    const uint32_t w = o.cells_x + 1;
    Iff points, map, faces, corners, light_map, light_corners;
    map.tag("TXUV").u16(2).name("Texture");
    light_map.tag("TXUV").u16(2).name("Light");
    light_corners.tag("TXUV").u16(2).name("Light");
    for (uint32_t y = 0; y <= o.cells_y; ++y)
        for (uint32_t x = 0; x <= o.cells_x; ++x) {
            points.point(static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * y) % 7) * 0.1f);
            map.vx(y * w + x).f32(static_cast<float>(x) / o.cells_x).f32(static_cast<float>(y) / o.cells_y);
            light_map.vx(y * w + x).f32(static_cast<float>(y) / o.cells_y).f32(static_cast<float>(x) / o.cells_x);
        }
    faces.tag("FACE");
    corners.tag("TXUV").u16(2).name("Texture");
    uint32_t polygon = 0;
    for (uint32_t y = 0; y < o.cells_y; ++y)
        for (uint32_t x = 0; x < o.cells_x; ++x) {
            const uint32_t a = y * w + x, b = a + 1, c = a + w, d = c + 1;
            const std::vector<std::vector<uint32_t>> polygons =
                o.quads ? std::vector<std::vector<uint32_t>>{{a, b, d, c}}
                        : std::vector<std::vector<uint32_t>>{{a, b, d}, {a, d, c}};
            for (const auto& poly : polygons) {
                faces.u16(static_cast<uint32_t>(poly.size()));
                for (uint32_t p : poly) {
                    faces.vx(p);
                    corners.vx(p).vx(polygon).f32(0.5f).f32(0.25f);
                    light_corners.vx(p).vx(polygon).f32(0.25f).f32(0.5f);
                }
                ++polygon;
            }
        }
    const Bytes tags = chunk("TAGS", Iff().name("Default"));
    const Bytes layer = chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).name(""));
    if (o.lwo3)
        return form("LWO3", {tags, layer, chunk("PNTS", points), chunk("VMAP", map), chunk("POLS", faces),
                             chunk("VMAD", corners),
                             chunk("FORM", Iff().tag("SURF").raw(chunk("    ", Iff().u32(0)))
                                               .raw(chunk("NAME", Iff().name("Default"))))});
    if (o.two_sets)
        return form("LWO2", {tags, layer, chunk("PNTS", points), chunk("VMAP", map), chunk("VMAP", light_map),
                             chunk("POLS", faces), chunk("VMAD", corners), chunk("VMAD", light_corners)});
    return form("LWO2", {tags, layer, chunk("PNTS", points), chunk("VMAP", map), chunk("POLS", faces), chunk("VMAD", corners)});
}

// The objects' files, in a directory of their own that goes when the benchmark ends.
class Files {
public:
    Files()
    {
        if (dir_.path.empty()) {
            perror("mkdtemp");
            std::exit(1);
        }
        for (Object& o : objects) {
            const Bytes file = grid_file(o);
            o.path = dir_.write(std::to_string(&o - objects) + ".lwo", file);
            o.bytes = file.size();
        }
    }

private:
    TempDir dir_{"polyskin_lwo2_bench"};
};

void BM_LoadLW6Obj(benchmark::State& state, const Object* o)
{
    uint32_t triangles = 0;
    for (auto _ : state) {
        MeshObject record;
        // LWO3 goes through the object loader, which reads it with the LWO3 row's reader.
        if ((o->lwo3 ? load_object(record, o->path.c_str()) : LoadLW6Obj(record, o->path.c_str())) != 0)
            state.SkipWithError("load failed");
        triangles = record.triangle_count;
        CloseObj(record);
    }
    state.counters["triangles"] = triangles;
    state.counters["file_bytes"] = static_cast<double>(o->bytes);
}

void BM_AssimpReadFile(benchmark::State& state, const Object* o)
{
    unsigned faces = 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(o->path, 0);
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        faces = scene->mMeshes[0]->mNumFaces;
    }
    state.counters["faces"] = faces;
}

// The two loads in turn, round after round.
constexpr int kRounds = 21;
struct SideBySide {
    double ours_ms = 0, assimp_ms = 0, ratio = 0;
};
std::map<std::string, SideBySide> side_by_side;

void BM_SideBySide(benchmark::State& state, const Object* o)
{
    bool ok = true;
    auto ours = [&] {
        MeshObject record;
        ok = ok && LoadLW6Obj(record, o->path.c_str()) == 0;
        CloseObj(record);
    };
    auto theirs = [&] {
        Assimp::Importer importer;
        ok = ok && importer.ReadFile(o->path, 0) != nullptr;
    };
    for (auto _ : state) {
        const Paired p = alternate(kRounds, {[&] { return seconds_of(ours); }, [&] { return seconds_of(theirs); }});
        if (!ok) {
            state.SkipWithError("a load failed");
            return;
        }
        state.SetIterationTime(p.median(0));
        const SideBySide r = {1e3 * p.median(0), 1e3 * p.median(1), p.median_ratio(1, 0)};
        side_by_side[o->name] = r;
        state.counters["ours_ms"] = r.ours_ms;
        state.counters["assimp_ms"] = r.assimp_ms;
        state.counters["times_faster"] = r.ratio;
    }
}

// Reads the whole file into memory, as a reader must before it parses.
bool read_whole(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    std::vector<unsigned char> buf(std::filesystem::file_size(path));
    const bool ok = fread(buf.data(), 1, buf.size(), f) == buf.size();
    fclose(f);
    benchmark::DoNotOptimize(buf.data());
    return ok;
}

void BM_FileRead(benchmark::State& state, const Object* o)
{
    for (auto _ : state)
        if (!read_whole(o->path.c_str()))
            state.SkipWithError("read failed");
}

// The reader alone: parse_lwo2 on the file's bytes already in memory.
void BM_Parse(benchmark::State& state, const Object* o)
{
    FileBytes file;
    if (!file.read(o->path.c_str())) {
        state.SkipWithError("read failed");
        return;
    }
    for (auto _ : state) {
        MeshObject record;
        if (!parse_lwo2(record, file.data(), file.size()))
            state.SkipWithError("parse failed");
        CloseObj(record);
    }
}

// The one-set and the two-set load in turn, round after round, so that the machine's load
// touches both alike: the ratio is the median of the rounds' own ratios.
double sets_in_turn_ratio = 0;
void BM_SetsInTurn(benchmark::State& state)
{
    bool ok = true;
    auto load = [&](const Object& o) {
        return seconds_of([&] {
            MeshObject record;
            ok = ok && LoadLW6Obj(record, o.path.c_str()) == 0;
            CloseObj(record);
        });
    };
    for (auto _ : state) {
        const Paired p = alternate(kRounds, {[&] { return load(objects[2]); }, [&] { return load(objects[3]); }});
        if (!ok) {
            state.SkipWithError("a load failed");
            return;
        }
        state.SetIterationTime(p.median(1));
        sets_in_turn_ratio = p.median_ratio(1, 0);
        state.counters["one_set_ms"] = 1e3 * p.median(0);
        state.counters["two_sets_ms"] = 1e3 * p.median(1);
        state.counters["ratio"] = sets_in_turn_ratio;
    }
}

// Runs this program again with one task, and waits for it.
std::string self;
void BM_Process(benchmark::State& state, const Object* o, const char* task)
{
    for (auto _ : state) {
        pid_t pid;
        char* argv[] = {self.data(), const_cast<char*>(task), const_cast<char*>(o->path.c_str()), nullptr};
        int status = 0;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid
            || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("child failed");
            break;
        }
    }
}

// Keeps every run's real time (milliseconds) by name, for the ratios.
class Recorder : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (!r.error_occurred)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv)
{
    // The processes of the whole-process comparison.
    if (argc == 3 && std::strcmp(argv[1], "--load") == 0) {
        MeshObject record;
        const int result = LoadLW6Obj(record, argv[2]);
        CloseObj(record);
        return result;
    }
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0)
        return read_whole(argv[2]) ? 0 : 1;

    self = std::filesystem::canonical("/proc/self/exe").string();
    Files files;
    for (const Object& o : objects) {
        const std::string n = o.name;
        benchmark::RegisterBenchmark(("LoadLW6Obj/" + n).c_str(), BM_LoadLW6Obj, &o)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("AssimpReadFile/" + n).c_str(), BM_AssimpReadFile, &o)->Unit(benchmark::kMillisecond);
        // The two-set and LWO3 objects are measured against the one-set LWO2 load.
        if (o.two_sets || o.lwo3)
            continue;
        benchmark::RegisterBenchmark(("FileRead/" + n).c_str(), BM_FileRead, &o)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("SideBySide/" + n).c_str(), BM_SideBySide, &o)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    const Object& big = objects[2];
    benchmark::RegisterBenchmark("SetsInTurn/1M triangles, two UV sets vs one", BM_SetsInTurn)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    // Where the time of the second set goes: the reader on bytes in memory, and the read.
    for (const Object* o : {&objects[2], &objects[3]}) {
        benchmark::RegisterBenchmark(("Parse/" + std::string(o->name)).c_str(), BM_Parse, o)->Unit(benchmark::kMillisecond);
        if (o->two_sets)
            benchmark::RegisterBenchmark(("FileRead/" + std::string(o->name)).c_str(), BM_FileRead, o)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Process/LoadLW6Obj/1M triangles", BM_Process, &big, "--load")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Process/FileRead/1M triangles", BM_Process, &big, "--read")->Unit(benchmark::kMillisecond);

    benchmark::Initialize(&argc, argv);
    Recorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();

    // Each figure against its reference in this run, beside its goal.
    auto time = [&](const std::string& name) {
        const auto found = recorder.times.find(name);
        return found == recorder.times.end() ? 0.0 : found->second;
    };
    printf("\n%-40s %10s %12s %10s  %s\n", "LWO2 load", "LoadLW6Obj", "reference", "ratio", "goal");
    for (const Object& o : objects) {
        const std::string n = o.name;
        const double ours = time("LoadLW6Obj/" + n), assimp = time("AssimpReadFile/" + n), read = time("FileRead/" + n);
        if (ours > 0 && assimp > 0)
            printf("%-40s %8.2f ms %9.2f ms %9.1fx  %s\n", (n + " vs assimp ReadFile").c_str(), ours, assimp, assimp / ours,
                   o.goal);
        if (ours > 0 && read > 0)
            printf("%-40s %8.2f ms %9.2f ms %9.1fx  %s\n", (n + " vs reading the file").c_str(), ours, read, ours / read,
                   "as long, for the record");
    }
    for (const Object& o : objects) {
        const auto found = side_by_side.find(o.name);
        if (found != side_by_side.end())
            printf("%-40s %8.2f ms %9.2f ms %9.1fx  %s\n", (std::string(o.name) + " vs assimp, in turn").c_str(),
                   found->second.ours_ms, found->second.assimp_ms, found->second.ratio, o.goal);
    }
    const double one_set = time("LoadLW6Obj/1M triangles");
    const double two_sets = time("LoadLW6Obj/1M triangles, two UV sets"), lwo3 = time("LoadLW6Obj/1M triangles, LWO3");
    if (one_set > 0 && two_sets > 0)
        printf("%-40s %8.2f ms %9.2f ms %9.2fx  %s\n", "1M triangles, two UV sets vs one", two_sets, one_set,
               two_sets / one_set, "1.3x or less");
    if (sets_in_turn_ratio > 0)
        printf("%-40s %33.2fx  %s\n", "two UV sets vs one, in turn", sets_in_turn_ratio, "1.3x or less");
    if (one_set > 0 && lwo3 > 0)
        printf("%-40s %8.2f ms %9.2f ms %9.2fx  %s\n", "1M triangles, LWO3 vs LWO2", lwo3, one_set, lwo3 / one_set,
               "as long");
    const double process = time("Process/LoadLW6Obj/1M triangles"), process_read = time("Process/FileRead/1M triangles");
    if (process > 0 && process_read > 0)
        printf("%-40s %8.2f ms %9.2f ms %9.1fx  %s\n", "1M triangles, whole process vs reading", process, process_read,
               process / process_read, "as long, 2x or less");
    return 0;
}
