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

const fs::path shared_dir = fs::path(POLYSKIN_SHARED_FIXTURES) / "lightwave";
const fs::path results_table = fs::path(POLYSKIN_FIXTURES) / "lightwave_results.txt";

std::vector<fs::path> fixture_files()
{
    std::vector<fs::path> files;
    if (fs::is_directory(shared_dir))
        for (const auto& e : fs::directory_iterator(shared_dir))
            if (e.path().extension() == ".lwo")
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// What the object loader makes of a file: LWOB first, then LWO2.
std::string result_line(const fs::path& path)
{
    MeshObject o;
    ErrorRecorder errors;
    testing::internal::CaptureStdout();
    const char* reader = "LWOB";
    int result = LoadLWObj(o, path.c_str());
    if (result == 1) {
        reader = "LWO2";
        result = LoadLW6Obj(o, path.c_str());
    }
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    for (const std::string& s : errors.shown())
        out += "[requester] " + s;
    std::replace(out.begin(), out.end(), '\n', ' ');
    std::ostringstream line;
    line << path.filename().string() << '\t' << (result == 1 ? "-" : reader) << '\t' << o.point_count << '\t'
         << o.triangle_count << '\t' << (result == 1 ? "fails" : "loads") << '\t' << out;
    CloseObj(o);
    std::string s = line.str();
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

// An independent reading of what the rules give: chunks walked by their sizes, the last
// PNTS and POLS, the first TXUV VMAP (by position) and VMAD (by triangle number).
struct Expected {
    std::vector<Point3f> points;
    std::vector<MeshTriangle> triangles;
    std::vector<TriangleUV> corners;
};

uint32_t vx(const Bytes& b, size_t& p)
{
    if (b[p] == 0xFF) {
        p += 4;
        return GetLong(&b[p - 4]) & 0xFFFFFF;
    }
    p += 2;
    return GetWord(&b[p - 2]);
}

Expected walk(const Bytes& file, bool lwob)
{
    Expected e;
    struct Entry {
        bool present;
        float u, v;
    };
    std::vector<Entry> table;
    bool have_vmap = false, have_vmad = false;
    std::vector<std::tuple<uint32_t, uint32_t, UV>> vmad_entries;
    for (size_t pos = 12; pos + 8 <= file.size();) {
        const std::string tag(file.begin() + long(pos), file.begin() + long(pos) + 4);
        const size_t size = GetLong(&file[pos + 4]), data = pos + 8, end = data + size;
        if (tag == "PNTS") {
            e.points.clear();
            for (size_t p = data; p + 12 <= end; p += 12)
                e.points.push_back({GetFloat(&file[p]), GetFloat(&file[p + 4]), GetFloat(&file[p + 8])});
        } else if (tag == "POLS") {
            e.triangles.clear();
            size_t p = lwob ? data : data + 4;
            while (p < end) {
                const uint32_t n = GetWord(&file[p]) & (lwob ? 0xFFFF : 0x3FF);
                p += 2;
                std::vector<int32_t> idx;
                for (uint32_t k = 0; k < n; ++k) {
                    if (lwob) {
                        idx.push_back(static_cast<int32_t>(GetWord(&file[p])));
                        p += 2;
                    } else {
                        idx.push_back(static_cast<int32_t>(vx(file, p)));
                    }
                }
                if (lwob) {
                    const int16_t surface = static_cast<int16_t>(GetWord(&file[p]));
                    p += 2;
                    EXPECT_GE(surface, 0) << "no detail polygons in these files";
                }
                if (n == 3)
                    e.triangles.push_back({{idx[0], idx[1], idx[2]}});
            }
        } else if ((tag == "VMAP" || tag == "VMAD") && GetLong(&file[data]) == GetLong((const unsigned char*)"TXUV")) {
            size_t p = data + 6;
            while (file[p])
                ++p;
            p += (p - data - 6 + 1) % 2 ? 2 : 1;
            if (tag == "VMAP" && !have_vmap) {
                have_vmap = true;
                while (p < end) {
                    vx(file, p);
                    table.push_back({true, GetFloat(&file[p]), GetFloat(&file[p + 4])});
                    p += 8;
                }
            } else if (tag == "VMAD" && !have_vmad) {
                have_vmad = true;
                while (p < end) {
                    const uint32_t point = vx(file, p), polygon = vx(file, p);
                    vmad_entries.emplace_back(point, polygon, UV{GetFloat(&file[p]), GetFloat(&file[p + 4])});
                    p += 8;
                }
            }
        }
        pos = end + (size & 1);
    }
    table.resize(std::min(table.size(), e.points.size()));
    table.resize(e.points.size(), {false, 0, 0});
    for (const MeshTriangle& t : e.triangles) {
        TriangleUV c{};
        for (int k = 0; k < 3; ++k) {
            const Entry& entry = table.empty() ? Entry{false, 0, 0} : table[static_cast<size_t>(t.vertex[k])];
            if (entry.present)
                c.corner[k] = {entry.u, have_vmad ? entry.v : 1.0f - entry.v};
        }
        e.corners.push_back(c);
    }
    for (const auto& [point, polygon, uv] : vmad_entries)
        if (polygon < e.triangles.size())
            for (int k = 0; k < 3; ++k)
                if (static_cast<uint32_t>(e.triangles[polygon].vertex[k]) == point)
                    e.corners[polygon].corner[k] = uv;
    return e;
}

}  // namespace

TEST(LightWaveFixtures, ResultsMatchTheTable)
{
    const std::vector<fs::path> files = fixture_files();
    if (files.empty())
        GTEST_SKIP() << "no shared LightWave fixtures in " << shared_dir;
    std::string actual = "# file\treader\tpoints\ttriangles\tresult\toutput\n";
    for (const fs::path& f : files)
        actual += result_line(f) + "\n";
    std::ifstream in(results_table);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(actual, expected) << "table " << results_table;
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
        if (result == 1) {
            EXPECT_TRUE(record_empty(o));
            continue;
        }
        ++checked;
        EXPECT_TRUE(record_consistent(o));
        const Expected e = walk(file, lwob);
        ASSERT_EQ(o.point_count, e.points.size());
        EXPECT_EQ(memcmp(o.points, e.points.data(), sizeof(Point3f) * e.points.size()), 0);
        ASSERT_EQ(o.triangle_count, e.triangles.size());
        if (o.triangle_count) {
            EXPECT_EQ(memcmp(o.triangles, e.triangles.data(), sizeof(MeshTriangle) * e.triangles.size()), 0);
        }
        for (uint32_t t = 0; t < o.triangle_count; ++t)
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(o.triangle_uvs[t].corner[k].u, e.corners[t].corner[k].u) << t << " " << k;
                ASSERT_EQ(o.triangle_uvs[t].corner[k].v, e.corners[t].corner[k].v) << t << " " << k;
            }
        CloseObj(o);
    }
    EXPECT_GE(checked, 5);
}
