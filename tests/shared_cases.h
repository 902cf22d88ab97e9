// Tables of cases that tests of two layers walk alike, written once.
#pragma once

// How a drawer and a file name join: a "/" between them unless the drawer is empty or ends
// in ":" or "/".
struct JoinCase {
    const char* drawer;
    const char* file;
    const char* joined;
};
inline constexpr JoinCase kJoinCases[] = {
    {"", "a.lwo", "a.lwo"},
    {"Work:", "a.lwo", "Work:a.lwo"},
    {"/tmp/", "a.lwo", "/tmp/a.lwo"},
    {"/tmp", "a.lwo", "/tmp/a.lwo"},
    {"/tmp/objects", "a.lwo", "/tmp/objects/a.lwo"},
};

// The texture window's outer size as the configuration file holds it, and the inner size it
// gives: borders of 8 by 25, an inner side of 22 to 1000, 256 for anything outside.
struct WindowSizeCase {
    int outer_width, outer_height, inner_width, inner_height;
};
inline constexpr WindowSizeCase kWindowSizeCases[] = {
    {29, 46, 256, 256}, {1009, 1026, 256, 256}, {30, 47, 22, 22}, {1008, 1025, 1000, 1000},
    {264, 281, 256, 256}, {0, -5, 256, 256}, {-2147483647 - 1, 2147483647, 256, 256},
};
