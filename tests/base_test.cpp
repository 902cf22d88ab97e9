// The object record, triangle normals, big-endian fields, safe saving, Error and AddPart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <filesystem>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_size_limit.h"
#include "mesh/mesh.h"
#include "base/safe_file.h"
#include "base/save.h"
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

// A save onto a file with other names (hard links) gives only this name the new data: the
// others keep the old file whole, and the status line says so.
TEST(SafeFile, HardLinkedTargetIsReplacedAndItsOtherNamesKeepTheOldFile)
{
    namespace fs = std::filesystem;
    struct Case {
        int other_names;
        const char* note;  // after "PATH: "
    } cases[] = {
        {1, "the file's other name (1 hard link) keeps the old content"},
        {2, "the file's other names (2 hard links) keep the old content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other_names);
        TempDir dir("polyskin_links");
        const std::string target = dir.write("s1.lwo", std::string("old content"));
        chmod(target.c_str(), 0640);
        std::vector<std::string> others;
        for (int i = 0; i < c.other_names; ++i) {
            others.push_back(dir.file("other" + std::to_string(i) + ".lwo"));
            fs::create_hard_link(target, others.back());
        }
        show_status("");
        {
            SafeFile f(target.c_str());
            ASSERT_NE(f.stream(), nullptr);
            fputs("new content", f.stream());
            ASSERT_TRUE(f.commit()) << f.reason();
            EXPECT_EQ(f.note(), target + ": " + c.note);
        }
        EXPECT_EQ(read_file(target), "new content");
        EXPECT_EQ(fs::hard_link_count(target), 1u);
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        for (const std::string& other : others) {
            EXPECT_EQ(read_file(other), "old content") << other;
            EXPECT_EQ(fs::hard_link_count(other), uintmax_t(c.other_names));
        }
        EXPECT_EQ(last_status(), target + ": " + c.note);
    }
    // A file with one name says nothing of the kind.
    TempDir dir("polyskin_links");
    const std::string single = dir.write("single.lwo", std::string("old"));
    show_status("");
    SafeFile f(single.c_str());
    fputs("new", f.stream());
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(f.note(), "");
    EXPECT_EQ(last_status(), "");
}

// The calls a test puts in SafeFile's place: a disk that takes so many bytes and no more, and
// a device whose fsync fails.
namespace full_disk {
size_t room = 0;
ssize_t write(int fd, const void* data, size_t size)
{
    if (room == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t n = ::write(fd, data, std::min(size, room));
    if (n > 0)
        room -= size_t(n);
    return n;
}
}  // namespace full_disk

static int fsync_eio(int)
{
    errno = EIO;
    return -1;
}

// Names of the save's temporary files in a folder.
static std::vector<std::string> temporaries(const std::filesystem::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind(".polyskin.", 0) == 0)
            names.push_back(e.path().filename().string());
    return names;
}

// A failed write or sync leaves the file it would have replaced as it was, under every name.
TEST(SafeFile, FullDiskAndFailedSyncKeepTheOldFileUnderEveryName)
{
    namespace fs = std::filesystem;
    const SafeFileCalls full{full_disk::write, ::fsync};
    const SafeFileCalls eio{::write, fsync_eio};
    struct Case {
        const char* what;
        const SafeFileCalls* calls;
        bool hard_linked;
        const char* reason;
    } cases[] = {
        {"full disk", &full, false, "No space left on device"},
        {"full disk, hard-linked", &full, true, "No space left on device"},
        {"fsync EIO", &eio, false, "Input/output error"},
        {"fsync EIO, hard-linked", &eio, true, "Input/output error"},
    };
    std::string old_content(400086, '\0');
    for (size_t i = 0; i < old_content.size(); ++i)
        old_content[i] = char('a' + i % 23);
    const std::string new_content(500000, 'N');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("polyskin_failing");
        const std::string target = dir.write("s1.lwo", old_content);
        const std::string other = dir.file("other.lwo");
        if (c.hard_linked)
            fs::create_hard_link(target, other);
        full_disk::room = 294912;
        set_safe_file_calls(c.calls);
        bool committed;
        std::string reason;
        {
            SafeFile f(target.c_str());
            ASSERT_NE(f.stream(), nullptr);
            fwrite(new_content.data(), 1, new_content.size(), f.stream());
            committed = f.commit();
            reason = f.reason();
        }
        set_safe_file_calls(nullptr);
        EXPECT_FALSE(committed);
        EXPECT_EQ(reason, c.reason);
        EXPECT_TRUE(read_file(target) == old_content);
        if (c.hard_linked) {
            EXPECT_TRUE(read_file(other) == old_content);
            EXPECT_EQ(fs::hard_link_count(target), 2u);
        }
        EXPECT_TRUE(temporaries(dir.path).empty());
    }
}

// Where the killed save's child waits for its signal: until the parent, having sent it, closes
// the other end of the pipe. A handler that let the child go on ends it with status 4, so that
// the test fails instead of waiting.
static int release_fd = -1;
[[noreturn]] static void wait_for_the_end()
{
    char c;
    while (read(release_fd, &c, 1) < 0 && errno == EINTR) {
    }
    _exit(4);
}

// A save that is killed while it writes, or just before its file takes the name: the old file
// is whole under every name. SIGTERM and SIGHUP also take the temporary file away, and still
// end the program by that signal; SIGKILL cannot, and leaves it for a later save to remove.
TEST(SafeFile, KilledSaveKeepsTheOldFileAndTermRemovesItsTemporary)
{
    namespace fs = std::filesystem;
    enum class Stop { MidWrite, BeforeRename };
    struct Case {
        int sig;
        Stop stop;
    } cases[] = {
        {SIGKILL, Stop::MidWrite}, {SIGKILL, Stop::BeforeRename}, {SIGTERM, Stop::MidWrite},
        {SIGTERM, Stop::BeforeRename}, {SIGHUP, Stop::MidWrite}, {SIGHUP, Stop::BeforeRename},
    };
    const std::string old_content(100000, 'o');
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.stop == Stop::MidWrite ? ", mid-write" : ", before rename"));
        TempDir dir("polyskin_killed");
        const std::string target = dir.write("s1.lwo", old_content);
        const std::string other = dir.file("other.lwo");
        fs::create_hard_link(target, other);
        int ready[2], release[2];
        ASSERT_EQ(pipe(ready), 0);
        ASSERT_EQ(pipe(release), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves 1 MB and stops where the case says, after telling the parent.
            close(ready[0]);
            close(release[1]);
            release_fd = release[0];
            static int tell;
            tell = ready[1];
            signal(SIGTERM, SIG_DFL);
            signal(SIGHUP, SIG_DFL);
            static bool stop_in_write;
            stop_in_write = c.stop == Stop::MidWrite;
            const SafeFileCalls stopping{
                [](int fd, const void* data, size_t size) -> ssize_t {
                    const ssize_t n = ::write(fd, data, size);
                    if (stop_in_write) {
                        (void)!::write(tell, "w", 1);
                        wait_for_the_end();
                    }
                    return n;
                },
                [](int fd) {
                    const int r = ::fsync(fd);
                    (void)!::write(tell, "s", 1);
                    wait_for_the_end();
                    return r;
                }};
            set_safe_file_calls(&stopping);
            SafeFile f(target.c_str());
            const std::string block(1 << 20, 'n');
            if (f.stream())
                fwrite(block.data(), 1, block.size(), f.stream());
            f.commit();
            _exit(3);
        }
        close(ready[1]);
        close(release[0]);
        char got = 0;
        const ssize_t n = read(ready[0], &got, 1);
        close(ready[0]);
        EXPECT_EQ(n, 1) << "the child ended before it stopped in its save";
        EXPECT_EQ(got, c.stop == Stop::MidWrite ? 'w' : 's');
        kill(child, c.sig);
        close(release[1]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << "status " << status;

        EXPECT_TRUE(read_file(target) == old_content);
        EXPECT_TRUE(read_file(other) == old_content);
        EXPECT_EQ(fs::hard_link_count(target), 2u);
        const std::vector<std::string> left = temporaries(dir.path);
        if (c.sig != SIGKILL) {
            EXPECT_TRUE(left.empty()) << left.front();
            continue;
        }
        // What SIGKILL left names the killed process; once it is a minute old, the next save
        // into the folder removes it.
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].rfind(".polyskin." + std::to_string(child) + ".", 0), 0u) << left[0];
        const timespec two_minutes_ago[2] = {{time(nullptr) - 120, 0}, {time(nullptr) - 120, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir.path / left[0]).c_str(), two_minutes_ago, 0), 0);
        SafeFile next(dir.file("next.lwo").c_str());
        fputs("next", next.stream());
        EXPECT_TRUE(next.commit());
        EXPECT_TRUE(temporaries(dir.path).empty());
    }
}

// Which temporary files a save removes: its own pattern's, last written over a minute ago, by a
// process that is gone. Everything else in the folder stays.
TEST(SafeFile, SaveRemovesOnlyStaleTemporariesOfDeadProcesses)
{
    namespace fs = std::filesystem;
    // A process that has ended, and one that runs (the test's parent).
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
    const std::string self = std::to_string(getpid());
    struct Case {
        std::string name;
        bool old;
        bool directory;
        bool removed;
    } cases[] = {
        {".polyskin." + dead + ".a1B2c3", true, false, true},
        {".polyskin." + dead + ".d4E5f6", false, false, false},   // written within the minute
        {".polyskin." + alive + ".g7H8i9", true, false, false},   // its process still runs
        {".polyskin." + self + ".j0K1l2", true, false, false},    // this process's own
        {".polyskin.m3N4o5", true, false, false},                 // no process in the name
        {".polyskin." + dead + ".p6Q7r8.lwo", true, false, false},
        {".polyskin." + dead + ".s9T0u1", true, true, false},     // a folder
        {"s1.polyskin." + dead + ".v2W3x4", true, false, false},
    };
    TempDir dir("polyskin_stale");
    const time_t long_ago = time(nullptr) - 61 - 5;
    for (const Case& c : cases) {
        const fs::path p = dir.path / c.name;
        if (c.directory)
            fs::create_directory(p);
        else
            std::ofstream(p) << "left";
        if (c.old) {
            const timespec times[2] = {{long_ago, 0}, {long_ago, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
        }
    }
    SafeFile f(dir.file("saved.lwo").c_str());
    ASSERT_NE(f.stream(), nullptr);
    fputs("saved", f.stream());
    EXPECT_TRUE(f.commit());
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(dir.path / c.name), !c.removed) << c.name;
    EXPECT_EQ(read_file(dir.path / "saved.lwo"), "saved");
}

TEST(SafeFile, TellsWhetherItWroteAndWhyNot)
{
    // The save's result says whether the file was written, and a failure names the target
    // with the system's reason; a writer that gives up without committing writes nothing.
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
        std::string detail;
        bool written = false;
        {
            SafeFile f(c.target.c_str());
            if (f.stream())
                fputs("data", f.stream());
            if (c.commit)
                written = f.commit();
            detail = f.failure_detail();
        }
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(std::filesystem::is_regular_file(c.target), c.written);
        if (c.reason) {
            EXPECT_EQ(detail, c.target + ": " + c.reason);
        }
        if (c.commit) {
            // The one preamble of every writer gives the same outcome as a result.
            const SaveResult r = save_file(c.target.c_str(), [](FILE* f) { fputs("data", f); });
            EXPECT_EQ(r.written, c.written);
            EXPECT_EQ(r.detail, c.written ? "" : c.target + ": " + c.reason);
            EXPECT_STREQ(r.message, "Cannot write file!");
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
