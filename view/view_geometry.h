// The 3D view's place and size as an X program's -geometry gives them: WIDTHxHEIGHT+X+Y, either
// part alone, an offset after "-" counting from the screen's right or bottom edge.
#pragma once

struct ViewGeometry {
    bool has_size = false;
    int width = 0, height = 0;  // the drawing area
    bool has_position = false;
    int x = 0, y = 0;           // the frame's offsets from the edges named below
    bool from_right = false, from_bottom = false;
};

// Reads a geometry text; false (and out unchanged) when it is not one: "700x500+5+5",
// "700x500", "+5+5", "-0-0", "=640x480+10-20", with sizes 1 to 32767 and offsets up to 32767.
bool parse_geometry(const char* text, ViewGeometry& out);

// The geometry the command line asked for the 3D view (nothing asked: all false).
extern ViewGeometry view_geometry_asked;
