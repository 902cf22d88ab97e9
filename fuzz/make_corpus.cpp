// Writes the seed corpus of the fuzz targets: small valid files made by the program's own
// writers and by the test builders, one directory per target.
//
//   make_corpus <corpus directory>
#include <algorithm>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "iff_builder.h"
#include "jpeg_encode.h"
#include "editing/editing.h"
#include "mesh/mesh.h"
#include "mesh/object_export.h"
#include "base/config_file.h"
#include "base/error.h"
#include "picture_files.h"

namespace {

namespace fs = std::filesystem;

fs::path root;

std::string seed_path(const char* target, const char* name)
{
    const fs::path dir = root / target;
    fs::create_directories(dir);
    return (dir / name).string();
}

void write_seed(const char* target, const char* name, const Bytes& bytes)
{
    FILE* f = fopen(seed_path(target, name).c_str(), "wb");
    if (!f) {
        perror(name);
        exit(1);
    }
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A record as a reader leaves it, with texture coordinates when uvs are given.
MeshObject mesh(std::initializer_list<Point3f> points, std::initializer_list<MeshTriangle> triangles,
                std::initializer_list<TriangleUV> uvs = {})
{
    MeshObject o;
    o.point_count = uint32_t(points.size());
    o.points = static_cast<Point3f*>(malloc(sizeof(Point3f) * points.size()));
    std::copy(points.begin(), points.end(), o.points);
    o.triangle_count = uint32_t(triangles.size());
    o.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * triangles.size()));
    std::copy(triangles.begin(), triangles.end(), o.triangles);
    if (uvs.size()) {
        o.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * uvs.size()));
        std::copy(uvs.begin(), uvs.end(), o.triangle_uvs);
    }
    o.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * triangles.size()));
    compute_normals(o);
    return o;
}

void object_seeds()
{
    // A unit square of two triangles with texture coordinates, and a tetrahedron without.
    MeshObject objects[2] = {
        mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}},
             {{{{0, 1}, {1, 1}, {1, 0}}}, {{{0, 1}, {1, 0}, {0, 0}}}}),
        mesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{{0, 2, 1}}, {{0, 1, 3}}, {{0, 3, 2}}, {{1, 2, 3}}}),
    };
    const char* names[2] = {"square", "tetrahedron"};
    for (int i = 0; i < 2; ++i) {
        const std::string base = names[i];
        save_ascii(seed_path("ascii", (base + ".ascii").c_str()).c_str(), names[i], objects[i]);
        SaveMOBJObject(seed_path("mobj", (base + ".mobj").c_str()).c_str(), objects[i]);
        SaveLW6Object(seed_path("lwo2", (base + ".lwo").c_str()).c_str(), objects[i]);
        CloseObj(objects[i]);
    }
    // Keywords in another order and the text that the reader skips.
    const std::string text = "ASCII\nName reordered\nPoints 3\n0 0 0\n1 0 0\n0 1 0\nnormals\n"
                             "Triangles 1\n0 1 2\nTexture\n0 0 1 0 0 1\nnormals END\nEnd\n";
    write_seed("ascii", "reordered.ascii", Bytes(text.begin(), text.end()));

    const Bytes four_points = pnts({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // LWOB: a triangle, a quad and a triangle with detail polygons, and surfaces.
    Iff lwob_polygons;
    lwob_polygons.u16(3).u16(0).u16(1).u16(2).u16(1);
    lwob_polygons.u16(4).u16(0).u16(1).u16(2).u16(3).u16(1);
    lwob_polygons.u16(3).u16(0).u16(2).u16(3).u16(0xFFFF).u16(1).u16(3).u16(1).u16(2).u16(3).u16(1);
    write_seed("lwob", "mixed.lwo",
               form("LWOB", {chunk("SRFS", Iff().name("Default")), four_points, chunk("POLS", lwob_polygons),
                             chunk("SURF", Iff().name("Default").tag("COLR").u16(4).u32(0x80808000))}));

    // LWO2: a layer, tags, a weight map before the per-point and per-corner maps.
    write_seed("lwo2", "maps.lwo",
               form("LWO2", {chunk("TAGS", Iff().name("Default")), chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0)),
                             four_points, lwo2_face({{0, 1, 2}, {0, 2, 3}, {0, 1, 2, 3}}),
                             vmap("WGHT", "weight", {{0, 1, 0}}),
                             vmap("TXUV", "UVMap", {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}}),
                             vmad("TXUV", "UVMap", {{2, 1, 0.5f, 0.5f}, {0, 0, 0.25f, 0.75f}})}));
    // LWO3: nested surface and clip blocks (a header chunk of four spaces first), two layers, a
    // patch, and maps of two names.
    auto block = [](const char* type, const Bytes& chunks) {
        return chunk("FORM", Iff().tag(type).raw(chunk("    ", Iff().u16(0).u16(0))).raw(chunks));
    };
    write_seed("lwo3", "layers.lwo",
               form("LWO3", {block("CLIP", chunk("STIL", Iff().name("wood.png"))),
                             chunk("LAYR", Iff().u16(0).u16(0).point(0, 0, 0).name("")), four_points,
                             chunk("POLS", Iff().tag("PTCH").u16(4).u16(0).u16(1).u16(2).u16(3)),
                             vmap("TXUV", "Texture", {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 0, 1}}),
                             block("SURF", Iff().raw(chunk("NAME", Iff().name("Default")))
                                               .raw(block("NODS", chunk("NROT", Iff().u32(0))))),
                             chunk("LAYR", Iff().u16(1).u16(0).point(0, 0, 0).name("")),
                             pnts({{2, 0, 0}, {3, 0, 0}, {2, 1, 0}}), lwo2_face({{0, 1, 2}}),
                             chunk("PTAG", Iff().tag("SURF").u16(0).u16(0)),
                             vmad("TXUV", "Light", {{1, 0, 0.5f, 0.5f}})}));
}

// The assimp target's inputs start with a byte that chooses the format: '0' OBJ, '1' PLY, '2' STL.
void write_assimp_seed(const char* name, char format, const std::string& text)
{
    Bytes bytes(1, uint8_t(format));
    bytes.insert(bytes.end(), text.begin(), text.end());
    write_seed("assimp", name, bytes);
}

void assimp_seeds()
{
    // The square with texture coordinates as the exporter writes it in each format.
    MeshObject square = mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}},
                             {{{{0, 1}, {1, 1}, {1, 0}}}, {{{0, 1}, {1, 0}, {0, 0}}}});
    const struct {
        ExportFormat format;
        const char* name;
        char selector;
    } exports[] = {{ExportFormat::Obj, "square.obj", '0'}, {ExportFormat::Ply, "square.ply", '1'},
                   {ExportFormat::Stl, "square.stl", '2'}};
    const TempDir scratch("polyskin_corpus");
    for (const auto& e : exports) {
        const std::string path = scratch.file(e.name);
        if (export_object(path.c_str(), square, e.format) != 0) {
            fprintf(stderr, "cannot export %s\n", e.name);
            exit(1);
        }
        FILE* f = fopen(path.c_str(), "rb");
        std::string text;
        for (int c; (c = fgetc(f)) != EOF;)
            text += static_cast<char>(c);
        fclose(f);
        write_assimp_seed(e.name, e.selector, text);
    }
    CloseObj(square);

    // Text forms: an OBJ with a polygon of five corners, negative indices, normals, a line and
    // a group; an ASCII PLY with a quad and texture coordinates; an ASCII STL.
    write_assimp_seed("polygons.obj", '0',
                      "o shape\nv 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 2 0\nv -1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
                      "g front\nf 1/1/1 2/2/1 3/3/1 4/1/1 5/2/1\nf -3/-1/-1 -2/-2/-1 -1/-3/-1\nl 1 2\n");
    write_assimp_seed("quad.ply", '1',
                      "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                      "property float z\nproperty float s\nproperty float t\nelement face 1\n"
                      "property list uchar int vertex_index\nend_header\n0 0 0 0 0\n1 0 0 1 0\n1 1 0 1 1\n"
                      "0 1 0 0 1\n4 0 1 2 3\n");
    write_assimp_seed("facet.stl", '2',
                      "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                      "endloop\nendfacet\nendsolid s\n");
}

Bytes pixels(size_t count)
{
    Bytes out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(i * 37 + 11);
    return out;
}

void picture_seeds()
{
    SunRasterHeader header;
    header.width = 4;
    header.height = 3;
    write_seed("sunraster", "plain24.ras", sun_raster(header, pixels(4 * 3 * 3)));
    header.depth = 32;
    write_seed("sunraster", "plain32.ras", sun_raster(header, pixels(4 * 3 * 4)));
    // Odd width: each 9-byte row is padded to 10.
    header.depth = 24;
    header.width = 3;
    write_seed("sunraster", "odd24.ras", sun_raster(header, pixels(10 * 3)));
    header.type = 3;  // red, green, blue
    write_seed("sunraster", "rgb24.ras", sun_raster(header, pixels(10 * 3)));
    // Run-length encoded: a run, an escaped 0x80 and literal bytes.
    header.type = 2;
    header.width = 4;
    header.length = 0;
    write_seed("sunraster", "encoded24.ras", sun_raster(header, {0x80, 20, 0x40, 0x80, 0, 1, 2, 3, 0x80, 10, 7}));
    // A colour map before the pixels.
    header.type = 1;
    header.map_type = 1;
    header.map_length = 6;
    Bytes with_map = pixels(6);
    const Bytes data = pixels(4 * 3 * 3);
    with_map.insert(with_map.end(), data.begin(), data.end());
    write_seed("sunraster", "map24.ras", sun_raster(header, with_map));

    std::vector<uint8_t> rgb(16 * 8 * 3), grey(16 * 8), cmyk(8 * 8 * 4);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i * 7);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t(i * 3);
    for (size_t i = 0; i < cmyk.size(); ++i)
        cmyk[i] = uint8_t(255 - i);
    write_seed("jpeg", "baseline.jpg", encode_jpeg(16, 8, JCS_RGB, 3, rgb, 75));
    write_seed("jpeg", "progressive.jpg", encode_jpeg(16, 8, JCS_RGB, 3, rgb, 75, true));
    write_seed("jpeg", "grey.jpg", encode_jpeg(16, 8, JCS_GRAYSCALE, 1, grey, 75));
    write_seed("jpeg", "cmyk.jpg", encode_jpeg(8, 8, JCS_CMYK, 4, cmyk, 75));
}

void config_seeds()
{
    ConfigFile config;
    config.window_x = 10;
    config.window_y = 10;
    config.width = 256;
    config.height = 256;
    config.view_x = 340;
    config.view_y = 440;
    config.scale_window = 1;
    config.camera_window = 0;
    snprintf(config.dir_object, sizeof config.dir_object, "Work:Objects");
    snprintf(config.dir_texture, sizeof config.dir_texture, "Work:Textures");
    FILE* f = fopen(seed_path("config", "default.cfg").c_str(), "w");
    write_config_file(f, config);
    fclose(f);
    config.dir_object[0] = '\0';
    f = fopen(seed_path("config", "empty_drawer.cfg").c_str(), "w");
    write_config_file(f, config);
    fclose(f);
}

void quiet_error(const char*) {}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s <corpus directory>\n", argv[0]);
        return 2;
    }
    root = argv[1];
    set_error_sink(quiet_error);
    object_seeds();
    assimp_seeds();
    picture_seeds();
    config_seeds();
    return 0;
}
