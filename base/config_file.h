// The configuration file's contents and their reading and writing, free of the GUI: the
// control panel's load_config and save_config move them between the file and the globals.
#pragma once

#include <cstdint>
#include <cstdio>

// The settings one configuration file holds. width and height are the texture window's
// inner size; the file stores the outer size (8 wider, 25 higher).
struct ConfigFile {
    int32_t window_x = 0, window_y = 0;
    int32_t width = 0, height = 0;
    int32_t view_x = 0, view_y = 0;
    int32_t scale_window = 0, camera_window = 0;
    char dir_object[300] = "";
    char dir_texture[300] = "";
};

// The inner size that an outer size read from the file gives: outer - 8 for widths of 30 to
// 1008 (outer - 25 for heights of 47 to 1025), 256 for anything else.
int32_t inner_width_from_file(int32_t outer);
int32_t inner_height_from_file(int32_t outer);

// Reads the items of an open configuration file into config: eight numbers, then the two
// drawers, one line each. Items the file does not hold keep the values config had. Returns
// 0 when everything was read, -1 when the file ended early or a drawer line does not fit
// its buffer (that drawer is then kept as it was). Prints nothing; f stays open.
int read_config_file(FILE* f, ConfigFile& config);

// Writes config in the file's six-line layout. Returns false when a write failed.
bool write_config_file(FILE* f, const ConfigFile& config);
