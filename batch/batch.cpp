// The batch commands: info, convert, project and scale, over the program's own readers,
// writers and projection.
#include "batch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "base/error.h"
#include "base/text.h"
#include "editing/editing.h"
#include "editing/uv_projection.h"
#include "images/images.h"
#include "mesh/mesh.h"
#include "mesh/object_export.h"
#include "images/uv_layout.h"

#ifndef POLYSKIN_VERSION
#define POLYSKIN_VERSION "0"
#endif

namespace {

const char usage[] =
    "usage: polyskin-batch COMMAND ...\n"
    "  info FILE                          format, points, triangles, bounds, UVs\n"
    "  convert IN OUT                     save IN in the format of OUT's extension\n"
    "  project --by LABEL [--grid N] IN OUT\n"
    "                                     \"Put coords\" with the projection LABEL: an entry\n"
    "                                     of \"put coords of texture by\" (\"by X up->down\", ...,\n"
    "                                     \"cylindrical about Y\", ...); grid entries on N x N (100)\n"
    "  layout IN OUT.png [--size N] [--texture PICTURE]\n"
    "                                     the UV layout as a PNG, N x N (512 to 8192, 2048),\n"
    "                                     transparent or over the texture\n"
    "  scale [--x P] [--y P] [--z P] IN OUT\n"
    "                                     \"Perform scale\" by P per cent per axis (100)\n"
    "Formats by extension: .lwo (LWO2), .mobj/.mbj (MOBJ), .ascii/.asc/.txt (text), .cpp (C++ export),\n"
    ".obj, .gltf, .glb, .ply, .stl (through assimp; any format assimp reads is read).\n";

// Every message of the readers and writers; a save succeeded when it said nothing else.
std::vector<std::string> messages;

void record(const char* text)
{
    messages.emplace_back(text);
}

void record_with_detail(const char* text, const char* detail)
{
    std::string m = text;
    while (!m.empty() && m.back() == '\n')
        m.pop_back();
    if (detail && *detail)
        m += std::string(" (") + detail + ")";
    messages.push_back(m);
}

// Prints what the readers and writers said, except the one text of a save that worked.
bool report_messages()
{
    bool ok = true;
    for (const std::string& m : messages) {
        if (m == "File saved properly!")
            continue;
        ok = false;
        fprintf(stderr, "polyskin-batch: %s%s", m.c_str(), !m.empty() && m.back() == '\n' ? "" : "\n");
    }
    messages.clear();
    return ok;
}

std::string extension(const char* path)
{
    return ascii_lowercase(std::filesystem::path(path).extension().string());
}

bool is_text_name(const std::string& e)
{
    return e == ".ascii" || e == ".asc" || e == ".txt";
}

// Sends what the readers print on standard output to standard error while it lives, so
// that standard output carries only the command's own lines.
class StdoutToStderr {
public:
    StdoutToStderr()
    {
        fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(STDERR_FILENO, STDOUT_FILENO);
    }
    ~StdoutToStderr()
    {
        fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }

private:
    int saved_ = -1;
};

// Loads path into ob: the text reader for text names, the object loader otherwise.
bool load(const char* path, LoadReport& report)
{
    StdoutToStderr diagnostics;
    CloseObj(ob);
    bool ok;
    if (is_text_name(extension(path))) {
        ok = load_ascii(ob, path) == 0;
        if (ok) {
            report.format = "ASCII";
            report.points = ob.point_count;
            report.triangles = ob.triangle_count;
        } else {
            // The text reader reports on standard output only; name the file here.
            messages.push_back(std::string("Cannot read ") + path + " as a text object!");
        }
    } else {
        ok = load_object(ob, path, &report) == 0;
    }
    report_messages();
    return ok;
}

// The object name the text and C++ formats carry: the file's stem.
std::string object_name(const char* path)
{
    return std::filesystem::path(path).stem().string();
}

bool save(const char* path)
{
    const std::string e = extension(path);
    if (e == ".lwo")
        SaveLW6Object(path, ob);
    else if (e == ".mobj" || e == ".mbj")
        SaveMOBJObject(path, ob);
    else if (is_text_name(e))
        save_ascii(path, object_name(path).c_str(), ob);
    else if (e == ".cpp")
        save_cpp(path, object_name(path).c_str(), ob);
    else if (ExportFormat format; export_format_for(nullptr, path, format)) {
        std::string detail;
        if (export_object(path, ob, format, nullptr, &detail) != 0)
            messages.push_back("Cannot write file! (" + detail + ")");
    } else {
        fprintf(stderr, "polyskin-batch: no writer for the extension of %s\n", path);
        return false;
    }
    return report_messages();
}

int print_info(const char* path)
{
    LoadReport report;
    if (!load(path, report))
        return 1;
    check_minmax(ob);
    printf("file: %s\n", path);
    printf("format: %s\n", report.format);
    printf("points: %u\n", ob.point_count);
    printf("triangles: %u\n", ob.triangle_count);
    if (ob.point_count > 0) {
        const uint32_t lo[3] = {minx, miny, minz}, hi[3] = {maxx, maxy, maxz};
        const char* axis = "xyz";
        for (int a = 0; a < 3; ++a) {
            const float* p_lo = &ob.points[lo[a]].x;
            const float* p_hi = &ob.points[hi[a]].x;
            printf("bounds %c: %f %f\n", axis[a], p_lo[a], p_hi[a]);
        }
    }
    // The importer gives a file without texture coordinates (0, 0) corners; say what the file had.
    const bool own_format = !strcmp(report.format, "LWOB") || !strcmp(report.format, "LWO2") ||
                            !strcmp(report.format, "MOBJ") || !strcmp(report.format, "ASCII");
    const bool has_uvs = ob.triangle_uvs && (own_format || report.uv_channels > 0);
    printf("uvs: %s\n", has_uvs ? "yes" : "no");
    if (!own_format && report.uv_channels > 1)
        printf("uv channels: %u (the first is used)\n", report.uv_channels);
    if (report.polygons_split || report.polygons_skipped)
        printf("polygons split: %u\npolygons skipped: %u\n", report.polygons_split, report.polygons_skipped);
    return 0;
}

// Reads "--name value" pairs into the options; false on an unknown or incomplete one.
struct Options {
    std::vector<std::pair<std::string, std::string>> values;
    std::vector<const char*> paths;
    const char* get(const char* name) const
    {
        for (const auto& v : values)
            if (v.first == name)
                return v.second.c_str();
        return nullptr;
    }
};

bool read_options(int argc, char** argv, int first, const std::vector<std::string>& known, Options& out)
{
    for (int i = first; i < argc; ++i) {
        if (strncmp(argv[i], "--", 2) == 0) {
            bool found = false;
            for (const std::string& k : known)
                found = found || k == argv[i];
            if (!found || i + 1 >= argc) {
                fprintf(stderr, "polyskin-batch: %s %s\n", found ? "missing value after" : "unknown option", argv[i]);
                return false;
            }
            out.values.emplace_back(argv[i], argv[i + 1]);
            ++i;
        } else {
            out.paths.push_back(argv[i]);
        }
    }
    return true;
}

// A whole number from text, within lo..hi; false otherwise.
bool number(const char* text, long lo, long hi, long& value)
{
    char* end = nullptr;
    value = strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= lo && value <= hi;
}

int run_project(const Options& o)
{
    // The grid entries first, then the other projections, as the panel's list has them.
    const char* label = o.get("--by");
    int variant = -1, other = -1;
    for (int i = 0; label && textur[i]; ++i)
        if (strcmp(textur[i], label) == 0)
            variant = i;
    for (int i = 0; label && uv_projection_entries[i]; ++i)
        if (strcmp(uv_projection_entries[i], label) == 0)
            other = i;
    if (variant < 0 && other < 0) {
        fprintf(stderr, "polyskin-batch: --by takes one of:");
        for (int i = 0; textur[i]; ++i)
            fprintf(stderr, " \"%s\"", textur[i]);
        for (int i = 0; uv_projection_entries[i]; ++i)
            fprintf(stderr, " \"%s\"", uv_projection_entries[i]);
        fprintf(stderr, "\n");
        return 2;
    }
    long grid = 100;
    if (const char* g = o.get("--grid"); g && !number(g, 1, kMaxGridDivisions, grid)) {
        fprintf(stderr, "polyskin-batch: --grid takes 1 to %d\n", kMaxGridDivisions);
        return 2;
    }
    LoadReport report;
    if (!load(o.paths[0], report))
        return 1;
    if (variant >= 0)
        siatka(static_cast<unsigned>(variant), static_cast<int>(grid), ob);
    else
        project_entry(static_cast<unsigned>(other), ob, {1.0f, 1.0f, 1.0f});
    return save(o.paths[1]) ? 0 : 1;
}

int run_layout(const Options& o)
{
    long size = kUvLayoutDefaultSize;
    if (const char* v = o.get("--size"); v && !number(v, kUvLayoutMinSize, kUvLayoutMaxSize, size)) {
        fprintf(stderr, "polyskin-batch: --size takes %d to %d\n", kUvLayoutMinSize, kUvLayoutMaxSize);
        return 2;
    }
    QImage texture;
    if (const char* picture = o.get("--texture")) {
        unsigned char* pixels = nullptr;
        {
            StdoutToStderr diagnostics;
            pixels = read_texture_picture(picture);
        }
        if (!pixels || (d != 3 && d != 4)) {
            free(pixels);
            fprintf(stderr, "polyskin-batch: cannot read the texture %s\n", picture);
            return 1;
        }
        const QImage view(pixels, w, h, w * d, d == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        texture = view.convertToFormat(QImage::Format_RGB32);
        free(pixels);
    }
    LoadReport report;
    if (!load(o.paths[0], report))
        return 1;
    if (!ob.triangle_uvs) {
        fprintf(stderr, "polyskin-batch: %s has no texture coordinates\n", o.paths[0]);
        return 1;
    }
    const QImage image = uv_layout_image(ob.triangle_uvs, ob.triangle_count, static_cast<int>(size),
                                         texture.isNull() ? nullptr : &texture,
                                         texture.isNull() ? kUvLayoutLine : kUvLayoutLineOverTexture);
    std::string error;
    if (image.isNull() || !save_uv_layout(image, o.paths[1], &error)) {
        fprintf(stderr, "polyskin-batch: cannot write %s%s%s\n", o.paths[1], error.empty() ? "" : ": ", error.c_str());
        return 1;
    }
    return 0;
}

int run_scale(const Options& o)
{
    long percent[3] = {100, 100, 100};
    const char* names[3] = {"--x", "--y", "--z"};
    for (int a = 0; a < 3; ++a)
        if (const char* v = o.get(names[a]); v && !number(v, 1, 400, percent[a])) {
            fprintf(stderr, "polyskin-batch: %s takes 1 to 400 (per cent)\n", names[a]);
            return 2;
        }
    LoadReport report;
    if (!load(o.paths[0], report))
        return 1;
    // The Scale window's sliders give the factors as whole per cents.
    perform_scale(ob, static_cast<float>(percent[0]) / 100.0f, static_cast<float>(percent[1]) / 100.0f,
                  static_cast<float>(percent[2]) / 100.0f);
    return save(o.paths[1]) ? 0 : 1;
}

}  // namespace

int run_batch(int argc, char** argv)
{
    set_error_sink(record);
    set_error_detail_sink(record_with_detail);
    if (argc < 2) {
        fputs(usage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "help") {
        fputs(usage, stdout);
        return 0;
    }
    if (command == "--version") {
        printf("polyskin-batch %s\n", POLYSKIN_VERSION);
        return 0;
    }
    Options o;
    int status = 2;
    if (command == "info" && argc == 3) {
        status = print_info(argv[2]);
    } else if (command == "convert" && argc == 4) {
        LoadReport report;
        status = !load(argv[2], report) ? 1 : save(argv[3]) ? 0 : 1;
    } else if (command == "project" && read_options(argc, argv, 2, {"--by", "--grid"}, o) && o.paths.size() == 2) {
        status = run_project(o);
    } else if (command == "layout" && read_options(argc, argv, 2, {"--size", "--texture"}, o) && o.paths.size() == 2) {
        status = run_layout(o);
    } else if (command == "scale" && read_options(argc, argv, 2, {"--x", "--y", "--z"}, o) && o.paths.size() == 2) {
        status = run_scale(o);
    } else {
        fputs(usage, stderr);
    }
    CloseObj(ob);
    return status;
}
