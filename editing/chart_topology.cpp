// A chart as a mesh of its own, whether it is a disc, and its split into two halves.
#include <algorithm>
#include <numeric>

#include "unwrap.h"
#include "unwrap_geometry.h"

namespace {

// Breadth-first distances over the chart's faces from the seeds; unreached faces keep -1.
// label gets the seed each face was reached from.
void grow(const ChartMesh& chart, const std::vector<uint32_t>& seeds, std::vector<int32_t>& distance,
          std::vector<uint32_t>& label)
{
    const size_t faces = chart.triangles.size();
    distance.assign(faces, -1);
    label.assign(faces, 0);
    // Faces are appended and read through head, not removed, so they are visited in order of
    // distance. A face equally far from two seeds goes to the one listed earlier.
    std::vector<uint32_t> queue;
    queue.reserve(faces);
    for (uint32_t s = 0; s < seeds.size(); ++s) {
        distance[seeds[s]] = 0;
        label[seeds[s]] = s;
        queue.push_back(seeds[s]);
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const uint32_t f = queue[head];
        for (int e = 0; e < 3; ++e) {
            const int32_t g = chart.neighbour[size_t(f) * 3 + e];
            if (g >= 0 && distance[g] < 0) {
                distance[g] = distance[f] + 1;
                label[g] = label[f];
                queue.push_back(uint32_t(g));
            }
        }
    }
}

// On a tie the lowest face index wins, as max_element returns the first maximum.
uint32_t farthest(const std::vector<int32_t>& distance)
{
    return uint32_t(std::max_element(distance.begin(), distance.end()) - distance.begin());
}

}  // namespace

// Corners start as separate vertices and are merged with union-find only across edges shared
// inside the chart. Two fans of triangles that meet at a mesh point without such an edge therefore
// get a vertex each, at the same position.
ChartMesh chart_mesh(const MeshObject& object, const TriangleAdjacency& adjacency,
                     const std::vector<uint32_t>& triangles)
{
    ChartMesh c;
    c.triangles = triangles;
    // The binary search in local relies on this order, and a face's place in it is its number
    // within the chart.
    std::sort(c.triangles.begin(), c.triangles.end());
    const size_t faces = c.triangles.size();
    auto local = [&](int32_t t) -> int32_t {
        if (t < 0)
            return -1;
        const auto at = std::lower_bound(c.triangles.begin(), c.triangles.end(), uint32_t(t));
        // A neighbour outside the chart becomes -1 too, so the edge towards it counts as boundary.
        return at != c.triangles.end() && *at == uint32_t(t) ? int32_t(at - c.triangles.begin()) : -1;
    };
    c.neighbour.assign(faces * 3, -1);
    std::vector<uint32_t> parent(faces * 3);
    std::iota(parent.begin(), parent.end(), 0u);
    for (size_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e) {
            const size_t half = size_t(c.triangles[f]) * 3 + e;
            const int32_t g = local(adjacency.neighbour[half]);
            if (g < 0)
                continue;
            const int h = adjacency.neighbour_edge[half];
            c.neighbour[f * 3 + e] = g;
            // Neighbours run their shared edge in opposite directions, so its start here meets the
            // end there. With e = 0 and h = 2, corner 0 joins the neighbour's corner 0 and corner
            // 1 joins its corner 2.
            parent[find_root(parent, uint32_t(f * 3 + e))] = find_root(parent, uint32_t(g * 3 + (h + 1) % 3));
            parent[find_root(parent, uint32_t(f * 3 + (e + 1) % 3))] = find_root(parent, uint32_t(g * 3 + h));
        }
    c.corner.assign(faces * 3, 0);
    std::vector<uint32_t> id(faces * 3, UINT32_MAX);
    for (size_t k = 0; k < faces * 3; ++k) {
        const uint32_t r = find_root(parent, uint32_t(k));
        if (id[r] == UINT32_MAX) {
            id[r] = c.vertex_count++;
            const Point3f& p = object.points[object.triangles[c.triangles[k / 3]].vertex[k % 3]];
            c.position.insert(c.position.end(), {double(p.x), double(p.y), double(p.z)});
        }
        c.corner[k] = id[r];
    }
    return c;
}

// Tests three things: no vertex starts two boundary edges, vertices - edges + faces is 1, and the
// boundary is a single loop. An empty chart is not a disc.
bool chart_is_disc(const ChartMesh& chart)
{
    const size_t faces = chart.triangles.size();
    if (faces == 0)
        return false;
    std::vector<int64_t> next(chart.vertex_count, -1);
    size_t boundary = 0;
    for (size_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e) {
            if (chart.neighbour[f * 3 + e] >= 0)
                continue;
            ++boundary;
            const uint32_t a = chart.corner[f * 3 + e], b = chart.corner[f * 3 + (e + 1) % 3];
            if (next[a] >= 0)
                return false;  // two boundary edges leave one vertex: not a surface with boundary
            next[a] = b;
        }
    // Inner edges are seen from two faces and boundary edges from one, so adding the boundary once
    // more counts every edge twice. Two triangles sharing an edge give (6 + 4) / 2 = 5, and 4 - 5
    // + 2 = 1.
    const int64_t edges = int64_t(faces * 3 + boundary) / 2;
    if (int64_t(chart.vertex_count) - edges + int64_t(faces) != 1 || boundary == 0)
        return false;
    // One boundary loop: following next from one boundary vertex visits every boundary edge.
    int64_t start = -1;
    for (uint32_t v = 0; v < chart.vertex_count && start < 0; ++v)
        if (next[v] >= 0)
            start = v;
    size_t steps = 0;
    int64_t v = start;
    do {
        v = next[v];
        // The step limit ends a walk that falls into a cycle without start. Coming back early, say
        // after 4 of 8 boundary edges, means there is another loop.
        ++steps;
    } while (v >= 0 && v != start && steps <= boundary);
    return v == start && steps == boundary;
}

// The halves receive the mesh's triangle numbers, not the chart's face numbers. The chart must
// have at least one face, since face 0 is the first seed.
void split_chart(const ChartMesh& chart, std::vector<uint32_t>& first, std::vector<uint32_t>& second)
{
    first.clear();
    second.clear();
    const size_t faces = chart.triangles.size();
    std::vector<int32_t> distance;
    std::vector<uint32_t> label;
    grow(chart, {0}, distance, label);
    if (std::find(distance.begin(), distance.end(), -1) != distance.end()) {
        // Not connected: the part that holds face 0, and the rest.
        for (size_t f = 0; f < faces; ++f)
            (distance[f] >= 0 ? first : second).push_back(chart.triangles[f]);
        return;
    }
    // Two sweeps find faces far apart, and each face then joins the nearer one. In a strip of
    // faces 0 to 5, a is 5 and b is 0, so first gets 3, 4, 5 and second gets 0, 1, 2.
    const uint32_t a = farthest(distance);
    grow(chart, {a}, distance, label);
    const uint32_t b = farthest(distance);
    grow(chart, {a, b}, distance, label);
    for (size_t f = 0; f < faces; ++f)
        (label[f] == 0 ? first : second).push_back(chart.triangles[f]);
}
