// LightWave 6 and 7 objects (FORM type "LWO2"): the points of every layer, FACE and PTCH
// polygons split into triangles, and one set of texture coordinates for each name of TXUV
// map, from each layer's first TXUV VMAP (per point) and its TXUV VMADs (per polygon corner)
// of that name. LightWave 2018 and later objects (FORM type "LWO3") have the same geometry
// chunks; their surfaces, clips and envelopes are nested FORM blocks, which are stepped over.
#include "mesh.h"

#include "iff_read.h"
#include "lwo2_index.h"
#include "triangulate.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

int16_t FDEBUG = 0;

namespace {

const FormMessages lwo2_messages = {
    "This is not *.iff file!\n",
    "Cannot allocate memory to load object!\n",
    "I cannot read this file\n",
};

// How many times over the polygon lists of a file may cover its bytes, in all.
constexpr uint64_t kWalkPerByte = 16;

// The most triangles an object may have: as many as the writer can number in a VMAD. A
// polygon of 1023 corners gives 1021 triangles from 2 kB, so a file of polygons that large
// would otherwise ask for some twenty-five times its size in memory.
constexpr uint64_t kMaxTriangles = uint64_t(vx_max) + 1;

// How deep an LWO3 file's FORM blocks may nest.
constexpr int kMaxNesting = 32;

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

// The normal of the triangle a, b, c: the arithmetic of VecMul and then Norm, inline, so
// that the normals are those of compute_normals to the bit.
inline Point3f triangle_normal(const Point3f& a, const Point3f& b, const Point3f& c)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    const float ex = c.x - b.x, ey = c.y - b.y, ez = c.z - b.z;
    Point3f n = {dy * ez - dz * ey, dz * ex - dx * ez, dx * ey - dy * ex};
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n.x /= -length;
    n.y /= -length;
    n.z /= -length;
    return n;
}

// The start of the entries of a VMAP or VMAD chunk whose tag is at chunk: after the type,
// the dimension and the zero-terminated name padded to an even length. Null when the name
// does not end inside the chunk.
const unsigned char* map_entries(const unsigned char* chunk, const unsigned char* end)
{
    // Type, dimension and at least the name's terminator must be inside the chunk.
    if (end - chunk < 15)
        return nullptr;
    const unsigned char* name = chunk + 14;
    const void* zero = std::memchr(name, 0, static_cast<size_t>(end - name));
    if (!zero)
        return nullptr;
    const size_t length = static_cast<size_t>(static_cast<const unsigned char*>(zero) - name) + 1;
    const unsigned char* entries = name + length + (length & 1);
    return entries <= end ? entries : end;
}

// The first triangle of each polygon of a layer, and where the last one's triangles end,
// with a mark on polygons that stand at one point with more than one corner. While every
// polygon is a triangle of three points the table is only a count.
class PolygonTable {
public:
    void reset(uint32_t first_triangle)
    {
        base_ = first_triangle;
        count_ = 0;
        firsts_.clear();
    }
    uint32_t polygons() const { return count_; }
    // Adds a polygon whose triangles end before triangle end.
    void add(uint32_t end, bool repeats)
    {
        if (firsts_.empty() && end == base_ + count_ + 1 && !repeats)
            ++count_;
        else
            add_listed(end, repeats);
    }
    // The first triangle of polygon g; first(g + 1) is where its triangles end.
    uint32_t first(uint32_t g) const { return firsts_.empty() ? base_ + g : firsts_[g] & ~repeats_mark; }
    bool repeats(uint32_t g) const { return !firsts_.empty() && (firsts_[g + 1] & repeats_mark); }

private:
    // Triangle numbers stay below 2^24, which leaves the top bit for the mark.
    static constexpr uint32_t repeats_mark = 0x80000000u;

    __attribute__((noinline)) void add_listed(uint32_t end, bool repeats)
    {
        if (firsts_.empty())
            for (uint32_t g = 0; g <= count_; ++g)
                firsts_.push_back(base_ + g);
        firsts_.push_back(end | (repeats ? repeats_mark : 0));
        ++count_;
    }

    uint32_t base_ = 0, count_ = 0;
    std::vector<uint32_t> firsts_;
};

// A TXUV VMAP or VMAD chunk kept until its layer ends, with the point and polygon numbers its
// indices count from, the points there were when it came and the set its name names.
struct MapChunk {
    uint32_t pos;
    uint32_t point_base, polygon_base;
    uint32_t point_count;
    uint32_t set;
    bool per_corner;  // VMAD
};

// The name of the map whose tag is at chunk, "" when it does not end inside the chunk.
std::string map_name(const unsigned char* chunk, const unsigned char* end)
{
    if (!map_entries(chunk, end))
        return {};
    return reinterpret_cast<const char*>(chunk + 14);
}

class Lwo2Reader {
public:
    Lwo2Reader(MeshObject& object, const unsigned char* buf, uint32_t size, bool lwo3 = false)
        : ob_(object), buf_(buf), size_(size), lwo3_(lwo3) {}
    ~Lwo2Reader()
    {
        free(ob_.point_uvs);
        ob_.point_uvs = nullptr;
        for (TriangleUV* uvs : set_uvs_)
            free(uvs);
    }

    // Reads the chunks and builds the corners' coordinates; false after a failure, whose
    // message has been printed.
    bool read(LoadReport& report);

private:
    bool read_walked(const std::vector<uint32_t>& chunks);
    bool nested_forms_fit(const std::vector<uint32_t>& chunks, int depth = 0) const;
    bool read_scanned();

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
    bool read_points(uint32_t pos, bool append);
    bool read_polygons(uint32_t pos, bool replace);
    bool keep_map(uint32_t pos, bool per_corner);
    bool map_kept(uint32_t pos, bool per_corner) const;
    uint32_t set_named(const std::string& name);
    void start_layer();
    bool finish_layer();
    bool fill_set(uint32_t set, uint32_t first, uint32_t count);
    void apply_vmad(const MapChunk& vmad, TriangleUV* corners);
    bool grow_triangles(uint64_t count);
    bool attach_sets();

    MeshObject& ob_;
    const unsigned char* buf_;
    uint32_t size_;
    bool lwo3_;  // an LWO3 file: its chunks must add up, nested FORM blocks among them
    uint64_t walked_ = 0;  // bytes of polygon lists read so far
    uint32_t capacity_ = 0;  // triangles and normals allocated
    uint32_t split_ = 0, skipped_ = 0, crossing_ = 0;
    bool has_map_ = false;  // a TXUV VMAP or VMAD was read
    // The sets of coordinates, one for each map name in the order the names first come, each
    // filled up to the triangles of the layers read. Before any map, a set without a name
    // holds the (0, 0) of layers without maps; the first name is given to it.
    std::vector<std::string> set_names_;
    std::vector<TriangleUV*> set_uvs_;
    std::vector<uint32_t> set_filled_;
    bool named_ = false;
    Triangulator triangulator_;
    std::vector<uint32_t> corners_, sorted_;

    // The layer being read: where its points and triangles start, the point number of its
    // latest PNTS and the polygon number of its latest POLS, from which the indices of the
    // chunks after them count; the first triangle of each of its polygons (one entry more
    // at the end) and its TXUV maps.
    uint32_t layer_point_ = 0, layer_triangle_ = 0;
    uint32_t point_base_ = 0, polygon_base_ = 0;
    PolygonTable polygon_first_;
    std::vector<MapChunk> maps_;
};

bool Lwo2Reader::read(LoadReport& report)
{
    std::vector<uint32_t> chunks;
    // Chunks are walked by their sizes in a well-formed file, so that bytes inside chunk data
    // are never taken for tags; a file whose chunks do not add up is scanned for tags.
    const bool walked = tag_is(buf_, lwo3_ ? "LWO3" : "LWO2") && walk_chunks(buf_, size_, 4, chunks);
    // LWO3 files were never read by a scan: one whose chunks do not add up is refused.
    if (lwo3_ && (!walked || !nested_forms_fit(chunks))) {
        fputs("The LWO3 file is damaged: its chunks do not add up!\n", stdout);
        return false;
    }
    if (!(walked ? read_walked(chunks) : read_scanned()) || !finish_layer() || !attach_sets())
        return false;
    // In a scanned file a later PNTS chunk may have left fewer points than the triangles use.
    if (!walked && !indices_in_range(ob_)) {
        fputs("Polygon refers to a point that does not exist!\n", stdout);
        return false;
    }
    if (ob_.triangle_count) {
        // Give back what the growing arrays reserved beyond the triangles.
        if (void* t = realloc(ob_.triangles, sizeof(MeshTriangle) * ob_.triangle_count))
            ob_.triangles = static_cast<MeshTriangle*>(t);
        if (void* n = realloc(ob_.normals, sizeof(Point3f) * ob_.triangle_count))
            ob_.normals = static_cast<Point3f*>(n);
    } else {
        free(ob_.triangles);
        free(ob_.normals);
        ob_.triangles = nullptr;
        ob_.normals = nullptr;
    }
    trace("Object Constructed!\n");
    report.format = lwo3_ ? "LWO3" : "LWO2";
    report.points = ob_.point_count;
    report.triangles = ob_.triangle_count;
    report.polygons_split = split_;
    report.polygons_skipped = skipped_;
    report.polygons_self_crossing = crossing_;
    report.has_uvs = has_map_;
    report.uv_channels = named_ ? static_cast<uint32_t>(set_names_.size()) : 0;
    return true;
}

// Hands the sets to the record, the first the active one.
bool Lwo2Reader::attach_sets()
{
    if (ob_.triangle_count == 0) {
        for (TriangleUV*& uvs : set_uvs_) {
            free(uvs);
            uvs = nullptr;
        }
        return true;
    }
    std::vector<NamedUVs> sets(set_uvs_.size());
    for (size_t i = 0; i < sets.size(); ++i) {
        sets[i].name = named_ ? set_names_[i] : std::string();
        sets[i].uvs = set_uvs_[i];
        set_uvs_[i] = nullptr;
    }
    if (!attach_uv_sets(ob_, sets, 0)) {
        fputs("Cannot allocate memory for UVMAD!\n", stdout);
        return false;
    }
    return true;
}

uint32_t Lwo2Reader::set_named(const std::string& name)
{
    if (named_)
        for (size_t i = 0; i < set_names_.size(); ++i)
            if (set_names_[i] == name)
                return static_cast<uint32_t>(i);
    if (!named_ && !set_names_.empty()) {
        named_ = true;
        set_names_[0] = name;
        return 0;
    }
    named_ = true;
    set_names_.push_back(name);
    set_uvs_.push_back(nullptr);
    set_filled_.push_back(0);
    return static_cast<uint32_t>(set_names_.size() - 1);
}

// True when the layer has a map of the kind and name of the one at pos already.
bool Lwo2Reader::map_kept(uint32_t pos, bool per_corner) const
{
    if (!named_)
        return false;
    const std::string name = map_name(buf_ + pos, buf_ + pos + 8 + chunk_size(buf_, pos));
    for (const MapChunk& m : maps_)
        if (m.per_corner == per_corner && set_names_[m.set] == name)
            return true;
    return false;
}

// Keeps a TXUV map for the end of its layer. Of the VMAPs of one name a layer's first counts.
bool Lwo2Reader::keep_map(uint32_t pos, bool per_corner)
{
    if (!fits(pos))
        return false;
    const unsigned char* end = buf_ + pos + 8 + chunk_size(buf_, pos);
    if (!per_corner && map_kept(pos, false))
        return true;
    const uint32_t set = set_named(map_name(buf_ + pos, end));
    has_map_ = true;
    if (!per_corner) {
        trace("Debug: VMAP\n");
        trace("Debug: TXUV\n");
        // The map belongs to the points of its layer read so far.
        if (ob_.point_count == layer_point_) {
            fputs("Cannot allocate memory for VMAP!\n", stdout);
            return false;
        }
    }
    maps_.push_back({pos, point_base_, polygon_base_, ob_.point_count, set, per_corner});
    if (FDEBUG && !per_corner) {
        const unsigned char* p = map_entries(buf_ + pos, end);
        for (uint32_t k = 0; p; ++k) {
            uint32_t index;
            const size_t used = read_vx(p, end, index);
            if (!used || static_cast<size_t>(end - p) < used + 8)
                break;
            trace("%ld uv: %d u: %4.4f v: %4.4f\n", static_cast<long>(index), static_cast<int>(k), GetFloat(p + used),
                  1.0f - GetFloat(p + used + 4));
            p += used + 8;
        }
    }
    return true;
}

// True when every nested FORM block among the chunks holds sub-chunks that end inside it:
// each a tag and a 4-byte size (LWO3's sub-chunks of surfaces, clips and envelopes), a FORM
// among them in turn a block of its own.
bool Lwo2Reader::nested_forms_fit(const std::vector<uint32_t>& chunks, int depth) const
{
    // LightWave nests a few levels deep; a file nested deeper than any does is damaged.
    if (depth > kMaxNesting)
        return false;
    std::vector<uint32_t> inner;
    for (uint32_t pos : chunks) {
        if (!tag_is(buf_ + pos, "FORM"))
            continue;
        const uint32_t size = chunk_size(buf_, pos);
        // The block's type, then its sub-chunks.
        if (size < 4)
            return false;
        if (!walk_chunks(buf_ + pos + 8, size, 4, inner))
            return false;
        std::vector<uint32_t> absolute(inner.size());
        for (size_t i = 0; i < inner.size(); ++i)
            absolute[i] = pos + 8 + inner[i];
        if (!nested_forms_fit(absolute, depth + 1))
            return false;
    }
    return true;
}

bool Lwo2Reader::read_walked(const std::vector<uint32_t>& chunks)
{
    for (uint32_t pos : chunks) {
        const unsigned char* tag = buf_ + pos;
        if (tag_is(tag, "LAYR")) {
            trace("Debug: LAYR\n");
            // Each layer's points follow the earlier layers' in the one record.
            if (!finish_layer())
                return false;
            start_layer();
        } else if (tag_is(tag, "TAGS")) {
            trace("Debug: TAGS\n");
        } else if (tag_is(tag, "SURF")) {
            trace("Debug: SURF\n");
        } else if (tag_is(tag, "PNTS")) {
            if (!read_points(pos, true))
                return false;
        } else if (tag_is(tag, "POLS")) {
            if (!read_polygons(pos, false))
                return false;
        } else if (has_map(pos, "VMAP")) {
            if (!keep_map(pos, false))
                return false;
        } else if (has_map(pos, "VMAD")) {
            if (!keep_map(pos, true))
                return false;
        }
    }
    return true;
}

bool Lwo2Reader::read_scanned()
{
    // The scan steps two bytes at a time and reacts to the tags wherever they stand at an
    // even offset, walking through the contents of the chunks it does not read; the whole
    // file is one layer, a later PNTS or POLS chunk replacing what an earlier one loaded.
    // Damaged files that loaded before load the same way.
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
        if (has_tag(pos, "PNTS")) {
            if (!read_points(pos, false))
                return false;
            pos += 8 + 12 * (chunk_size(buf_, pos) / 12);
        }
        if (has_tag(pos, "POLS")) {
            if (!read_polygons(pos, true))
                return false;
            pos += 4;
        }
        if (has_map(pos, "VMAP") && (!chunk_fits(buf_, pos, size_) || !map_kept(pos, false))) {
            if (!keep_map(pos, false))
                return false;
            pos += 8;
        }
        if (has_map(pos, "VMAD") && (!chunk_fits(buf_, pos, size_) || !map_kept(pos, true))) {
            if (!keep_map(pos, true))
                return false;
            pos += 8;
        }
        if (size_ - pos < 4)
            break;
    }
    return true;
}

void Lwo2Reader::start_layer()
{
    layer_point_ = point_base_ = ob_.point_count;
    layer_triangle_ = ob_.triangle_count;
    polygon_base_ = 0;
    polygon_first_.reset(ob_.triangle_count);
    maps_.clear();
}

bool Lwo2Reader::read_points(uint32_t pos, bool append)
{
    if (!fits(pos))
        return false;
    const uint32_t count = chunk_size(buf_, pos) / 12;
    trace("Debug: PNTS ");
    trace(" %ld\n", static_cast<long>(count));
    if (count == 0) {
        fputs("Cannot allocate memory for Points!\n", stdout);
        return false;
    }
    const uint32_t first = append ? ob_.point_count : 0;
    if (uint64_t(first) + count > vx_max + 1) {
        fputs("Cannot allocate memory for Points!\n", stdout);
        return false;
    }
    Point3f* points = static_cast<Point3f*>(realloc_large(append ? ob_.points : nullptr, sizeof(Point3f) * (first + count)));
    if (!points) {
        fputs("Cannot allocate memory for Points!\n", stdout);
        return false;
    }
    if (!append)
        free(ob_.points);
    ob_.points = points;
    const unsigned char* p = buf_ + pos + 8;
    for (uint32_t i = 0; i < count; ++i, p += 12)
        points[first + i] = {GetFloat(p), GetFloat(p + 4), GetFloat(p + 8)};
    ob_.point_count = first + count;
    // The polygons and maps after this chunk number their points from its first one.
    point_base_ = first;
    trace("Debug: Points readed correctly!\n");
    return true;
}

bool Lwo2Reader::grow_triangles(uint64_t count)
{
    if (count <= capacity_)
        return true;
    if (count > kMaxTriangles)
        return false;
    uint64_t wanted = uint64_t(capacity_) + capacity_ / 2;
    if (wanted < count)
        wanted = count;
    if (wanted > kMaxTriangles)
        wanted = kMaxTriangles;
    void* t = realloc_large(ob_.triangles, sizeof(MeshTriangle) * wanted);
    if (t)
        ob_.triangles = static_cast<MeshTriangle*>(t);
    void* n = t ? realloc_large(ob_.normals, sizeof(Point3f) * wanted) : nullptr;
    if (n)
        ob_.normals = static_cast<Point3f*>(n);
    if (!t || !n)
        return false;
    capacity_ = static_cast<uint32_t>(wanted);
    return true;
}

bool Lwo2Reader::read_polygons(uint32_t pos, bool replace)
{
    if (!fits(pos))
        return false;
    const uint32_t size = chunk_size(buf_, pos);
    trace("Debug: POLS\n");
    trace("Debug: found %ld polygons\n", static_cast<long>(ob_.triangle_count));
    if (size < 4) {
        fputs("Cannot Allocate memory for Polygons!\n", stdout);
        return false;
    }
    const unsigned char* list = buf_ + pos + 12;
    const unsigned char* end = buf_ + pos + 8 + size;
    // Subdivision cages (PTCH) are quads like any FACE; bones, curves and other kinds
    // of polygon are no surface and are passed over.
    const bool read = tag_is(buf_ + pos + 8, "FACE") || tag_is(buf_ + pos + 8, "PTCH");
    // The scan reads a POLS tag inside another chunk's polygons as a chunk of its own, so a
    // file can make it walk the same bytes over and over; a file that asks for more walking
    // than a multiple of its size is refused rather than read for minutes.
    walked_ += uint64_t(size);
    if (walked_ > kWalkPerByte * uint64_t(size_)) {
        fputs("Polygon lists overlap too often, the file is damaged!\n", stdout);
        return false;
    }
    if (!read) {
        for (const unsigned char* p = list; end - p >= 2;) {
            const uint32_t n = GetWord(p) & vertex_count_mask;
            p += 2;
            uint32_t k = 0, index;
            for (size_t used; k < n && (used = read_vx(p, end, index)); ++k)
                p += used;
            if (k < n)
                break;
            ++skipped_;
        }
        return true;
    }
    trace("Debug: founded FACE\n");
    if (replace) {
        ob_.triangle_count = 0;
        polygon_first_.reset(0);
        split_ = skipped_ = crossing_ = 0;
    }
    // VMAD entries after this chunk number its polygons from 0.
    polygon_base_ = polygon_first_.polygons();
    // The triangles of a list of triangles and quads (at most two per 10 bytes) fit at once;
    // what is not used is given back at the end, untouched.
    const uint64_t reserve = uint64_t(ob_.triangle_count) + (end - list) / 5;
    if (!grow_triangles(reserve < kMaxTriangles ? reserve : kMaxTriangles)) {
        fputs("Cannot Allocate memory for Polygons!\n", stdout);
        return false;
    }
    const uint32_t first_triangle = ob_.triangle_count;
    for (const unsigned char* p = list; end - p >= 2;) {
        const uint32_t n = GetWord(p) & vertex_count_mask;
        // Most polygons of most files are triangles or quads with two-byte indices.
        if ((n == 3 || n == 4) && end - p >= 2 + 2 * n && p[2] != 0xFF && p[4] != 0xFF && p[6] != 0xFF
            && (n == 3 || p[8] != 0xFF) && uint64_t(ob_.triangle_count) + n - 2 <= capacity_) {
            uint32_t c[4];
            for (uint32_t k = 0; k < n; ++k) {
                c[k] = point_base_ + GetWord(p + 2 + 2 * k);
                if (c[k] >= ob_.point_count) {
                    fputs("Polygon refers to a point that does not exist!\n", stdout);
                    return false;
                }
            }
            bool repeats = c[0] == c[1] || c[1] == c[2] || c[0] == c[2];
            if (n == 4) {
                repeats = repeats || c[3] == c[0] || c[3] == c[1] || c[3] == c[2];
                trace("Debug: There is object with more ore less surface than 3!\n");
                ++split_;
            }
            triangulator_.append(ob_, c, n);
            crossing_ += triangulator_.crossed();
            polygon_first_.add(ob_.triangle_count, repeats);
            p += 2 + 2 * n;
            continue;
        }
        const unsigned char* q = p + 2;
        corners_.resize(n);
        uint32_t k = 0, index;
        for (size_t used; k < n && (used = read_vx(q, end, index)); ++k) {
            corners_[k] = point_base_ + index;
            q += used;
        }
        // A record that does not fit into the chunk ends the list, and so does an empty one.
        if (k < n)
            break;
        p = q;
        if (n == 0) {
            trace("Debug: 0 is here");
            break;
        }
        if (n != 3)
            trace("Debug: There is object with more ore less surface than 3!\n");
        if (n < 3) {
            ++skipped_;
            polygon_first_.add(ob_.triangle_count, false);
            continue;
        }
        for (uint32_t c : corners_)
            if (c >= ob_.point_count) {
                fputs("Polygon refers to a point that does not exist!\n", stdout);
                return false;
            }
        if (!grow_triangles(uint64_t(ob_.triangle_count) + n - 2)) {
            fputs("Cannot Allocate memory for Polygons!\n", stdout);
            return false;
        }
        if (n > 3)
            ++split_;
        triangulator_.append(ob_, corners_.data(), n);
        crossing_ += triangulator_.crossed();
        sorted_.assign(corners_.begin(), corners_.end());
        std::sort(sorted_.begin(), sorted_.end());
        polygon_first_.add(ob_.triangle_count, std::adjacent_find(sorted_.begin(), sorted_.end()) != sorted_.end());
    }
    trace("Debug: Polygons %ld\n", static_cast<long>(ob_.triangle_count));

    for (uint32_t t = first_triangle; t < ob_.triangle_count; ++t) {
        const MeshTriangle& tri = ob_.triangles[t];
        const Point3f n = triangle_normal(ob_.points[tri.vertex[0]], ob_.points[tri.vertex[1]], ob_.points[tri.vertex[2]]);
        ob_.normals[t] = n;
        if (FDEBUG)
            trace("Debug: Normal %4.4f , %4.4f , %4.4f\n", n.x, n.y, n.z);
    }
    return true;
}

bool Lwo2Reader::finish_layer()
{
    const uint32_t first = layer_triangle_, count = ob_.triangle_count;
    if (count > first && set_uvs_.empty()) {
        set_names_.emplace_back();
        set_uvs_.push_back(nullptr);
        set_filled_.push_back(0);
    }
    for (uint32_t set = 0; set < set_uvs_.size(); ++set)
        if (!fill_set(set, first, count))
            return false;
    maps_.clear();
    return true;
}

// Gives set `set` the coordinates of the layer's triangles first..count, and (0, 0) to those of
// earlier layers that came before the set's name did.
bool Lwo2Reader::fill_set(uint32_t set, uint32_t first, uint32_t count)
{
    if (count == set_filled_[set])
        return true;
    TriangleUV* uvs = static_cast<TriangleUV*>(realloc_large(set_uvs_[set], sizeof(TriangleUV) * count));
    if (!uvs) {
        fputs("Cannot allocate memory for UVMAD!\n", stdout);
        return false;
    }
    set_uvs_[set] = uvs;
    for (uint32_t t = set_filled_[set]; t < first; ++t)
        uvs[t] = TriangleUV{};
    set_filled_[set] = count;
    const MapChunk* vmap = nullptr;
    bool has_vmad = false;
    for (const MapChunk& m : maps_)
        if (m.set == set) {
            if (!m.per_corner && !vmap)
                vmap = &m;
            has_vmad |= m.per_corner;
        }
    uint32_t table_size = 0;
    if (vmap) {
        // The per-point table of the layer's points that the VMAP came after.
        table_size = vmap->point_count;
        PointUV* table = static_cast<PointUV*>(realloc_large(ob_.point_uvs, sizeof(PointUV) * table_size));
        if (!table) {
            fputs("Cannot allocate memory for VMAP!\n", stdout);
            return false;
        }
        ob_.point_uvs = table;
        for (uint32_t i = layer_point_; i < table_size; ++i)
            table[i].index = -1;
        const uint32_t pos = vmap->pos;
        const unsigned char* end = buf_ + pos + 8 + chunk_size(buf_, pos);
        const unsigned char* p = map_entries(buf_ + pos, end);
        // Each entry names its point; an entry for a point the layer does not have is passed over.
        while (p) {
            uint32_t index;
            const size_t used = read_vx(p, end, index);
            if (!used || static_cast<size_t>(end - p) < used + 8)
                break;
            const float u = GetFloat(p + used), v = GetFloat(p + used + 4);
            p += used + 8;
            const uint64_t point = uint64_t(vmap->point_base) + index;
            if (point < table_size && point >= layer_point_)
                table[point] = {static_cast<int32_t>(index), u, v};
        }
    }
    if (count > first) {
        // LightWave stores v upward from the picture's bottom row; the record counts it from
        // the top row. In a layer with a map of the set's name, a corner the maps leave out has
        // the file's (0, 0), as LightWave and assimp read it; a layer without one keeps (0, 0).
        const PointUV* table = vmap ? ob_.point_uvs : nullptr;
        const UV unnamed = {0.0f, vmap || has_vmad ? 1.0f : 0.0f};
        const MeshTriangle* triangles = ob_.triangles;
        for (uint32_t t = first; t < count; ++t)
            for (int k = 0; k < 3; ++k) {
                const uint32_t point = static_cast<uint32_t>(triangles[t].vertex[k]);
                UV uv = unnamed;
                if (table && point < table_size && point >= layer_point_ && table[point].index >= 0)
                    uv = {table[point].u, 1.0f - table[point].v};
                uvs[t].corner[k] = uv;
            }
    }
    for (const MapChunk& m : maps_)
        if (m.set == set && m.per_corner)
            apply_vmad(m, uvs);
    return true;
}

void Lwo2Reader::apply_vmad(const MapChunk& vmad, TriangleUV* corners)
{
    trace("Debug: VMAD\n");
    trace("Debug: TXUV\n");
    const uint32_t pos = vmad.pos;
    const unsigned char* end = buf_ + pos + 8 + chunk_size(buf_, pos);
    const unsigned char* p = map_entries(buf_ + pos, end);
    const uint64_t polygons = polygon_first_.polygons();
    // Local copies: the stores into the corners would otherwise make the compiler load the
    // record's pointers again for every corner.
    const MeshTriangle* triangles = ob_.triangles;
    // The points named so far for the polygon of the last entry, where that polygon stands at
    // a point with several corners.
    uint64_t last_polygon = UINT64_MAX;
    std::vector<uint64_t> named;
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
        // The entry names a polygon of the file's order and one of its points; it sets that
        // point's corners of the triangles made from the polygon.
        const uint64_t g = uint64_t(vmad.polygon_base) + polygon;
        if (g >= polygons)
            continue;
        const uint64_t target = uint64_t(vmad.point_base) + point;
        const UV uv = {GetFloat(values), 1.0f - GetFloat(values + 4)};
        const uint32_t polygon_first = polygon_first_.first(static_cast<uint32_t>(g));
        const uint32_t polygon_end = polygon_first_.first(static_cast<uint32_t>(g + 1));
        bool found = false;
        if (polygon_end == polygon_first + 1 && !polygon_first_.repeats(static_cast<uint32_t>(g))) {
            // A polygon of one triangle, the common case: its three corners without a loop.
            const MeshTriangle& tri = triangles[polygon_first];
            UV* c = corners[polygon_first].corner;
            const bool a = static_cast<uint32_t>(tri.vertex[0]) == target;
            const bool b = static_cast<uint32_t>(tri.vertex[1]) == target;
            const bool e = static_cast<uint32_t>(tri.vertex[2]) == target;
            c[0] = a ? uv : c[0];
            c[1] = b ? uv : c[1];
            c[2] = e ? uv : c[2];
            found = a || b || e;
        } else if (!polygon_first_.repeats(static_cast<uint32_t>(g))) {
            // Each corner of the polygon is another point: every triangle corner at the
            // entry's point takes it, without branches on which that is (as good as random).
            for (uint32_t t = polygon_first; t < polygon_end; ++t)
                for (int k = 0; k < 3; ++k) {
                    const bool same = static_cast<uint32_t>(triangles[t].vertex[k]) == target;
                    UV& corner = corners[t].corner[k];
                    corner = same ? uv : corner;
                    found |= same;
                }
        } else {
            // A point at several corners of the polygon (a triangle with two corners at one
            // point) has an entry per corner, one after another: the first sets all of its
            // corners, each further one the corners from the next on, so that a saved
            // degenerate triangle reads back.
            if (g != last_polygon) {
                last_polygon = g;
                named.clear();
            }
            uint32_t earlier = 0, count = 0;
            for (uint64_t n : named)
                earlier += n == target;
            named.push_back(target);
            for (uint32_t t = polygon_first; t < polygon_end; ++t)
                for (int k = 0; k < 3; ++k)
                    count += static_cast<uint32_t>(triangles[t].vertex[k]) == target;
            if (count && earlier >= count)
                earlier = count - 1;
            uint32_t match = 0;
            for (uint32_t t = polygon_first; t < polygon_end; ++t)
                for (int k = 0; k < 3; ++k)
                    if (static_cast<uint32_t>(triangles[t].vertex[k]) == target && match++ >= earlier) {
                        corners[t].corner[k] = uv;
                        found = true;
                    }
        }
        if (FDEBUG && found) {
            trace("Debug: UVMAD founded!\n");
            trace("Debug: %4.4f %4.4f\n", uv.u, uv.v);
        }
    }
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

const FormType lwo2_type = {"LWO2", UINT32_MAX, is_lwo2, is_lwo2};

// LWO3 files are known by their FORM type alone.
bool never(const unsigned char*, uint32_t)
{
    return false;
}

const FormType lwo3_type = {"LWO3", 0, never, never};


bool read_lwo3(MeshObject& o, const unsigned char* buf, uint32_t size, LoadReport* found)
{
    return Lwo2Reader(o, buf, size, true).read(*found);
}

bool read_lwo2(MeshObject& o, const unsigned char* buf, uint32_t size, LoadReport* found)
{
    // The trace names the type wherever the test would have found it.
    if (FDEBUG && tag_is(buf, "LWO2"))
        is_lwo2(buf, size);
    return Lwo2Reader(o, buf, size).read(*found);
}

}  // namespace

bool detect_lwo2(const unsigned char* bytes, size_t size)
{
    return form_claims(bytes, size, lwo2_type);
}

bool parse_lwo2(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report)
{
    return parse_form_object(object, bytes, size, lwo2_messages, lwo2_type, read_lwo2, report);
}

int LoadLW6Obj(MeshObject& object, const char* path, LoadReport* report)
{
    return load_form_file(object, path, lwo2_messages, lwo2_type, read_lwo2, report);
}

bool detect_lwo3(const unsigned char* bytes, size_t size)
{
    return form_claims(bytes, size, lwo3_type);
}

bool parse_lwo3(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report)
{
    return parse_form_object(object, bytes, size, lwo2_messages, lwo3_type, read_lwo3, report);
}
