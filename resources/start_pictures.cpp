// Builders of the start pictures and the sample object, and the two picture writers.
#include "start_pictures.h"

#include <jpeglib.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/safe_file.h"

// ---- The 5 x 7 font ----

namespace {

// Draws the two start pictures in memory, builds two meshes and writes finished pictures to disk.
// Both picture builders begin with a blank image, fill coloured cells and then stamp characters
// from the font table over them, so the fills must come before the text. The label painter and
// label_ink_at share one cell table and one glyph placement, which keeps the point query in step
// with the painted pixels. The mesh builders allocate zeroed arrays, fill points, indices and
// texture coordinates, and call compute_normals last. The picture writers put their bytes into a
// SafeFile and report success from its commit.
struct Glyph {
    char c;
    uint8_t rows[7];  // 5 bits each, the leftmost pixel in bit 4
};

// Digits and capital letters are the whole set. Lower-case letters, spaces and punctuation have no
// entry, so find_glyph gives null for them.
const Glyph font[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
};

// Linear search through the table. The result points into the constant table and is not to be
// freed; a caller must handle null unless its character is known to be in the font.
const Glyph* find_glyph(char c)
{
    for (const Glyph& g : font)
        if (g.c == c)
            return &g;
    return nullptr;
}

// Positions outside the 5 x 7 grid count as blank, not as an error. label_ink_at relies on this
// for points to the right of a digit or below it.
bool glyph_pixel(const Glyph& g, int column, int row)
{
    if (column < 0 || column >= 5 || row < 0 || row >= 7)
        return false;
    // Column 0 is shifted down by 4 and column 4 by 0, so columns run from left to right.
    return (g.rows[row] >> (4 - column)) & 1;
}

// The rectangle is half-open: column x1 and row y1 stay untouched, so neighbouring cells can share
// an edge value without overlapping. Nothing is clipped, so the rectangle must lie inside the
// image.
void fill(RgbImage& image, int x0, int y0, int x1, int y1, const uint8_t colour[3])
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            memcpy(image.at(x, y), colour, 3);
}

RgbImage blank(int width, int height)
{
    RgbImage image;
    image.width = width;
    image.height = height;
    // The cast comes first so that the whole product is computed in size_t. The zeros make the
    // picture black.
    image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    return image;
}

}  // namespace

void draw_text(RgbImage& image, int x, int y, const char* text, int sx, int sy, const uint8_t ink[3])
{
    for (; *text; ++text, x += 6 * sx) {
        const Glyph* g = find_glyph(*text);
        // The step in the loop header still runs, so a character without a glyph leaves a gap one
        // character wide.
        if (!g)
            continue;
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
                if (glyph_pixel(*g, column, row))
                    for (int py = 0; py < sy; ++py)
                        for (int px = 0; px < sx; ++px) {
                            const int ix = x + column * sx + px, iy = y + row * sy + py;
                            // Clipping is done per pixel, so text may start outside the picture or
                            // run over its edge; just the visible part is drawn.
                            if (ix >= 0 && ix < image.width && iy >= 0 && iy < image.height)
                                memcpy(image.at(ix, iy), ink, 3);
                        }
    }
}

// ---- data.dat ----

void checker_cell_colour(int column, int row, uint8_t out[3])
{
    // Red grows with u and green with v, so any spot of the picture tells where it came from;
    // alternate cells are darker so that the grid reads at a glance.
    const bool dark = (column + row) % 2 == 1;
    // The last column or row gives 70 + 7 * 26 = 252, which still fits a byte. Larger steps or
    // more cells could wrap round in the casts below. A dark cell there gets 126.
    const int r = 70 + column * 26, g = 70 + row * 26, b = 150;
    out[0] = static_cast<uint8_t>(dark ? r / 2 : r);
    out[1] = static_cast<uint8_t>(dark ? g / 2 : g);
    out[2] = static_cast<uint8_t>(dark ? b / 2 : b);
}

RgbImage make_checker_picture()
{
    RgbImage image = blank(checker_size, checker_size);
    // 256 / 8 divides evenly into 32, so the cells cover the picture with no strip left at the
    // right or bottom.
    const int cell = checker_size / checker_cells;
    for (int row = 0; row < checker_cells; ++row)
        for (int column = 0; column < checker_cells; ++column) {
            uint8_t colour[3];
            checker_cell_colour(column, row, colour);
            fill(image, column * cell, row * cell, (column + 1) * cell, (row + 1) * cell, colour);
            const bool dark = (column + row) % 2 == 1;
            // Black ink on the lighter cells and white on the darker ones. The parity test must
            // match the one in checker_cell_colour, or labels would lose their contrast.
            const uint8_t ink[3] = {static_cast<uint8_t>(dark ? 255 : 0), static_cast<uint8_t>(dark ? 255 : 0),
                                    static_cast<uint8_t>(dark ? 255 : 0)};
            // With 8 cells a side the characters stay within A..H and 1..8, which the font has. In
            // cell (0, 0) the text below starts at x = (32 - 22) / 2 = 5 and y = (32 - 14) / 2 =
            // 9.
            const char label[3] = {static_cast<char>('A' + column), static_cast<char>('1' + row), 0};
            // Two characters of 10 x 14 pixels with a 2-pixel gap, centred in the cell.
            draw_text(image, column * cell + (cell - 22) / 2, row * cell + (cell - 14) / 2, label, 2, 2, ink);
        }
    return image;
}

// ---- data2.dat ----

namespace {

// x0 belongs to the cell and x1 does not, as fill expects.
struct LabelCell {
    int x0, x1;  // pixel columns of the cell; rows 0 .. 64
};
// Indexed by corner number. Columns 32..63 belong to no cell and keep the grey of the picture.
const LabelCell label_cells[3] = {{0, 32}, {64, 128}, {128, 192}};
constexpr int label_rows = 64;
// Each font pixel is a block of 3 x 6 pixels in the half-width cell, 6 x 6 in the others: the
// digits are 30 x 42 on a square marker either way, centred in the cell.
constexpr int glyph_block = 6;
// (64 - 7 * 6) / 2 = 11 rows above the digit, and as many below it.
constexpr int glyph_top = (label_rows - 7 * glyph_block) / 2;

}  // namespace

// The corner must be 0, 1 or 2: it indexes the table without a check. The ink is the same dark
// grey for the three cells.
void label_cell_colours(int corner, uint8_t background[3], uint8_t ink[3])
{
    static const uint8_t backgrounds[3][3] = {{255, 215, 215}, {215, 255, 215}, {215, 225, 255}};
    memcpy(background, backgrounds[corner], 3);
    ink[0] = ink[1] = ink[2] = 20;
}

// Where the digit of a cell starts and how wide its font pixels are.
static void label_glyph_origin(int corner, int* x, int* block_width)
{
    // For corner 0 the width 32 gives blocks of 32 * 6 / 64 = 3 pixels and a start at (32 - 15) /
    // 2 = 8, rounded down. For corner 1 the blocks are 6 wide and the digit starts at 64 + (64 -
    // 30) / 2 = 81.
    const LabelCell& c = label_cells[corner];
    *block_width = (c.x1 - c.x0) * glyph_block / 64;
    *x = c.x0 + ((c.x1 - c.x0) - 5 * *block_width) / 2;
}

// Turns the marker point into pixels measured from the digit's top left corner, then into a font
// column and row. For corner 0 the point (0.5, 0.5) gives x = 16 - 8 = 8 and y = 32 - 11 = 21,
// hence column 2 and row 3.
bool label_ink_at(int corner, float s, float t)
{
    const LabelCell& c = label_cells[corner];
    int gx0, sx;
    label_glyph_origin(corner, &gx0, &sx);
    const float x = c.x0 + s * (c.x1 - c.x0) - gx0, y = t * label_rows - glyph_top;
    // This must be tested before the casts below. They round towards zero, so a point just left of
    // or above the digit would otherwise land in column or row 0.
    if (x < 0 || y < 0)
        return false;
    // No null check is needed: corners 0..2 give the digits 1..3, which are in the font.
    const Glyph* g = find_glyph(static_cast<char>('1' + corner));
    return glyph_pixel(*g, static_cast<int>(x / sx), static_cast<int>(y / glyph_block));
}

RgbImage make_label_picture()
{
    RgbImage image = blank(label_size, label_size);
    const uint8_t grey[3] = {128, 128, 128};
    // Grey remains wherever the three cells do not reach, including all rows from 64 down.
    fill(image, 0, 0, label_size, label_size, grey);
    for (int k = 0; k < 3; ++k) {
        const LabelCell& c = label_cells[k];
        uint8_t background[3], ink[3];
        label_cell_colours(k, background, ink);
        fill(image, c.x0, 0, c.x1, label_rows, background);
        int gx0, sx;
        label_glyph_origin(k, &gx0, &sx);
        const char text[2] = {static_cast<char>('1' + k), 0};
        draw_text(image, gx0, glyph_top, text, sx, glyph_block, ink);
    }
    return image;
}

// ---- Writers ----

namespace {

// The manager must stay the first member: libjpeg hands back a pointer to it, and jpeg_fail casts
// that pointer to the whole struct.
struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf escape;
};

// Replaces libjpeg's default handler, which ends the process. An error_exit handler must not
// return to the library, so this one jumps back to the setjmp in write_jpeg.
void jpeg_fail(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegError*>(info->err)->escape, 1);
}

}  // namespace

bool write_jpeg(const char* path, const RgbImage& image, int quality)
{
    SafeFile out(path);
    if (!out.stream())
        return false;
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    // Set after jpeg_std_error, which fills in the whole table and would overwrite it.
    error.manager.error_exit = jpeg_fail;
    // Must be armed before the first library call that can fail. A failure arrives here as a
    // second return with the value 1, and the function leaves without committing the file.
    if (setjmp(error.escape)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out.stream());
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Chooses its defaults from in_color_space, so the input format has to be set first. The
    // quality comes afterwards because this call resets it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
    while (info.next_scanline < info.image_height) {
        // The library's row type is not const, but it just reads the samples.
        JSAMPROW row = const_cast<JSAMPROW>(image.at(0, static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the last compressed bytes into the stream, so it has to come before the commit.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return out.commit();
}

bool write_sun_raster(const char* path, const RgbImage& image)
{
    SafeFile out(path);
    FILE* f = out.stream();
    if (!f)
        return false;
    // Rows are padded to an even number of bytes, as the format has them.
    const size_t row_bytes = static_cast<size_t>(image.width) * 3, padded = (row_bytes + 1) & ~size_t{1};
    // The length counts the padding: a picture 3 pixels wide has rows of 9 bytes padded to 10, so
    // 4 such rows give 40.
    const long length = static_cast<long>(padded * image.height);
    // magic, width, height, depth, length, type 1 (standard), no colour map
    const long header[8] = {0x59A66A95L, image.width, image.height, 24, length, 1, 0, 0};
    for (long word : header)
        WriteLONG(f, word);
    // One buffer serves every row. The loop below never touches a padding byte, so that byte stays
    // zero.
    std::vector<uint8_t> row(padded, 0);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* rgb = image.at(0, y);
        for (size_t i = 0; i + 2 < row_bytes; i += 3) {
            // The picture holds red first and the file wants blue first, so the outer two bytes
            // change places.
            row[i] = rgb[i + 2];
            row[i + 1] = rgb[i + 1];
            row[i + 2] = rgb[i];
        }
        fwrite(row.data(), 1, padded, f);
    }
    return out.commit();
}

// ---- Objects ----

namespace {

struct V3 {
    float x, y, z;
};

V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// Uses calloc because CloseObj releases the arrays as malloc'ed memory; new[] would not match it.
template <typename T>
T* allocate(size_t count)
{
    return static_cast<T*>(calloc(count, sizeof(T)));
}

}  // namespace

void make_sample_object(MeshObject& object)
{
    constexpr float half = 1.1f;
    // Right and up of each face as seen from outside; their cross product is the outward normal.
    struct Face {
        V3 normal, right, up;
    };
    // The front face comes first, which puts triangle 0 on it.
    const Face faces[6] = {
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    // The cube is turned 30 degrees about y and 25 about x, so that the front, right and top
    // faces all face the camera of the start view.
    const float ay = -30.0f * 3.14159265f / 180.0f, ax = 25.0f * 3.14159265f / 180.0f;
    // Turns about y first and then about x. Swapping the two would give another attitude of the
    // cube.
    auto turn = [&](V3 p) {
        const V3 q = {p.x * std::cos(ay) + p.z * std::sin(ay), p.y, -p.x * std::sin(ay) + p.z * std::cos(ay)};
        return V3{q.x, q.y * std::cos(ax) - q.z * std::sin(ax), q.y * std::sin(ax) + q.z * std::cos(ax)};
    };
    // The inverse of the numbering used for the points below: bit 0 is set for positive x, bit 1
    // for y and bit 2 for z. It needs the corner before turning, since it goes by signs. The front
    // face's top left corner (-1.1, 1.1, 1.1) gives 6.
    auto corner_index = [](V3 p) {
        return (p.x > 0 ? 1 : 0) | (p.y > 0 ? 2 : 0) | (p.z > 0 ? 4 : 0);
    };

    object.point_count = 8;
    object.points = allocate<Point3f>(8);
    for (int i = 0; i < 8; ++i) {
        const V3 p = turn({(i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half});
        object.points[i] = {p.x, p.y, p.z};
    }
    object.triangle_count = 12;
    object.triangles = allocate<MeshTriangle>(12);
    object.triangle_uvs = allocate<TriangleUV>(12);
    object.normals = allocate<Point3f>(12);
    int t = 0;
    for (const Face& f : faces) {
        const V3 c = f.normal * half;
        const V3 bl = c - f.right * half - f.up * half, br = c + f.right * half - f.up * half;
        const V3 tr = c + f.right * half + f.up * half, tl = c - f.right * half + f.up * half;
        // Counter-clockwise from outside; the first triangle's first corner is the nearest one.
        const V3 corners[2][3] = {{tr, tl, bl}, {tr, bl, br}};
        // Entry by entry the coordinates of the corners above: tr is (1, 0), tl (0, 0), bl (0, 1)
        // and br (1, 1). A change of corner order must be made in both tables.
        const UV uvs[2][3] = {{{1, 0}, {0, 0}, {0, 1}}, {{1, 0}, {0, 1}, {1, 1}}};
        for (int half_face = 0; half_face < 2; ++half_face, ++t)
            for (int k = 0; k < 3; ++k) {
                object.triangles[t].vertex[k] = corner_index(corners[half_face][k]);
                object.triangle_uvs[t].corner[k] = uvs[half_face][k];
            }
    }
    // Comes last, once the points and triangles it works from are complete.
    compute_normals(object);
}

// Needs at least one quad per side, because the coordinates are divided by that number. With 2
// quads per side there are 3 x 3 = 9 points and 8 triangles.
void make_sheet_object(MeshObject& object, int quads_per_side)
{
    const int n = quads_per_side;
    const int side = n + 1;
    object.point_count = static_cast<uint32_t>(side * side);
    object.points = allocate<Point3f>(object.point_count);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const float u = static_cast<float>(i) / n, v = static_cast<float>(j) / n;
            // x runs from -1.2 to 1.2 with u, while y falls from 1.2 to -1.2 as v grows, so the
            // picture's top row lies at the top of the sheet.
            object.points[j * side + i] = {2.4f * u - 1.2f, 1.2f - 2.4f * v,
                                           0.15f * std::sin(u * 9.0f) * std::cos(v * 7.0f)};
        }
    object.triangle_count = static_cast<uint32_t>(2 * n * n);
    object.triangles = allocate<MeshTriangle>(object.triangle_count);
    object.triangle_uvs = allocate<TriangleUV>(object.triangle_count);
    object.normals = allocate<Point3f>(object.triangle_count);
    int t = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Points are numbered row by row. With n = 2, the quad i = 1, j = 1 has tl = 4, tr =
            // 5, bl = 7 and br = 8.
            const int tl = j * side + i, tr = tl + 1, bl = tl + side, br = bl + 1;
            const int quads[2][3] = {{tl, bl, br}, {tl, br, tr}};
            for (const auto& q : quads) {
                for (int k = 0; k < 3; ++k) {
                    object.triangles[t].vertex[k] = q[k];
                    // Recovers the grid position from the point number: with n = 2, point 7 is
                    // column 7 % 3 = 1 and row 7 / 3 = 2, so its coordinates are (0.5, 1).
                    object.triangle_uvs[t].corner[k] = {static_cast<float>(q[k] % side) / n,
                                                        static_cast<float>(q[k] / side) / n};
                }
                ++t;
            }
        }
    compute_normals(object);
}
