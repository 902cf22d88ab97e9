// Importing a 1,000,000-triangle OBJ and PLY: the program's loader (load_assimp), the same
// loader in its own child process as the program runs it (load_assimp_isolated: the goal is at
// most 10 % more than load_assimp), against assimp's own import of the same file (Importer::ReadFile without post-processing) and the
// `assimp info` command as a process of its own (which also runs its default post-processing).
//
// Every import runs in a fresh child process, so that the peak memory reported (peak_MiB, the
// child's maximum resident set) is that import's own: a forked child starts from this small
// process, whose own size is reported once as the baseline (BM_Baseline).
#include <benchmark/benchmark.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mesh/assimp_import.h"
#include "mesh/import_child.h"

extern char** environ;

namespace {

constexpr uint32_t cells_x = 1000, cells_y = 500;  // 1,000,000 triangles, 501,501 points

std::string obj_path, ply_path;

// A wavy grid with one texture coordinate pair per point, written as OBJ text (v, vt, f with
// both indices) and as binary little-endian PLY (x, y, z, s, t; triangle faces).
void write_files()
{
    const std::string base = "/tmp/polyskin_assimp_bench_" + std::to_string(getpid());
    obj_path = base + ".obj";
    ply_path = base + ".ply";
    const uint32_t w = cells_x + 1, points = w * (cells_y + 1);
    auto position = [&](uint32_t x, uint32_t y, float* p) {
        p[0] = static_cast<float>(x) * 0.01f;
        p[1] = static_cast<float>(y) * 0.01f;
        p[2] = static_cast<float>((x * 7 + y * 3) % 11) * 0.001f;
        p[3] = static_cast<float>(x) / cells_x;
        p[4] = static_cast<float>(y) / cells_y;
    };
    FILE* obj = fopen(obj_path.c_str(), "w");
    FILE* ply = fopen(ply_path.c_str(), "wb");
    if (!obj || !ply) {
        perror("bench files");
        exit(1);
    }
    fprintf(ply,
            "ply\nformat binary_little_endian 1.0\nelement vertex %u\nproperty float x\nproperty float y\n"
            "property float z\nproperty float s\nproperty float t\nelement face %u\n"
            "property list uchar int vertex_index\nend_header\n",
            points, cells_x * cells_y * 2);
    for (uint32_t y = 0; y <= cells_y; ++y)
        for (uint32_t x = 0; x <= cells_x; ++x) {
            float p[5];
            position(x, y, p);
            fprintf(obj, "v %.9g %.9g %.9g\n", p[0], p[1], p[2]);
            fwrite(p, sizeof(float), 5, ply);
        }
    for (uint32_t y = 0; y <= cells_y; ++y)
        for (uint32_t x = 0; x <= cells_x; ++x) {
            float p[5];
            position(x, y, p);
            fprintf(obj, "vt %.9g %.9g\n", p[3], p[4]);
        }
    for (uint32_t y = 0; y < cells_y; ++y)
        for (uint32_t x = 0; x < cells_x; ++x) {
            const uint32_t a = y * w + x, b = a + 1, c = a + w, d = c + 1;
            const uint32_t tri[2][3] = {{a, b, d}, {a, d, c}};
            for (const auto& t : tri) {
                fprintf(obj, "f %u/%u %u/%u %u/%u\n", t[0] + 1, t[0] + 1, t[1] + 1, t[1] + 1, t[2] + 1, t[2] + 1);
                const unsigned char three = 3;
                fwrite(&three, 1, 1, ply);
                const int32_t idx[3] = {int32_t(t[0]), int32_t(t[1]), int32_t(t[2])};
                fwrite(idx, sizeof(int32_t), 3, ply);
            }
        }
    fclose(obj);
    fclose(ply);
}

double file_mib(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<double>(st.st_size) / (1 << 20) : 0;
}

struct Run {
    double seconds = 0;
    double peak_mib = 0;
    bool ok = false;
};

// Runs work in a forked child, which sends back the seconds it measured; the parent reads the
// child's peak resident set from wait4.
template <typename Work>
Run in_child(Work work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const auto start = std::chrono::steady_clock::now();
        const bool ok = work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double message[2] = {seconds, ok ? 1.0 : 0.0};
        if (write(fds[1], message, sizeof message) != sizeof message)
            _exit(2);
        _exit(0);
    }
    close(fds[1]);
    Run run;
    double message[2] = {0, 0};
    const bool got = read(fds[0], message, sizeof message) == sizeof message;
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = message[0];
    run.ok = got && message[1] == 1.0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;
    return run;
}

// `assimp info path` as a process: its wall time and peak resident set.
Run assimp_command(const std::string& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string info = "info";
    std::string command = "assimp";
    char* argv[] = {command.data(), info.data(), const_cast<char*>(path.c_str()), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    Run run;
    if (posix_spawnp(&pid, "assimp", &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024;
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void report(benchmark::State& state, const Run& run, const std::string& path)
{
    if (!run.ok) {
        state.SkipWithError("import failed");
        return;
    }
    state.SetIterationTime(run.seconds);
    state.counters["peak_MiB"] = run.peak_mib;
    state.counters["file_MiB"] = file_mib(path);
}

void baseline(benchmark::State& state)
{
    for (auto _ : state)
        report(state, in_child([] { return true; }), obj_path);
}

template <int (*Load)(MeshObject&, const char*, LoadReport*)>
void loader(benchmark::State& state, const std::string* path)
{
    for (auto _ : state)
        report(state, in_child([&] {
                   MeshObject o;
                   const bool ok = Load(o, path->c_str(), nullptr) == 0 && o.triangle_count == cells_x * cells_y * 2 &&
                                   o.point_count == (cells_x + 1) * (cells_y + 1);
                   CloseObj(o);
                   return ok;
               }),
               *path);
}

void read_file(benchmark::State& state, const std::string* path)
{
    for (auto _ : state)
        report(state, in_child([&] {
                   Assimp::Importer importer;
                   const aiScene* scene = importer.ReadFile(*path, 0);
                   return scene && scene->mNumMeshes > 0;
               }),
               *path);
}

void info_command(benchmark::State& state, const std::string* path)
{
    for (auto _ : state)
        report(state, assimp_command(*path), *path);
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    write_files();
    // Each file's three imports one below the other.
    benchmark::RegisterBenchmark("baseline (an empty child)", baseline)
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    for (const auto& [name, path] : {std::pair{"OBJ", &obj_path}, std::pair{"PLY", &ply_path}}) {
        const std::string n = name;
        benchmark::RegisterBenchmark((n + "/load_assimp").c_str(), loader<load_assimp>, path)
            ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/load_assimp_isolated").c_str(), loader<load_assimp_isolated>, path)
            ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/Importer::ReadFile").c_str(), read_file, path)
            ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((n + "/assimp info").c_str(), info_command, path)
            ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(obj_path.c_str());
    std::remove(ply_path.c_str());
    return 0;
}
