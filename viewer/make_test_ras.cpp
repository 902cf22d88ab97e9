// Writes objviewer's sample texture: a 24-bit Sun Raster checker picture, 128 x 128 pixels,
// 8 x 8 cells, orange and blue, the top-left cell orange.
// Usage: make_test_ras <output path>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kSize = 128;  // a power of two, so every GL takes it as a texture
const int kCell = 16;

void put_long(std::vector<unsigned char>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_test_ras <output path>\n");
        return 2;
    }
    const unsigned char orange[3] = {240, 128, 0};
    const unsigned char blue[3] = {0, 64, 255};

    std::vector<unsigned char> file;
    put_long(file, 0x59A66A95);               // magic
    put_long(file, kSize);                    // width
    put_long(file, kSize);                    // height
    put_long(file, 24);                       // depth
    put_long(file, kSize * kSize * 3);        // length of the pixel data
    put_long(file, 1);                        // standard type: blue, green, red
    put_long(file, 0);                        // no colour map
    put_long(file, 0);
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            const unsigned char* c = ((row / kCell + col / kCell) % 2 == 0) ? orange : blue;
            file.push_back(c[2]);
            file.push_back(c[1]);
            file.push_back(c[0]);
        }
    }

    // Written under a temporary name and renamed, so an interrupted build leaves no half file.
    const std::string target = argv[1];
    const std::string temp = target + ".tmp";
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) {
        perror(temp.c_str());
        return 1;
    }
    const bool written = fwrite(file.data(), 1, file.size(), f) == file.size();
    if (fclose(f) != 0 || !written || rename(temp.c_str(), target.c_str()) != 0) {
        perror(target.c_str());
        remove(temp.c_str());
        return 1;
    }
    return 0;
}
