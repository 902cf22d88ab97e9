// The configuration file: the texture window's place and size, the 3D view's place, which
// panel windows are open at start, and the two default drawers.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editing/editing.h"
#include "texwin/texture_window.h"
#include "base/safe_file.h"
#include "base/config_file.h"
#include "base/error.h"
#include "base/whole_file.h"
#include "panel/panel.h"
#include "view/view.h"

static const char config_name[] = "PROGDIR:default.cfg";
static const char first_start_text[] = "Cannot find 'default.cfg' , i make my own config";

static_assert(sizeof ConfigFile::dir_object == sizeof dir_object && sizeof ConfigFile::dir_texture == sizeof dir_texture);

// The configuration globals as one record, and back.
static ConfigFile current_config()
{
    ConfigFile config;
    config.window_x = window_x;
    config.window_y = window_y;
    config.width = WWIDTH;
    config.height = WHEIGHT;
    config.view_x = view_x;
    config.view_y = view_y;
    config.scale_window = scale_window;
    config.camera_window = camera_window;
    memcpy(config.dir_object, dir_object, sizeof config.dir_object);
    memcpy(config.dir_texture, dir_texture, sizeof config.dir_texture);
    return config;
}

static void apply_config(const ConfigFile& config)
{
    window_x = config.window_x;
    window_y = config.window_y;
    WWIDTH = config.width;
    WHEIGHT = config.height;
    view_x = config.view_x;
    view_y = config.view_y;
    scale_window = config.scale_window;
    camera_window = config.camera_window;
    memcpy(dir_object, config.dir_object, sizeof dir_object);
    memcpy(dir_texture, config.dir_texture, sizeof dir_texture);
}

int load_config(const char* path)
{
    const std::string file_path = user_file_path(path);
    // Only a regular file: a FIFO in its place must not hold up the start.
    FILE* f = open_regular_file(file_path.c_str());
    if (!f) {
        // An installed copy keeps its configuration with the user, and its first start there
        // is no fault to confirm: the status line says it instead of the message box.
        if (user_file_in_config_home(path))
            show_status(first_start_text);
        else
            Error("Cannot find 'default.cfg' , i make my own config ");
        window_x = 10;
        window_y = 10;
        view_x = 340;
        view_y = 440;
        save_config(config_name);
        return 0;
    }
    // Items the file does not hold keep their values.
    ConfigFile config = current_config();
    const int result = read_config_file(f, config);
    fclose(f);
    apply_config(config);
    if (result != 0)
        Error("Config file Error!");
    return result;
}

int save_config(const char* path)
{
    ConfigFile config = current_config();
    int x, y, outer_width, outer_height;
    // Without a window yet (a first start) the file describes the one that will open.
    if (texture_window_geometry(&x, &y, &outer_width, &outer_height)) {
        config.window_x = x;
        config.window_y = y;
        config.width = outer_width - 8;
        config.height = outer_height - 25;
    }
    const std::string file_path = user_file_path(path);
    SafeFile file(file_path.c_str());
    FILE* f = file.stream();
    if (f)
        write_config_file(f, config);
    if (!f || !file.commit())
        Error("Cannot save config!", file.path() + ": " + file.reason());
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
    // Without the panel there is no size to apply.
    if (!OB_WIDTHTEXWI || !OB_HEIGHTTEXWI)
        return;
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
