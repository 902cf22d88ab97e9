// Picture readers open nothing but regular files: a FIFO given as a texture must not block the
// program, and a socket, a directory or a device is refused before it is read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "images/images.h"
#include "mesh_fixtures.h"
#include "non_regular_files.h"

using namespace fixtures;

namespace {

struct Reader {
    const char* what;
    // Reads path; returns whether it failed.
    std::function<bool(const std::string& path)> refuses;
    std::string message;  // what it prints; %s stands for the path
    std::vector<std::string> errors = {};
};

std::string with_path(std::string text, const std::string& path)
{
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

bool refuses_buffer(unsigned char* pixels)
{
    free(pixels);
    return pixels == nullptr;
}

const std::vector<Reader> readers()
{
    std::vector<Reader> all = {
        {"LoadSunRasterPPC", [](const std::string& p) { return refuses_buffer(LoadSunRasterPPC(p.c_str())); }, ""},
        {"LoadSunRasterPPC (objviewer)",
         [](const std::string& p) { return refuses_buffer(LoadSunRasterPPC(p.c_str(), SunRasterVariant::Viewer)); },
         ""},
        {"check_jpeg", [](const std::string& p) { return check_jpeg(p.c_str()) == 0; }, ""},
        {"jpeg_open",
         [](const std::string& p) {
             JpegReader* reader = jpeg_open(p.c_str());
             jpeg_close(reader);
             return reader == nullptr;
         },
         "[STD LOADER] Can't open file %s!\n"},
        {"LoadPictureJPEG24", [](const std::string& p) { return refuses_buffer(LoadPictureJPEG24(p.c_str())); }, ""},
        {"LoadDTPictureTRUE24",
         [](const std::string& p) {
             unsigned char* pixels = nullptr;
             int32_t width = 0, height = 0;
             const int result = LoadDTPictureTRUE24(p.c_str(), &pixels, &width, &height);
             free(pixels);
             return result == 1 && pixels == nullptr;
         },
         ""},
        {"read_texture_picture",
         [](const std::string& p) { return refuses_buffer(read_texture_picture(p.c_str())); }, ""},
    };
#ifdef POLYSKIN_TEXTURE_SLOTS
    // "Lo_ad Texture" and the start pictures: refused before any reader or the 3D library.
    all.push_back({"load_texture_slots",
                   [](const std::string& p) {
                       const int slot = 2;
                       return load_texture_slots(p.c_str(), &slot, 1) == 0;
                   },
                   "Cannot open texture %s!\n", {"Cannot open texture %s!"}});
#endif
    return all;
}

TEST(PictureRegularFilesOnly, EveryPictureReaderRefusesWhatIsNotARegularFile)
{
    const NonRegularFiles files;
    for (const std::string& path : files.paths) {
        for (const Reader& r : readers()) {
            SCOPED_TRACE(std::string(r.what) + " on " + path);
            ErrorRecorder errors;
            bool refused = false;
            std::string out;
            files.run_unblocked([&] { out = captured_stdout([&] { refused = r.refuses(path); }); });
            EXPECT_TRUE(refused);
            EXPECT_EQ(out, with_path(r.message, path));
            std::vector<std::string> expected_errors;
            for (const std::string& e : r.errors)
                expected_errors.push_back(with_path(e, path));
            EXPECT_EQ(errors.texts(), expected_errors);
        }
    }
}

#ifdef POLYSKIN_TEXTURE_SLOTS
// The box says why a FIFO or a folder given as a texture was not opened.
TEST(PictureRegularFilesOnly, TextureLoadSaysTheFileIsNotARegularOne)
{
    const NonRegularFiles files;
    ErrorRecorder errors;
    DetailRecorder details;
    const int slot = 2;
    std::string out;
    files.run_unblocked([&] { out = captured_stdout([&] { EXPECT_EQ(load_texture_slots(files.fifo.c_str(), &slot, 1), 0); }); });
    ASSERT_EQ(details.shown().size(), 1u);
    EXPECT_EQ(details.shown()[0],
              "Cannot open texture " + files.fifo + "! | File: " + files.fifo + "\nThis is not a regular file.");
}
#endif

}  // namespace
