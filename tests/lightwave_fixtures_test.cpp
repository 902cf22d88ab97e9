// Real LightWave files from outside the project, read with the LWOB and LWO2 readers and
// checked against a results table and against an independent walk of their chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "lightwave_fixture.h"

namespace fs = std::filesystem;

namespace {

// The directory may be missing. fixture_files then returns an empty list and both tests skip
// instead of failing.
const fs::path shared_dir = fs::path(POLYSKIN_SHARED_FIXTURES) / "lightwave";
const fs::path results_table = fs::path(POLYSKIN_FIXTURES) / "lightwave_results.txt";

std::vector<fs::path> fixture_files()
{
    std::vector<fs::path> files;
    if (fs::is_directory(shared_dir))
        for (const auto& e : fs::directory_iterator(shared_dir))
            if (e.path().extension() == ".lwo")
                files.push_back(e.path());
    // The order in which directory_iterator visits files is unspecified, while the results table
    // is compared as one text, so the order has to be fixed here.
    std::sort(files.begin(), files.end());
    return files;
}

// What the object loader makes of a file: LWOB first, then LWO2. The columns up to the
// output; the table's last column holds assimp's triangle count, checked by the assimp test.
std::string result_line(const fs::path& path)
{
    MeshObject o;
    LoadReport report;
    ErrorRecorder errors;
    testing::internal::CaptureStdout();
    const char* reader = "LWOB";
    int result = LoadLWObj(o, path.c_str(), &report);
    // Any result of 1 from the first reader sends the file on to the second. If that gives 1 too,
    // the line shows "-" as reader and "fails". Output from both attempts lands in the same
    // capture.
    if (result == 1) {
        reader = "LWO2";
        result = LoadLW6Obj(o, path.c_str(), &report);
    }
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    for (const std::string& s : errors.shown())
        out += "[requester] " + s;
    // Newlines become spaces so that each file stays on one line of the table; "Cannot open
    // file!\n" ends up as "Cannot open file!" once the trailing space is trimmed.
    std::replace(out.begin(), out.end(), '\n', ' ');
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    std::ostringstream line;
    line << path.filename().string() << '\t' << (result == 1 ? "-" : reader) << '\t' << o.point_count << '\t'
         << o.triangle_count << '\t' << report.polygons_split << '\t' << report.polygons_skipped << '\t'
         << (result == 1 ? "fails" : "loads") << '\t' << (out.empty() ? "-" : out);
    CloseObj(o);
    return line.str();
}

// The table's lines without their last column.
std::string table_without_last_column()
{
    // A table that cannot be opened yields an empty text, which never equals the generated one
    // because that always has its heading. A line without a tab is kept whole, since rfind then
    // gives npos.
    std::ifstream in(results_table);
    std::string line, text;
    while (std::getline(in, line))
        text += line.substr(0, line.rfind('\t')) + "\n";
    return text;
}

// An independent reading of what the rules give: chunks walked by their sizes; every layer's
// points after the earlier layers'; FACE and PTCH polygons of 3 or more corners; per layer the
// first TXUV VMAP (entries by point index) and the TXUV VMAD of the same name or else the
// first (entries by polygon in the layer's order); v read as 1 - v, the file's (0, 0) where a
// layer's maps leave a corner out.
struct Polygon {
    // Indices into Expected::points, counted over the whole file and not per layer. Left empty for
    // polygons of fewer than 3 corners.
    std::vector<uint32_t> points;
    // Runs parallel to points, but stays empty until finish() fills it for the polygon's layer.
    std::vector<UV> corners;
};

struct Expected {
    std::vector<Point3f> points;
    std::vector<Polygon> polygons;
};

// Reads an index of variable length and moves p past it. A first byte of 0xFF marks the four-byte
// form with the index in the low 24 bits: 00 05 gives 5 and moves p by 2, FF 01 00 00 gives 65536
// and moves it by 4.
uint32_t vx(const Bytes& b, size_t& p)
{
    if (b[p] == 0xFF) {
        p += 4;
        return GetLong(&b[p - 4]) & 0xFFFFFF;
    }
    p += 2;
    return GetWord(&b[p - 2]);
}

struct Map {
    std::string name;
    size_t entries, end;
    // The layer's bases as they stood when the map's chunk was met. They are kept with the map
    // because a later PNTS or POLS chunk moves them before finish() reads the entries.
    uint32_t point_base, polygon_base;
};

Map map_at(const Bytes& file, size_t data, size_t end, uint32_t point_base, uint32_t polygon_base)
{
    Map m{"", 0, end, point_base, polygon_base};
    size_t p = data + 6;
    while (file[p])
        m.name += static_cast<char>(file[p++]);
    // The name takes its terminator and, if needed, a pad byte to an even length. "Texture" has 7
    // characters and takes 8 bytes; "UV" has 2 and takes 4.
    m.entries = data + 6 + (m.name.size() + 2) / 2 * 2;
    return m;
}

Expected walk(const Bytes& file, bool lwob)
{
    Expected e;
    struct Layer {
        // point_base counts from the start of the file's points, but polygon_base counts from
        // first_polygon. With all of them at 0, a file without LAYR chunks is read as a single
        // layer.
        uint32_t first_point = 0, first_polygon = 0, point_base = 0, polygon_base = 0;
        std::vector<Map> vmaps, vmads;
    } layer;
    // Works out the corners' coordinates once a layer is complete, because maps may stand before
    // or after the polygons they belong to. It appends to corners, so it must run once per layer,
    // before any chunk of the next one is read.
    auto finish = [&]() {
        std::map<uint32_t, UV> table;
        if (!layer.vmaps.empty()) {
            const Map& m = layer.vmaps[0];
            for (size_t p = m.entries; p < m.end;) {
                // vx moves p on to the entry's two floats, which is why u is then at p and v at p
                // + 4.
                const uint32_t point = m.point_base + vx(file, p);
                if (point < e.points.size())
                    table[point] = {GetFloat(&file[p]), 1.0f - GetFloat(&file[p + 4])};
                p += 8;
            }
        }
        // Where the layer has a map, a corner it does not name has the file's (0, 0).
        const UV unnamed = {0, layer.vmaps.empty() && layer.vmads.empty() ? 0.0f : 1.0f};
        for (size_t i = layer.first_polygon; i < e.polygons.size(); ++i)
            for (size_t k = 0; k < e.polygons[i].points.size(); ++k) {
                const auto found = table.find(e.polygons[i].points[k]);
                e.polygons[i].corners.push_back(found == table.end() ? unnamed : found->second);
            }
        if (!layer.vmads.empty()) {
            // The first VMAD stands unless a later one shares the first VMAP's name: with VMAP
            // "Texture" and VMADs "Other" and "Texture", the second VMAD is taken.
            const Map* m = &layer.vmads[0];
            for (const Map& v : layer.vmads)
                if (!layer.vmaps.empty() && v.name == layer.vmaps[0].name) {
                    m = &v;
                    break;
                }
            for (size_t p = m->entries; p < m->end;) {
                // Both reads move p. Declarators are evaluated from left to right, so the point is
                // read before the polygon, as the file stores them.
                const uint32_t point = m->point_base + vx(file, p), polygon = m->polygon_base + vx(file, p);
                const UV uv = {GetFloat(&file[p]), 1.0f - GetFloat(&file[p + 4])};
                p += 8;
                // With first_polygon 5 and a VMAD that follows the layer's second POLS, whose
                // polygon_base is 3, an entry for polygon 0 reaches e.polygons[8]. Entries past
                // the last polygon are passed over.
                if (layer.first_polygon + polygon < e.polygons.size()) {
                    Polygon& poly = e.polygons[layer.first_polygon + polygon];
                    for (size_t k = 0; k < poly.points.size(); ++k)
                        if (poly.points[k] == point)
                            poly.corners[k] = uv;
                }
            }
        }
    };
    // Starts after the 12 bytes of FORM, its size and the form type, and ends when no whole chunk
    // header is left.
    for (size_t pos = 12; pos + 8 <= file.size();) {
        const std::string tag(file.begin() + long(pos), file.begin() + long(pos) + 4);
        const size_t size = GetLong(&file[pos + 4]), data = pos + 8, end = data + size;
        const std::string type = size >= 4 ? std::string(file.begin() + long(data), file.begin() + long(data) + 4) : "";
        if (tag == "LAYR") {
            // The old layer must be finished before it is reset, or its maps would be lost. For a
            // LAYR that comes first there is nothing to do yet.
            finish();
            layer = Layer{};
            layer.first_point = layer.point_base = static_cast<uint32_t>(e.points.size());
            layer.first_polygon = static_cast<uint32_t>(e.polygons.size());
        } else if (tag == "PNTS") {
            layer.point_base = static_cast<uint32_t>(e.points.size());
            for (size_t p = data; p + 12 <= end; p += 12)
                e.points.push_back({GetFloat(&file[p]), GetFloat(&file[p + 4]), GetFloat(&file[p + 8])});
        } else if (tag == "POLS" && (lwob || type == "FACE" || type == "PTCH")) {
            layer.polygon_base = static_cast<uint32_t>(e.polygons.size()) - layer.first_polygon;
            size_t p = lwob ? data : data + 4;
            while (p < end) {
                // In LWO2 only the low ten bits count corners and the upper six are flags, so
                // 0x0403 is a triangle. LWOB uses the whole word.
                const uint32_t n = GetWord(&file[p]) & (lwob ? 0xFFFF : 0x3FF);
                p += 2;
                Polygon poly;
                for (uint32_t k = 0; k < n; ++k) {
                    if (lwob) {
                        poly.points.push_back(GetWord(&file[p]));
                        p += 2;
                    } else {
                        poly.points.push_back(layer.point_base + vx(file, p));
                    }
                }
                if (lwob) {
                    // In LWOB a surface number follows the corners. A negative one would announce
                    // detail polygons, which this walk does not read, so it would lose its place.
                    const int16_t surface = static_cast<int16_t>(GetWord(&file[p]));
                    p += 2;
                    EXPECT_GE(surface, 0) << "no detail polygons in these files";
                }
                // Polygons of 1 or 2 corners are passed over but keep their number.
                if (n < 3)
                    poly.points.clear();
                e.polygons.push_back(poly);
            }
        } else if (!lwob && (tag == "VMAP" || tag == "VMAD") && type == "TXUV") {
            const Map m = map_at(file, data, end, layer.point_base, layer.polygon_base);
            (tag == "VMAP" ? layer.vmaps : layer.vmads).push_back(m);
        }
        // A chunk of odd size is followed by a pad byte that its size does not count.
        pos = end + (size & 1);
    }
    // No LAYR follows the last layer, so it is finished here.
    finish();
    return e;
}

Point3f cross(const Point3f& a, const Point3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

// The whole table is compared as one text, so an added or missing file fails the test just as a
// changed value does.
TEST(LightWaveFixtures, ResultsMatchTheTable)
{
    const std::vector<fs::path> files = fixture_files();
    if (files.empty())
        GTEST_SKIP() << "no shared LightWave fixtures in " << shared_dir;
    std::string actual = "# file\treader\tpoints\ttriangles\tsplit\tskipped\tresult\toutput\n";
    for (const fs::path& f : files)
        actual += result_line(f) + "\n";
    EXPECT_EQ(actual, table_without_last_column()) << "table " << results_table;
}

TEST(LightWaveFixtures, LoadedFilesGiveWhatTheirChunksSay)
{
    const std::vector<fs::path> files = fixture_files();
    if (files.empty())
        GTEST_SKIP() << "no shared LightWave fixtures in " << shared_dir;
    int checked = 0;
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        const Bytes file = read_bytes(f);
        const bool lwob = GetLong(&file[8]) == GetLong((const unsigned char*)"LWOB");
        MeshObject o;
        testing::internal::CaptureStdout();
        ErrorRecorder errors;
        const int result = lwob ? LoadLWObj(o, f.c_str()) : LoadLW6Obj(o, f.c_str());
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, 0);
        ++checked;
        EXPECT_TRUE(record_consistent(o));
        const Expected e = walk(file, lwob);
        ASSERT_EQ(o.point_count, e.points.size());
        // Compares bytes, so the coordinates must match to the bit; even 0 and -0 would differ.
        EXPECT_EQ(memcmp(o.points, e.points.data(), sizeof(Point3f) * e.points.size()), 0);
        // Each polygon's n - 2 triangles follow one another in the polygon's order; each of
        // them is made of the polygon's corners with their coordinates, and turns as the
        // polygon's outline turns.
        uint32_t t = 0;
        for (const Polygon& poly : e.polygons) {
            const size_t n = poly.points.size();
            if (n < 3)
                continue;
            // Sums the cross products of successive corners, which gives a vector along the
            // polygon's facing, twice its area long. The unit square (0,0), (1,0), (1,1), (0,1)
            // gives 0 + 1 + 1 + 0 = 2 in z.
            Point3f outline = {0, 0, 0};
            for (size_t i = 0; i < n; ++i) {
                const Point3f c = cross(e.points[poly.points[i]], e.points[poly.points[(i + 1) % n]]);
                outline = {outline.x + c.x, outline.y + c.y, outline.z + c.z};
            }
            for (size_t made = 0; made < n - 2; ++made, ++t) {
                ASSERT_LT(t, o.triangle_count);
                const MeshTriangle& tri = o.triangles[t];
                for (int k = 0; k < 3; ++k) {
                    // The first match is enough even if a polygon names a point twice, because
                    // walk gives all corners of a polygon at the same point the same coordinates.
                    const auto at = std::find(poly.points.begin(), poly.points.end(), uint32_t(tri.vertex[k]));
                    ASSERT_NE(at, poly.points.end()) << t;
                    const UV& uv = poly.corners[size_t(at - poly.points.begin())];
                    ASSERT_EQ(o.triangle_uvs[t].corner[k].u, lwob ? 0.0f : uv.u) << t << " " << k;
                    ASSERT_EQ(o.triangle_uvs[t].corner[k].v, lwob ? 0.0f : uv.v) << t << " " << k;
                }
                const Point3f& a = o.points[tri.vertex[0]];
                const Point3f& b = o.points[tri.vertex[1]];
                const Point3f& c = o.points[tri.vertex[2]];
                const Point3f normal = cross({b.x - a.x, b.y - a.y, b.z - a.z}, {c.x - a.x, c.y - a.y, c.z - a.z});
                const double turn = double(normal.x) * outline.x + double(normal.y) * outline.y + double(normal.z) * outline.z;
                // A triangle without area has no direction, and its turn of 0 would fail the check
                // below.
                if (normal.x != 0 || normal.y != 0 || normal.z != 0) {
                    EXPECT_GT(turn, 0) << "triangle " << t << " turns against its polygon";
                }
            }
        }
        // The loop shows that no triangle is lacking; this shows that none is left over.
        EXPECT_EQ(t, o.triangle_count);
        // The normals are those compute_normals gives, to the bit.
        const std::vector<Point3f> normals(o.normals, o.normals + o.triangle_count);
        compute_normals(o);
        EXPECT_EQ(memcmp(normals.data(), o.normals, sizeof(Point3f) * o.triangle_count), 0);
        CloseObj(o);
    }
    // Guards against a directory that holds only some of the files, with which the loop alone
    // would pass.
    EXPECT_GE(checked, 9);
}
