// The import through assimp in a child process: what it reads is what assimp in the program
// would read; a crash, a limit reached or a cancel ends the load with its cause and leaves the
// object as it was; files that make assimp itself crash or loop are refused.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>

#include "base/error.h"
#include "mesh/assimp_import.h"
#include "mesh/import_child.h"
#include "mesh/mesh.h"
#include "sanitized.h"
#include "temp_dir.h"

namespace {

const char kTriangleObj[] = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0.25 0.5\nvt 1 0\nvt 0 1\nf 1/1 2/2 3/3\n";

// What the child's loops write, so that the compiler keeps them.
volatile unsigned long spin = 0;
char* volatile kept_block = nullptr;

struct Record {
    MeshObject o;
    ~Record() { CloseObj(o); }
};

// Each test sets what it needs and leaves the defaults behind it.
class ImportChild : public testing::Test {
protected:
    void TearDown() override
    {
        set_import_child_hook(nullptr);
        set_import_wait(nullptr);
        set_import_limits({});
    }
    TempDir dir{"import_child_test"};
};

TEST_F(ImportChild, GivesWhatTheImportInTheProgramGives)
{
    const std::string path = dir.write("t.obj", std::string(kTriangleObj));
    Record apart, here;
    LoadReport apart_report, here_report;
    ASSERT_EQ(load_assimp_isolated(apart.o, path.c_str(), &apart_report), 0) << apart_report.detail;
    ASSERT_EQ(load_assimp(here.o, path.c_str(), &here_report), 0);
    ASSERT_EQ(apart.o.point_count, 3u);
    ASSERT_EQ(apart.o.triangle_count, 1u);
    EXPECT_EQ(memcmp(apart.o.points, here.o.points, sizeof(Point3f) * 3), 0);
    EXPECT_EQ(memcmp(apart.o.triangles, here.o.triangles, sizeof(MeshTriangle)), 0);
    EXPECT_EQ(memcmp(apart.o.triangle_uvs, here.o.triangle_uvs, sizeof(TriangleUV)), 0);
    ASSERT_NE(apart.o.normals, nullptr);
    EXPECT_EQ(memcmp(apart.o.normals, here.o.normals, sizeof(Point3f)), 0);
    EXPECT_STREQ(apart_report.format, here_report.format);
    EXPECT_EQ(apart_report.uv_channels, 1u);
    EXPECT_TRUE(apart_report.has_uvs);
    // assimp's own refusal comes back as it is.
    const std::string junk = dir.write("junk.obj", std::string("\x01\x02 not an object"));
    LoadReport refused;
    EXPECT_EQ(load_assimp_isolated(apart.o, junk.c_str(), &refused), 1);
    EXPECT_EQ(apart.o.point_count, 0u);
    EXPECT_FALSE(refused.detail.empty());
}

// The importer's end, whatever it is, is the load's failure with its cause.
TEST_F(ImportChild, ACrashALimitOrACancelEndsTheLoadWithItsCause)
{
    const std::string path = dir.write("t.obj", std::string(kTriangleObj));
    struct Case {
        const char* what;
        ImportChildHook hook;
        ImportLimits limits;
        ImportWait wait;
        const char* detail;
        bool sanitizers_change_it;
    } cases[] = {
        {"crash", [] { raise(SIGSEGV); }, {}, nullptr, "the importer crashed (signal 11)", false},
        {"abort", [] { abort(); }, {}, nullptr, "the importer crashed (signal 6)", true},
        {"endless loop", [] { for (;;) spin = spin + 1; }, {0, 1}, nullptr,
         "the importer took more than 1 s", false},
        {"memory", [] { for (;;) kept_block = new char[64 << 20]; }, {uint64_t(256) << 20, 0}, nullptr,
         "the importer needed more than 256 MiB", true},
        {"cancelled", [] { pause(); }, {}, [] { return false; }, "the import was cancelled", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (kSanitized && c.sanitizers_change_it)
            continue;
        set_import_child_hook(c.hook);
        set_import_limits(c.limits);
        set_import_wait(c.wait);
        Record r;
        LoadReport report;
        EXPECT_EQ(load_assimp_isolated(r.o, path.c_str(), &report), 1);
        EXPECT_EQ(report.detail, c.detail);
        EXPECT_EQ(r.o.point_count, 0u);
        EXPECT_EQ(r.o.points, nullptr);
    }
}

// Files on which assimp 5.2 itself crashes, loops or takes all the memory: the loader says
// "Format do not reconized!" with the file and the cause, and keeps the object it had.
TEST_F(ImportChild, FilesThatBringTheImporterDownLeaveTheObjectAsItWas)
{
    // An MD5 mesh whose vertex names a weight past the end, and whose triangle a vertex past the
    // end (assimp's own command crashes on it).
    const std::string md5 = dir.write("bad.md5mesh", std::string(
        "MD5Version 10\ncommandline \"\"\nnumJoints 1\nnumMeshes 1\njoints {\n\t\"root\" -1 ( 0 0 0 ) ( 0 0 0 )\n}\n"
        "mesh {\n\tshader \"x\"\n\tnumverts 3\n\tvert 0 ( 0 0 ) 5000 1\n\tvert 1 ( 1 0 ) 1 1\n\tvert 2 ( 0 1 ) 2 1\n"
        "\tnumtris 1\n\ttri 0 0 1 7000\n\tnumweights 3\n\tweight 0 0 1.0 ( 0 0 0 )\n\tweight 1 0 1.0 ( 1 0 0 )\n"
        "\tweight 2 0 1.0 ( 0 1 0 )\n}\n"));
    // A material library whose map_Kd comes before any newmtl.
    dir.write("first.mtl", std::string("map_Kd x.png\n"));
    const std::string mtl = dir.write("mtl.obj", std::string("mtllib first.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"));
    // A glTF node chain 20,000 deep.
    std::string nodes;
    for (int i = 0; i < 19999; ++i)
        nodes += "{\"children\":[" + std::to_string(i + 1) + "]},";
    const std::string deep = dir.write("deep.gltf", R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[)" +
                                                        nodes + "{}]}");
    // A PLY header in upper case without end_header, on which assimp's reader never ends.
    const std::string ply = dir.write("upper.ply", std::string("PLY\nformat ascii 1.0\nelement vertex 1\nproperty float x\n"));
    // An OFF header announcing 2^31 vertices.
    const std::string off = dir.write("huge.off", std::string("OFF\n2147483647 1 0\n0 0 0\n"));

    const std::string lwo = dir.write("kept.obj", std::string(kTriangleObj));
    Record kept;
    ASSERT_EQ(load_object(kept.o, lwo.c_str()), 0);
    const struct {
        std::string path;
        const char* cause;  // in the detail; null: any reason
        bool sanitized_too;
    } files[] = {
        {md5, nullptr, true},
        {mtl, "the importer crashed (signal 11)", false},
        {deep, "the importer crashed (signal 11)", false},
        {ply, "A PLY header without an end_header line", true},
        {off, nullptr, false},
    };
    set_error_sink([](const char*) {});
    for (const auto& f : files) {
        SCOPED_TRACE(f.path);
        if (kSanitized && !f.sanitized_too)
            continue;
        LoadReport report;
        EXPECT_EQ(load_object(kept.o, f.path.c_str(), &report), 1);
        EXPECT_EQ(report.detail.rfind(f.path + ": ", 0), 0u) << report.detail;
        if (f.cause) {
            EXPECT_NE(report.detail.find(f.cause), std::string::npos) << report.detail;
        }
        EXPECT_EQ(kept.o.point_count, 3u);
        EXPECT_EQ(kept.o.triangle_count, 1u);
    }
    set_error_sink(nullptr);
}

// A side file (a glTF buffer, an OBJ material library) is read only from the model's folder or
// below it, unless the user allows any place.
TEST_F(ImportChild, SideFilesOutsideTheModelsFolderEndTheLoad)
{
    std::filesystem::create_directories(dir.path / "model" / "sub");
    std::filesystem::create_directories(dir.path / "elsewhere");
    // Three points of one triangle as 36 bytes of little-endian floats.
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const std::string bytes(reinterpret_cast<const char*>(points), sizeof points);
    dir.write("elsewhere/data.bin", bytes);
    dir.write("model/sub/data.bin", bytes);
    auto gltf = [&](const char* name, const std::string& uri) {
        return dir.write(std::string("model/") + name,
                         R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
                         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
                         R"("buffers":[{"byteLength":36,"uri":")" + uri + R"("}],)"
                         R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
                         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
                         R"("min":[0,0,0],"max":[1,1,0]}]})");
    };
    dir.write("elsewhere/x.mtl", std::string("newmtl m\nKd 1 0 0\n"));
    const std::string outside_mtl = dir.write("model/mtl.obj", "mtllib ../elsewhere/x.mtl\n" + std::string(kTriangleObj));
    // assimp puts the model's folder before an absolute buffer name: named from the working
    // directory, the model's folder is empty and the name stays absolute.
    gltf("absolute.gltf", dir.file("elsewhere/data.bin"));
    const struct {
        std::string path;
        const char* outside;  // the side file named in the detail; null: the load works
    } cases[] = {
        {gltf("below.gltf", "sub/data.bin"), nullptr},
        {gltf("up.gltf", "../elsewhere/data.bin"), "elsewhere/data.bin"},
        {"absolute.gltf", "elsewhere/data.bin"},
        {outside_mtl, "elsewhere/x.mtl"},
    };
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir.path / "model");
    for (const bool anywhere : {false, true}) {
        set_side_files_anywhere(anywhere);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path + (anywhere ? " (anywhere)" : ""));
            Record r;
            LoadReport report;
            const bool refused = c.outside && !anywhere;
            ASSERT_EQ(load_assimp_isolated(r.o, c.path.c_str(), &report), refused ? 1 : 0) << report.detail;
            if (refused) {
                EXPECT_EQ(report.detail.rfind("the file names a side file outside its folder: ", 0), 0u) << report.detail;
                EXPECT_NE(report.detail.find(c.outside), std::string::npos) << report.detail;
            } else {
                EXPECT_EQ(r.o.triangle_count, 1u);
            }
        }
    }
    set_side_files_anywhere(false);
    std::filesystem::current_path(was);
}

}  // namespace
