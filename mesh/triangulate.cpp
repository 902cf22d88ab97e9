// Splitting a polygon into triangles: a fan where the polygon is convex, ear clipping in its
// best-fit plane where it is not, with the corners that can spoil an ear kept in a grid.
#include "triangulate.h"

#include <algorithm>
#include <cmath>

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

uint32_t Triangulator::cell_of(double x, double y) const
{
    const double fx = (x - grid_x_) * grid_sx_, fy = (y - grid_y_) * grid_sy_;
    // Outside the grid (and NaN) falls into the nearest border cell.
    const uint32_t cx = fx >= 0 ? (fx < grid_w_ ? uint32_t(fx) : grid_w_ - 1) : 0;
    const uint32_t cy = fy >= 0 ? (fy < grid_h_ ? uint32_t(fy) : grid_h_ - 1) : 0;
    return cy * grid_w_ + cx;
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
    const double cells = std::max<double>(blockers_, 1);
    const double w = x1 - x0, h = y1 - y0;
    grid_w_ = grid_h_ = 1;
    if (w > 0 && h > 0 && std::isfinite(w * h)) {
        grid_w_ = uint32_t(std::clamp(std::sqrt(cells * w / h), 1.0, cells));
        grid_h_ = uint32_t(std::clamp(cells / grid_w_, 1.0, cells));
    } else if (w > 0 && std::isfinite(w)) {
        grid_w_ = uint32_t(cells);
    } else if (h > 0 && std::isfinite(h)) {
        grid_h_ = uint32_t(cells);
    }
    grid_x_ = x0 <= x1 ? x0 : 0, grid_y_ = y0 <= y1 ? y0 : 0;
    grid_sx_ = w > 0 && std::isfinite(w) ? grid_w_ / w : 0;
    grid_sy_ = h > 0 && std::isfinite(h) ? grid_h_ / h : 0;
    cell_head_.assign(size_t(grid_w_) * grid_h_, kNone);
    cell_link_.resize(prev_.size());
    indexed_ = 0;
    for (uint32_t k = 0; k < left; ++k, i = next_[i])
        if (state_[i] & kBlocks) {
            const uint32_t cell = cell_of(x_[i], y_[i]);
            cell_link_[i] = cell_head_[cell];
            cell_head_[cell] = i;
            state_[i] |= kIndexed;
            ++indexed_;
        }
    grid_ = true;
}

inline void Triangulator::update_corner(uint32_t i)
{
    const bool blocks = !turns_left(prev_[i], i, next_[i]);
    if (blocks == bool(state_[i] & kBlocks))
        return;
    if (!blocks) {
        state_[i] &= uint8_t(~kBlocks);
        --blockers_;
        release(i);
        return;
    }
    // Only where the outline crosses itself does a corner come to turn the other way.
    state_[i] |= kBlocks;
    ++blockers_;
    if (grid_ && !(state_[i] & kIndexed)) {
        const uint32_t cell = cell_of(x_[i], y_[i]);
        cell_link_[i] = cell_head_[cell];
        cell_head_[cell] = i;
        state_[i] |= kIndexed;
        ++indexed_;
    }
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
    auto spoils = [&](uint32_t i) {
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
    const uint32_t low = cell_of(std::min({ax, bx, cx}), std::min({ay, by, cy}));
    const uint32_t high = cell_of(std::max({ax, bx, cx}), std::max({ay, by, cy}));
    const uint32_t x0 = low % grid_w_, x1 = high % grid_w_;
    for (uint32_t row = low / grid_w_; row <= high / grid_w_; ++row)
        for (uint32_t cell = row * grid_w_ + x0; cell <= row * grid_w_ + x1; ++cell)
            for (uint32_t i = cell_head_[cell]; i != kNone; i = cell_link_[i])
                if (spoils(i))
                    return i;
    return kNone;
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

void Triangulator::clip_ears(uint32_t n, uint32_t* out)
{
    prev_.resize(n);
    next_.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        prev_[i] = i == 0 ? n - 1 : i - 1;
        next_[i] = i + 1 == n ? 0 : i + 1;
    }
    state_.assign(n, 0);
    blockers_ = 0;
    for (uint32_t i = 0; i < n; ++i)
        if (!turns_left(prev_[i], i, next_[i])) {
            state_[i] = kBlocks;
            ++blockers_;
        }
    grid_ = false;
    if (n >= kGridFrom)
        index_blockers(0, n);

    // Corners wait in a queue to be tested, the first where a fan from corner 0 would start,
    // so that a polygon convex in its plane gets the same triangles either way. A cut queues
    // its two neighbours again, behind the rest: a long convex run is halved round by round,
    // where ears taken one after another would fan over the whole of it. A corner that is no
    // ear waits on the corner that spoils it and is queued again when that one turns left or
    // is cut; so each corner is tested a few times, not once per round. An outline that does
    // not cross itself always has an ear; when the queue runs dry with none, the outline is
    // taken as crossing itself and the next corner that turns left (of a few), or else the
    // corner at hand, is cut.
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
            crossed_ = true;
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
        update_corner(a);
        update_corner(c);
        queue(a);
        queue(c);
        if (grid_ && (indexed_ > 2 * blockers_ + 64 || indexed_ > 4 * cell_head_.size() + 64))
            index_blockers(c, left);
        v = c;
    }
    out[3 * t] = prev_[v];
    out[3 * t + 1] = v;
    out[3 * t + 2] = next_[v];
    // The triangles' signed areas sum to the outline's, so that a last one turning backward
    // means an outline that winds both ways around some place: one that crosses itself.
    if (cross2(x_[v] - x_[prev_[v]], y_[v] - y_[prev_[v]], x_[next_[v]] - x_[v], y_[next_[v]] - y_[v]) < 0)
        crossed_ = true;
}
