// Writes objviewer's sample texture: a 24-bit Sun Raster checker picture, 128 x 128 pixels,
// 8 x 8 cells, orange and blue, the top-left cell orange.
// Usage: make_test_ras <output path>
#include <cstdio>

#include "resources/start_pictures.h"

namespace {

const int kSize = 128;  // a power of two, so every GL takes it as a texture
const int kCell = 16;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_test_ras <output path>\n");
        return 2;
    }
    const uint8_t orange[3] = {240, 128, 0};
    const uint8_t blue[3] = {0, 64, 255};

    RgbImage picture;
    picture.width = picture.height = kSize;
    picture.rgb.resize(static_cast<size_t>(kSize) * kSize * 3);
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            const uint8_t* c = ((row / kCell + col / kCell) % 2 == 0) ? orange : blue;
            uint8_t* p = picture.at(col, row);
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
        }
    }
    // The safe save leaves no half file behind when the build is interrupted.
    if (!write_sun_raster(argv[1], picture)) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
