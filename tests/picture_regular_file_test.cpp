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

bool refuses_buffer(unsigned char* pixels)
{
    const bool refused = pixels == nullptr;
    free(pixels);
    return refused;
}

std::vector<FileReader> readers()
{
    std::vector<FileReader> all = {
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
             const bool refused = result == 1 && pixels == nullptr;
             free(pixels);
             return refused;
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
    expect_every_reader_refuses(readers());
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
    files.run_unblocked(
        [&] { out = captured_stdout([&] { EXPECT_EQ(load_texture_slots(files.fifo.c_str(), &slot, 1), 0); }); });
    ASSERT_EQ(details.shown().size(), 1u);
    EXPECT_EQ(details.shown()[0],
              "Cannot open texture " + files.fifo + "! | File: " + files.fifo + "\nThis is not a regular file.");
}
#endif

}  // namespace
