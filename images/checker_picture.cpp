// The built-in checker picture of the view mode "Checker".
#include "images.h"

std::vector<unsigned char> make_density_checker()
{
    constexpr int size = kDensityCheckerSize, cell = size / kDensityCheckerCells, mark = cell / 8;
    std::vector<unsigned char> rgb(size_t(size) * size * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const int cx = x % cell, cy = y % cell;
            const bool dark = ((x / cell) + (y / cell)) % 2 == 1;
            unsigned char c[3] = {dark ? kDensityCheckerDark : kDensityCheckerLight,
                                  dark ? kDensityCheckerDark : kDensityCheckerLight,
                                  dark ? kDensityCheckerDark : kDensityCheckerLight};
            // Along each square's top edge a red bar points the way u grows, down its left edge
            // a green one the way v grows: a mirrored or turned layout shows at once.
            if (cy < mark && cx < cell / 2) {
                c[0] = 220, c[1] = 40, c[2] = 40;
            } else if (cx < mark && cy < cell / 2) {
                c[0] = 40, c[1] = 180, c[2] = 40;
            }
            unsigned char* p = &rgb[(size_t(y) * size + x) * 3];
            p[0] = c[0], p[1] = c[1], p[2] = c[2];
        }
    return rgb;
}
