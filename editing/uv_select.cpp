// Selection of corners and triangles in the (u, v) plane and the transforms of the selection.
#include "uv_select.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>

// Keeps one flag per triangle corner, at index triangle * 3 + corner, and picks, counts and edits
// corners of the (u, v) layout by those flags. Only fit_uv_selection touches the shared
// uv_selected; the other functions work on the flags they are handed. The picking functions that
// get the coordinates refit the flags to the triangle count first, while those that measure or
// edit coordinates do nothing when the size is wrong. Moves, turns, scalings and flips are built
// as a UvAffine and applied by transform_selection. A chart is a set of triangles connected
// through corners with bit-identical coordinates.
std::vector<uint8_t> uv_selected;
// None of the functions below raises this, not even fit_uv_selection when it clears the flags;
// whoever changes uv_selected calls uv_selection_changed.
uint64_t uv_selection_version = 1;

void uv_selection_changed()
{
    ++uv_selection_version;
}

// chart_of needs one entry per triangle of selected, or the charts come out as 0. A chart counts
// from its first selected corner, a triangle only when whole, so one lone corner reads "1 corner,
// 0 triangles, 1 chart".
std::string selection_report(const std::vector<uint8_t>& selected, const std::vector<uint32_t>& chart_of)
{
    SelectionCounts n = count_selection(selected);
    n.charts = count_selected_charts(chart_of, selected);
    return "Selected: " + std::to_string(n.corners) + (n.corners == 1 ? " corner, " : " corners, ") +
           std::to_string(n.triangles) + (n.triangles == 1 ? " triangle, " : " triangles, ") +
           std::to_string(n.charts) + (n.charts == 1 ? " chart" : " charts");
}

namespace {
// What uv_selected was fitted to: the object's array of triangles, its counts and a sample of
// its triangles' points.
struct Owner {
    // Compared as an address and not read through. A new array can land at the address of a freed
    // one, which is why the counts and the sample are compared too.
    const MeshTriangle* triangles = nullptr;
    uint32_t triangle_count = 0, point_count = 0;
    uint64_t sample = 0;
    bool operator==(const Owner&) const = default;
};
Owner selection_owner;

// The sample covers vertex indices and not positions, so moving the object's points keeps the
// selection.
Owner owner_of(const MeshObject& object)
{
    Owner o{object.triangles, object.triangle_count, object.point_count, 0};
    if (!object.triangles)
        return o;
    // Up to 4096 triangles spread over the array: microseconds at any size.
    const uint32_t step = object.triangle_count / 4096 + 1;
    // The multiplication after each xor makes the hash depend on the order of the indices. With
    // 10000 triangles step is 10000 / 4096 + 1 = 3, so 3334 are sampled; below 4096 triangles
    // every one is.
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint32_t t = 0; t < object.triangle_count; t += step)
        for (int k = 0; k < 3; ++k)
            h = (h ^ uint32_t(object.triangles[t].vertex[k])) * 0x100000001B3ull;
    o.sample = h;
    return o;
}
}  // namespace

// Flags of the right size are kept as they are; any other size drops the whole selection, since
// old indices would mean other corners.
void fit_selection(std::vector<uint8_t>& selected, uint32_t triangle_count)
{
    // Widened before the multiplication, so that three times a large count does not wrap at 32
    // bits.
    const size_t size = static_cast<size_t>(triangle_count) * 3;
    if (selected.size() != size)
        selected.assign(size, 0);
}

void fit_uv_selection(const MeshObject& object)
{
    // Coordinate edits, their undo and put coords leave the triangles as they are; a load (or
    // its undo) brings an array of other triangles, or at the least other counts or points.
    const Owner now = owner_of(object);
    // Another object may have the same number of triangles, and fit_selection would then keep the
    // old flags. Emptying the vector first makes it start again from zeros.
    if (!(now == selection_owner))
        uv_selected.clear();
    selection_owner = now;
    fit_selection(uv_selected, object.triangle_count);
}

// Adds the flags up as numbers, so they must be exactly 0 or 1. The flags 1 1 1 0 1 0 give 4
// corners and 1 triangle. The charts are not counted here, as they need the layout.
SelectionCounts count_selection(const std::vector<uint8_t>& selected)
{
    SelectionCounts counts;
    for (size_t t = 0; t + 2 < selected.size(); t += 3) {
        const int n = selected[t] + selected[t + 1] + selected[t + 2];
        counts.corners += n;
        counts.triangles += n == 3;
    }
    return counts;
}

// The box includes its borders and needs lo <= hi on both axes; a reversed box contains nothing
// and, without add, clears the selection.
void select_box(const TriangleUV* uvs, uint32_t triangle_count, double u_lo, double v_lo, double u_hi, double v_hi,
                bool add, std::vector<uint8_t>& selected)
{
    fit_selection(selected, triangle_count);
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const UV& p = uvs[t].corner[k];
            // NaN fails every comparison, so it is never inside.
            const bool inside = p.u >= u_lo && p.u <= u_hi && p.v >= v_lo && p.v <= v_hi;
            uint8_t& flag = selected[size_t(t) * 3 + k];
            // Without add a corner outside the box loses its flag; with add it keeps the one it
            // had.
            flag = inside || (add && flag) ? 1 : 0;
        }
}

int64_t corner_near(const TriangleUV* uvs, uint32_t triangle_count, double u, double v, double su, double sv,
                    double radius)
{
    int64_t best = -1;
    // Starting from the squared radius lets one comparison serve both as the limit and as the
    // search for the nearest.
    double best_d = radius * radius;
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const double dx = (uvs[t].corner[k].u - u) * su, dy = (uvs[t].corner[k].v - v) * sv;
            const double d = dx * dx + dy * dy;
            // A corner exactly at the radius counts, and among equally near corners the last one
            // wins. A NaN distance fails the test.
            if (d <= best_d) {
                best_d = d;
                best = int64_t(t) * 3 + k;
            }
        }
    return best;
}

int64_t triangle_at(const TriangleUV* uvs, uint32_t triangle_count, double u, double v)
{
    int64_t found = -1;
    for (uint32_t t = 0; t < triangle_count; ++t) {
        const UV* c = uvs[t].corner;
        // The point is inside when it lies on the same side of all three edges.
        double side[3];
        for (int k = 0; k < 3; ++k) {
            const UV& p = c[k];
            const UV& q = c[(k + 1) % 3];
            // The cross product of the edge and the vector to the point; its sign tells the side.
            // Which sign means inside depends on the triangle's winding, so mirrored triangles
            // need the all_neg case.
            side[k] = (double(q.u) - p.u) * (v - p.v) - (double(q.v) - p.v) * (u - p.u);
        }
        const bool all_pos = side[0] >= 0 && side[1] >= 0 && side[2] >= 0;
        const bool all_neg = side[0] <= 0 && side[1] <= 0 && side[2] <= 0;
        // Zero is accepted in both cases, so a point on an edge is a hit. The loop goes on after a
        // hit: where triangles overlap, the highest index is returned.
        if (all_pos || all_neg)
            found = t;
    }
    return found;
}

// Selects every corner lying at corner c's coordinates, so that a point shared by several
// triangles is picked as one.
void select_point(const TriangleUV* uvs, uint32_t triangle_count, uint64_t c, bool toggle,
                  std::vector<uint8_t>& selected)
{
    fit_selection(selected, triangle_count);
    if (c >= selected.size())
        return;
    const UV at = uvs[c / 3].corner[c % 3];
    // Read before the flags are cleared below. Only corner c's own flag decides, and all corners
    // at the point then get the same value.
    const uint8_t value = toggle && selected[c] ? 0 : 1;
    if (!toggle)
        selected.assign(selected.size(), 0);
    // Compared as numbers, so 0 and -0 match here, unlike in point_key. A NaN equals nothing, so a
    // corner with one selects no corner.
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (int k = 0; k < 3; ++k)
            if (uvs[t].corner[k].u == at.u && uvs[t].corner[k].v == at.v)
                selected[size_t(t) * 3 + k] = value;
}

// Does not refit the flags, having no triangle count: they must already have the right size, and a
// triangle past their end is ignored.
void select_triangle(uint32_t t, bool toggle, std::vector<uint8_t>& selected)
{
    const size_t first = size_t(t) * 3;
    if (first + 3 > selected.size())
        return;
    // A partly selected triangle counts as not selected, so toggling it first completes it and
    // only the next toggle clears it.
    const bool all = selected[first] && selected[first + 1] && selected[first + 2];
    const uint8_t value = toggle && all ? 0 : 1;
    if (!toggle)
        selected.assign(selected.size(), 0);
    for (int k = 0; k < 3; ++k)
        selected[first + k] = value;
}

namespace {
// The bits of a corner's (u, v): equal coordinates give equal keys (0 and -0 apart, as the
// layout keeps them apart too).
uint64_t point_key(const UV& p)
{
    uint32_t u, v;
    std::memcpy(&u, &p.u, 4);
    std::memcpy(&v, &p.v, 4);
    // u takes the high half, so sorting by key orders by the bits of u and then of v. NaNs with
    // the same bits get equal keys too, which is why the users of the key test for NaN themselves.
    return (uint64_t(u) << 32) | v;
}
}  // namespace

// Sharing a single point is enough to join two triangles; they need not share an edge. This is the
// same rule as in point_charts.
void select_chart(const TriangleUV* uvs, uint32_t triangle_count, uint32_t t, bool toggle,
                  std::vector<uint8_t>& selected)
{
    fit_selection(selected, triangle_count);
    if (t >= triangle_count)
        return;
    // The triangles at each point, then a walk from t through the points its triangles share.
    std::unordered_multimap<uint64_t, uint32_t> at_point;
    at_point.reserve(size_t(triangle_count) * 3);
    for (uint32_t i = 0; i < triangle_count; ++i)
        for (int k = 0; k < 3; ++k)
            at_point.emplace(point_key(uvs[i].corner[k]), i);
    std::vector<uint8_t> in_chart(triangle_count, 0);
    std::vector<uint32_t> todo{t};
    // Triangles are marked when they are put on the list and not when taken off, so each enters it
    // at most once and the walk ends.
    in_chart[t] = 1;
    while (!todo.empty()) {
        const uint32_t i = todo.back();
        todo.pop_back();
        for (int k = 0; k < 3; ++k) {
            if (std::isnan(uvs[i].corner[k].u) || std::isnan(uvs[i].corner[k].v))
                continue;  // no place in the layout: joins nothing
            const auto range = at_point.equal_range(point_key(uvs[i].corner[k]));
            for (auto it = range.first; it != range.second; ++it)
                if (!in_chart[it->second]) {
                    in_chart[it->second] = 1;
                    todo.push_back(it->second);
                }
        }
    }
    const size_t first = size_t(t) * 3;
    // Triangle t alone decides between selecting and clearing; the flags of the chart's other
    // triangles are overwritten either way.
    const bool all = selected[first] && selected[first + 1] && selected[first + 2];
    const uint8_t value = toggle && all ? 0 : 1;
    if (!toggle)
        selected.assign(selected.size(), 0);
    for (uint32_t i = 0; i < triangle_count; ++i)
        if (in_chart[i])
            for (int k = 0; k < 3; ++k)
                selected[size_t(i) * 3 + k] = value;
}

// Returns false, with the outputs untouched, when the size is wrong or no selected corner is
// finite.
bool selection_bounds(const TriangleUV* uvs, uint32_t triangle_count, const std::vector<uint8_t>& selected,
                      double* u_lo, double* v_lo, double* u_hi, double* v_hi)
{
    if (selected.size() != size_t(triangle_count) * 3)
        return false;
    double lo_u = std::numeric_limits<double>::infinity(), lo_v = lo_u, hi_u = -lo_u, hi_v = -lo_u;
    bool any = false;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        const UV& p = uvs[i / 3].corner[i % 3];
        if (!std::isfinite(p.u) || !std::isfinite(p.v))
            continue;
        any = true;
        lo_u = std::fmin(lo_u, p.u);
        hi_u = std::fmax(hi_u, p.u);
        lo_v = std::fmin(lo_v, p.v);
        hi_v = std::fmax(hi_v, p.v);
    }
    if (any) {
        *u_lo = lo_u;
        *v_lo = lo_v;
        *u_hi = hi_u;
        *v_hi = hi_v;
    }
    return any;
}

// Groups the selected corners by mesh vertex, however far apart they lie in the layout, and moves
// each group to its mean: u of 0.2, 0.4 and 0.6 all become 0.4. Returns the number of corners
// whose bits changed.
uint64_t weld_selection(const MeshTriangle* triangles, TriangleUV* uvs, uint32_t triangle_count,
                        const std::vector<uint8_t>& selected)
{
    if (!triangles || !uvs || selected.size() != size_t(triangle_count) * 3)
        return 0;
    struct Sum {
        double u = 0, v = 0;
        uint64_t n = 0;
    };
    std::unordered_map<int32_t, Sum> sums;
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) {
            Sum& s = sums[triangles[i / 3].vertex[i % 3]];
            s.u += uvs[i / 3].corner[i % 3].u;
            s.v += uvs[i / 3].corner[i % 3].v;
            ++s.n;
        }
    uint64_t changed = 0;
    // A second pass, because a mean is known only once all its corners are summed; coordinates
    // overwritten here are not read again for another corner.
    for (size_t i = 0; i < selected.size(); ++i)
        if (selected[i]) {
            const Sum& s = sums[triangles[i / 3].vertex[i % 3]];
            const UV mean = {static_cast<float>(s.u / s.n), static_cast<float>(s.v / s.n)};
            UV& p = uvs[i / 3].corner[i % 3];
            if (std::memcmp(&p, &mean, sizeof mean) != 0)
                ++changed;
            p = mean;
        }
    return changed;
}

// The fields are a, b, c, d, tx, ty, meaning u' = a u + b v + tx and v' = c u + d v + ty.
UvAffine uv_move(double du, double dv)
{
    return {1, 0, 0, 1, du, dv};
}

// A positive angle turns +u towards +v. For 90 degrees about (0.5, 0.5) tx is 1 and ty is 0, so
// (1, 0.5) goes to (0.5, 1).
UvAffine uv_rotate(double cu, double cv, double degrees)
{
    double c, s;
    const double quarters = degrees / 90;
    // Quarter turns take exact values from a table, since cos of a rounded pi / 2 is not quite 0
    // and would leave straight edges slightly tilted.
    if (quarters == std::floor(quarters)) {
        static const double cosines[4] = {1, 0, -1, 0}, sines[4] = {0, 1, 0, -1};
        // fmod keeps the sign of its first argument, so 4 is added and the remainder taken again:
        // -90 degrees gives -1, then 3, the entry with cosine 0 and sine -1.
        const int q = static_cast<int>(std::fmod(std::fmod(quarters, 4) + 4, 4));
        c = cosines[q];
        s = sines[q];
    } else {
        const double r = degrees * (3.14159265358979323846 / 180);
        c = std::cos(r);
        s = std::sin(r);
    }
    // p' = centre + R (p - centre)
    return {c, -s, s, c, cu - c * cu + s * cv, cv - s * cu - c * cv};
}

UvAffine uv_scale(double cu, double cv, double factor)
{
    // The offset keeps the centre in place: factor 2 about 0.5 gives -0.5, so 0.5 stays and 0.75
    // becomes 1.
    return {factor, 0, 0, factor, cu - factor * cu, cv - factor * cv};
}

// Writes only the selected corners, so to must already hold the others. With from as an untouched
// copy, a changing map can be applied again and again without adding up rounding.
void transform_selection(const TriangleUV* from, TriangleUV* to, uint32_t triangle_count,
                         const std::vector<uint8_t>& selected, const UvAffine& m)
{
    if (selected.size() != size_t(triangle_count) * 3)
        return;
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        const UV p = from[i / 3].corner[i % 3];  // a copy: from and to may be one array
        UV& q = to[i / 3].corner[i % 3];
        q.u = static_cast<float>(m.a * p.u + m.b * p.v + m.tx);
        q.v = static_cast<float>(m.c * p.u + m.d * p.v + m.ty);
    }
}

UvAffine uv_flip(double cu, double cv, bool flip_u)
{
    // Mirrors about the centre line, u' = 2 cu - u: with cu = 0.5, 0.2 becomes 0.8. Only the
    // centre of the flipped axis is used.
    if (flip_u)
        return {-1, 0, 0, 1, 2 * cu, 0};
    return {1, 0, 0, -1, 0, 2 * cv};
}

namespace {
// Union-find with path halving over triangles.
uint32_t find_root(std::vector<uint32_t>& parent, uint32_t i)
{
    while (parent[i] != i) {
        // Each visited triangle is pointed at its grandparent, which shortens the path for later
        // searches and is why parent is not const.
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

// The corners of the object ordered by the bits of their (u, v): corners of one point are next
// to each other.
std::vector<uint64_t> corners_by_point(const TriangleUV* uvs, uint32_t triangle_count)
{
    // A radix sort of the keys, 16 bits a pass from the lowest: stable, so equal keys end
    // next to each other in the order of their corners; a few times faster than a comparison
    // sort at millions of corners.
    struct Keyed {
        uint64_t key, corner;
    };
    const size_t n = size_t(triangle_count) * 3;
    std::vector<Keyed> a(n), b(n);
    for (size_t i = 0; i < n; ++i)
        a[i] = {point_key(uvs[i / 3].corner[i % 3]), i};
    std::vector<size_t> count(65536);
    // Going from the lowest 16 bits up works only because each pass keeps the order of equal
    // digits, so earlier passes survive as the tie-break.
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(count.begin(), count.end(), 0);
        for (const Keyed& k : a)
            ++count[(k.key >> shift) & 0xffff];
        size_t sum = 0;
        // Turns the counts into each bucket's first position: counts 2, 0, 3 become 0, 2, 2.
        for (size_t& c : count) {
            const size_t here = c;
            c = sum;
            sum += here;
        }
        for (const Keyed& k : a)
            b[count[(k.key >> shift) & 0xffff]++] = k;
        a.swap(b);
    }
    std::vector<uint64_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = a[i].corner;
    return order;
}

// Corners at one point: the same bits, and numbers (a corner that is not a number has no
// place in the layout, and joins nothing).
bool same_point(const TriangleUV* uvs, uint64_t a, uint64_t b)
{
    const UV& p = uvs[a / 3].corner[a % 3];
    // Testing only p for NaN is enough, because equal keys mean that the other corner has the same
    // bits.
    return point_key(p) == point_key(uvs[b / 3].corner[b % 3]) && !std::isnan(p.u) && !std::isnan(p.v);
}
}  // namespace

// Numbers the charts from 0 in the order of their first triangle. If only triangles 0 and 2 of
// four touch, the result is 0, 1, 0, 2.
std::vector<uint32_t> point_charts(const TriangleUV* uvs, uint32_t triangle_count)
{
    std::vector<uint32_t> parent(triangle_count);
    for (uint32_t t = 0; t < triangle_count; ++t)
        parent[t] = t;
    const std::vector<uint64_t> order = corners_by_point(uvs, triangle_count);
    // Equal keys are adjacent after the sort, so comparing each corner with the one before it
    // links all corners of a point.
    for (size_t i = 1; i < order.size(); ++i)
        if (same_point(uvs, order[i - 1], order[i])) {
            const uint32_t a = find_root(parent, uint32_t(order[i - 1] / 3));
            const uint32_t b = find_root(parent, uint32_t(order[i] / 3));
            // The smaller index always becomes the root; the numbering below relies on it.
            if (a != b)
                parent[std::max(a, b)] = std::min(a, b);
        }
    std::vector<uint32_t> chart(triangle_count);
    uint32_t next = 0;
    for (uint32_t t = 0; t < triangle_count; ++t) {
        const uint32_t root = find_root(parent, t);
        // Roots are the smallest triangle of their chart, so a root is numbered before its others.
        chart[t] = root == t ? next++ : chart[root];
    }
    return chart;
}

// Each chart with at least one selected corner counts once. The chart numbers index seen, so they
// must be below the number of triangles, as those from point_charts are.
uint64_t count_selected_charts(const std::vector<uint32_t>& chart_of, const std::vector<uint8_t>& selected)
{
    if (selected.size() != chart_of.size() * 3)
        return 0;
    std::vector<uint8_t> seen(chart_of.size(), 0);
    uint64_t n = 0;
    for (size_t t = 0; t < chart_of.size(); ++t)
        if ((selected[t * 3] | selected[t * 3 + 1] | selected[t * 3 + 2]) && !seen[chart_of[t]]) {
            seen[chart_of[t]] = 1;
            ++n;
        }
    return n;
}

namespace {
struct Bounds {
    double lo_u = std::numeric_limits<double>::infinity(), lo_v = lo_u, hi_u = -lo_u, hi_v = -lo_u;
    void add(const UV& p)
    {
        if (!std::isfinite(p.u) || !std::isfinite(p.v))
            return;
        lo_u = std::fmin(lo_u, p.u);
        hi_u = std::fmax(hi_u, p.u);
        lo_v = std::fmin(lo_v, p.v);
        hi_v = std::fmax(hi_v, p.v);
    }
    // The untouched bounds run from +infinity to -infinity, so they fail the comparison. The
    // centres mean something only when this is false.
    bool empty() const { return !(lo_u <= hi_u); }
    double cu() const { return (lo_u + hi_u) / 2; }
    double cv() const { return (lo_v + hi_v) / 2; }
};

bool whole_triangle(const std::vector<uint8_t>& selected, size_t t)
{
    return selected[t * 3] && selected[t * 3 + 1] && selected[t * 3 + 2];
}
}  // namespace

// Moves the fully selected triangles, as one rigid piece, away from the triangles they share
// points with. A partly selected triangle counts as outside and stays. Returns the number of
// corners whose bits changed.
uint64_t split_selection(TriangleUV* uvs, uint32_t triangle_count, const std::vector<uint8_t>& selected)
{
    if (!uvs || selected.size() != size_t(triangle_count) * 3)
        return 0;
    // Corners of one point lie together in order; a point of the piece that an unselected
    // triangle also uses makes that triangle a neighbour.
    const std::vector<uint64_t> order = corners_by_point(uvs, triangle_count);
    std::vector<uint8_t> neighbour(triangle_count, 0);
    bool seam = false;
    for (size_t first = 0; first < order.size();) {
        size_t last = first + 1;
        while (last < order.size() && same_point(uvs, order[first], order[last]))
            ++last;
        bool in_piece = false, outside = false;
        // The conditional picks which of the two flags is set, so one pass over the point's
        // corners tells whether both sides use it.
        for (size_t i = first; i < last; ++i)
            (whole_triangle(selected, order[i] / 3) ? in_piece : outside) = true;
        if (in_piece && outside) {
            seam = true;
            for (size_t i = first; i < last; ++i)
                if (!whole_triangle(selected, order[i] / 3))
                    neighbour[order[i] / 3] = 1;
        }
        first = last;
    }
    // No point is shared with the rest, so the piece is already separate; running the split again
    // does not push it further.
    if (!seam)
        return 0;
    Bounds piece, around;
    for (uint32_t t = 0; t < triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            if (whole_triangle(selected, t))
                piece.add(uvs[t].corner[k]);
            else if (neighbour[t])
                around.add(uvs[t].corner[k]);
        }
    if (piece.empty() || around.empty())
        return 0;
    // The direction runs from the centre of the neighbours' bounds to the centre of the piece's,
    // and is scaled to length 1 below.
    double du = piece.cu() - around.cu(), dv = piece.cv() - around.cv();
    const double length = std::hypot(du, dv);
    if (length > 0) {
        du /= length;
        dv /= length;
    } else {
        // With both centres at one place, as for a piece ringed by its neighbours, there is no
        // direction to take, so the piece goes along +u.
        du = 1;
        dv = 0;
    }
    // A fiftieth of the piece's longer side, so the gap follows its size: a piece of 0.5 by 0.2
    // moves by 0.01.
    const double gap = std::fmax(piece.hi_u - piece.lo_u, piece.hi_v - piece.lo_v) / 50;
    uint64_t changed = 0;
    for (uint32_t t = 0; t < triangle_count; ++t) {
        if (!whole_triangle(selected, t))
            continue;
        for (int k = 0; k < 3; ++k) {
            UV& p = uvs[t].corner[k];
            const UV moved = {static_cast<float>(p.u + gap * du), static_cast<float>(p.v + gap * dv)};
            changed += std::memcmp(&p, &moved, sizeof moved) != 0;
            p = moved;
        }
    }
    return changed;
}

// Projects the selected finite corners onto the line that fits them best, through their mean. A
// point counts once for each selected corner on it, so shared points weigh more.
uint64_t straighten_selection(TriangleUV* uvs, uint32_t triangle_count, const std::vector<uint8_t>& selected)
{
    if (!uvs || selected.size() != size_t(triangle_count) * 3)
        return 0;
    double su = 0, sv = 0;
    uint64_t n = 0;
    for (size_t i = 0; i < selected.size(); ++i) {
        const UV& p = uvs[i / 3].corner[i % 3];
        if (selected[i] && std::isfinite(p.u) && std::isfinite(p.v)) {
            su += p.u;
            sv += p.v;
            ++n;
        }
    }
    if (n < 2)
        return 0;
    // The mean has to be complete before the spread about it is summed, hence separate passes.
    const double mu = su / n, mv = sv / n;
    double suu = 0, svv = 0, suv = 0;
    for (size_t i = 0; i < selected.size(); ++i) {
        const UV& p = uvs[i / 3].corner[i % 3];
        if (selected[i] && std::isfinite(p.u) && std::isfinite(p.v)) {
            suu += (p.u - mu) * (p.u - mu);
            svv += (p.v - mv) * (p.v - mv);
            suv += (p.u - mu) * (p.v - mv);
        }
    }
    if (suu == 0 && svv == 0)
        return 0;  // all at one point: no line
    // The principal axis of the 2 x 2 spread is at half the angle of (suu - svv, 2 suv); atan2
    // gives 0 (along u) when the spread is the same every way.
    const double angle = std::atan2(2 * suv, suu - svv) / 2;
    // The unit vector along the line. For (0, 0) and (1, 1) all three sums are 0.5, so the angle
    // is atan2(1, 0) / 2, or 45 degrees.
    const double cu = std::cos(angle), cv = std::sin(angle);
    uint64_t changed = 0;
    for (size_t i = 0; i < selected.size(); ++i) {
        UV& p = uvs[i / 3].corner[i % 3];
        if (!selected[i] || !std::isfinite(p.u) || !std::isfinite(p.v))
            continue;
        // The signed distance from the mean along the line. Rebuilding the point from it alone
        // drops the part across the line and keeps the spacing along it.
        const double along = (p.u - mu) * cu + (p.v - mv) * cv;
        const UV on_line = {static_cast<float>(mu + along * cu), static_cast<float>(mv + along * cv)};
        changed += std::memcmp(&p, &on_line, sizeof on_line) != 0;
        p = on_line;
    }
    return changed;
}
