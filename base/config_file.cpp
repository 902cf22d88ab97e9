// Reading and writing the configuration file's six lines.
#include "base/config_file.h"

#include <cstring>
#include <string>

int32_t inner_width_from_file(int32_t outer)
{
    return outer >= 30 && outer <= 1008 ? outer - 8 : 256;
}

int32_t inner_height_from_file(int32_t outer)
{
    return outer >= 47 && outer <= 1025 ? outer - 25 : 256;
}

namespace {

enum class LineRead { Ended, Unended, None };

// Reads one line without its line end into buf: Ended when a line end closed it, Unended when
// the file ended inside it, None when the file had ended before it. A line that does not fit
// sets too_long and leaves buf as it was; the rest of such a line is read over, not kept.
LineRead read_drawer_line(FILE* f, char* buf, size_t size, bool& too_long)
{
    std::string line;
    bool fits = true;
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') {
        // One byte more than fits is kept, in case it is the '\r' of a "\r\n" line end.
        if (line.size() <= size)
            line += static_cast<char>(c);
        else
            fits = false;
    }
    if (c == EOF && line.empty())
        return LineRead::None;
    if (fits && !line.empty() && line.back() == '\r')
        line.pop_back();
    if (!fits || line.size() >= size)
        too_long = true;
    else
        memcpy(buf, line.c_str(), line.size() + 1);
    return c == EOF ? LineRead::Unended : LineRead::Ended;
}

}  // namespace

int read_config_file(FILE* f, ConfigFile& config)
{
    int32_t outer_width = 0, outer_height = 0;
    int32_t* numbers[8] = {&config.window_x, &config.window_y, &outer_width,         &outer_height,
                           &config.view_x,   &config.view_y,   &config.scale_window, &config.camera_window};
    for (int i = 0; i < 8; ++i) {
        int value;
        if (fscanf(f, "%d", &value) == 1) {
            *numbers[i] = value;
            if (i == 2)
                config.width = inner_width_from_file(outer_width);
            else if (i == 3)
                config.height = inner_height_from_file(outer_height);
        }
        if (feof(f))
            return -1;
    }
    // The drawers are whole lines, so that blanks in them and empty drawers survive.
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') {
    }
    if (c == EOF)
        return -1;
    bool too_long = false;
    if (read_drawer_line(f, config.dir_object, sizeof config.dir_object, too_long) != LineRead::Ended)
        return -1;
    // A missing last line keeps the texture drawer as it was.
    read_drawer_line(f, config.dir_texture, sizeof config.dir_texture, too_long);
    return too_long ? -1 : 0;
}

bool write_config_file(FILE* f, const ConfigFile& config)
{
    return fprintf(f, "%d %d %d %d\n", config.window_x, config.window_y, config.width + 8, config.height + 25) > 0 &&
           fprintf(f, "%d %d\n", config.view_x, config.view_y) > 0 &&
           fprintf(f, "%d\n", config.scale_window) > 0 && fprintf(f, "%d\n", config.camera_window) > 0 &&
           fprintf(f, "%s\n", config.dir_object) > 0 && fprintf(f, "%s\n", config.dir_texture) > 0;
}
