// LightWave 3 to 5 objects (FORM type "LWOB"): the points, and the polygons split into
// triangles.
#include "mesh.h"

#include "iff_read.h"
#include "lwo2_index.h"
#include "triangulate.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int16_t LW5PNTS = 0, LW5POLS = 0, LW5NORM = 0;

namespace {

// How far the type test looks for "LWOB" in the FORM contents.
constexpr uint32_t type_window_end = 40;

const FormMessages lwob_messages = {
    "File not contains any IFF data!\n",
    "Not enough memory for file!\n",
    "Cannot read file!\n",
};

// Walks the polygon records of a POLS chunk. A record is a vertex count n, n point indices
// and a surface number; a negative surface number means that a count of detail polygons and
// the detail polygons themselves follow, which are stepped over so that the next record is
// read from where it really starts.
struct PolygonWalk {
    const unsigned char* p;
    const unsigned char* end;

    uint32_t detail_count = 0;  // detail polygons stepped over

    // Reads the next whole record into n and indices (the first index); false at the end of
    // the list or when the record does not fit into the chunk.
    bool next(uint32_t& n, const unsigned char*& indices)
    {
        if (end - p < 2)
            return false;
        n = GetWord(p);
        if (static_cast<size_t>(end - p) < 2 * size_t(n) + 4)
            return false;
        indices = p + 2;
        const int16_t surface = static_cast<int16_t>(GetWord(p + 2 + 2 * n));
        p += 2 * size_t(n) + 4;
        if (surface < 0)
            skip_details();
        return true;
    }

    void skip_details()
    {
        if (end - p < 2) {
            p = end;
            return;
        }
        uint32_t details = GetWord(p);
        p += 2;
        while (details-- > 0) {
            if (end - p < 2) {
                p = end;
                return;
            }
            const size_t n = GetWord(p);
            if (static_cast<size_t>(end - p) < 2 * n + 4) {
                p = end;
                return;
            }
            p += 2 * n + 4;
            ++detail_count;
        }
    }
};

class LwobReader {
public:
    LwobReader(MeshObject& object, const unsigned char* buf, uint32_t size)
        : ob_(object), buf_(buf), size_(size) {}

    // Reads the chunks; false after a failure, whose message has been printed.
    bool read(LoadReport& report);

private:
    bool scan();
    bool read_points(uint32_t& pos);
    bool read_polygons(uint32_t& pos);

    MeshObject& ob_;
    const unsigned char* buf_;
    uint32_t size_;
    uint32_t split_ = 0, skipped_ = 0, crossing_ = 0;
    Triangulator triangulator_;
    std::vector<uint32_t> corners_;
};

bool LwobReader::read(LoadReport& report)
{
    std::vector<uint32_t> chunks;
    // Chunks are walked by their sizes in a well-formed file, so that bytes inside chunk data
    // are never taken for tags; a file whose chunks do not add up is scanned for tags.
    if (tag_is(buf_, "LWOB") && walk_chunks(buf_, size_, 4, chunks)) {
        for (uint32_t chunk : chunks) {
            uint32_t pos = chunk;  // the readers move it past what they read
            if (tag_is(buf_ + chunk, "PNTS") && !read_points(pos))
                return false;
            if (tag_is(buf_ + chunk, "POLS") && !read_polygons(pos))
                return false;
        }
    } else if (!scan()) {
        return false;
    }
    // A later PNTS chunk may have left fewer points than the triangles use.
    if (!indices_in_range(ob_)) {
        fputs("Polygon refers to a point that does not exist!\n", stdout);
        return false;
    }
    report.format = "LWOB";
    report.points = ob_.point_count;
    report.triangles = ob_.triangle_count;
    report.polygons_split = split_;
    report.polygons_skipped = skipped_;
    report.polygons_self_crossing = crossing_;
    return true;
}

bool LwobReader::scan()
{
    // The scan steps two bytes at a time and reacts to the tags wherever they stand at an
    // even offset, rather than skipping chunks by their sizes: which files load, and how,
    // depends on this.
    for (uint32_t pos = 0; size_ - pos >= 4; pos += 2) {
        if (tag_is(buf_ + pos, "SRFS"))
            pos += 4;
        if (size_ - pos >= 4 && tag_is(buf_ + pos, "PNTS") && !read_points(pos))
            return false;
        if (size_ - pos >= 4 && tag_is(buf_ + pos, "POLS") && !read_polygons(pos))
            return false;
        if (size_ - pos < 4)
            break;
    }
    return true;
}

bool LwobReader::read_points(uint32_t& pos)
{
    if (!chunk_fits(buf_, pos, size_)) {
        report_chunk_overrun(buf_ + pos);
        return false;
    }
    const uint32_t count = chunk_size(buf_, pos) / 12;
    if (!replace_points(ob_, buf_ + pos + 8, count))
        return false;
    if (LW5PNTS) {
        printf("Max Points %ld\n", static_cast<long>(count));
        for (uint32_t i = 0; i < count; ++i) {
            const Point3f& pt = ob_.points[i];
            printf("Point: %d  x: %4.4f  y: %4.4f  z: %4.4f\n", static_cast<int>(i), pt.x, pt.y, pt.z);
        }
    }
    pos += 8 + 12 * count;
    return true;
}

bool LwobReader::read_polygons(uint32_t& pos)
{
    if (!chunk_fits(buf_, pos, size_)) {
        report_chunk_overrun(buf_ + pos);
        return false;
    }
    if (LW5POLS)
        printf(" Polygons %ld\n", static_cast<long>(ob_.triangle_count));
    drop_triangles(ob_);

    const unsigned char* list = buf_ + pos + 8;
    const unsigned char* list_end = list + chunk_size(buf_, pos);
    uint32_t polygons = 0, n;
    uint64_t triangles = 0;
    const unsigned char* indices;
    PolygonWalk first{list, list_end};
    while (first.next(n, indices)) {
        ++polygons;
        if (n >= 3)
            triangles += n - 2;
    }
    // Polygons need their points to be split; a file whose polygons come before the points
    // they use is refused.
    PolygonWalk check{list, list_end};
    for (uint32_t i = 0; i < polygons && check.next(n, indices); ++i)
        for (uint32_t k = 0; n >= 3 && k < n; ++k)
            if (GetWord(indices + 2 * k) >= ob_.point_count) {
                fputs("Polygon refers to a point that does not exist!\n", stdout);
                return false;
            }

    // As many triangles as the LWO2 writer can save; polygons of many corners would otherwise
    // ask for many times the file's size in memory.
    if (triangles && triangles <= uint64_t(vx_max) + 1)
        ob_.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * triangles));
    if (!ob_.triangles) {
        fputs("Cannot allocate memory for Polygons!\n", stdout);
        return false;
    }
    ob_.triangle_uvs = static_cast<TriangleUV*>(calloc(triangles, sizeof(TriangleUV)));
    if (!ob_.triangle_uvs) {
        fputs("Cannot allocate memory for MapD!\n", stdout);
        return false;
    }

    split_ = 0;
    skipped_ = 0;
    crossing_ = 0;
    PolygonWalk second{list, list_end};
    for (uint32_t i = 0; i < polygons && second.next(n, indices); ++i) {
        if (n < 3) {
            ++skipped_;
            continue;
        }
        corners_.resize(n);
        for (uint32_t k = 0; k < n; ++k)
            corners_[k] = GetWord(indices + 2 * k);
        if (n > 3)
            ++split_;
        const MeshTriangle* out = ob_.triangles + ob_.triangle_count;
        triangulator_.append(ob_, corners_.data(), n);
        crossing_ += triangulator_.crossed();
        for (uint32_t t = 0; LW5POLS && t < n - 2; ++t)
            printf("%d  -  %d %d %d\n", static_cast<int>(i), out[t].vertex[0], out[t].vertex[1], out[t].vertex[2]);
    }
    // Detail polygons (LightWave's decals on a polygon) are not loaded.
    skipped_ += second.detail_count;
    pos = static_cast<uint32_t>(second.p - buf_);

    if (!finish_polygons(ob_))
        return false;
    if (LW5NORM)
        for (uint32_t t = 0; t < ob_.triangle_count; ++t)
            printf("Norm x: %4.4f  y: %4.4f  z: %4.4f\n", ob_.normals[t].x, ob_.normals[t].y, ob_.normals[t].z);
    return true;
}

bool is_lwob(const unsigned char* buf, uint32_t size)
{
    for (uint32_t pos = 0; pos <= type_window_end && size - pos >= 4; pos += 2)
        if (tag_is(buf + pos, "LWOB"))
            return true;
    return false;
}

const FormType lwob_type = {"LWOB", type_window_end + 4, is_lwob, is_lwob};

bool read_lwob(MeshObject& o, const unsigned char* buf, uint32_t size, LoadReport* found)
{
    return LwobReader(o, buf, size).read(*found);
}

}  // namespace

bool detect_lwob(const unsigned char* bytes, size_t size)
{
    return form_claims(bytes, size, lwob_type);
}

bool parse_lwob(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report)
{
    return parse_form_object(object, bytes, size, lwob_messages, lwob_type, read_lwob, report);
}

int LoadLWObj(MeshObject& object, const char* path, LoadReport* report)
{
    return load_form_file(object, path, lwob_messages, lwob_type, read_lwob, report);
}
