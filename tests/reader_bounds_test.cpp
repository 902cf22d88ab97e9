// Files under 1 MB made to cost the own readers memory or time: counts that announce more than
// the bytes hold, and structures whose work grows faster than the file. Each read runs in a
// forked child whose peak memory the parent takes from wait4.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "iff_builder.h"
#include "sanitized.h"
#include "mesh/mesh.h"

namespace {

// The sanitizers' allocator keeps freed blocks aside and adds shadow memory: there the peak
// says nothing about the reader, which is still run for the faults the sanitizers find
// (kSanitized).

struct Cost {
    bool finished;     // the child ended by itself
    bool loaded;       // and the reader took the file
    double megabytes;  // its peak resident memory
    double seconds;    // its processor time
};

// Runs parse on bytes in a child with stdout silenced, under a processor limit that stops a
// read that would not end, and reports what it cost.
Cost cost_of(const std::function<bool(const Bytes&)>& parse, const Bytes& bytes)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        const rlimit cpu = {20, 20};
        setrlimit(RLIMIT_CPU, &cpu);
        _exit(parse(bytes) ? 0 : 3);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return {false, false, 0, 0};
    const double seconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
                           + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    return {WIFEXITED(status), WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss / 1024.0, seconds};
}

Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// A star of `corners` points around the origin, alternately on radius 1 and 0.4.
std::vector<Point3f> star(uint32_t corners)
{
    std::vector<Point3f> p;
    for (uint32_t i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners, r = i % 2 ? 0.4 : 1.0;
        p.push_back({float(r * std::cos(a)), float(r * std::sin(a)), 0});
    }
    return p;
}

Bytes points_chunk(const std::vector<Point3f>& points)
{
    Iff b;
    for (const Point3f& p : points)
        b.point(p.x, p.y, p.z);
    return chunk("PNTS", b);
}

Bytes lwob_one_star_polygon_many_times(uint32_t corners, uint32_t copies)
{
    Iff polygons;
    for (uint32_t c = 0; c < copies; ++c) {
        polygons.u16(corners);
        for (uint32_t i = 0; i < corners; ++i)
            polygons.u16(i);
        polygons.u16(1);
    }
    return form("LWOB", {points_chunk(star(corners)), chunk("POLS", polygons)});
}

Bytes lwo2_star_polygons(uint32_t corners, uint32_t copies)
{
    Iff polygons;
    polygons.tag("FACE");
    for (uint32_t c = 0; c < copies; ++c) {
        polygons.u16(corners);
        for (uint32_t i = 0; i < corners; ++i)
            polygons.vx(i);
    }
    return form("LWO2", {points_chunk(star(corners)), chunk("POLS", polygons)});
}

// Layers of one point each, each with its own texture map.
Bytes lwo2_many_layers(uint32_t layers)
{
    Iff body;
    for (uint32_t k = 0; k < layers; ++k) {
        Iff layer;
        layer.u16(k).u16(0).f32(0).f32(0).f32(0).name("");
        body.raw(chunk("LAYR", layer)).raw(pnts({{float(k), 0, 0}})).raw(vmap("TXUV", "uv", {{0, 0.5f, 0.5f}}));
    }
    return form("LWO2", {body});
}

// A chunk whose size field announces far more than the file holds.
Bytes announcing(const char* type, const char* tag, uint32_t size)
{
    Iff c;
    c.tag(tag).u32(size).point(0, 0, 0).point(1, 0, 0).point(0, 1, 0);
    return form(type, {Bytes(c)});
}

}  // namespace

TEST(ReaderBounds, FilesUnderOneMegabyteCostTheReadersLittleMemory)
{
    auto lwob = [](const Bytes& b) { MeshObject o; return parse_lwob(o, b.data(), b.size()); };
    auto lwo2 = [](const Bytes& b) { MeshObject o; return parse_lwo2(o, b.data(), b.size()); };
    auto mobj = [](const Bytes& b) { MeshObject o; return parse_mobj(o, b.data(), b.size()); };
    auto ascii = [](const Bytes& b) { MeshObject o; return parse_ascii(o, b.data(), b.size()); };
    auto viewer = [](const Bytes& b) {
        MeshObject o;
        return parse_ascii(o, b.data(), b.size(), nullptr, AsciiVariant::Viewer);
    };
    std::string many_triangles = "ASCII\nPoints 3\n0 0 0\n1 0 0\n0 1 0\nTriangles 150000\n";
    for (int t = 0; t < 150000; ++t)
        many_triangles += "0 1 2\n";
    std::string many_points = "ASCII\nPoints 45000\n";
    for (int t = 0; t < 45000; ++t)
        many_points += "1 2 3\n";
    for (int k = 0; k < 3000; ++k)
        many_points += "Points 1 0 0 0\n";
    struct Case {
        const char* what;
        std::function<bool(const Bytes&)> parse;
        Bytes file;
        bool loads;
    } cases[] = {
        {"LWOB: one 40,000-corner star", lwob, lwob_one_star_polygon_many_times(40000, 1), true},
        {"LWOB: a 1,000-corner star 400 times", lwob, lwob_one_star_polygon_many_times(1000, 400), true},
        {"LWOB: points announced past the end", lwob, announcing("LWOB", "PNTS", 0x7FFFFFF0), false},
        {"LWO2: a 1,023-corner star 450 times", lwo2, lwo2_star_polygons(1023, 450), true},
        {"LWO2: 12,000 layers of a point and a map", lwo2, lwo2_many_layers(12000), true},
        {"LWO2: points announced past the end", lwo2, announcing("LWO2", "PNTS", 0x7FFFFFF0), false},
        {"LWO2: polygons announced past the end", lwo2, announcing("LWO2", "POLS", 0x7FFFFFF0), false},
        {"MOBJ: points announced past the end", mobj, announcing("MOBJ", "PNTS", 0x7FFFFFF0), false},
        {"MOBJ: polygons announced past the end", mobj, announcing("MOBJ", "POLY", 0x7FFFFFF0), false},
        {"text: 2^31 points announced", ascii, text("ASCII\nPoints 2147483647\n0 0 0\nEnd\n"), false},
        {"text: 2^31 points announced, viewer", viewer, text("ASCII\nPoints 2147483647\n0 0 0\nEnd\n"), false},
        {"text: 10^9 triangles announced", ascii,
         text("ASCII\nPoints 3\n0 0 0\n1 0 0\n0 1 0\nTriangles 1000000000\n0 1 2\nEnd\n"), false},
        {"text: 150,000 triangles", ascii, text(many_triangles + "End\n"), true},
        {"text: points sections after many points", ascii, text(many_points + "End\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Under AddressSanitizer the layers' growing arrays stay in its quarantine: 1.8 GB, which
        // measures the sanitizer, not the reader, and crowds the machine under a parallel run.
        if (kSanitized && std::string(c.what).find("12,000 layers") != std::string::npos)
            continue;
        ASSERT_LT(c.file.size(), 1u << 20);
        const Cost cost = cost_of(c.parse, c.file);
        EXPECT_TRUE(cost.finished);
        EXPECT_EQ(cost.loaded, c.loads);
        EXPECT_TRUE(kSanitized || cost.megabytes < 256) << cost.megabytes << " MB";
        std::printf("%-45s %7zu bytes: %6.1f MB, %5.2f s\n", c.what, c.file.size(), cost.megabytes, cost.seconds);
    }
}
