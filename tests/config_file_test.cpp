// Reading and writing the configuration file's lines, without the control panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/config_file.h"
#include "shared_cases.h"

namespace {

// An in-memory file holding text, read with the real stdio functions.
struct TextFile {
    // The length goes to fwrite explicitly, so zero bytes inside the text reach the file as well.
    // The rewind is required, since the stream stands at its end after the write and a read there
    // would find nothing.
    explicit TextFile(const std::string& text) : f(tmpfile())
    {
        fwrite(text.data(), 1, text.size(), f);
        rewind(f);
    }
    ~TextFile() { fclose(f); }
    FILE* f;
};

// Presets each field to a value that serves as a mark: -1 for positions, 77 for sizes, 7 for the
// two flags and "old" for the drawers. A field that still holds its mark after a read was not set
// from the file.
ConfigFile filled(const char* objects = "old", const char* textures = "old")
{
    ConfigFile c;
    c.window_x = c.window_y = c.view_x = c.view_y = -1;
    c.width = c.height = 77;
    c.scale_window = c.camera_window = 7;
    snprintf(c.dir_object, sizeof c.dir_object, "%s", objects);
    snprintf(c.dir_texture, sizeof c.dir_texture, "%s", textures);
    return c;
}

// The length comes from ftell, so it must be taken before the rewind, while the position still
// stands behind the last byte written.
std::string written(const ConfigFile& c)
{
    FILE* f = tmpfile();
    EXPECT_TRUE(write_config_file(f, c));
    std::string text(size_t(ftell(f)), '\0');
    rewind(f);
    EXPECT_EQ(fread(text.data(), 1, text.size(), f), text.size());
    fclose(f);
    return text;
}

void expect_same(const ConfigFile& got, const ConfigFile& want)
{
    EXPECT_EQ(got.window_x, want.window_x);
    EXPECT_EQ(got.window_y, want.window_y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.view_x, want.view_x);
    EXPECT_EQ(got.view_y, want.view_y);
    EXPECT_EQ(got.scale_window, want.scale_window);
    EXPECT_EQ(got.camera_window, want.camera_window);
    EXPECT_STREQ(got.dir_object, want.dir_object);
    EXPECT_STREQ(got.dir_texture, want.dir_texture);
}

}  // namespace

TEST(ConfigFile, WritesSixLinesThatReadBack)
{
    ConfigFile c = filled("Work:Objects", "Work:Textures");
    c.window_x = c.window_y = 10;
    c.width = c.height = 256;
    c.view_x = 340;
    c.view_y = 440;
    c.scale_window = 1;
    c.camera_window = 0;
    const std::string text = written(c);
    // The file stores the outer window size: the inner width plus 8 and the inner height plus 25,
    // so 256 by 256 becomes 264 by 281. Reading takes the same amounts off again.
    EXPECT_EQ(text, "10 10 264 281\n340 440\n1\n0\nWork:Objects\nWork:Textures\n");
    TextFile file(text);
    ConfigFile back = filled();
    EXPECT_EQ(read_config_file(file.f, back), 0);
    expect_same(back, c);
}

TEST(ConfigFile, OuterSizesOutOfRangeGive256)
{
    for (const WindowSizeCase& c : kWindowSizeCases) {
        SCOPED_TRACE(c.outer_width);
        TextFile file("1 2 " + std::to_string(c.outer_width) + " " + std::to_string(c.outer_height) +
                      "\n3 4\n0\n0\n/a\n/b\n");
        ConfigFile got = filled();
        EXPECT_EQ(read_config_file(file.f, got), 0);
        EXPECT_EQ(got.width, c.inner_width);
        EXPECT_EQ(got.height, c.inner_height);
    }
}

// Damaged files: whatever they hold, reading ends with -1 or 0, never past a buffer, and what
// the file does not hold keeps its value.
TEST(ConfigFile, DamagedFilesEndTheReadAndKeepWhatIsMissing)
{
    const struct {
        // A std::string and not a char pointer, because the last case holds zero bytes. Its length
        // of 21 is 16 for the line of numbers, 2 zeros and 3 for "/o" with its line end; the
        // object drawer then reads as empty.
        std::string text;
        int result;
        int32_t window_x, scale_window;
        // Null marks the case whose object drawer is 299 times 'c', the longest that is taken; the
        // "\r" before its line end is dropped. One character more, as in the case of 300 'a',
        // keeps "old", yet the texture line behind it is still read.
        const char* objects;
        const char* textures;
    } cases[] = {
        {"", -1, -1, 7, "old", "old"},
        {"11 12 108 125\n13 14\n", -1, 11, 7, "old", "old"},
        {"11 12 108 125\n13 14\n1\n0", -1, 11, 1, "old", "old"},
        {"11 12 108 125\n13 14\n1\n0\n/obj", -1, 11, 1, "/obj", "old"},
        // Words where numbers belong are not converted and end the numbers at the file's end.
        {"x y z\n", -1, -1, 7, "old", "old"},
        {"11 12 108 125\n13 14\n1\n0\n" + std::string(300, 'a') + "\n/t\n", -1, 11, 1, "old", "/t"},
        {"11 12 108 125\n13 14\n1\n0\n/o\n" + std::string(4000, 'b'), -1, 11, 1, "/o", "old"},
        {"11 12 108 125\n13 14\n1\n0\n" + std::string(299, 'c') + "\r\n\r\n", 0, 11, 1, nullptr, ""},
        {std::string("1 2 3 4 5 6 7 8\n\0\0/o\n", 21), 0, 1, 7, "", "old"},
    };
    for (const auto& c : cases) {
        // Cut to 40 characters, since one case holds 4000 of them.
        SCOPED_TRACE(c.text.substr(0, 40));
        TextFile file(c.text);
        ConfigFile got = filled();
        EXPECT_EQ(read_config_file(file.f, got), c.result);
        EXPECT_EQ(got.window_x, c.window_x);
        EXPECT_EQ(got.scale_window, c.scale_window);
        if (c.objects)
            EXPECT_STREQ(got.dir_object, c.objects);
        else
            EXPECT_EQ(std::string(got.dir_object), std::string(299, 'c'));
        EXPECT_STREQ(got.dir_texture, c.textures);
    }
}
