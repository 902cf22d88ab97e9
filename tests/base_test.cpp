// The object record, triangle normals, big-endian fields, safe saving, Error and AddPart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "file_size_limit.h"
#include "mesh/mesh.h"
#include "base/safe_file.h"
#include "base/error.h"
#include "base/stdout_tee.h"
#include "shared_cases.h"
#include "temp_dir.h"

TEST(MeshRecord, NormalFollowsCornerOrder)
{
    struct Case {
        Point3f p[3];
        Point3f n;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1}},
        {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1}},
        {{{0, 0, 0}, {0, 0, 2}, {0, 3, 0}}, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        MeshObject o;
        o.point_count = 3;
        o.points = static_cast<Point3f*>(malloc(sizeof(Point3f) * 3));
        memcpy(o.points, c.p, sizeof c.p);
        o.triangle_count = 1;
        o.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle)));
        o.triangles[0] = {{0, 1, 2}};
        o.normals = static_cast<Point3f*>(malloc(sizeof(Point3f)));
        compute_normals(o);
        EXPECT_FLOAT_EQ(o.normals[0].x, c.n.x);
        EXPECT_FLOAT_EQ(o.normals[0].y, c.n.y);
        EXPECT_FLOAT_EQ(o.normals[0].z, c.n.z);
        CloseObj(o);
    }
}

TEST(MeshRecord, DegenerateTriangleGetsNaNNormal)
{
    Point3f n;
    VecMul({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, n);
    Norm(n);
    EXPECT_TRUE(std::isnan(n.x) && std::isnan(n.y) && std::isnan(n.z));
}

TEST(MeshRecord, CloseObjEmptiesAndIsIdempotent)
{
    MeshObject o;
    o.point_count = 2;
    o.points = static_cast<Point3f*>(calloc(2, sizeof(Point3f)));
    o.triangle_count = 1;
    o.triangles = static_cast<MeshTriangle*>(calloc(1, sizeof(MeshTriangle)));
    o.triangle_uvs = static_cast<TriangleUV*>(calloc(1, sizeof(TriangleUV)));
    EXPECT_EQ(CloseObj(o), 0);
    EXPECT_EQ(o.point_count, 0u);
    EXPECT_EQ(o.triangle_count, 0u);
    EXPECT_EQ(o.points, nullptr);
    EXPECT_EQ(o.triangles, nullptr);
    EXPECT_EQ(o.triangle_uvs, nullptr);
    EXPECT_EQ(CloseObj(o), 0);
}

TEST(BigEndian, ReadsAnyHostOrder)
{
    const unsigned char form[] = {'F', 'O', 'R', 'M'};
    EXPECT_EQ(GetLong(form), 0x464F524Du);
    const unsigned char fffe[] = {0xFF, 0xFE};
    EXPECT_EQ(GetWord(fffe), 65534u);
    const unsigned char one[] = {0x3F, 0x80, 0x00, 0x00};
    EXPECT_EQ(GetFloat(one), 1.0f);
    // Unaligned reads assemble byte by byte.
    const unsigned char buf[] = {0, 0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(GetLong(buf + 1), 0x12345678u);
}

TEST(BigEndian, WritesMostSignificantFirst)
{
    const TempDir dir;
    const std::string path = dir.file("out.bin");
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(WriteWORD(f, 0x12345678), 1);  // only the low 16 bits
    EXPECT_EQ(WriteLONG(f, 0x01020304), 1);
    EXPECT_EQ(WriteFLOAT(f, 1.0f), 1);
    fclose(f);
    EXPECT_EQ(read_file(path), std::string("\x56\x78\x01\x02\x03\x04\x3F\x80\x00\x00", 10));
}

TEST(SafeFile, ReplacesTargetOnlyOnCommit)
{
    const TempDir tmp;
    const std::string dir = tmp.path.string();
    const std::string path = dir + "/obj.txt";
    std::ofstream(path) << "old";
    {
        SafeFile f(path.c_str());
        ASSERT_NE(f.stream(), nullptr);
        fputs("new", f.stream());
        // Not committed: the old file stays and the temporary file goes.
    }
    EXPECT_EQ(read_file(path), "old");
    {
        SafeFile f(path.c_str());
        fputs("new", f.stream());
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(read_file(path), "new");
    std::string listing;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        listing += e.path().filename().string() + " ";
    EXPECT_EQ(listing, "obj.txt ");
}

TEST(SafeFile, ReplacedFileKeepsItsPermissions)
{
    const TempDir dir;
    const std::string path = dir.file("private.txt");
    std::ofstream(path) << "old";
    chmod(path.c_str(), 0640);
    SafeFile f(path.c_str());
    fputs("new", f.stream());
    ASSERT_TRUE(f.commit());
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SafeFile, FailsCleanlyWhereNothingCanBeWritten)
{
    SafeFile missing_dir("/nonexistent_dir_polyskin/x.lwo");
    EXPECT_EQ(missing_dir.stream(), nullptr);
    EXPECT_FALSE(missing_dir.commit());
    // A target that is a directory is refused before anything is written, and stays.
    const TempDir tmp;
    const std::string dir = tmp.path.string();
    std::filesystem::create_directory(dir + "/sub");
    SafeFile onto_dir((dir + "/sub").c_str());
    EXPECT_EQ(onto_dir.stream(), nullptr);
    EXPECT_FALSE(onto_dir.commit());
    EXPECT_EQ(onto_dir.reason(), "not a regular file");
    EXPECT_TRUE(std::filesystem::is_directory(dir + "/sub"));
}

// What a save does to targets other than a plain file of the user's.
TEST(SafeFile, RefusesWhatMayNotBeWrittenAndWritesThroughLinks)
{
    namespace fs = std::filesystem;
    const TempDir tmp;
    const std::string dir = tmp.path.string();
    auto save = [](const std::string& path, const char* text) {
        SafeFile f(path.c_str());
        if (f.stream())
            fputs(text, f.stream());
        const bool ok = f.commit();
        return std::make_pair(ok, f.reason());
    };

    // A read-only file keeps its data, whoever saves.
    const std::string read_only = dir + "/read_only.lwo";
    std::ofstream(read_only) << "old";
    chmod(read_only.c_str(), 0444);
    EXPECT_EQ(save(read_only, "new"), std::make_pair(false, std::string("the file is read-only")));
    EXPECT_EQ(read_file(read_only), "old");

    // A FIFO is refused at once, without waiting for a reader.
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_EQ(save(fifo, "new"), std::make_pair(false, std::string("not a regular file")));
    EXPECT_TRUE(fs::is_fifo(fifo));

    // A symbolic link stays a link; the file it points to gets the data.
    const std::string target = dir + "/target.lwo", link = dir + "/link.lwo";
    std::ofstream(target) << "old";
    fs::create_symlink("target.lwo", link);
    EXPECT_TRUE(save(link, "through").first);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(read_file(target), "through");

    // A hard link keeps seeing the same file.
    const std::string second = dir + "/second.lwo";
    fs::create_hard_link(target, second);
    EXPECT_TRUE(save(target, "both").first);
    EXPECT_EQ(read_file(second), "both");
    EXPECT_EQ(fs::hard_link_count(target), 2u);

    // The longest name a folder takes can be saved: the temporary name is short.
    const std::string longest = dir + "/" + std::string(255, 'n');
    EXPECT_TRUE(save(longest, "long").first);
    EXPECT_EQ(read_file(longest), "long");

    // No temporary file is left behind by any of them.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().rfind(".polyskin.", 0), std::string::npos) << e.path();
}

TEST(SafeFile, WriteFailureKeepsTheOldFile)
{
    const TempDir dir;
    const std::string path = dir.file("big.bin");
    std::ofstream(path) << "old";
    bool committed = true;
    with_file_size_limit(1000, [&] {
        SafeFile f(path.c_str());
        ASSERT_NE(f.stream(), nullptr);
        std::string block(4096, 'x');
        for (int i = 0; i < 4; ++i)
            fwrite(block.data(), 1, block.size(), f.stream());
        committed = f.commit();
    });
    EXPECT_FALSE(committed);
    EXPECT_EQ(read_file(path), "old");
}

TEST(SafeFile, TellsWhetherItWroteAndWhyNot)
{
    // Each save is numbered; the record says whether the file was written, and a failure
    // names the target with the system's reason.
    const TempDir tmp;
    const std::string dir = tmp.path.string();
    std::filesystem::create_directory(dir + "/sub");
    struct Case {
        const char* what;
        std::string target;
        bool commit;
        bool written;
        const char* reason;  // in failure_detail, after the path
    } cases[] = {
        {"written", dir + "/ok.txt", true, true, nullptr},
        {"missing folder", dir + "/missing/x.lwo", true, false, "No such file or directory"},
        {"onto a folder", dir + "/sub", true, false, "not a regular file"},
        {"given up without commit", dir + "/dropped.txt", false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const unsigned long before = last_safe_save().sequence;
        std::string detail;
        {
            SafeFile f(c.target.c_str());
            if (f.stream())
                fputs("data", f.stream());
            if (c.commit) {
                EXPECT_EQ(f.commit(), c.written);
            }
            detail = f.failure_detail();
        }
        EXPECT_EQ(last_safe_save().sequence, before + 1);
        EXPECT_EQ(last_safe_save().written, c.written);
        EXPECT_EQ(last_safe_save().path, c.target);
        if (c.reason) {
            EXPECT_EQ(detail, c.target + ": " + c.reason);
        }
    }
}

// What is printed while a tee lives is kept and still reaches standard output; tees nest.
TEST(StdoutTee, KeepsWhatIsPrintedAndPassesItOn)
{
    const TempDir dir;
    const std::string path = dir.file("stdout.txt");
    fflush(stdout);
    const int saved = dup(1);
    FILE* file = fopen(path.c_str(), "w");
    dup2(fileno(file), 1);
    std::string outer_text, inner_text;
    {
        StdoutTee outer;
        printf("Chunk PNTS runs past the end of the file!\n");
        {
            StdoutTee inner;
            fputs("This is not picture SunRaster!", stdout);
            inner_text = inner.text();
        }
        printf("\nThe end\n");
        outer_text = outer.text();
    }
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    fclose(file);
    EXPECT_EQ(inner_text, "This is not picture SunRaster!");
    EXPECT_EQ(outer_text, "Chunk PNTS runs past the end of the file!\nThis is not picture SunRaster!\nThe end\n");
    EXPECT_EQ(read_file(path), outer_text);
}

static std::vector<std::string> recorded;
static void record(const char* text) { recorded.emplace_back(text); }

static std::vector<std::pair<std::string, std::string>> detailed;
static void record_detail(const char* text, const char* detail) { detailed.emplace_back(text, detail); }

TEST(Error, DetailGoesBesideTheTextAndAPlainSinkGetsTheTextAlone)
{
    recorded.clear();
    detailed.clear();
    set_error_sink(record);
    set_error_detail_sink(record_detail);
    Error("Cannot write file!", "/tmp/x.lwo: Permission denied");
    // Installing a plain sink again drops the detail sink: a recorder sees every text.
    set_error_sink(record);
    Error("Cannot write file!", "/tmp/y.lwo: No space left on device");
    set_error_sink(nullptr);
    ASSERT_EQ(detailed.size(), 1u);
    EXPECT_EQ(detailed[0].first, "Cannot write file!");
    EXPECT_EQ(detailed[0].second, "/tmp/x.lwo: Permission denied");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0], "Cannot write file!");
}

static std::string shown_status;
static void record_status(const char* text) { shown_status = text; }

// Every writer's "Cannot write file!" says which file and why.
TEST(SaveMessages, CannotWriteFileCarriesTheFileAndTheReason)
{
    MeshObject object;
    object.point_count = 3;
    object.points = static_cast<Point3f*>(calloc(3, sizeof(Point3f)));
    object.points[1] = {1, 0, 0};
    object.points[2] = {0, 1, 0};
    object.triangle_count = 1;
    object.triangles = static_cast<MeshTriangle*>(calloc(1, sizeof(MeshTriangle)));
    object.triangles[0] = {{0, 1, 2}};
    object.normals = static_cast<Point3f*>(calloc(1, sizeof(Point3f)));
    const char* path = "/nonexistent_dir_polyskin/saved";
    const std::string why = std::string(path) + ": No such file or directory";
    struct Case {
        const char* writer;
        std::function<void(const MeshObject&)> save;
    };
    const Case cases[] = {
        {"LWO2", [&](const MeshObject& o) { SaveLW6Object(path, o); }},
        {"MOBJ", [&](const MeshObject& o) { SaveMOBJObject(path, o); }},
        {"text", [&](const MeshObject& o) { write_ascii(path, "cube", o, Scale3{}); }},
        {"C++", [&](const MeshObject& o) { write_cpp(path, "cube", o, Scale3{}); }},
    };
    set_error_sink(record);
    set_error_detail_sink(record_detail);
    for (const Case& c : cases) {
        detailed.clear();
        c.save(object);
        ASSERT_EQ(detailed.size(), 1u) << c.writer;
        EXPECT_EQ(detailed[0].first, "Cannot write file!") << c.writer;
        EXPECT_EQ(detailed[0].second, why) << c.writer;
    }
    // A triangle naming a point the object lacks is refused before anything is written.
    object.triangles[0] = {{0, 1, 7}};
    for (const Case& c : {cases[0], cases[3]}) {
        detailed.clear();
        c.save(object);
        ASSERT_EQ(detailed.size(), 1u) << c.writer;
        EXPECT_EQ(detailed[0].second, std::string(path) + ": a triangle names a point the object does not have.")
            << c.writer;
    }
    set_error_sink(nullptr);
    CloseObj(object);
}

TEST(Status, ReachesItsSinkAndIsKept)
{
    shown_status.clear();
    show_status("before any sink");
    EXPECT_EQ(last_status(), "before any sink");
    EXPECT_EQ(shown_status, "");
    set_status_sink(record_status);
    show_status("rifle.lwo: 337 points, 572 triangles");
    set_status_sink(nullptr);
    EXPECT_EQ(shown_status, "rifle.lwo: 337 points, 572 triangles");
    EXPECT_EQ(last_status(), shown_status);
}

TEST(Error, GoesToTheInstalledSinkUnchanged)
{
    recorded.clear();
    set_error_sink(record);
    EXPECT_EQ(Error("Format do not reconized!\n"), 0);
    Error("You have space in name\nchange this!");
    set_error_sink(nullptr);
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0], "Format do not reconized!\n");
    EXPECT_EQ(recorded[1], "You have space in name\nchange this!");
}

TEST(AddPart, JoinsAsTheSystemDoes)
{
    for (const JoinCase& c : kJoinCases) {
        char buf[500];
        strcpy(buf, c.drawer);
        EXPECT_TRUE(AddPart(buf, c.file, sizeof buf));
        EXPECT_STREQ(buf, c.joined);
    }
    char small[8] = "/tmp";
    EXPECT_FALSE(AddPart(small, "abc", sizeof small));  // "/tmp/abc" needs 9 bytes
    EXPECT_STREQ(small, "/tmp");
}

TEST(Progdir, NamesFilesBesideTheExecutable)
{
    set_progdir_from(nullptr);
    const std::string p = progdir_path("PROGDIR:default.cfg");
    EXPECT_EQ(std::filesystem::path(p).filename(), "default.cfg");
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(p).parent_path() / "base_test"));
    EXPECT_EQ(progdir_path("relative/x"), "relative/x");
}

TEST(BigEndian, FailedWriteLeavesTheStreamToItsOwner)
{
    // A stream opened for reading refuses every write; unbuffered, the failure shows at once.
    const TempDir dir;
    const std::string path = dir.file("in.bin");
    std::ofstream(path) << "data";
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    setvbuf(f, nullptr, _IONBF, 0);
    EXPECT_EQ(WriteLONG(f, 1), 0);
    EXPECT_EQ(WriteWORD(f, 1), 0);
    EXPECT_EQ(WriteFLOAT(f, 1.0f), 0);
    // The stream is still open: its owner sees the error and closes it once.
    EXPECT_NE(ferror(f), 0);
    fclose(f);
}

// An installed copy: bin/ and share/polyskin/ under one prefix, the start pictures in share.
TEST(Progdir, InstalledCopyReadsFromShareAndWritesUnderXdgConfigHome)
{
    namespace fs = std::filesystem;
    TempDir prefix("polyskin_prefix");
    fs::create_directories(prefix.path / "bin");
    fs::create_directories(prefix.path / "share" / "polyskin");
    std::ofstream(prefix.path / "share" / "polyskin" / "data.dat") << "picture";
    const fs::path config = prefix.path / "config";
    const char* old_xdg = getenv("XDG_CONFIG_HOME");
    const std::string saved = old_xdg ? old_xdg : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);

    set_progdir((prefix.path / "bin").c_str());
    EXPECT_EQ(progdir_path("PROGDIR:data.dat"), (prefix.path / "share" / "polyskin" / "data.dat").string());
    // Files that are nowhere keep the executable's folder, as before.
    EXPECT_EQ(progdir_path("PROGDIR:test.ras"), (prefix.path / "bin" / "test.ras").string());
    EXPECT_EQ(user_file_path("PROGDIR:default.cfg"), (config / "polyskin" / "default.cfg").string());
    EXPECT_TRUE(fs::is_directory(config / "polyskin"));

    // The build tree: the pictures beside the executable, and so is what it writes.
    std::ofstream(prefix.path / "bin" / "data.dat") << "picture";
    EXPECT_EQ(progdir_path("PROGDIR:data.dat"), (prefix.path / "bin" / "data.dat").string());
    EXPECT_EQ(user_file_path("PROGDIR:default.cfg"), (prefix.path / "bin" / "default.cfg").string());
    EXPECT_EQ(user_file_path("relative/x.cfg"), "relative/x.cfg");

    if (old_xdg)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    set_progdir(nullptr);
}
