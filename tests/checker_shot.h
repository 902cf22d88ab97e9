// What a picture of the 3D view shows of the start picture data.dat: the colours of its
// checker cells.
#pragma once

#include "resources/start_pictures.h"
#include "x11_program.h"

// How many of the picture's pixels have the colour of one of the checker's cells, within
// tolerance: an object that wears the checker shows many, a white one none.
inline int checker_pixels(const x11_program::Shot& s, int tolerance = 12)
{
    int pixels = 0;
    for (int row = 0; row < checker_cells; ++row)
        for (int column = 0; column < checker_cells; ++column) {
            uint8_t c[3];
            checker_cell_colour(column, row, c);
            pixels += s.near_count({c[0], c[1], c[2]}, tolerance);
        }
    return pixels;
}
