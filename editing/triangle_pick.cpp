// The pick ray through a pixel of the 3D view, and the bounding volume hierarchy it is cast
// over: triangles sorted along a Morton curve and cut at its code bits, leaves of a few
// triangles, a front-to-back walk.
#include "triangle_pick.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr uint32_t kLeafSize = 8;
// The tree is at most 30 levels of code bits and 32 of halving one code's range deep.
constexpr int kStackSize = 128;

// Turns v by -degrees about axis (0 x, 1 y, 2 z): the inverse of the view's glRotate.
void unturn(double v[3], int axis, double degrees)
{
    if (degrees == 0)
        return;
    const double a = -degrees * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const double vi = v[i], vj = v[j];
    v[i] = c * vi - s * vj;
    v[j] = s * vi + c * vj;
}

struct Box {
    float lo[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max()};
    float hi[3] = {-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                   -std::numeric_limits<float>::max()};

    void grow(const float* l, const float* h)
    {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], l[a]);
            hi[a] = std::max(hi[a], h[a]);
        }
    }
    void grow(const Box& b) { grow(b.lo, b.hi); }
};

// The ten low bits of v spread out to every third bit, for a Morton code.
uint32_t spread_bits(uint32_t v)
{
    v &= 0x3ff;
    v = (v | (v << 16)) & 0x030000ff;
    v = (v | (v << 8)) & 0x0300f00f;
    v = (v | (v << 4)) & 0x030c30c3;
    v = (v | (v << 2)) & 0x09249249;
    return v;
}

}  // namespace

bool pick_ray(const PickCamera& camera, int x, int y, PickRay& ray)
{
    const int vx = camera.viewport[0], vy = camera.viewport[1], vw = camera.viewport[2], vh = camera.viewport[3];
    const double gx = x + 0.5, gy = camera.window_height - y - 0.5;
    if (vw <= 0 || vh <= 0 || gx < vx || gx >= vx + vw || gy < vy || gy >= vy + vh)
        return false;
    if (camera.scale.x == 0 || camera.scale.y == 0 || camera.scale.z == 0)
        return false;
    const double ndc_x = 2 * (gx - vx) / vw - 1, ndc_y = 2 * (gy - vy) / vh - 1;
    // The perspective maps eye-space x / -z = ndc_x * aspect / f, y / -z = ndc_y / f; a
    // direction with z = -1 makes t the depth.
    const double f = 1.0 / std::tan(camera.fov_y * std::numbers::pi / 360.0);
    double o[3] = {-camera.camera[0], -camera.camera[1], -camera.camera[2]};
    double d[3] = {ndc_x * camera.aspect / f, ndc_y / f, -1};
    // The frame turns by the spins, then by the object's rotation, each x then y then z; the
    // inverse undoes them in that same order, from the outermost in.
    for (const double* turn : {camera.spin, camera.rotation})
        for (int axis = 0; axis < 3; ++axis) {
            unturn(o, axis, turn[axis]);
            unturn(d, axis, turn[axis]);
        }
    const float s[3] = {camera.scale.x, camera.scale.y, camera.scale.z};
    for (int a = 0; a < 3; ++a) {
        ray.origin[a] = o[a] / s[a];
        ray.direction[a] = d[a] / s[a];
    }
    ray.t_min = camera.near_plane;
    ray.t_max = camera.far_plane;
    return true;
}

void TriangleBvh::build(const Point3f* points, uint32_t point_count, const MeshTriangle* triangles,
                        uint32_t triangle_count)
{
    nodes_.clear();
    order_.clear();
    corners_.clear();
    if (!points || !triangles)
        triangle_count = 0;
    // The usable triangles and the box around their centres.
    std::vector<uint32_t> usable;
    std::vector<float> centres;
    usable.reserve(triangle_count);
    centres.reserve(size_t(triangle_count) * 3);
    Box around;
    for (uint32_t t = 0; t < triangle_count; ++t) {
        const int32_t* v = triangles[t].vertex;
        if (uint32_t(v[0]) >= point_count || uint32_t(v[1]) >= point_count || uint32_t(v[2]) >= point_count)
            continue;
        const Point3f& p0 = points[v[0]];
        const Point3f& p1 = points[v[1]];
        const Point3f& p2 = points[v[2]];
        const float c[3] = {p0.x / 3 + p1.x / 3 + p2.x / 3, p0.y / 3 + p1.y / 3 + p2.y / 3, p0.z / 3 + p1.z / 3 + p2.z / 3};
        // A corner that is not finite makes the centre so too.
        if (!std::isfinite(c[0]) || !std::isfinite(c[1]) || !std::isfinite(c[2]))
            continue;
        usable.push_back(t);
        centres.insert(centres.end(), c, c + 3);
        around.grow(c, c);
    }
    const size_t n = usable.size();
    if (n == 0)
        return;

    // Sorted along a Morton curve through the centres (10 bits an axis), triangles near each
    // other sit near each other; ties keep their order.
    std::vector<uint64_t> keyed(n), sorted(n);
    float scale[3];
    for (int a = 0; a < 3; ++a) {
        const float extent = around.hi[a] - around.lo[a];
        scale[a] = extent > 0 && std::isfinite(extent) ? 1023.0f / extent : 0.0f;
    }
    for (size_t i = 0; i < n; ++i) {
        uint32_t code = 0;
        for (int a = 0; a < 3; ++a)
            code |= spread_bits(uint32_t(std::clamp((centres[i * 3 + a] - around.lo[a]) * scale[a], 0.0f, 1023.0f)))
                    << (2 - a);
        keyed[i] = uint64_t(code) << 32 | i;
    }
    // Three stable passes of 10 bits over the 30 bits of the code.
    for (int shift = 32; shift < 62; shift += 10) {
        std::vector<uint32_t> start(1u << 10, 0);
        for (uint64_t k : keyed)
            ++start[(k >> shift) & 0x3ff];
        uint32_t sum = 0;
        for (uint32_t& s : start) {
            const uint32_t c = s;
            s = sum;
            sum += c;
        }
        for (uint64_t k : keyed)
            sorted[start[(k >> shift) & 0x3ff]++] = k;
        keyed.swap(sorted);
    }
    std::vector<uint32_t> codes(n);
    order_.resize(n);
    corners_.resize(n * 9);
    for (size_t i = 0; i < n; ++i) {
        codes[i] = uint32_t(keyed[i] >> 32);
        const uint32_t t = usable[uint32_t(keyed[i])];
        order_[i] = t;
        for (int k = 0; k < 3; ++k) {
            const Point3f& p = points[triangles[t].vertex[k]];
            corners_[i * 9 + k * 3 + 0] = p.x;
            corners_[i * 9 + k * 3 + 1] = p.y;
            corners_[i * 9 + k * 3 + 2] = p.z;
        }
    }

    // Each range is cut where the highest bit in which its codes differ changes (halved when
    // they are all one code); the two children of a node sit side by side, after it.
    struct Range {
        uint32_t begin, end, node;
    };
    std::vector<Range> ranges;
    nodes_.reserve(2 * (n / kLeafSize) + 2);
    nodes_.push_back({});
    ranges.push_back({0, uint32_t(n), 0});
    while (!ranges.empty()) {
        const Range r = ranges.back();
        ranges.pop_back();
        const uint32_t count = r.end - r.begin;
        if (count <= kLeafSize) {
            nodes_[r.node].first = r.begin;
            nodes_[r.node].count = count;
            continue;
        }
        uint32_t mid = r.begin + count / 2;
        const uint32_t differ = codes[r.begin] ^ codes[r.end - 1];
        if (differ != 0) {
            const uint32_t bit = 1u << (31 - std::countl_zero(differ));
            mid = uint32_t(std::partition_point(codes.begin() + r.begin, codes.begin() + r.end,
                                                [&](uint32_t c) { return (c & bit) == 0; }) -
                           codes.begin());
        }
        const uint32_t first = uint32_t(nodes_.size());
        nodes_.push_back({});
        nodes_.push_back({});
        nodes_[r.node].first = first;
        nodes_[r.node].second = first + 1;
        nodes_[r.node].count = 0;
        ranges.push_back({r.begin, mid, first});
        ranges.push_back({mid, r.end, first + 1});
    }
    // Boxes from the leaves up: every child comes after its parent.
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& node = nodes_[i];
        Box box;
        if (node.count > 0) {
            for (uint32_t j = node.first; j < node.first + node.count; ++j)
                for (int k = 0; k < 3; ++k) {
                    const float* c = &corners_[size_t(j) * 9 + k * 3];
                    box.grow(c, c);
                }
        } else {
            box.grow(nodes_[node.first].lo, nodes_[node.first].hi);
            box.grow(nodes_[node.second].lo, nodes_[node.second].hi);
        }
        std::copy(box.lo, box.lo + 3, node.lo);
        std::copy(box.hi, box.hi + 3, node.hi);
    }
}

int64_t TriangleBvh::cast(const PickRay& ray, double* t_hit) const
{
    if (nodes_.empty() || !(ray.t_min <= ray.t_max))
        return -1;
    const double* o = ray.origin;
    const double* d = ray.direction;
    // The slabs in single precision, widened a little so that rounding never drops a box the
    // double-precision triangle test would hit; a direction along an axis takes a huge inverse
    // rather than an infinite one, so that no 0 * infinity appears.
    float of[3], inv[3];
    for (int a = 0; a < 3; ++a) {
        of[a] = float(o[a]);
        inv[a] = d[a] != 0 ? float(1.0 / d[a]) : (std::signbit(d[a]) ? -1e30f : 1e30f);
    }
    const float widen = 1e-5f;
    double best = ray.t_max;
    int64_t hit = -1;

    auto box_entry = [&](const Node& n, float far_t, float& entry) {
        float lo_t = float(ray.t_min), hi_t = far_t;
        for (int a = 0; a < 3; ++a) {
            const float pad = widen * (std::fabs(n.lo[a]) + std::fabs(n.hi[a]) + 1.0f);
            float t0 = (n.lo[a] - pad - of[a]) * inv[a], t1 = (n.hi[a] + pad - of[a]) * inv[a];
            if (t0 > t1)
                std::swap(t0, t1);
            lo_t = std::max(lo_t, t0);
            hi_t = std::min(hi_t, t1);
        }
        entry = lo_t;
        return lo_t <= hi_t * (1 + widen) + widen;
    };

    uint32_t stack[kStackSize];
    int top = 0;
    float entry = 0;
    if (!box_entry(nodes_[0], float(best), entry))
        return -1;
    stack[top++] = 0;
    while (top > 0) {
        const Node& n = nodes_[stack[--top]];
        if (n.count > 0) {
            for (uint32_t i = n.first; i < n.first + n.count; ++i) {
                const float* c = &corners_[size_t(i) * 9];
                // Moller and Trumbore's test, in double precision, both sides, edges included.
                const double e1[3] = {c[3] - double(c[0]), c[4] - double(c[1]), c[5] - double(c[2])};
                const double e2[3] = {c[6] - double(c[0]), c[7] - double(c[1]), c[8] - double(c[2])};
                const double p[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                                     d[0] * e2[1] - d[1] * e2[0]};
                const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
                if (det == 0 || !std::isfinite(det))
                    continue;
                const double s[3] = {o[0] - c[0], o[1] - c[1], o[2] - c[2]};
                const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
                if (!(u >= 0 && u <= 1))
                    continue;
                const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                                     s[0] * e1[1] - s[1] * e1[0]};
                const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
                if (!(v >= 0 && u + v <= 1))
                    continue;
                const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
                if (!(t >= ray.t_min && t <= best))
                    continue;
                if (t < best || hit < 0 || order_[i] < hit) {
                    best = t;
                    hit = order_[i];
                }
            }
            continue;
        }
        // The nearer child is walked first, so that the farther is often cut off by then.
        float entry_a = 0, entry_b = 0;
        const bool a = box_entry(nodes_[n.first], float(best), entry_a);
        const bool b = box_entry(nodes_[n.second], float(best), entry_b);
        if (a && b) {
            const bool a_first = entry_a <= entry_b;
            stack[top++] = a_first ? n.second : n.first;
            stack[top++] = a_first ? n.first : n.second;
        } else if (a) {
            stack[top++] = n.first;
        } else if (b) {
            stack[top++] = n.second;
        }
    }
    if (hit >= 0 && t_hit)
        *t_hit = best;
    return hit;
}

int64_t pick_triangle(const TriangleBvh& bvh, const PickCamera& camera, int x, int y)
{
    PickRay ray;
    if (!pick_ray(camera, x, y, ray))
        return -1;
    return bvh.cast(ray);
}
