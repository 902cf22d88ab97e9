// The automatic unwrap on generated meshes and on Debian's assimp test models where they are
// installed: the time of each run and every statistic of its layout, beside the goals. Where
// /usr/bin/blender exists, Blender unwraps the same triangles headless in the same run and its
// layouts are measured here the same way (POLYSKIN_BENCH_NO_BLENDER set leaves it out).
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

// The points and triangles come uninitialised from malloc, so the caller has to fill every entry;
// the UVs start at zero. The object owns all three arrays until CloseObj is called on it.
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
    // A closed row needs no extra column, because its last quad joins back to its first point.
    // flat_grid(100) is open and gets 101 x 101 = 10,201 points; tube(500, 250) is closed and gets
    // 500 x 251 = 125,500. Both have 2 x columns x rows triangles.
    const int across = wrap ? columns : columns + 1;
    MeshObject ob = make(uint32_t(across * (rows + 1)), uint32_t(2 * columns * rows));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i < across; ++i)
            ob.points[j * across + i] = place(i, j);
    uint32_t t = 0;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            // In a closed row the right-hand neighbour of the last column is column 0: with 500
            // columns, i = 499 gives n = 0. Without the remainder the index would run on into the
            // next row.
            const int n = wrap ? (i + 1) % columns : i + 1;
            const int32_t a = j * across + i, b = j * across + n, c = a + across, d = b + across;
            // Both triangles share the diagonal a-d and run along it in opposite directions, so
            // the whole surface has one consistent winding.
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
        // The half step keeps each ring off the poles, where all its points would fall together
        // and leave triangles without area. With 128 rows there are 129 rings, the first 180 x 0.5
        // / 129, about 0.7 degrees, from the pole.
        const double lon = 2 * kPi * i / columns, lat = -kPi / 2 + kPi * (0.5 + j) / (rows + 1);
        return Point3f{float(std::cos(lat) * std::cos(lon)), float(std::sin(lat)), float(-std::cos(lat) * std::sin(lon))};
    });
}

// A bumpy closed tube about y, as the projection benchmarks use.
MeshObject tube(int columns, int rows)
{
    return surface(columns, rows, true, [&](int i, int j) {
        const double a = 2 * kPi * i / columns, y = -1.0 + 2.0 * j / rows;
        // The radius stays between 0.9 and 1.1. Nine whole waves fit around the tube, so the
        // surface meets itself without a step where the last column joins the first.
        const double r = 1.0 + 0.1 * std::sin(9 * a) * std::cos(7 * y);
        return Point3f{float(r * std::sin(a)), float(y), float(r * std::cos(a))};
    });
}

double now()
{
    // The steady clock is not moved by changes to the system time. Its starting point is
    // arbitrary, so only the difference of two readings means anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void print_header()
{
    printf("%-28s %9s %8s %7s %7s %8s %7s %7s %6s %9s %7s %7s\n", "mesh", "triangles", "time s", "charts", "L2",
           "Linf", "angle", "flipped", "zero", "overlap", "packing", "dens cv");
}

void print_row(const std::string& name, uint32_t triangles, double seconds, const UvStats& s)
{
    // The column widths repeat those of print_header and have to change together with them.
    printf("%-28s %9u %8.3f %7u %7.4f %8.3f %7.3f %7u %6u %9.6f %7.4f %7.4f\n", name.c_str(), triangles, seconds,
           s.charts, s.l2_stretch, s.linf_stretch, s.angle_error, s.flipped, s.zero_area, s.overlap, s.packing,
           s.density_variation);
    // Flushed so that a finished row shows while the next mesh, which can take much longer, is
    // still running.
    fflush(stdout);
}

// Our unwrap of the object, timed, with the statistics of its layout; false when it failed.
bool run(const std::string& name, MeshObject& ob, const UnwrapOptions& options, double& seconds, UvStats& stats)
{
    const double start = now();
    const int charts = unwrap(ob, options);
    // The clock is read before uv_stats, so measuring the layout does not count as unwrap time.
    seconds = now() - start;
    // A negative result means failure. stats is then left as it was, and the caller must not use
    // it.
    if (charts < 0) {
        printf("%-28s %9u unwrap failed\n", name.c_str(), ob.triangle_count);
        return false;
    }
    stats = uv_stats(ob);
    print_row(name, ob.triangle_count, seconds, stats);
    return true;
}

// The object's triangles as a plain OBJ file, for Blender to read the same mesh.
bool write_obj(const std::string& path, const MeshObject& ob)
{
    FILE* f = fopen(path.c_str(), "w");
    if (!f)
        return false;
    // Nine significant digits are enough to bring a float back exactly, so Blender starts from the
    // same positions.
    for (uint32_t i = 0; i < ob.point_count; ++i)
        fprintf(f, "v %.9g %.9g %.9g\n", ob.points[i].x, ob.points[i].y, ob.points[i].z);
    for (uint32_t t = 0; t < ob.triangle_count; ++t) {
        const int32_t* v = ob.triangles[t].vertex;
        // OBJ counts vertices from 1, the mesh from 0.
        fprintf(f, "f %d %d %d\n", v[0] + 1, v[1] + 1, v[2] + 1);
    }
    // Buffered text may reach the disk only here, so a full disk can first show up as a failed
    // close.
    return fclose(f) == 0;
}

// Blender 3.4 headless on the same triangles: Smart UV Project at the same angle plus Pack
// Islands with the same margin, then Unwrap angle-based; each timed inside Blender, exported
// as OBJ and measured here by uv_stats as ours is. Prints a row for each and the ratios of ours
// to Smart UV Project's.
constexpr uint32_t kBlenderAngleLimit = 100000;

void run_blender(const std::string& name, const MeshObject& ob, const UnwrapOptions& options, double our_seconds,
                 const UvStats& ours)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "polyskin_unwrap_bench";
    std::filesystem::create_directories(dir);
    const std::string in = (dir / "in.obj").string(), script = (dir / "run.py").string();
    const std::string smart = (dir / "smart.obj").string(), angle = (dir / "angle.obj").string();
    if (!write_obj(in, ob))
        return;
    FILE* f = fopen(script.c_str(), "w");
    if (!f)
        return;
    // Blender takes its margin as a fraction of the UV square: a margin of 8 at size 1024 would
    // become 0.0078.
    const double margin = double(options.margin) / options.size;
    // The script reads its paths after "--": the input, the smart layout and, if given, the
    // angle-based one. Each timer surrounds only the UV operators, leaving out import and export.
    // export returns to edit mode and selects everything again, because the next unwrap works on
    // the selection. A doubled percent sign reaches Python as a single one; the four %g take the
    // angle and then the margin three times.
    fprintf(f,
            "import bpy, sys, time, math\n"
            "a = sys.argv[sys.argv.index('--') + 1:]\n"
            "bpy.ops.wm.read_factory_settings(use_empty=True)\n"
            "bpy.ops.wm.obj_import(filepath=a[0])\n"
            "o = [o for o in bpy.context.scene.objects if o.type == 'MESH'][0]\n"
            "bpy.context.view_layer.objects.active = o\n"
            "o.select_set(True)\n"
            "def export(path):\n"
            "    bpy.ops.object.mode_set(mode='OBJECT')\n"
            "    bpy.ops.wm.obj_export(filepath=path, export_selected_objects=True, export_uv=True,\n"
            "                          export_normals=False, export_materials=False, apply_modifiers=False)\n"
            "    bpy.ops.object.mode_set(mode='EDIT')\n"
            "    bpy.ops.mesh.select_all(action='SELECT')\n"
            "bpy.ops.object.mode_set(mode='EDIT')\n"
            "bpy.ops.mesh.select_all(action='SELECT')\n"
            "t = time.time()\n"
            "bpy.ops.uv.smart_project(angle_limit=math.radians(%g), island_margin=%g)\n"
            "bpy.ops.uv.pack_islands(rotate=True, margin=%g)\n"
            "print('BLENDER smart %%.4f' %% (time.time() - t))\n"
            "export(a[1])\n"
            "if len(a) < 3: sys.exit(0)\n"
            "t = time.time()\n"
            "bpy.ops.uv.unwrap(method='ANGLE_BASED', margin=%g)\n"
            "print('BLENDER angle %%.4f' %% (time.time() - t))\n"
            "export(a[2])\n",
            double(options.angle), margin, margin, margin);
    fclose(f);
    // The file names are the same for every mesh. A layout left by the previous mesh would
    // otherwise be measured as this one's if Blender failed to export.
    std::filesystem::remove(smart);
    std::filesystem::remove(angle);
    // Blender's angle-based unwrap grows much faster than linearly: 756 s at 250,000 triangles.
    const bool with_angle = ob.triangle_count <= kBlenderAngleLimit;
    // The bare "--" ends Blender's own options. Leaving out the third path is what makes the
    // script stop after the smart layout.
    const std::string command = "/usr/bin/blender -b --factory-startup -noaudio --python '" + script + "' -- '" + in +
                                "' '" + smart + (with_angle ? "' '" + angle + "'" : "'") + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return;
    // -1 stands for a step whose time was never printed.
    double seconds[2] = {-1, -1};
    char line[512];
    // Blender's other output is read and passed over. Reading to the end also lets it finish
    // writing before pclose waits for it.
    while (fgets(line, sizeof line, out)) {
        double s;
        if (sscanf(line, "BLENDER smart %lf", &s) == 1)
            seconds[0] = s;
        else if (sscanf(line, "BLENDER angle %lf", &s) == 1)
            seconds[1] = s;
    }
    pclose(out);
    const char* labels[2] = {"  Blender smart+pack", "  Blender angle-based"};
    const std::string files[2] = {smart, angle};
    for (int k = 0; k < 2; ++k) {
        MeshObject back;
        if (k == 1 && !with_angle) {
            printf("%-28s left out above %u triangles\n", labels[k], kBlenderAngleLimit);
            continue;
        }
        // The time is printed before the export, so a time alone does not prove there is a layout;
        // the file must also load and carry UVs.
        if (seconds[k] < 0 || load_object(back, files[k].c_str()) != 0 || !back.triangle_uvs) {
            printf("%-28s Blender did not finish\n", labels[k]);
            CloseObj(back);
            continue;
        }
        const UvStats s = uv_stats(back);
        print_row(labels[k], back.triangle_count, seconds[k], s);
        // Only the smart layout was made with our angle and margin, so only it is compared. A time
        // ratio of 0.50 means ours took half as long. A density variation of zero on Blender's
        // side prints 0.00 in place of a division by zero.
        if (k == 0)
            printf("  ours / Blender smart+pack: time %.2f, charts %.2f, L2 %.4f, packing %.3f, density cv %.2f\n",
                   our_seconds / seconds[k], double(ours.charts) / std::max(1u, s.charts),
                   ours.l2_stretch / s.l2_stretch, ours.packing / s.packing,
                   s.density_variation > 0 ? ours.density_variation / s.density_variation : 0.0);
        CloseObj(back);
    }
    fflush(stdout);
}

// How soon a run stops once its control's cancel is set, set when the run is a third done; and
// that the object is then as it was.
void cancel_latency(const char* name, MeshObject& object, UnwrapOptions options)
{
    const std::vector<TriangleUV> before(object.triangle_uvs, object.triangle_uvs + object.triangle_count);
    UnwrapControl control;
    // options is this function's own copy, so the pointer to the local control never reaches the
    // caller's options.
    options.control = &control;
    int result = 0;
    std::atomic<bool> ended{false};
    std::thread run([&] {
        result = unwrap(object, options);
        ended = true;
    });
    // ended stops the wait when the unwrap finishes or fails before a third is done; without it
    // this loop could spin for ever.
    while (control.done.load() < 0.33f && !ended)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto set = std::chrono::steady_clock::now();
    control.cancel = true;
    // result is a plain int written by the other thread, so it and the object may be read only
    // after the join.
    run.join();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - set).count();
    // If the unwrap got to its end before it saw the cancel, the object holds a new layout and a
    // difference is expected.
    const bool same = std::memcmp(before.data(), object.triangle_uvs, sizeof(TriangleUV) * before.size()) == 0;
    printf("%-28s cancel at %.0f%% done: stopped after %.1f ms, %s, object %s\n", name, 100.0 * control.done.load(), ms,
           result == kUnwrapCancelled ? "cancelled" : "ran to its end", same ? "as it was" : "CHANGED");
}

}  // namespace

int main(int argc, char** argv)
{
    UnwrapOptions options;
    // Four threads match the four cores that the time goal printed at the end assumes.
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
    // Models named on the command line replace this list, but the generated meshes run either way.
    if (models.empty()) {
        const char* base = "/usr/share/assimp/models/";
        for (const char* m : {"BLEND/SuzanneSubdiv_252.blend", "Collada/duck.dae", "MS3D/Wuson.ms3d",
                              "Collada/teapots.DAE", "OBJ/spider.obj", "BLEND/Suzanne_248.blend"})
            if (std::filesystem::exists(std::string(base) + m))
                models.push_back(std::string(base) + m);
    }
    const bool blender = std::filesystem::exists("/usr/bin/blender") && !getenv("POLYSKIN_BENCH_NO_BLENDER");
    printf("unwrap at angle %.0f, margin %d, size %d, %u threads%s\n", double(options.angle), options.margin,
           options.size, options.threads, blender ? "; Blender 3.4 on the same triangles" : "");
    print_header();
    // Blender runs only after our unwrap succeeded, since its ratios need our figures. Our UVs do
    // not influence it: write_obj passes on points and faces alone.
    auto bench = [&](const std::string& name, MeshObject& ob) {
        double seconds = 0;
        UvStats ours;
        if (run(name, ob, options, seconds, ours) && blender)
            run_blender(name, ob, options, seconds, ours);
    };
    {
        MeshObject g = flat_grid(100);
        bench("grid 100 x 100", g);
        CloseObj(g);
        MeshObject s = sphere(256, 128);
        bench("sphere 256 x 128", s);
        CloseObj(s);
    }
    if (!quick) {
        MeshObject t = tube(500, 250);
        // The cancel test comes first, while the tube's UVs are still all zero; bench then unwraps
        // the same object in full.
        cancel_latency("bumpy tube 250k", t, options);
        bench("bumpy tube 250k", t);
        CloseObj(t);
        MeshObject big = tube(1000, 500);
        bench("bumpy tube 1M", big);
        CloseObj(big);
    }
    for (const std::string& m : models) {
        MeshObject ob;
        if (load_object(ob, m.c_str()) != 0) {
            printf("%-28s cannot be read\n", m.c_str());
            continue;
        }
        // A model may come without UVs, and the unwrap needs an array to write to. The extra
        // element keeps the request above zero bytes when there are no triangles.
        if (!ob.triangle_uvs)
            ob.triangle_uvs = static_cast<TriangleUV*>(std::calloc(ob.triangle_count + 1, sizeof(TriangleUV)));
        bench(std::filesystem::path(m).filename().string(), ob);
        CloseObj(ob);
    }
    if (!std::filesystem::exists("/usr/bin/blender"))
        printf("/usr/bin/blender is not installed: no Blender figures beside these\n");
    // The goals are only printed for comparison with the rows above. Nothing here checks them, so
    // the exit status is 0 even when one is missed.
    printf("goals: flipped 0, overlap 0, L2 <= 1.01, packing >= 0.60, density cv <= 0.05,\n"
           "       252k triangles <= 2.5 s on 4 cores, 1M triangles <= 10 s\n");
    return 0;
}
