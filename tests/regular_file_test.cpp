// Readers of files open nothing but regular files: a FIFO without a writer must not block the
// program, and a directory or a device is refused before it is opened.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

#include "base/whole_file.h"
#include "mesh_fixtures.h"
#include "non_regular_files.h"

using namespace fixtures;

namespace {

const std::vector<FileReader> kReaders = {
    {"open_regular_file",
     [](const std::string& path) {
         FILE* f = open_regular_file(path.c_str());
         if (f)
             fclose(f);
         return f == nullptr;
     },
     ""},
    {"OpenFile",
     [](const std::string& path) {
         unsigned char* data = OpenFile(path.c_str());
         free(data);
         return data == nullptr;
     },
     "[STD LOADER] Can't open file %s!\n"},
    {"FileLen", [](const std::string& path) { return FileLen(path.c_str()) == 0; }, ""},
    {"load_ascii",
     [](const std::string& path) {
         MeshObject o;
         const bool failed = load_ascii(o, path.c_str()) == -1;
         EXPECT_TRUE(is_empty(o));
         return failed;
     },
     "Cannot open file %s!\n"},
    {"load_ascii (objviewer)",
     [](const std::string& path) {
         MeshObject o;
         const bool failed = load_ascii(o, path.c_str(), AsciiVariant::Viewer) == -1;
         EXPECT_TRUE(is_empty(o));
         return failed;
     },
     "Cannot open file %s!\n"},
    {"LoadMOBJObject",
     [](const std::string& path) {
         MeshObject o;
         const bool failed = LoadMOBJObject(path.c_str(), o) == 1;
         EXPECT_TRUE(is_empty(o));
         return failed;
     },
     "Cannot open file!\n"},
    {"LoadLWObj",
     [](const std::string& path) {
         MeshObject o;
         const bool failed = LoadLWObj(o, path.c_str()) == 1;
         EXPECT_TRUE(is_empty(o));
         return failed;
     },
     "Cannot open file!\n"},
    {"LoadLW6Obj",
     [](const std::string& path) {
         MeshObject o;
         const bool failed = LoadLW6Obj(o, path.c_str()) == 1;
         EXPECT_TRUE(is_empty(o));
         return failed;
     },
     "Cannot open file!\n"},
    // The command line's FILE and Load Object: the file is opened once, for every reader, then
    // the loader's message.
    {"load_object",
     [](const std::string& path) {
         MeshObject o;
         return load_object(o, path.c_str()) == 1;
     },
     "Cannot open file!\n", {"Format do not reconized!\n"}},
};

TEST(RegularFilesOnly, EveryReaderRefusesWhatIsNotARegularFile)
{
    expect_every_reader_refuses(kReaders);
}

TEST(RegularFilesOnly, ALinkToARegularFileIsRead)
{
    TempDir dir;
    const std::string file = dir.file("obj.ascii"), link = dir.file("link.ascii");
    write_file(file, "ASCII\nPoints 1\n1 2 3\nEnd\n");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    FILE* f = open_regular_file(link.c_str());
    ASSERT_NE(f, nullptr);
    char word[6] = {};
    EXPECT_EQ(fread(word, 1, 5, f), 5u);
    EXPECT_STREQ(word, "ASCII");
    // Opened without waiting, but read as any file is: the descriptor blocks again.
    EXPECT_EQ(fcntl(fileno(f), F_GETFL) & O_NONBLOCK, 0);
    fclose(f);
    EXPECT_EQ(FileLen(link.c_str()), 25);
    MeshObject o;
    ASSERT_EQ(load_ascii(o, link.c_str()), 0);
    EXPECT_EQ(o.points[0].z, 3.0f);
    CloseObj(o);
}

}  // namespace
