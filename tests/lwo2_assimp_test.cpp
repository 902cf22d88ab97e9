// Files the LWO2 writer saves and real LWO2 files, checked against assimp's LWO importer.
//
// assimp turns LightWave's left-handed coordinates around by negating z and, with that,
// reverses each face's corner order; it keeps the file's u and v, while the record holds
// 1 - v. With aiProcess_Triangulate it splits polygons as it sees fit and puts each surface
// into a mesh of its own, so the triangles are compared as a whole: every triangle, as its
// three corners (point and texture coordinates) in their order from its smallest corner on,
// must be there as often in assimp's meshes as in the record.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "lightwave_fixture.h"
#include "lwo2_objects.h"

namespace fs = std::filesystem;

namespace {

// x, y, z, u, v of a corner, in the record's terms.
using Corner = std::array<float, 5>;
using Triangle = std::array<Corner, 3>;

Triangle turned(const Corner& a, const Corner& b, const Corner& c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

std::vector<Triangle> record_triangles(const MeshObject& o)
{
    std::vector<Triangle> out;
    for (uint32_t t = 0; t < o.triangle_count; ++t) {
        Corner c[3];
        for (int k = 0; k < 3; ++k) {
            const Point3f& p = o.points[o.triangles[t].vertex[k]];
            const UV uv = o.triangle_uvs ? o.triangle_uvs[t].corner[k] : UV{0, 0};
            c[k] = {p.x, p.y, p.z, uv.u, uv.v};
        }
        out.push_back(turned(c[0], c[1], c[2]));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// assimp's triangles in the record's terms. A mesh without texture coordinates stands for
// the corners no map names: (0, 0) where the file has no TXUV map, the file's (0, 0), which
// the record holds as (0, 1), where it has one.
std::vector<Triangle> assimp_triangles(const aiScene* scene, bool file_has_map)
{
    std::vector<Triangle> out;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            EXPECT_EQ(face.mNumIndices, 3u);
            if (face.mNumIndices != 3)
                continue;
            Corner c[3];
            for (int k = 0; k < 3; ++k) {
                const unsigned a = face.mIndices[2 - k];
                const aiVector3D& q = mesh->mVertices[a];
                UV uv = {0, file_has_map ? 1.0f : 0.0f};
                if (mesh->HasTextureCoords(0))
                    uv = {mesh->mTextureCoords[0][a].x, 1.0f - mesh->mTextureCoords[0][a].y};
                c[k] = {q.x, q.y, -q.z, uv.u, uv.v};
            }
            out.push_back(turned(c[0], c[1], c[2]));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string describe(const Triangle& t)
{
    std::ostringstream s;
    for (const Corner& c : t)
        s << "(" << c[0] << " " << c[1] << " " << c[2] << " | " << c[3] << " " << c[4] << ") ";
    return s.str();
}

// Loads the file with assimp (triangulated) and compares its triangles with the record's.
void expect_same_as_assimp(const MeshObject& o, const char* path, bool file_has_map)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    const std::vector<Triangle> ours = record_triangles(o), theirs = assimp_triangles(scene, file_has_map);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(ours[i], theirs[i]) << i << ": ours " << describe(ours[i]) << "\nassimp's " << describe(theirs[i]);
}

// Reads a file the writer saved with the LWO2 reader and with assimp: the same triangles.
void expect_read_back_as_assimp_reads(const char* path)
{
    MeshObject back;
    testing::internal::CaptureStdout();
    const int result = LoadLW6Obj(back, path);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, 0) << out;
    expect_same_as_assimp(back, path, true);
    CloseObj(back);
}

bool has_txuv_map(const Bytes& file)
{
    for (size_t p = 0; p + 12 <= file.size(); ++p)
        if ((memcmp(&file[p], "VMAP", 4) == 0 || memcmp(&file[p], "VMAD", 4) == 0) && memcmp(&file[p + 8], "TXUV", 4) == 0)
            return true;
    return false;
}

const fs::path shared_dir = fs::path(POLYSKIN_SHARED_FIXTURES) / "lightwave";

}  // namespace

TEST(Lwo2Assimp, SavedObjectsGiveTheSameTrianglesAndCoordinates)
{
    const TestObject objects[] = {triangle_object(), grid_object(5, 4), vx_object(), no_uv_object()};
    for (const TestObject& object : objects) {
        SCOPED_TRACE(object.name);
        TempFile file("assimp.lwo");
        ErrorRecorder errors;
        SaveLW6Object(file.path(), object.record);
        expect_read_back_as_assimp_reads(file.path());
    }
}

TEST(Lwo2Assimp, ObjectWithoutTrianglesIsReadToTheEnd)
{
    // assimp keeps no mesh without faces; it reads every chunk and then reports that.
    TestObject object = points_only_object();
    TempFile file("assimp_points.lwo");
    ErrorRecorder errors;
    SaveLW6Object(file.path(), object.record);
    Assimp::Importer importer;
    EXPECT_EQ(importer.ReadFile(file.path(), 0), nullptr);
    EXPECT_STREQ(importer.GetErrorString(), "LWO: No meshes loaded");

    // A four-byte LAYR chunk is refused outright.
    Bytes short_layer = file.read();
    const Bytes four = chunk("LAYR", Iff().u16(0).u16(0));
    short_layer.erase(short_layer.begin() + 24, short_layer.begin() + 24 + 26);
    short_layer.insert(short_layer.begin() + 24, four.begin(), four.end());
    const uint32_t size = static_cast<uint32_t>(short_layer.size() - 8);
    for (int i = 0; i < 4; ++i)
        short_layer[4 + i] = static_cast<unsigned char>(size >> (24 - 8 * i));
    file.write(short_layer);
    EXPECT_EQ(importer.ReadFile(file.path(), 0), nullptr);
    EXPECT_STREQ(importer.GetErrorString(), "LWO: LAYR chunk is too small");
}

TEST(Lwo2Assimp, FixturesGiveAssimpsTrianglesAndCoordinates)
{
    if (!fs::is_directory(shared_dir))
        GTEST_SKIP() << "no " << shared_dir;
    // The results table's last column: assimp's triangle count for each file.
    std::map<std::string, std::string> table;
    std::ifstream in(fs::path(POLYSKIN_FIXTURES) / "lightwave_results.txt");
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            table[line.substr(0, line.find('\t'))] = line.substr(line.rfind('\t') + 1);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(shared_dir)) {
        if (entry.path().extension() != ".lwo")
            continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const Bytes file = read_bytes(entry.path());
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(entry.path().string(), aiProcess_Triangulate);
        if (memcmp(&file[8], "LWOB", 4) == 0) {
            // assimp cannot read LWOB files.
            EXPECT_EQ(scene, nullptr);
            EXPECT_EQ(table[name], "fails");
            continue;
        }
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        unsigned faces = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m)
            faces += scene->mMeshes[m]->mNumFaces;
        EXPECT_EQ(table[name], std::to_string(faces));

        MeshObject o;
        testing::internal::CaptureStdout();
        ASSERT_EQ(LoadLW6Obj(o, entry.path().c_str()), 0);
        testing::internal::GetCapturedStdout();
        expect_same_as_assimp(o, entry.path().c_str(), has_txuv_map(file));

        // Saved unchanged, the object gives assimp the same triangles again.
        TempFile saved("assimp_saved.lwo");
        ErrorRecorder errors;
        SaveLW6Object(saved.path(), o);
        expect_read_back_as_assimp_reads(saved.path());
        CloseObj(o);
        ++compared;
    }
    EXPECT_EQ(compared, 7);
}
