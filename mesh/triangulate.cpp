// Splitting a polygon into triangles: a fan where the polygon is convex, ear clipping in its
// best-fit plane where it is not, with the corners that can spoil an ear kept in a grid.
#include "triangulate.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

namespace {

// The Newell normal: its direction is the polygon's best-fit plane normal, turned by the
// right-hand rule with the corner order, its length twice the area of the projected outline.
void newell_normal(const Point3f* points, const uint32_t* corners, uint32_t n, double normal[3])
{
    normal[0] = normal[1] = normal[2] = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const Point3f& a = points[corners[i]];
        const Point3f& b = points[corners[i + 1 == n ? 0 : i + 1]];
        normal[0] += (double(a.y) - b.y) * (double(a.z) + b.z);
        normal[1] += (double(a.z) - b.z) * (double(a.x) + b.x);
        normal[2] += (double(a.x) - b.x) * (double(a.y) + b.y);
    }
}

struct Vec {
    double x, y, z;
};
Vec sub(const Point3f& a, const Point3f& b) { return {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z}; }
Vec cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Whether the quad a, b, c, d is convex in its best-fit plane, whose normal is, for four
// corners, the cross product of the diagonals; also true for a quad without area.
bool quad_convex_or_flat(const Point3f& a, const Point3f& b, const Point3f& c, const Point3f& d)
{
    const Vec ab = sub(b, a), bc = sub(c, b), cd = sub(d, c), da = sub(a, d);
    const Vec normal = cross(sub(c, a), sub(d, b));
    const double squared = dot(normal, normal);
    if (!(squared > 0) || !std::isfinite(squared))
        return true;
    return dot(cross(da, ab), normal) > 0 && dot(cross(ab, bc), normal) > 0 && dot(cross(bc, cd), normal) > 0
           && dot(cross(cd, da), normal) > 0;
}

double cross2(double ax, double ay, double bx, double by)
{
    return ax * by - ay * bx;
}

const uint8_t kBlocks = 1;   // the corner does not turn left: it may lie inside an ear
const uint8_t kIndexed = 2;  // the corner is in the grid's lists
const uint8_t kCut = 4;      // the corner's ear is cut off
const uint32_t kNone = 0xFFFFFFFF;
// Polygons of fewer corners test ears against the ring itself, which costs less there.
const uint32_t kGridFrom = 64;
// Where no corner is an ear (the outline crosses itself), the search for one that turns left
// gives up after this many corners, so that such outlines take time linear in their corners.
const uint32_t kCrossedSearch = 64;

}  // namespace

uint32_t Triangulator::split(const Point3f* points, const uint32_t* corners, uint32_t n, uint32_t* out)
{
    crossed_ = false;
    if (n < 3)
        return 0;
    if (n == 3) {
        out[0] = 0, out[1] = 1, out[2] = 2;
        return 1;
    }
    if (n == 4 && quad_convex_or_flat(points[corners[0]], points[corners[1]], points[corners[2]], points[corners[3]])) {
        // A quad is split between its corners 1 and 3, as assimp's importer splits it, so
        // that a quad mesh gives the same triangles whichever of the two reads it.
        const uint32_t quad[6] = {0, 1, 3, 1, 2, 3};
        std::copy(quad, quad + 6, out);
        return 2;
    }
    double normal[3];
    newell_normal(points, corners, n, normal);
    const double squared = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
    // A polygon without area has no plane to clip in; a fan gives its n - 2 triangles.
    const bool flat = !(squared > 0) || !std::isfinite(squared);
    if (!flat) {
        // Corners in a basis (e1, e2) of the plane with e1 x e2 along the normal, so that the
        // outline runs counter-clockwise.
        const double length = std::sqrt(squared);
        const double nx = normal[0] / length, ny = normal[1] / length, nz = normal[2] / length;
        double e1[3];
        if (std::fabs(nx) < 0.6)
            e1[0] = 0, e1[1] = nz, e1[2] = -ny;  // (1, 0, 0) x normal
        else
            e1[0] = -nz, e1[1] = 0, e1[2] = nx;  // (0, 1, 0) x normal
        const double e1_length = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
        for (double& c : e1)
            c /= e1_length;
        const double e2[3] = {ny * e1[2] - nz * e1[1], nz * e1[0] - nx * e1[2], nx * e1[1] - ny * e1[0]};
        x_.resize(n);
        y_.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            const Point3f& p = points[corners[i]];
            x_[i] = p.x * e1[0] + p.y * e1[1] + p.z * e1[2];
            y_[i] = p.x * e2[0] + p.y * e2[1] + p.z * e2[2];
        }
    }
    if (flat || convex(n)) {
        for (uint32_t t = 0; t + 2 < n; ++t) {
            out[3 * t] = 0;
            out[3 * t + 1] = t + 1;
            out[3 * t + 2] = t + 2;
        }
        return n - 2;
    }
    if (!crossed_)
        crossed_ = outline_crosses(n);
    if (n < kGridFrom)
        clip_small(n, out);
    else
        clip_ears(n, out);
    return n - 2;
}

uint32_t Triangulator::append(MeshObject& object, const uint32_t* corners, uint32_t n)
{
    if (n < 3)
        return 0;
    MeshTriangle* out = object.triangles + object.triangle_count;
    if (n == 3) {
        crossed_ = false;
        *out = {{static_cast<int32_t>(corners[0]), static_cast<int32_t>(corners[1]), static_cast<int32_t>(corners[2])}};
    } else {
        pieces_.resize(3 * size_t(n - 2));
        split(object.points, corners, n, pieces_.data());
        for (uint32_t t = 0; t < n - 2; ++t)
            for (int k = 0; k < 3; ++k)
                out[t].vertex[k] = static_cast<int32_t>(corners[pieces_[3 * t + k]]);
    }
    object.triangle_count += n - 2;
    return n - 2;
}

bool Triangulator::convex(uint32_t n)
{
    // Every corner must turn left, as the outline turns in its plane; a straight or backward
    // turn is left to the ear clipping, which avoids thin triangles there. Turning left all the
    // way, the edges' direction passes the +x direction once per round the outline winds.
    uint32_t rounds = 0;
    double dx = x_[0] - x_[n - 1], dy = y_[0] - y_[n - 1];
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = i + 1 == n ? 0 : i + 1;
        const double ex = x_[j] - x_[i], ey = y_[j] - y_[i];
        if (!(cross2(dx, dy, ex, ey) > 0))
            return false;
        rounds += dy < 0 && ey >= 0;
        dx = ex, dy = ey;
    }
    if (rounds == 1)
        return true;
    crossed_ = true;  // a star polygon such as a pentagram: clipped like any other
    return false;
}

inline bool Triangulator::turns_left(uint32_t a, uint32_t b, uint32_t c) const
{
    return cross2(x_[b] - x_[a], y_[b] - y_[a], x_[c] - x_[b], y_[c] - y_[b]) > 0;
}

void Triangulator::Grid::fit(double x0, double y0, double x1, double y1, double cells)
{
    cells = std::max(cells, 1.0);
    const double bw = x1 - x0, bh = y1 - y0;
    w = h = 1;
    if (bw > 0 && bh > 0 && std::isfinite(bw * bh)) {
        w = uint32_t(std::clamp(std::sqrt(cells * bw / bh), 1.0, cells));
        h = uint32_t(std::clamp(cells / w, 1.0, cells));
    } else if (bw > 0 && std::isfinite(bw)) {
        w = uint32_t(cells);
    } else if (bh > 0 && std::isfinite(bh)) {
        h = uint32_t(cells);
    }
    x = x0 <= x1 ? x0 : 0, y = y0 <= y1 ? y0 : 0;
    sx = bw > 0 && std::isfinite(bw) ? w / bw : 0;
    sy = bh > 0 && std::isfinite(bh) ? h / bh : 0;
    const bool any = x0 <= x1 && y0 <= y1;
    low[0] = any ? x0 : HUGE_VAL, low[1] = any ? y0 : HUGE_VAL;
    high[0] = any ? x1 : -HUGE_VAL, high[1] = any ? y1 : -HUGE_VAL;
}

void Triangulator::Grid::include(double px, double py)
{
    if (std::isfinite(px) && std::isfinite(py)) {
        low[0] = std::min(low[0], px), high[0] = std::max(high[0], px);
        low[1] = std::min(low[1], py), high[1] = std::max(high[1], py);
    }
}

inline uint32_t Triangulator::Grid::column(double px) const
{
    const double f = (px - x) * sx;
    return f >= 0 ? (f < w ? uint32_t(f) : w - 1) : 0;
}

inline uint32_t Triangulator::Grid::row(double py) const
{
    const double f = (py - y) * sy;
    return f >= 0 ? (f < h ? uint32_t(f) : h - 1) : 0;
}

template <typename Visit>
bool Triangulator::Grid::cover(const double* xs, const double* ys, int k, Visit&& visit) const
{
    double x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    bool finite = true;
    for (int i = 0; i < k; ++i) {
        x0 = std::min(x0, xs[i]), x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]), y1 = std::max(y1, ys[i]);
        finite = finite && std::isfinite(xs[i]) && std::isfinite(ys[i]);
    }
    if (!finite) {
        // The whole box: places the clipping below cannot take.
        const uint32_t c0 = column(x0), c1 = column(x1);
        for (uint32_t r = row(y0); r <= row(y1); ++r)
            for (uint32_t c = c0; c <= c1; ++c)
                if (visit(r * w + c))
                    return true;
        return false;
    }
    // The shape cut to the box of what was put in, then row by row the columns it spans
    // within the row's band, both widened by a hundredth of a cell against rounding: a long
    // thin shape, or one reaching past the places put in, meets few cells.
    double px[16], py[16], qx[16], qy[16];
    int m = k;
    std::copy(xs, xs + k, px);
    std::copy(ys, ys + k, py);
    for (int side = 0; side < 4 && m > 0; ++side) {
        const int axis = side / 2;
        const bool above = side % 2 == 0;
        const double bound = above ? low[axis] : high[axis];
        double* const along[2] = {px, py};
        auto in = [&](int i) { return above ? along[axis][i] >= bound : along[axis][i] <= bound; };
        int out = 0;
        for (int i = 0; i < m; ++i) {
            const int j = i + 1 == m ? 0 : i + 1;
            if (in(i))
                qx[out] = px[i], qy[out] = py[i], ++out;
            if (in(i) != in(j)) {
                const double t = (bound - along[axis][i]) / (along[axis][j] - along[axis][i]);
                double cut[2] = {px[i] + t * (px[j] - px[i]), py[i] + t * (py[j] - py[i])};
                cut[axis] = bound;
                qx[out] = cut[0], qy[out] = cut[1], ++out;
            }
        }
        m = out;
        std::copy(qx, qx + m, px);
        std::copy(qy, qy + m, py);
    }
    if (m == 0)
        return false;
    const double margin_x = sx > 0 ? 0.01 / sx : 0, margin_y = sy > 0 ? 0.01 / sy : 0;
    const double top = *std::max_element(py, py + m), bottom = *std::min_element(py, py + m);
    for (uint32_t r = row(bottom - margin_y), last = row(top + margin_y); r <= last; ++r) {
        const double ya = r == 0 ? -HUGE_VAL : y + r / sy - margin_y;
        const double yb = r + 1 == h ? HUGE_VAL : y + (r + 1) / sy + margin_y;
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (int e = 0; e < m; ++e) {
            const int f = e + 1 == m ? 0 : e + 1;
            const double ax = px[e], ay = py[e], bx = px[f], by = py[f];
            if (ay == by) {
                if (ay >= ya && ay <= yb)
                    lo = std::min({lo, ax, bx}), hi = std::max({hi, ax, bx});
                continue;
            }
            const double ta = (ya - ay) / (by - ay), tb = (yb - ay) / (by - ay);
            const double t0 = std::max(0.0, std::min(ta, tb)), t1 = std::min(1.0, std::max(ta, tb));
            if (t0 > t1)
                continue;
            const double from = ax + t0 * (bx - ax), to = ax + t1 * (bx - ax);
            lo = std::min({lo, from, to}), hi = std::max({hi, from, to});
        }
        if (!(lo <= hi))
            continue;
        const uint32_t c0 = column(lo - margin_x), c1 = column(hi + margin_x);
        for (uint32_t c = c0; c <= c1; ++c)
            if (visit(r * w + c))
                return true;
    }
    return false;
}

bool Triangulator::outline_crosses(uint32_t n)
{
    const double* x = x_.data();
    const double* y = y_.data();
    // Whether edges i and j (not neighbours) cross at a point inside both: the ends of each
    // lie strictly on either side of the other's line.
    auto cross_at_inner_point = [&](uint32_t i, uint32_t j) {
        const uint32_t i1 = i + 1 == n ? 0 : i + 1, j1 = j + 1 == n ? 0 : j + 1;
        const double dx = x[i1] - x[i], dy = y[i1] - y[i];
        const double o1 = cross2(dx, dy, x[j] - x[i], y[j] - y[i]), o2 = cross2(dx, dy, x[j1] - x[i], y[j1] - y[i]);
        if (!((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)))
            return false;
        const double ex = x[j1] - x[j], ey = y[j1] - y[j];
        const double o3 = cross2(ex, ey, x[i] - x[j], y[i] - y[j]), o4 = cross2(ex, ey, x[i1] - x[j], y[i1] - y[j]);
        return (o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0);
    };
    // First a test in time linear in n that most outlines of a file pass: seen from the mean
    // of the corners, every edge turns counter-clockwise and the outline goes round once. Then
    // each edge lies in its own wedge of angles about that place, and no two meet but at the
    // corner they share.
    double cx = 0, cy = 0;
    for (uint32_t i = 0; i < n; ++i)
        cx += x[i], cy += y[i];
    cx /= n, cy /= n;
    bool wedges = std::isfinite(cx) && std::isfinite(cy);
    uint32_t rounds = 0;
    for (uint32_t i = 0; i < n && wedges; ++i) {
        const uint32_t j = i + 1 == n ? 0 : i + 1;
        wedges = cross2(x[i] - cx, y[i] - cy, x[j] - cx, y[j] - cy) > 0;
        rounds += y[i] < cy && y[j] >= cy;
    }
    if (wedges && rounds == 1)
        return false;
    if (n < kGridFrom) {
        // Every pair; the side of each corner to edge i's line once per corner.
        for (uint32_t i = 0; i + 2 < n; ++i) {
            const double dx = x[i + 1] - x[i], dy = y[i + 1] - y[i];
            const uint32_t last = i == 0 ? n - 2 : n - 1;
            double o1 = cross2(dx, dy, x[i + 2] - x[i], y[i + 2] - y[i]);
            for (uint32_t j = i + 2; j <= last; ++j) {
                const uint32_t j1 = j + 1 == n ? 0 : j + 1;
                const double o2 = cross2(dx, dy, x[j1] - x[i], y[j1] - y[i]);
                if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && cross_at_inner_point(j, i))
                    return true;
                o1 = o2;
            }
        }
        return false;
    }
    // A sweep along x (the edges that a line x = const meets, kept in their order along it):
    // the leftmost crossing makes its two edges neighbours there before the line reaches it,
    // so each edge is tested only against the neighbours it comes to have.
    auto neighbours = [n](uint32_t i, uint32_t j) { return j == (i + 1 == n ? 0 : i + 1) || i == (j + 1 == n ? 0 : j + 1); };
    events_.clear();
    edge_low_.resize(n);
    edge_high_.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t p = i, q = i + 1 == n ? 0 : i + 1;
        if (!std::isfinite(x[p] + y[p] + x[q] + y[q]))
            continue;  // no side to tell
        if (x[q] < x[p] || (x[q] == x[p] && y[q] < y[p]))
            std::swap(p, q);
        edge_low_[i] = p, edge_high_[i] = q;
        events_.push_back({x[p], y[p], i, false});
        events_.push_back({x[q], y[q], i, true});
    }
    std::sort(events_.begin(), events_.end(), [](const EdgeEvent& a, const EdgeEvent& b) {
        if (a.x != b.x)
            return a.x < b.x;
        if (a.y != b.y)
            return a.y < b.y;
        return a.end != b.end ? b.end : a.edge < b.edge;
    });
    const uint32_t* low = edge_low_.data();
    const uint32_t* high = edge_high_.data();
    auto height_at = [&](uint32_t e, double at) {
        const uint32_t p = low[e], q = high[e];
        if (x[q] == x[p])
            return y[p];
        return y[p] + (at - x[p]) * (y[q] - y[p]) / (x[q] - x[p]);
    };
    // Lower first where both edges meet the line x = the later of their starts; at a common
    // place, the one turning clockwise from the other.
    auto below = [&](uint32_t a, uint32_t b) {
        if (a == b)
            return false;
        const double at = std::max(x[low[a]], x[low[b]]);
        const double ya = height_at(a, at), yb = height_at(b, at);
        if (ya != yb)
            return ya < yb;
        const double turn = cross2(x[high[a]] - x[low[a]], y[high[a]] - y[low[a]], x[high[b]] - x[low[b]],
                                   y[high[b]] - y[low[b]]);
        if (turn != 0)
            return turn > 0;
        return a < b;
    };
    using Line = std::set<uint32_t, decltype(below)>;
    Line line(below);
    std::vector<Line::iterator> place(n);
    auto crossing = [&](Line::iterator a, Line::iterator b) {
        return !neighbours(*a, *b) && cross_at_inner_point(*a, *b);
    };
    for (const EdgeEvent& event : events_) {
        if (!event.end) {
            const Line::iterator at = line.insert(event.edge).first;
            place[event.edge] = at;
            if (at != line.begin() && crossing(std::prev(at), at))
                return true;
            if (std::next(at) != line.end() && crossing(at, std::next(at)))
                return true;
        } else {
            const Line::iterator at = place[event.edge];
            if (at != line.begin() && std::next(at) != line.end() && crossing(std::prev(at), std::next(at)))
                return true;
            line.erase(at);
        }
    }
    return false;
}

void Triangulator::index_blockers(uint32_t from, uint32_t left)
{
    // A grid of about one cell per blocking corner over their bounding box.
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    uint32_t i = from;
    for (uint32_t k = 0; k < left; ++k, i = next_[i]) {
        state_[i] &= uint8_t(~kIndexed);
        if ((state_[i] & kBlocks) && std::isfinite(x_[i]) && std::isfinite(y_[i])) {
            x0 = std::min(x0, x_[i]), x1 = std::max(x1, x_[i]);
            y0 = std::min(y0, y_[i]), y1 = std::max(y1, y_[i]);
        }
    }
    grid_cells_.fit(x0, y0, x1, y1, blockers_);
    cell_head_.assign(size_t(grid_cells_.w) * grid_cells_.h, kNone);
    cell_link_.resize(prev_.size());
    indexed_ = 0;
    for (uint32_t k = 0; k < left; ++k, i = next_[i])
        if (state_[i] & kBlocks) {
            const uint32_t cell = grid_cells_.cell_of(x_[i], y_[i]);
            cell_link_[i] = cell_head_[cell];
            cell_head_[cell] = i;
            state_[i] |= kIndexed;
            ++indexed_;
        }
    grid_ = true;
}

// Marks whether corner i blocks now; returns whether it stopped blocking.
__attribute__((always_inline)) inline bool Triangulator::update_corner(uint32_t i)
{
    const bool blocks = !turns_left(prev_[i], i, next_[i]);
    if (blocks == bool(state_[i] & kBlocks))
        return false;
    if (!blocks) {
        state_[i] &= uint8_t(~kBlocks);
        --blockers_;
        return true;
    }
    // Only where the outline crosses itself does a corner come to turn the other way.
    state_[i] |= kBlocks;
    ++blockers_;
    if (grid_ && !(state_[i] & kIndexed)) {
        const uint32_t cell = grid_cells_.cell_of(x_[i], y_[i]);
        grid_cells_.include(x_[i], y_[i]);
        cell_link_[i] = cell_head_[cell];
        cell_head_[cell] = i;
        state_[i] |= kIndexed;
        ++indexed_;
    }
    return false;
}

uint32_t Triangulator::spoiler(uint32_t a, uint32_t b, uint32_t c) const
{
    if (!turns_left(a, b, c))
        return b;
    if (blockers_ == 0)
        return kNone;
    const double ax = x_[a], ay = y_[a], bx = x_[b], by = y_[b], cx = x_[c], cy = y_[c];
    const double abx = bx - ax, aby = by - ay, bcx = cx - bx, bcy = cy - by, cax = ax - cx, cay = ay - cy;
    // No corner that does not turn left may lie inside the triangle or on its edges: for an
    // outline that does not cross itself, any corner inside means one of those is inside.
    // Corners at the same place as one of its own (a polygon that touches itself there) do not
    // count.
    const double* x = x_.data();
    const double* y = y_.data();
    const uint8_t* state = state_.data();
    auto spoils = [&](uint32_t i) __attribute__((always_inline)) {
        const double px = x[i], py = y[i];
        if (!(cross2(abx, aby, px - ax, py - ay) >= 0 && cross2(bcx, bcy, px - bx, py - by) >= 0
              && cross2(cax, cay, px - cx, py - cy) >= 0))
            return false;
        return (state[i] & kBlocks) && i != a && i != b && i != c && !(px == ax && py == ay)
               && !(px == bx && py == by) && !(px == cx && py == cy);
    };
    if (!grid_) {
        const uint32_t* next = next_.data();
        for (uint32_t i = next[c]; i != a; i = next[i])
            if ((state[i] & kBlocks) && spoils(i))
                return i;
        return kNone;
    }
    const double xs[3] = {ax, bx, cx}, ys[3] = {ay, by, cy};
    uint32_t found = kNone;
    grid_cells_.cover(xs, ys, 3, [&](uint32_t cell) {
        for (uint32_t i = cell_head_[cell]; i != kNone; i = cell_link_[i])
            if (spoils(i)) {
                found = i;
                return true;
            }
        return false;
    });
    return found;
}

inline void Triangulator::queue(uint32_t i)
{
    ++stamp_[i];
    queue_.push_back(uint64_t(stamp_[i]) << 32 | i);
}

void Triangulator::release(uint32_t blocker)
{
    for (uint32_t w = wait_head_[blocker]; w != kNone; w = waits_[w].next)
        if (waits_[w].stamp == stamp_[waits_[w].corner] && !(state_[waits_[w].corner] & kCut))
            queue(waits_[w].corner);
    wait_head_[blocker] = kNone;
}

void Triangulator::start_ring(uint32_t n)
{
    prev_.resize(n);
    next_.resize(n);
    state_.resize(n);
    blockers_ = 0;
    for (uint32_t i = 0; i < n; ++i) {
        prev_[i] = i == 0 ? n - 1 : i - 1;
        next_[i] = i + 1 == n ? 0 : i + 1;
        const bool blocks = !turns_left(prev_[i], i, next_[i]);
        state_[i] = blocks ? kBlocks : 0;
        blockers_ += blocks;
    }
    grid_ = false;
}

void Triangulator::clip_small(uint32_t n, uint32_t* out)
{
    // Few corners: the ring is walked from corner 1 (where a fan would start), each corner
    // tested against the blocking corners of the ring itself. A whole round without an ear
    // (degenerate or self-crossing outlines) lowers the demand: first any corner that turns
    // left, then the corner at hand, so that every polygon ends.
    start_ring(n);
    uint32_t v = 1, left = n, t = 0, tried = 0, demand = 2;
    while (left > 3) {
        const uint32_t a = prev_[v], c = next_[v];
        const bool cut = demand == 2 ? spoiler(a, v, c) == kNone : demand == 1 ? turns_left(a, v, c) : true;
        if (cut) {
            out[3 * t] = a;
            out[3 * t + 1] = v;
            out[3 * t + 2] = c;
            ++t;
            next_[a] = c;
            prev_[c] = a;
            --left;
            if (state_[v] & kBlocks)
                --blockers_;
            state_[v] = kCut;
            update_corner(a);
            update_corner(c);
            tried = 0;
            demand = 2;
        } else if (++tried >= left) {
            tried = 0;
            --demand;
        }
        v = c;
    }
    out[3 * t] = prev_[v];
    out[3 * t + 1] = v;
    out[3 * t + 2] = next_[v];
}

void Triangulator::clip_ears(uint32_t n, uint32_t* out)
{
    start_ring(n);
    index_blockers(0, n);

    // Corners wait in a queue to be tested, the first where a fan from corner 0 would start,
    // so that a polygon convex in its plane gets the same triangles either way. A cut queues
    // its two neighbours again, behind the rest: a long convex run is halved round by round,
    // where ears taken one after another would fan over the whole of it. A corner that is no
    // ear waits on the corner that spoils it and is queued again when that one turns left or
    // is cut; so each corner is tested a few times, not once per round. An outline that does
    // not cross itself always has an ear; when the queue runs dry with none (the outline
    // crosses itself or runs along itself), the next corner that turns left (of a few), or
    // else the corner at hand, is cut.
    stamp_.assign(n, 0);
    wait_head_.assign(n, kNone);
    waits_.clear();
    queue_.clear();
    for (uint32_t k = 1; k <= n; ++k)
        queue(k == n ? 0 : k);
    size_t head = 0;
    uint32_t left = n, t = 0, v = 1;
    while (left > 3) {
        bool cut = false;
        if (head < queue_.size()) {
            const uint32_t i = uint32_t(queue_[head]), stamp = uint32_t(queue_[head] >> 32);
            ++head;
            if (stamp != stamp_[i] || (state_[i] & kCut))
                continue;
            v = i;
            const uint32_t spoiled_by = spoiler(prev_[v], v, next_[v]);
            cut = spoiled_by == kNone;
            if (!cut && spoiled_by != v) {
                waits_.push_back({v, stamp_[v], wait_head_[spoiled_by]});
                wait_head_[spoiled_by] = uint32_t(waits_.size() - 1);
            }
        } else {
            for (uint32_t k = 0; k < kCrossedSearch && !turns_left(prev_[v], v, next_[v]); ++k)
                v = next_[v];
            cut = true;
        }
        if (!cut)
            continue;
        const uint32_t a = prev_[v], c = next_[v];
        out[3 * t] = a;
        out[3 * t + 1] = v;
        out[3 * t + 2] = c;
        ++t;
        next_[a] = c;
        prev_[c] = a;
        --left;
        state_[v] |= kCut;
        if (state_[v] & kBlocks) {
            state_[v] &= uint8_t(~kBlocks);
            --blockers_;
        }
        release(v);
        if (update_corner(a))
            release(a);
        if (update_corner(c))
            release(c);
        queue(a);
        queue(c);
        if (indexed_ > 2 * blockers_ + 64 || indexed_ > 4 * cell_head_.size() + 64)
            index_blockers(c, left);
        v = c;
    }
    out[3 * t] = prev_[v];
    out[3 * t + 1] = v;
    out[3 * t + 2] = next_[v];
}
