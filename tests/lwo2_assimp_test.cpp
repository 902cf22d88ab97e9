// Files the LWO2 writer saves and real LWO2 files, checked against assimp's LWO importer.
//
// Without post-processing, assimp gives every triangle corner a vertex of its own, keeps the
// file's u and v, turns LightWave's left-handed coordinates around by negating z and, with
// that, reverses each face's corner order: face t lists our corners 2, 1, 0.
#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <filesystem>

#include "lightwave_fixture.h"
#include "lwo2_objects.h"

namespace {

void expect_same_as_assimp(const MeshObject& o, const char* path)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_EQ(scene->mNumMeshes, 1u);
    const aiMesh* mesh = scene->mMeshes[0];
    ASSERT_EQ(mesh->mNumFaces, o.triangle_count);
    // assimp drops a map whose values are all zero, as for a record without coordinates.
    const bool uvs = mesh->HasTextureCoords(0);
    ASSERT_TRUE(uvs || !o.triangle_uvs);
    for (uint32_t t = 0; t < o.triangle_count; ++t) {
        const aiFace& face = mesh->mFaces[t];
        ASSERT_EQ(face.mNumIndices, 3u);
        for (int k = 0; k < 3; ++k) {
            const unsigned a = face.mIndices[2 - k];
            const Point3f& p = o.points[o.triangles[t].vertex[k]];
            const aiVector3D& q = mesh->mVertices[a];
            ASSERT_EQ(q.x, p.x) << t << " " << k;
            ASSERT_EQ(q.y, p.y) << t << " " << k;
            ASSERT_EQ(q.z, -p.z) << t << " " << k;
            const aiVector3D uv = uvs ? mesh->mTextureCoords[0][a] : aiVector3D(0, 0, 0);
            const UV c = o.triangle_uvs ? o.triangle_uvs[t].corner[k] : UV{0, 0};
            ASSERT_EQ(uv.x, c.u) << t << " " << k;
            ASSERT_EQ(uv.y, c.v) << t << " " << k;
        }
    }
}

}  // namespace

TEST(Lwo2Assimp, SavedObjectsLoadWithTheSamePointsTrianglesAndCoordinates)
{
    const TestObject objects[] = {triangle_object(), grid_object(5, 4), vx_object(), no_uv_object()};
    for (const TestObject& object : objects) {
        SCOPED_TRACE(object.name);
        TempFile file("assimp.lwo");
        ErrorRecorder errors;
        SaveLW6Object(file.path(), object.record);
        expect_same_as_assimp(object.record, file.path());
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

TEST(Lwo2Assimp, RifleCornersEqualAssimps)
{
    const std::filesystem::path rifle = std::filesystem::path(POLYSKIN_SHARED_FIXTURES) / "lightwave" / "rifle.lwo";
    if (!std::filesystem::exists(rifle))
        GTEST_SKIP() << "no " << rifle;
    MeshObject o;
    testing::internal::CaptureStdout();
    ASSERT_EQ(LoadLW6Obj(o, rifle.c_str()), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(o.triangle_count, 572u);
    // The file has a VMAD, so every corner keeps the file's v: the VMAD's where an entry
    // names the corner, the VMAP's elsewhere, as assimp has them.
    expect_same_as_assimp(o, rifle.c_str());
    CloseObj(o);
}
