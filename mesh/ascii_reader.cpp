// Reader of the text object format: whitespace-separated words introduced by "ASCII".
// The file is read whole and scanned in memory; words, counts and indices are read as the
// program always read them, numbers exactly as fscanf's "%f" reads them (text_numbers.h).
#include "mesh.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "base/whole_file.h"
#include "mesh/text_numbers.h"

namespace {

constexpr size_t kWordChars = 63;
constexpr size_t kNameChars = 63;
constexpr size_t kViewerNameChars = 75;

// Integers are read digit by digit; beyond this the value only has to stay out of range.
constexpr long long kIntegerCeiling = 1LL << 40;

struct Reader {
    const char* p;  // the next character of the file image
    const char* end;
    AsciiVariant variant;
    long long max_count;  // the file's length
    MeshObject& object;
    // Of the triangles read: the highest point index, and whether one was negative. New points
    // are checked against them at once, without going over every triangle again.
    long long highest_index = -1;
    bool negative_index = false;
    bool normals_due = false;  // the normals are computed once, when the file has been read
};

void skip_space(Reader& r)
{
    while (r.p < r.end && is_text_space(*r.p))
        ++r.p;
}

// Reads the next word into buf, keeping at most cap characters; the rest of a longer word is
// skipped, so that its tail is never taken for a keyword. At end of file buf stays empty.
void read_word(Reader& r, char* buf, size_t cap)
{
    skip_space(r);
    size_t n = 0;
    for (; r.p < r.end && !is_text_space(*r.p); ++r.p)
        if (n < cap)
            buf[n++] = *r.p;
    buf[n] = '\0';
}

// Reads a decimal integer as "%ld" reads it, without its undefined overflow: huge values
// saturate and then fail the range checks.
bool read_integer(Reader& r, long long& value)
{
    skip_space(r);
    bool negative = false;
    if (r.p < r.end && (*r.p == '+' || *r.p == '-')) {
        negative = *r.p == '-';
        ++r.p;
    }
    if (r.p == r.end || *r.p < '0' || *r.p > '9')
        return false;
    long long v = 0;
    for (; r.p < r.end && *r.p >= '0' && *r.p <= '9'; ++r.p)
        if (v < kIntegerCeiling)
            v = v * 10 + (*r.p - '0');
    value = negative ? -v : v;
    return true;
}

bool read_floats(Reader& r, float* out, int n, const char* section)
{
    for (int i = 0; i < n; ++i)
        if (!scan_float(r.p, r.end, out[i])) {
            printf("Cannot read a number in section %s!\n", section);
            return false;
        }
    return true;
}

// Reads a section's count. A count of 0 is reported like a failed allocation, with the
// section's own message. A count must stand alone: "3.0" would leave ".0" to be read as the
// first number of the section.
bool read_count(Reader& r, const char* section, const char* empty_message, uint32_t& count)
{
    long long value;
    skip_space(r);
    const char* text = r.p;
    if (!read_integer(r, value)) {
        printf("Cannot read a number in section %s!\n", section);
        return false;
    }
    if (r.p < r.end && !is_text_space(*r.p)) {
        while (r.p < r.end && !is_text_space(*r.p))
            ++r.p;
        const long length = r.p - text;
        printf("Wrong count %.*s in section %s!\n", static_cast<int>(length < long(kWordChars) ? length : long(kWordChars)),
               text, section);
        return false;
    }
    if (value < 0 || value > r.max_count) {
        printf("Wrong count %lld in section %s!\n", value, section);
        return false;
    }
    if (value == 0) {
        printf("%s", empty_message);
        return false;
    }
    count = static_cast<uint32_t>(value);
    return true;
}

// Checks the indices after the points or the triangles changed. The Polyskin variant's normals
// then follow the points as they are at the end of the file.
bool refresh_normals(Reader& r)
{
    MeshObject& o = r.object;
    if (o.triangle_count == 0)
        return true;
    if (r.negative_index || r.highest_index >= static_cast<long long>(o.point_count))
        return check_indices(o);  // says which triangle names a missing point
    if (r.variant == AsciiVariant::Polyskin)
        r.normals_due = true;
    return true;
}

// Computes the normals from the points and triangles as the file left them.
bool compute_due_normals(Reader& r)
{
    MeshObject& o = r.object;
    if (!r.normals_due)
        return true;
    if (!o.normals) {
        o.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * o.triangle_count));
        if (!o.normals) {
            printf("Cannot allocate memory for Normals!\n");
            return false;
        }
    }
    compute_normals(o);
    return true;
}

bool read_points(Reader& r)
{
    MeshObject& o = r.object;
    uint32_t count;
    const char* no_memory = "Cannot allocate memory for points!\n";
    if (!read_count(r, "Points", no_memory, count))
        return false;
    // objviewer's points start as zeros.
    auto* points = static_cast<Point3f*>(r.variant == AsciiVariant::Viewer ? calloc(count, sizeof(Point3f))
                                                                            : malloc(sizeof(Point3f) * count));
    if (!points) {
        printf("%s", no_memory);
        return false;
    }
    free(o.points);
    o.points = points;
    o.point_count = count;
    for (uint32_t i = 0; i < count; ++i)
        if (!read_floats(r, &points[i].x, 3, "Points"))
            return false;
    // New points under triangles read earlier: the indices and normals must follow them.
    return refresh_normals(r);
}

bool read_triangles(Reader& r)
{
    MeshObject& o = r.object;
    uint32_t count;
    const char* no_memory = "Cannot allocate memory for polygons!\n";
    if (!read_count(r, "Triangles", no_memory, count))
        return false;
    if (!o.points) {
        printf("Triangles come before any Points!\n");
        return false;
    }
    auto* triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * count));
    if (!triangles) {
        printf("%s", no_memory);
        return false;
    }
    free(o.triangles);
    o.triangles = triangles;
    // The normals and texture coordinates of replaced triangles no longer fit a new count.
    if (count != o.triangle_count) {
        free(o.normals);
        o.normals = nullptr;
        free(o.triangle_uvs);
        o.triangle_uvs = nullptr;
    }
    o.triangle_count = count;
    r.highest_index = -1;
    r.negative_index = false;
    for (uint32_t t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k) {
            long long v;
            if (!read_integer(r, v)) {
                printf("Cannot read a number in section Triangles!\n");
                return false;
            }
            // Anything outside int32 is out of range anyway; check_indices reports it.
            triangles[t].vertex[k] = v < 0 ? -1 : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
            r.negative_index |= v < 0;
            if (triangles[t].vertex[k] > r.highest_index)
                r.highest_index = triangles[t].vertex[k];
        }
    return refresh_normals(r);
}

bool read_texture(Reader& r)
{
    MeshObject& o = r.object;
    const char* no_memory = "Cannot allocate memory for texture coordination!\n";
    auto* uvs = o.triangle_count ? static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * o.triangle_count)) : nullptr;
    if (!uvs) {
        printf("%s", no_memory);
        return false;
    }
    free(o.triangle_uvs);
    o.triangle_uvs = uvs;
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        if (!read_floats(r, &uvs[t].corner[0].u, 6, "Texture"))
            return false;
    return true;
}

bool read_sections(Reader& r)
{
    char word[kWordChars + 1];
    char name[kViewerNameChars + 1];
    const size_t name_chars = r.variant == AsciiVariant::Viewer ? kViewerNameChars : kNameChars;

    read_word(r, word, kWordChars);
    if (strcmp(word, "ASCII") != 0) {
        printf("This is not ascii file format supported!\n");
        return false;
    }
    for (;;) {
        if (strcmp(word, "End") == 0)
            return compute_due_normals(r);
        read_word(r, word, kWordChars);
        if (strcmp(word, "Name") == 0)
            read_word(r, name, name_chars);  // read and not kept
        else if (strcmp(word, "Points") == 0) {
            if (!read_points(r))
                return false;
        } else if (strcmp(word, "Triangles") == 0) {
            if (!read_triangles(r))
                return false;
        } else if (strcmp(word, "Texture") == 0) {
            if (!read_texture(r))
                return false;
        }
        if (r.p == r.end)
            return compute_due_normals(r);
    }
}

}  // namespace

bool detect_ascii(const unsigned char* bytes, size_t size)
{
    // The reader's first word, as it reads it.
    size_t i = 0;
    while (i < size && is_text_space(static_cast<char>(bytes[i])))
        ++i;
    return size - i >= 5 && memcmp(bytes + i, "ASCII", 5) == 0 && (size - i == 5 || is_text_space(static_cast<char>(bytes[i + 5])));
}

bool parse_ascii(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report,
                 AsciiVariant variant)
{
    MeshObject loaded;
    const char* text = reinterpret_cast<const char*>(bytes);
    // No section can hold more entries than the file has bytes.
    Reader r{text, text + size, variant, static_cast<long long>(size), loaded};
    const bool ok = read_sections(r);
    if (ok && report)
        report->has_uvs = loaded.triangle_uvs != nullptr;
    return finish_load(object, loaded, ok);
}

int load_ascii(MeshObject& object, const char* path, AsciiVariant variant)
{
    FileBytes file;
    if (!file.read(path)) {
        printf("Cannot open file %s!\n", path);
        CloseObj(object);
        return -1;
    }
    return parse_ascii(object, file.data(), file.size(), nullptr, variant) ? 0 : -1;
}
