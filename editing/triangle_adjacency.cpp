// The triangles' neighbours across their edges, points joined by position.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "unwrap.h"
#include "unwrap_geometry.h"

namespace {

// A point's coordinates as bits, with -0 as 0, so that equal positions compare equal.
struct PositionKey {
    uint32_t bits[3];
};

uint32_t float_bits(float f)
{
    if (f == 0.0f)
        f = 0.0f;
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

bool finite_point(const Point3f& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// True when the triangle has next to no area for its size: flattening it would divide by zero.
bool degenerate_triangle(const Point3f& a, const Point3f& b, const Point3f& c)
{
    const TriangleGeometry g = triangle_geometry(a, b, c);
    const double e3[3] = {g.e2[0] - g.e1[0], g.e2[1] - g.e1[1], g.e2[2] - g.e1[2]};
    const double longest = std::max({dot3(g.e1, g.e1), dot3(g.e2, g.e2), dot3(e3, e3)});
    return !(longest > 0.0) || !(g.twice_area > 1e-9 * longest);
}

}  // namespace

bool unusable_triangle(const MeshObject& object, uint32_t t)
{
    const int32_t* v = object.triangles[t].vertex;
    const uint32_t pc = object.points ? object.point_count : 0;
    for (int k = 0; k < 3; ++k)
        if (v[k] < 0 || uint32_t(v[k]) >= pc || !finite_point(object.points[v[k]]))
            return true;
    return degenerate_triangle(object.points[v[0]], object.points[v[1]], object.points[v[2]]);
}

TriangleAdjacency triangle_adjacency(const MeshObject& object)
{
    TriangleAdjacency a;
    const uint32_t n = object.triangle_count;
    a.neighbour.assign(size_t(n) * 3, -1);
    a.neighbour_edge.assign(size_t(n) * 3, -1);
    a.degenerate.assign(n, 0);
    if (n == 0 || !object.triangles)
        return a;

    // One id per distinct position: sort the points by their coordinates' bits.
    const uint32_t pc = object.points ? object.point_count : 0;
    std::vector<uint32_t> order(pc);
    std::vector<PositionKey> key(pc);
    for (uint32_t i = 0; i < pc; ++i) {
        order[i] = i;
        key[i] = {{float_bits(object.points[i].x), float_bits(object.points[i].y), float_bits(object.points[i].z)}};
    }
    std::sort(order.begin(), order.end(), [&](uint32_t l, uint32_t r) {
        return std::memcmp(key[l].bits, key[r].bits, sizeof key[l].bits) < 0;
    });
    std::vector<uint32_t> position_id(pc);
    uint32_t ids = 0;
    for (uint32_t i = 0; i < pc; ++i) {
        if (i > 0 && std::memcmp(key[order[i]].bits, key[order[i - 1]].bits, sizeof key[0].bits) != 0)
            ++ids;
        position_id[order[i]] = ids;
    }

    // Every usable edge as (smaller id, larger id, triangle * 3 + edge); equal keys meet when sorted.
    struct Edge {
        uint64_t key;
        uint32_t half;  // triangle * 3 + edge
        bool forward;   // runs from the smaller id to the larger
    };
    std::vector<Edge> edges;
    edges.reserve(size_t(n) * 3);
    for (uint32_t t = 0; t < n; ++t) {
        const int32_t* v = object.triangles[t].vertex;
        if (unusable_triangle(object, t)) {
            a.degenerate[t] = 1;
            continue;
        }
        for (int e = 0; e < 3; ++e) {
            const uint32_t p = position_id[v[e]], q = position_id[v[(e + 1) % 3]];
            if (p == q)
                continue;
            edges.push_back({(uint64_t(std::min(p, q)) << 32) | std::max(p, q), t * 3 + e, p < q});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) {
        return l.key != r.key ? l.key < r.key : l.half < r.half;
    });
    for (size_t i = 0; i < edges.size();) {
        size_t j = i + 1;
        while (j < edges.size() && edges[j].key == edges[i].key)
            ++j;
        // Only an edge of exactly two triangles that run it in opposite directions joins them.
        if (j - i == 2 && edges[i].forward != edges[i + 1].forward) {
            a.neighbour[edges[i].half] = int32_t(edges[i + 1].half / 3);
            a.neighbour[edges[i + 1].half] = int32_t(edges[i].half / 3);
            a.neighbour_edge[edges[i].half] = int8_t(edges[i + 1].half % 3);
            a.neighbour_edge[edges[i + 1].half] = int8_t(edges[i].half % 3);
        }
        i = j;
    }
    return a;
}
