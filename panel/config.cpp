// The configuration file: the texture window's place and size, the 3D view's place, which
// panel windows are open at start, and the two default drawers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editing/editing.h"
#include "editing/texture_window.h"
#include "mesh/safe_file.h"
#include "panel/error.h"
#include "panel/panel.h"
#include "view/view.h"

static const char config_name[] = "PROGDIR:default.cfg";

// Inner sizes as stored: the file holds the outer size, the borders are 8 wide and 25 high.
static int inner_width_from_file(int outer)
{
    return outer >= 30 && outer <= 1008 ? outer - 8 : 256;
}

static int inner_height_from_file(int outer)
{
    return outer >= 47 && outer <= 1025 ? outer - 25 : 256;
}

enum class LineRead { Ended, Unended, None };

// Reads one line without its line end into buf: Ended when a line end closed it, Unended when
// the file ended inside it, None when the file had ended before it. A line that does not fit
// sets *too_long and leaves buf as it was.
static LineRead read_drawer_line(FILE* f, char* buf, size_t size, bool* too_long)
{
    std::string line;
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n')
        line += static_cast<char>(c);
    if (c == EOF && line.empty())
        return LineRead::None;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() >= size)
        *too_long = true;
    else
        memcpy(buf, line.c_str(), line.size() + 1);
    return c == EOF ? LineRead::Unended : LineRead::Ended;
}

int load_config(const char* path)
{
    const std::string file_path = progdir_path(path);
    FILE* f = fopen(file_path.c_str(), "r");
    if (!f) {
        Error("Cannot find 'default.cfg' , i make my own config ");
        window_x = 10;
        window_y = 10;
        view_x = 340;
        view_y = 440;
        save_config(config_name);
        return 0;
    }

    int32_t outer_width = 0, outer_height = 0;
    int32_t* numbers[8] = {&window_x, &window_y, &outer_width, &outer_height,
                           &view_x,   &view_y,   &scale_window, &camera_window};
    auto ended_early = [f] {
        fclose(f);
        Error("Config file Error!");
        return -1;
    };
    for (int i = 0; i < 8; ++i) {
        int value;
        if (fscanf(f, "%d", &value) == 1) {
            *numbers[i] = value;
            if (i == 2)
                WWIDTH = inner_width_from_file(outer_width);
            else if (i == 3)
                WHEIGHT = inner_height_from_file(outer_height);
        }
        if (feof(f))
            return ended_early();
    }
    // The drawers are whole lines, so that blanks in them and empty drawers survive.
    int c;
    while ((c = fgetc(f)) != EOF && c != '\n') {
    }
    if (c == EOF)
        return ended_early();
    bool too_long = false;
    if (read_drawer_line(f, dir_object, sizeof dir_object, &too_long) != LineRead::Ended)
        return ended_early();
    // A missing last line keeps the texture drawer as it was.
    read_drawer_line(f, dir_texture, sizeof dir_texture, &too_long);
    fclose(f);
    if (too_long) {
        Error("Config file Error!");
        return -1;
    }
    return 0;
}

int save_config(const char* path)
{
    int x, y, outer_width, outer_height;
    if (!texture_window_geometry(&x, &y, &outer_width, &outer_height)) {
        // No window yet (a first start): describe the one that will open.
        x = window_x;
        y = window_y;
        outer_width = WWIDTH + 8;
        outer_height = WHEIGHT + 25;
    }
    const std::string file_path = progdir_path(path);
    SafeFile file(file_path.c_str());
    FILE* f = file.stream();
    if (f) {
        fprintf(f, "%d %d %d %d\n", x, y, outer_width, outer_height);
        fprintf(f, "%d %d\n", view_x, view_y);
        fprintf(f, "%d\n", scale_window);
        fprintf(f, "%d\n", camera_window);
        fprintf(f, "%s\n", dir_object);
        fprintf(f, "%s\n", dir_texture);
    }
    if (!f || !file.commit())
        Error("Cannot save config!");
    return 0;
}

// ---- The Preferences window's buttons ----

// A size gadget's text as a number: leading blanks and a sign, then the leading digits;
// anything else gives 0.
static long size_from_gadget(Object* gadget)
{
    const char* text = reinterpret_cast<const char*>(xget(gadget, MUIA_String_Contents));
    return text ? strtol(text, nullptr, 10) : 0;
}

static void apply_size()
{
    const long width = size_from_gadget(OB_WIDTHTEXWI);
    const long height = size_from_gadget(OB_HEIGHTTEXWI);
    if (width > 800 || height > 800 || width < 15 || height < 15) {
        Error("Cannot open window with this dimension!");
        show_texture_window_size();
    } else {
        texture_window_new_size(static_cast<int>(width), static_cast<int>(height));
    }
    SetAttrs(Prefs, MUIA_Window_Open, 0);
}

DEFINE_HOOK(SETPREFS)
{
    apply_size();
    return 0;
}

DEFINE_HOOK(SAVEPREFS)
{
    apply_size();
    save_config(config_name);
    return 0;
}

DEFINE_HOOK(LOADPREFS)
{
    load_config(config_name);
    close_texture_window();
    show_size(WWIDTH, WHEIGHT);
    texture_window_new_size(WWIDTH, WHEIGHT);
    SetAttrs(Prefs, MUIA_Window_Open, 0);
    return 0;
}
