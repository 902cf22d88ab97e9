// Load and save times of the text and MOBJ formats for a grid of 2·n² triangles, each next to
// the reference it is measured against in the same run:
// - text load: strtof over the same bytes, already in memory;
// - text save and MOBJ save: the same bytes written to a file beside the target, fsync'ed and
//   renamed over it;
// - OBJ export: the text save of the same object;
// - MOBJ refusing a large file of another FORM type: reading that file whole.
// The saves and their references run in turn, round after round (bench/paired.h), and their
// figures are the medians of the rounds; the OBJ export's peak memory is measured in a child.
// The heap's settings are fixed before the first case (large blocks always come from fresh
// mappings and go back at once), so that no case's figures depend on what ran before it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/error.h"
#include "base/whole_file.h"
#include "editing/editing.h"
#include "bench/paired.h"
#include "mesh/mesh.h"
#include "mesh/object_export.h"

namespace {

// 2·708² = 1 002 528 triangles: the size the goals are set for.
constexpr int kMillion = 708;
constexpr double kTextGoal = 2.0;
constexpr double kMobjGoal = 2.0;
constexpr double kObjExportGoal = 1.5;
// Rounds of the side-by-side saves.
constexpr int kRounds = 7;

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
            const float u0 = static_cast<float>(x) / n, v0 = static_cast<float>(y) / n;
            const float u1 = static_cast<float>(x + 1) / n, v1 = static_cast<float>(y + 1) / n;
            o.triangles[t] = {{a, b, d}};
            o.triangle_uvs[t++] = {{{u0, v0}, {u1, v0}, {u1, v1}}};
            o.triangles[t] = {{a, d, c}};
            o.triangle_uvs[t++] = {{{u0, v0}, {u1, v1}, {u0, v1}}};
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

// The file's bytes, with a terminator after them for strtof.
std::string file_bytes(const std::string& path)
{
    long length = 0;
    unsigned char* data = OpenFile(path.c_str(), &length);
    std::string bytes(reinterpret_cast<char*>(data), static_cast<size_t>(length));
    free(data);
    return bytes;
}

// MOBJ numbers its points in 16 bits: the points of a 255 x 255 grid (65,536) and its
// 130,050 triangles eight times over, each time with other coordinates, 1,040,400 triangles.
MeshObject mobj_grid()
{
    constexpr int kCopies = 8;
    MeshObject one = grid(255), o;
    o.point_count = one.point_count;
    o.points = static_cast<Point3f*>(malloc(sizeof(Point3f) * o.point_count));
    memcpy(o.points, one.points, sizeof(Point3f) * o.point_count);
    o.triangle_count = one.triangle_count * kCopies;
    o.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * o.triangle_count));
    o.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * o.triangle_count));
    o.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * o.triangle_count));
    for (int c = 0; c < kCopies; ++c)
        for (uint32_t t = 0; t < one.triangle_count; ++t) {
            const uint32_t to = c * one.triangle_count + t;
            o.triangles[to] = one.triangles[t];
            o.normals[to] = one.normals[t];
            for (int k = 0; k < 3; ++k)
                o.triangle_uvs[to].corner[k] = {one.triangle_uvs[t].corner[k].u + c, one.triangle_uvs[t].corner[k].v};
        }
    CloseObj(one);
    return o;
}

// Writes bytes as the safe save writes a file: a new file beside the target, fsync, rename.
void write_as_safe_save(const std::string& path, const std::string& bytes)
{
    const std::string temp = path + ".new";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    fsync(fd);
    close(fd);
    rename(temp.c_str(), path.c_str());
}

// What a side-by-side case found, for the goals printed at the end.
struct PairedGoal {
    const char* what;
    const char* reference;
    double ours_ms, reference_ms, ratio, goal;
};
std::vector<PairedGoal> paired_goals;

// Runs ours and reference in turn for kRounds rounds and reports the medians.
void report_paired(benchmark::State& state, const char* what, const char* reference, double goal,
                   const std::function<void()>& ours, const std::function<void()>& theirs)
{
    const Paired p = alternate(kRounds, {[&] { return seconds_of(ours); }, [&] { return seconds_of(theirs); }});
    state.SetIterationTime(p.median(0));
    state.counters["ours_ms"] = 1e3 * p.median(0);
    state.counters["reference_ms"] = 1e3 * p.median(1);
    state.counters["ratio"] = p.median_ratio(0, 1);
    state.counters["goal"] = goal;
    paired_goals.push_back({what, reference, 1e3 * p.median(0), 1e3 * p.median(1), p.median_ratio(0, 1), goal});
}

// The text save against the same bytes written as the safe save writes them.
void BM_SaveAsciiSideBySide(benchmark::State& state)
{
    MeshObject o = grid(static_cast<int>(state.range(0)));
    const std::string path = temp_path("paired.ascii"), reference = temp_path("paired_ref.ascii");
    save_ascii(path.c_str(), "grid", o);
    const std::string bytes = file_bytes(path);
    for (auto _ : state)
        report_paired(state, "Text save", "the same bytes written, fsync, rename", kTextGoal,
                      [&] { save_ascii(path.c_str(), "grid", o); }, [&] { write_as_safe_save(reference, bytes); });
    state.counters["triangles"] = o.triangle_count;
    unlink(path.c_str());
    unlink(reference.c_str());
    CloseObj(o);
}

// The MOBJ save of about a million triangles against the same bytes written as the safe save
// writes them.
void BM_SaveMOBJSideBySide(benchmark::State& state)
{
    set_error_sink(quiet);
    MeshObject o = mobj_grid();
    const std::string path = temp_path("paired.mobj"), reference = temp_path("paired_ref.mobj");
    SaveMOBJObject(path.c_str(), o);
    const std::string bytes = file_bytes(path);
    for (auto _ : state)
        report_paired(state, "MOBJ save", "the same bytes written, fsync, rename", kMobjGoal,
                      [&] { SaveMOBJObject(path.c_str(), o); }, [&] { write_as_safe_save(reference, bytes); });
    state.counters["triangles"] = o.triangle_count;
    unlink(path.c_str());
    unlink(reference.c_str());
    CloseObj(o);
    set_error_sink(nullptr);
}

// Export Object as OBJ (with its .mtl) against the text save of the same object.
void BM_ExportObjSideBySide(benchmark::State& state)
{
    MeshObject o = grid(static_cast<int>(state.range(0)));
    const std::string path = temp_path("paired.obj"), text = temp_path("paired_obj.ascii");
    const std::string texture = temp_path("paired.png"), material = temp_path("paired.mtl");
    for (auto _ : state)
        report_paired(
            state, "OBJ export", "the text save of the object", kObjExportGoal,
            [&] { export_object(path.c_str(), o, ExportFormat::Obj, texture.c_str()); },
            [&] { save_ascii(text.c_str(), "grid", o); });
    state.counters["triangles"] = o.triangle_count;
    for (const std::string& p : {path, text, material})
        unlink(p.c_str());
    CloseObj(o);
}

// Resident memory of this process now, in kB.
long resident_kb()
{
    long pages = 0, resident = 0;
    FILE* f = fopen("/proc/self/statm", "r");
    if (f) {
        if (fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The OBJ export's peak memory above the object it writes: the export runs in a forked child,
// whose peak resident set is taken less what the parent held at the fork.
void BM_ExportObjPeakMemory(benchmark::State& state)
{
    MeshObject o = grid(static_cast<int>(state.range(0)));
    const std::string path = temp_path("peak.obj");
    // Every page of the object resident, as the program holds it.
    benchmark::DoNotOptimize(o.points[o.point_count - 1]);
    for (auto _ : state) {
        const long before = resident_kb();
        const pid_t pid = fork();
        if (pid == 0)
            _exit(export_object(path.c_str(), o, ExportFormat::Obj) == 0 ? 0 : 1);
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("export failed");
            break;
        }
        state.counters["peak_MiB_above_object"] = static_cast<double>(usage.ru_maxrss - before) / 1024;
        state.counters["process_MiB_at_fork"] = static_cast<double>(before) / 1024;
    }
    state.counters["triangles"] = o.triangle_count;
    unlink(path.c_str());
    CloseObj(o);
}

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

// strtof over every number of the same file, already in memory; the words between the numbers
// are stepped over.
void BM_LoadAsciiReference(benchmark::State& state)
{
    MeshObject o = grid(static_cast<int>(state.range(0)));
    const std::string path = temp_path("loadref.ascii");
    save_ascii(path.c_str(), "grid", o);
    const std::string bytes = file_bytes(path);
    unlink(path.c_str());
    CloseObj(o);
    for (auto _ : state) {
        const char* p = bytes.c_str();
        float sum = 0;
        while (*p) {
            char* after;
            const float v = strtof(p, &after);
            if (after != p) {
                sum += v;
                p = after;
            } else {
                while (*p && *p != ' ' && *p != '\n')
                    ++p;  // a word
                while (*p == ' ' || *p == '\n')
                    ++p;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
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

// A FORM of another object type, 64 MB: the MOBJ reader, last of the object readers, refuses it
// from its first bytes (range 1) where reading it whole (range 0) is the reference.
void BM_MOBJRefusesOtherForm(benchmark::State& state)
{
    const std::string path = temp_path("other.lwo");
    {
        const uint32_t size = 64u << 20;
        std::string bytes = "FORM" + std::string(4, '\0') + "LWO2" + std::string(size - 4, '\0');
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<char>(size >> (24 - 8 * i));
        FILE* f = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    set_error_sink(quiet);
    for (auto _ : state) {
        if (state.range(0)) {
            MeshObject loaded;
            benchmark::DoNotOptimize(LoadMOBJObject(path.c_str(), loaded));
        } else {
            unsigned char* data = OpenFile(path.c_str());
            benchmark::DoNotOptimize(data);
            free(data);
        }
    }
    set_error_sink(nullptr);
    unlink(path.c_str());
}

// Keeps the median (or the only) real time of every case, by name, in the cases' time unit.
class GoalReporter : public benchmark::ConsoleReporter {
public:
    GoalReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}

    std::map<std::string, double> times;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration ? run.repetitions <= 1 : run.aggregate_name == "median")
                times[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
    }

    void print_goal(const char* what, const std::string& ours, const char* reference, const std::string& theirs,
                    double goal) const
    {
        const auto a = times.find(ours), b = times.find(theirs);
        if (a == times.end() || b == times.end())
            return;
        const double ratio = a->second / b->second;
        printf("%-34s %10.3f ms   reference %10.3f ms (%s)   ratio %7.4fx", what, a->second, b->second, reference,
               ratio);
        if (goal > 0)
            printf("   goal <= %.0fx: %s", goal, ratio <= goal ? "met" : "NOT MET");
        printf("\n");
    }
};

}  // namespace

// 100 and 180: 20 000 and 64 800 triangles (the latter near MOBJ's 65536-point limit); 708:
// a million triangles, medians of 5 runs.
BENCHMARK(BM_SaveAscii)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAsciiSideBySide)->Arg(kMillion)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMOBJSideBySide)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportObjSideBySide)->Arg(kMillion)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportObjPeakMemory)->Arg(kMillion)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscii)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAscii)->Arg(kMillion)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAsciiReference)->Arg(kMillion)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveMOBJ)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMOBJ)->Arg(100)->Arg(180)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MOBJRefusesOtherForm)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Fixed heap settings: without them glibc raises its mapping threshold as blocks are freed,
    // and a case would then reuse (or not) the pages an earlier case touched.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_TOP_PAD, 0);
    mallopt(M_ARENA_MAX, 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const std::string million = "/" + std::to_string(kMillion);
    printf("\nGoals at %d triangles:\n", 2 * kMillion * kMillion);
    reporter.print_goal("Text load", "BM_LoadAscii" + million, "strtof over the same bytes in memory",
                        "BM_LoadAsciiReference" + million, kTextGoal);
    for (const PairedGoal& g : paired_goals)
        printf("%-34s %10.3f ms   reference %10.3f ms (%s)   median ratio of %d rounds %7.4fx   goal <= %.1fx: %s\n",
               g.what, g.ours_ms, g.reference_ms, g.reference, kRounds, g.ratio, g.goal,
               g.ratio <= g.goal ? "met" : "NOT MET");
    printf("Without a goal:\n");
    reporter.print_goal("MOBJ reader on a 64 MB FORM LWO2", "BM_MOBJRefusesOtherForm/1", "reading the file whole",
                        "BM_MOBJRefusesOtherForm/0", 0);
    return 0;
}
