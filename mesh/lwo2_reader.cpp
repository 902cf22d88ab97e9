// LightWave 6 and 7 objects (FORM type "LWO2"): points, three-cornered FACE polygons and
// texture coordinates from the first TXUV VMAP (per point) and TXUV VMAD (per corner).
#include "mesh.h"

#include "iff_read.h"
#include "lwo2_index.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

int16_t FDEBUG = 0;

namespace {

const FormMessages lwo2_messages = {
    "This is not *.iff file!\n",
    "Cannot allocate memory to load object!\n",
    "I cannot read this file\n",
};

// How many times over the polygon lists of a file may cover its bytes, in all.
constexpr uint64_t kWalkPerByte = 16;

// A vertex-count word holds the count in its low 10 bits and polygon flags in the rest.
constexpr uint32_t vertex_count_mask = 0x03FF;

void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace(const char* format, ...)
{
    if (!FDEBUG)
        return;
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

// Which bytes begin a tag the scan reacts to: LAYR, TAGS, SURF, PNTS, POLS, VMAP, VMAD.
struct TagStarts {
    bool first[256] = {};
    constexpr TagStarts()
    {
        for (unsigned char c : {'L', 'T', 'S', 'P', 'V'})
            first[c] = true;
    }
};
constexpr TagStarts tag_starts;

// Walks the polygon records of a POLS chunk: a vertex-count word, then the point indices.
struct PolygonWalk {
    const unsigned char* p;
    const unsigned char* end;

    // Reads the next whole record: its vertex count into n and, when n is 3, its indices.
    // False at the end of the list or when the record does not fit into the chunk.
    bool next(uint32_t& n, int32_t (&vertex)[3])
    {
        if (end - p < 2)
            return false;
        n = GetWord(p) & vertex_count_mask;
        const unsigned char* q = p + 2;
        for (uint32_t k = 0; k < n; ++k) {
            uint32_t index;
            const size_t used = read_vx(q, end, index);
            if (!used)
                return false;
            if (k < 3)
                vertex[k] = static_cast<int32_t>(index);
            q += used;
        }
        p = q;
        return true;
    }
};

// The start of the entries of a VMAP or VMAD chunk whose tag is at chunk: after the type,
// the dimension and the zero-terminated name padded to an even length. Null when the name
// does not end inside the chunk.
const unsigned char* map_entries(const unsigned char* chunk, const unsigned char* end)
{
    // Type, dimension and at least the name's terminator must be inside the chunk.
    if (end - chunk < 15)
        return nullptr;
    const unsigned char* name = chunk + 14;
    for (const unsigned char* q = name; q < end; ++q)
        if (*q == 0) {
            const size_t length = static_cast<size_t>(q - name) + 1;
            const unsigned char* entries = name + length + (length & 1);
            return entries <= end ? entries : end;
        }
    return nullptr;
}

class Lwo2Reader {
public:
    Lwo2Reader(MeshObject& object, const unsigned char* buf, uint32_t size)
        : ob_(object), buf_(buf), size_(size) {}
    ~Lwo2Reader()
    {
        free(ob_.point_uvs);
        ob_.point_uvs = nullptr;
    }

    // Runs the chunk scan and builds the corners' coordinates; false after a failure, whose
    // message has been printed.
    bool read();

private:
    bool has_tag(uint32_t pos, const char* tag) const { return size_ - pos >= 4 && tag_is(buf_ + pos, tag); }
    bool has_map(uint32_t pos, const char* tag) const
    {
        return size_ - pos >= 12 && tag_is(buf_ + pos, tag) && tag_is(buf_ + pos + 8, "TXUV");
    }
    bool fits(uint32_t pos) const
    {
        if (chunk_fits(buf_, pos, size_))
            return true;
        report_chunk_overrun(buf_ + pos);
        return false;
    }
    bool read_points(uint32_t& pos);
    bool read_polygons(uint32_t pos);
    bool read_vmap(uint32_t pos);
    bool read_vmad(uint32_t pos);
    // The corner's coordinates from the per-point table: the file's VMAP values, with v
    // turned into 1 - v when flip is set; (0, 0) for a point the map does not list.
    UV table_uv(int32_t point, bool flip) const;
    // Allocates triangle_uvs afresh with every corner from the table; false (after the
    // message) when there are no triangles or no memory.
    bool corners_from_table(bool flip);

    MeshObject& ob_;
    const unsigned char* buf_;
    uint32_t size_;
    uint32_t table_size_ = 0;  // entries of point_uvs
    bool vmap_read_ = false;
    bool vmad_read_ = false;
    uint64_t walked_ = 0;  // bytes of polygon lists read so far
};

bool Lwo2Reader::read()
{
    // The scan steps two bytes at a time and reacts to the tags wherever they stand at an
    // even offset, walking through the contents of the chunks it does not read; which files
    // load, and how, depends on this.
    for (uint32_t pos = 0; size_ - pos >= 4; pos += 2) {
        // Most positions hold data; one look at the first byte passes them over.
        if (!tag_starts.first[buf_[pos]])
            continue;
        static const char* const passed[] = {"LAYR", "TAGS", "SURF"};
        static const char* const passed_trace[] = {"Debug: LAYR\n", "Debug: TAGS\n", "Debug: SURF\n"};
        for (int i = 0; i < 3; ++i)
            if (has_tag(pos, passed[i])) {
                trace("%s", passed_trace[i]);
                pos += 4;
            }
        if (has_tag(pos, "PNTS") && !read_points(pos))
            return false;
        if (has_tag(pos, "POLS")) {
            if (!read_polygons(pos))
                return false;
            pos += 4;
        }
        if (!vmap_read_ && has_map(pos, "VMAP")) {
            if (!read_vmap(pos))
                return false;
            pos += 8;
        }
        if (!vmad_read_ && has_map(pos, "VMAD")) {
            if (!read_vmad(pos))
                return false;
            pos += 8;
        }
        if (size_ - pos < 4)
            break;
    }

    // Without a VMAD every corner takes its point's VMAP values with v turned into 1 - v.
    if (!ob_.triangle_uvs && ob_.triangle_count && !corners_from_table(true))
        return false;
    // A later PNTS chunk may have left fewer points than the triangles use.
    if (!indices_in_range(ob_)) {
        fputs("Polygon refers to a point that does not exist!\n", stdout);
        return false;
    }
    trace("Object Constructed!\n");
    return true;
}

bool Lwo2Reader::read_points(uint32_t& pos)
{
    if (!fits(pos))
        return false;
    const uint32_t count = chunk_size(buf_, pos) / 12;
    trace("Debug: PNTS ");
    trace(" %ld\n", static_cast<long>(count));
    // A later PNTS chunk (another layer) replaces the earlier points.
    if (!replace_points(ob_, buf_ + pos + 8, count))
        return false;
    pos += 8 + 12 * count;
    trace("Debug: Points readed correctly!\n");
    return true;
}

bool Lwo2Reader::read_polygons(uint32_t pos)
{
    if (!fits(pos))
        return false;
    const uint32_t size = chunk_size(buf_, pos);
    trace("Debug: POLS\n");
    trace("Debug: found %ld polygons\n", static_cast<long>(ob_.triangle_count));
    if (size < 4 || !tag_is(buf_ + pos + 8, "FACE")) {
        fputs("Cannot Allocate memory for Polygons!\n", stdout);
        return false;
    }
    trace("Debug: founded FACE\n");
    // The scan reads a POLS tag inside another chunk's polygons as a chunk of its own, so a
    // file can make it walk the same bytes over and over; a file that asks for more walking
    // than a multiple of its size is refused rather than read for minutes.
    walked_ += uint64_t(size);
    if (walked_ > kWalkPerByte * uint64_t(size_)) {
        fputs("Polygon lists overlap too often, the file is damaged!\n", stdout);
        return false;
    }
    // A later POLS chunk (another layer) replaces what the earlier one loaded.
    drop_triangles(ob_);

    const unsigned char* list = buf_ + pos + 12;
    const unsigned char* list_end = buf_ + pos + 8 + size;
    uint32_t polygons = 0, three_sided = 0, n;
    int32_t vertex[3];
    PolygonWalk first{list, list_end};
    while (first.next(n, vertex)) {
        ++polygons;
        if (n == 3)
            ++three_sided;
    }
    if (three_sided)
        ob_.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * three_sided));
    if (!ob_.triangles)
        return true;

    PolygonWalk second{list, list_end};
    for (uint32_t i = 0; i < polygons && second.next(n, vertex); ++i) {
        if (n == 3) {
            ob_.triangles[ob_.triangle_count++] = {{vertex[0], vertex[1], vertex[2]}};
        } else if (n == 0) {
            trace("Debug: 0 is here");
            break;
        } else {
            trace("Debug: There is object with more ore less surface than 3!\n");
        }
    }
    trace("Debug: Polygons %ld\n", static_cast<long>(ob_.triangle_count));

    if (!finish_polygons(ob_))
        return false;
    for (uint32_t t = 0; FDEBUG && t < ob_.triangle_count; ++t)
        trace("Debug: Normal %4.4f , %4.4f , %4.4f\n", ob_.normals[t].x, ob_.normals[t].y, ob_.normals[t].z);
    return true;
}

bool Lwo2Reader::read_vmap(uint32_t pos)
{
    if (!fits(pos))
        return false;
    vmap_read_ = true;
    trace("Debug: VMAP\n");
    trace("Debug: TXUV\n");
    if (ob_.point_count)
        ob_.point_uvs = static_cast<PointUV*>(malloc(sizeof(PointUV) * ob_.point_count));
    if (!ob_.point_uvs) {
        fputs("Cannot allocate memory for VMAP!\n", stdout);
        return false;
    }
    table_size_ = ob_.point_count;
    const unsigned char* end = buf_ + pos + 8 + chunk_size(buf_, pos);
    const unsigned char* p = map_entries(buf_ + pos, end);
    // Entry k belongs to point k: the map is expected to list every point once, in order.
    // Positions that a short map leaves out are marked as not listed.
    uint32_t k = 0;
    for (; p && k < table_size_; ++k) {
        uint32_t index;
        const size_t used = read_vx(p, end, index);
        if (!used || static_cast<size_t>(end - p) < used + 8)
            break;
        PointUV& entry = ob_.point_uvs[k];
        entry = {static_cast<int32_t>(index), GetFloat(p + used), GetFloat(p + used + 4)};
        p += used + 8;
        if (FDEBUG)
            trace("%ld uv: %d u: %4.4f v: %4.4f\n", static_cast<long>(index), static_cast<int>(k), entry.u,
              1.0f - entry.v);
    }
    for (; k < table_size_; ++k)
        ob_.point_uvs[k] = {-1, 0.0f, 0.0f};
    return true;
}

bool Lwo2Reader::corners_from_table(bool flip)
{
    free(ob_.triangle_uvs);
    ob_.triangle_uvs = nullptr;
    if (ob_.triangle_count)
        ob_.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * ob_.triangle_count));
    if (!ob_.triangle_uvs) {
        fputs("Cannot allocate memory for UVMAD!\n", stdout);
        return false;
    }
    for (uint32_t t = 0; t < ob_.triangle_count; ++t)
        for (int k = 0; k < 3; ++k)
            ob_.triangle_uvs[t].corner[k] = table_uv(ob_.triangles[t].vertex[k], flip);
    return true;
}

UV Lwo2Reader::table_uv(int32_t point, bool flip) const
{
    if (!ob_.point_uvs || point < 0 || static_cast<uint32_t>(point) >= table_size_)
        return {0.0f, 0.0f};
    const PointUV& entry = ob_.point_uvs[point];
    if (entry.index < 0)
        return {0.0f, 0.0f};
    return {entry.u, flip ? 1.0f - entry.v : entry.v};
}

bool Lwo2Reader::read_vmad(uint32_t pos)
{
    if (!fits(pos))
        return false;
    vmad_read_ = true;
    trace("Debug: VMAD\n");
    // Corners that no entry names keep the VMAP's values as the file has them.
    if (!corners_from_table(false))
        return false;
    trace("Debug: TXUV\n");

    const unsigned char* end = buf_ + pos + 8 + chunk_size(buf_, pos);
    const unsigned char* p = map_entries(buf_ + pos, end);
    while (p) {
        uint32_t point, polygon;
        const size_t point_used = read_vx(p, end, point);
        if (!point_used)
            break;
        const size_t polygon_used = read_vx(p + point_used, end, polygon);
        if (!polygon_used || static_cast<size_t>(end - p) < point_used + polygon_used + 8)
            break;
        const unsigned char* values = p + point_used + polygon_used;
        p = values + 8;
        // The polygon index counts the triangles in the order they were read.
        if (polygon >= ob_.triangle_count)
            continue;
        const UV uv = {GetFloat(values), GetFloat(values + 4)};
        const MeshTriangle& tri = ob_.triangles[polygon];
        for (int k = 0; k < 3; ++k)
            if (static_cast<uint32_t>(tri.vertex[k]) == point) {
                ob_.triangle_uvs[polygon].corner[k] = uv;
                if (FDEBUG) {
                    trace("Debug: UVMAD founded!\n");
                    trace("Debug: %4.4f %4.4f\n", uv.u, uv.v);
                }
            }
    }
    return true;
}

bool is_lwo2(const unsigned char* buf, uint32_t size)
{
    bool found = false;
    for (uint32_t pos = 0; size - pos >= 4;) {
        if (buf[pos] == 'L' && tag_is(buf + pos, "LWO2")) {
            found = true;
            // Only the trace needs the rest of the buffer.
            if (!FDEBUG)
                return true;
            trace("Debug: Objekt LW7 \n");
            pos += 6;
        } else {
            pos += 2;
        }
        if (pos > size)
            break;
    }
    return found;
}

}  // namespace

int LoadLW6Obj(MeshObject& object, const char* path)
{
    return load_form_object(object, path, lwo2_messages, is_lwo2, [](MeshObject& o, const unsigned char* buf, uint32_t size) {
        return Lwo2Reader(o, buf, size).read();
    });
}
