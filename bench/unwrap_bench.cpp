// The automatic unwrap on generated meshes and on Debian's assimp test models where they are
// installed: the time of each run and every statistic of its layout, beside the goals. Where
// /usr/bin/blender exists, Blender unwraps the same models headless in the same run.
//
//   unwrap_bench [--threads N] [--quick] [MODEL ...]
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "editing/unwrap.h"
#include "mesh/mesh.h"

namespace {

constexpr double kPi = std::numbers::pi;

MeshObject make(uint32_t points, uint32_t triangles)
{
    MeshObject ob;
    ob.point_count = points;
    ob.points = static_cast<Point3f*>(std::malloc(sizeof(Point3f) * points));
    ob.triangle_count = triangles;
    ob.triangles = static_cast<MeshTriangle*>(std::malloc(sizeof(MeshTriangle) * triangles));
    ob.triangle_uvs = static_cast<TriangleUV*>(std::calloc(triangles, sizeof(TriangleUV)));
    return ob;
}

// columns x rows quads of a surface given by place(i, j), closed around when wrap.
template <typename Place>
MeshObject surface(int columns, int rows, bool wrap, Place place)
{
    const int across = wrap ? columns : columns + 1;
    MeshObject ob = make(uint32_t(across * (rows + 1)), uint32_t(2 * columns * rows));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < across; ++i)
            ob.points[j * across + i] = place(i, j);
    uint32_t t = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const int n = wrap ? (i + 1) % columns : i + 1;
            const int32_t a = j * across + i, b = j * across + n, c = a + across, d = b + across;
            ob.triangles[t++] = {{a, b, d}};
            ob.triangles[t++] = {{a, d, c}};
        }
    return ob;
}

MeshObject flat_grid(int n)
{
    return surface(n, n, false, [&](int i, int j) { return Point3f{float(i) / n, float(j) / n, 0.0f}; });
}

// A latitude-longitude sphere (the poles' rows are thin triangles around one point each).
MeshObject sphere(int columns, int rows)
{
    return surface(columns, rows, true, [&](int i, int j) {
        const double lon = 2 * kPi * i / columns, lat = -kPi / 2 + kPi * (0.5 + j) / (rows + 1);
        return Point3f{float(std::cos(lat) * std::cos(lon)), float(std::sin(lat)), float(-std::cos(lat) * std::sin(lon))};
    });
}

// A bumpy closed tube about y, as the projection benchmarks use.
MeshObject tube(int columns, int rows)
{
    return surface(columns, rows, true, [&](int i, int j) {
        const double a = 2 * kPi * i / columns, y = -1.0 + 2.0 * j / rows;
        const double r = 1.0 + 0.1 * std::sin(9 * a) * std::cos(7 * y);
        return Point3f{float(r * std::sin(a)), float(y), float(r * std::cos(a))};
    });
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void print_header()
{
    printf("%-28s %9s %8s %7s %7s %8s %7s %7s %6s %9s %7s %7s\n", "mesh", "triangles", "time s", "charts", "L2",
           "Linf", "angle", "flipped", "zero", "overlap", "packing", "dens cv");
}

void run(const char* name, MeshObject& ob, const UnwrapOptions& options)
{
    const double start = now();
    const int charts = unwrap(ob, options);
    const double seconds = now() - start;
    if (charts < 0) {
        printf("%-28s %9u unwrap failed\n", name, ob.triangle_count);
        return;
    }
    const UvStats s = uv_stats(ob);
    printf("%-28s %9u %8.3f %7u %7.4f %8.3f %7.3f %7u %6u %9.6f %7.4f %7.4f\n", name, ob.triangle_count, seconds,
           s.charts, s.l2_stretch, s.linf_stretch, s.angle_error, s.flipped, s.zero_area, s.overlap, s.packing,
           s.density_variation);
    fflush(stdout);
}

// Blender 3.4 headless: Smart UV Project at 66 degrees plus Pack Islands, then Unwrap
// angle-based, each timed inside Blender; prints what its script prints.
void run_blender(const std::string& model)
{
    const std::string script = (std::filesystem::temp_directory_path() / "polyskin_unwrap_bench.py").string();
    FILE* f = fopen(script.c_str(), "w");
    if (!f)
        return;
    fprintf(f,
            "import bpy, sys, time, math\n"
            "path = sys.argv[sys.argv.index('--') + 1]\n"
            "bpy.ops.wm.read_factory_settings(use_empty=True)\n"
            "ext = path.lower().rsplit('.', 1)[-1]\n"
            "if ext == 'obj': bpy.ops.wm.obj_import(filepath=path)\n"
            "elif ext in ('dae',): bpy.ops.wm.collada_import(filepath=path)\n"
            "elif ext == 'blend':\n"
            "    with bpy.data.libraries.load(path) as (src, dst): dst.objects = src.objects\n"
            "    for o in dst.objects:\n"
            "        if o is not None and o.type == 'MESH': bpy.context.scene.collection.objects.link(o)\n"
            "else: bpy.ops.import_scene.obj(filepath=path)\n"
            "meshes = [o for o in bpy.context.scene.objects if o.type == 'MESH']\n"
            "for o in meshes: o.select_set(True)\n"
            "bpy.context.view_layer.objects.active = meshes[0]\n"
            "bpy.ops.object.join()\n"
            "bpy.ops.object.mode_set(mode='EDIT')\n"
            "bpy.ops.mesh.select_all(action='SELECT')\n"
            "bpy.ops.mesh.quads_convert_to_tris()\n"
            "t = time.time(); bpy.ops.uv.smart_project(angle_limit=math.radians(66), island_margin=0.002)\n"
            "bpy.ops.uv.pack_islands(margin=0.002); smart = time.time() - t\n"
            "bpy.ops.object.mode_set(mode='OBJECT'); bpy.ops.object.mode_set(mode='EDIT')\n"
            "t = time.time(); bpy.ops.uv.unwrap(method='ANGLE_BASED', margin=0.002); angle = time.time() - t\n"
            "print('BLENDER smart+pack %%.3f s, angle-based %%.3f s' %% (smart, angle))\n");
    fclose(f);
    const std::string command = "/usr/bin/blender -b --factory-startup -noaudio --python " + script + " -- '" + model +
                                "' 2>/dev/null | grep '^BLENDER'";
    if (std::system(command.c_str()) != 0)
        printf("  Blender did not finish on %s\n", model.c_str());
}

// How soon a run stops once its control's cancel is set, set when the run is a third done; and
// that the object is then as it was.
void cancel_latency(const char* name, MeshObject& object, UnwrapOptions options)
{
    const std::vector<TriangleUV> before(object.triangle_uvs, object.triangle_uvs + object.triangle_count);
    UnwrapControl control;
    options.control = &control;
    int result = 0;
    std::atomic<bool> ended{false};
    std::thread run([&] {
        result = unwrap(object, options);
        ended = true;
    });
    while (control.done.load() < 0.33f && !ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto set = std::chrono::steady_clock::now();
    control.cancel = true;
    run.join();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - set).count();
    const bool same = std::memcmp(before.data(), object.triangle_uvs, sizeof(TriangleUV) * before.size()) == 0;
    printf("%-28s cancel at %.0f%% done: stopped after %.1f ms, %s, object %s\n", name, 100.0 * control.done.load(), ms,
           result == kUnwrapCancelled ? "cancelled" : "ran to its end", same ? "as it was" : "CHANGED");
}

}  // namespace

int main(int argc, char** argv)
{
    UnwrapOptions options;
    options.threads = 4;
    bool quick = false;
    std::vector<std::string> models;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            options.threads = unsigned(std::atoi(argv[++i]));
        else if (strcmp(argv[i], "--quick") == 0)
            quick = true;
        else
            models.push_back(argv[i]);
    }
    if (models.empty()) {
        const char* base = "/usr/share/assimp/models/";
        for (const char* m : {"BLEND/SuzanneSubdiv_252.blend", "Collada/duck.dae", "MS3D/Wuson.ms3d",
                              "Collada/teapots.DAE", "OBJ/spider.obj", "BLEND/Suzanne_248.blend"})
            if (std::filesystem::exists(std::string(base) + m))
                models.push_back(std::string(base) + m);
    }
    printf("unwrap at angle %.0f, margin %d, size %d, %u threads\n", double(options.angle), options.margin,
           options.size, options.threads);
    print_header();
    {
        MeshObject g = flat_grid(100);
        run("grid 100 x 100", g, options);
        CloseObj(g);
        MeshObject s = sphere(256, 128);
        run("sphere 256 x 128", s, options);
        CloseObj(s);
    }
    if (!quick) {
        MeshObject t = tube(500, 250);
        cancel_latency("bumpy tube 250k", t, options);
        run("bumpy tube 250k", t, options);
        CloseObj(t);
        MeshObject big = tube(1000, 500);
        run("bumpy tube 1M", big, options);
        CloseObj(big);
    }
    for (const std::string& m : models) {
        MeshObject ob;
        if (load_object(ob, m.c_str()) != 0) {
            printf("%-28s cannot be read\n", m.c_str());
            continue;
        }
        if (!ob.triangle_uvs)
            ob.triangle_uvs = static_cast<TriangleUV*>(std::calloc(ob.triangle_count + 1, sizeof(TriangleUV)));
        run(std::filesystem::path(m).filename().string().c_str(), ob, options);
        CloseObj(ob);
    }
    const bool blender = std::filesystem::exists("/usr/bin/blender");
    if (!blender)
        printf("/usr/bin/blender is not installed: no Blender figures beside these\n");
    for (const std::string& m : blender ? models : std::vector<std::string>{})
        run_blender(m);
    printf("goals: flipped 0, overlap 0, L2 <= 1.01, packing >= 0.60, density cv <= 0.05,\n"
           "       252k triangles <= 2.5 s on 4 cores, 1M triangles <= 10 s\n");
    return 0;
}
