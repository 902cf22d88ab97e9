// The charts of the current coordinates: triangles joined where both corners of their shared
// edge have equal (u, v).
#include <numeric>

#include "unwrap.h"
#include "unwrap_geometry.h"

namespace {

// Finds charts in two steps: cut_at_uv_seams closes the links whose two sides disagree, then
// uv_charts joins what is still linked in a union-find forest and numbers the sets. Equality is
// exact, so corners that differ in the last bit make a seam, and a NaN equals nothing, itself
// included.
bool same_uv(const UV& a, const UV& b)
{
    return a.u == b.u && a.v == b.v;
}

}  // namespace

void cut_at_uv_seams(const MeshObject& object, TriangleAdjacency& adjacency)
{
    for (uint32_t t = 0; t < object.triangle_count; ++t)
        for (int e = 0; e < 3; ++e) {
            const size_t half = size_t(t) * 3 + e;
            const int32_t o = adjacency.neighbour[half];
            if (o < 0)
                continue;
            const int f = adjacency.neighbour_edge[half];
            const UV* mine = object.triangle_uvs ? object.triangle_uvs[t].corner : nullptr;
            const UV* theirs = object.triangle_uvs ? object.triangle_uvs[o].corner : nullptr;
            // The neighbour runs the edge backwards: with e = 0 and f = 2, corner 0 meets its
            // corner 0 and corner 1 its corner 2.
            if (!mine || !same_uv(mine[e], theirs[(f + 1) % 3]) || !same_uv(mine[(e + 1) % 3], theirs[f])) {
                adjacency.neighbour[half] = -1;
                adjacency.neighbour_edge[half] = -1;
            }
        }
}

std::vector<uint32_t> uv_charts(const MeshObject& object, const TriangleAdjacency& adjacency)
{
    const uint32_t n = object.triangle_count;
    std::vector<uint32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0u);
    TriangleAdjacency cut = adjacency;
    cut_at_uv_seams(object, cut);
    for (uint32_t t = 0; t < n; ++t)
        for (int e = 0; e < 3; ++e)
            if (const int32_t o = cut.neighbour[size_t(t) * 3 + e]; o >= 0)
                parent[find_root(parent, t)] = find_root(parent, uint32_t(o));
    // Numbers go out by each set's first triangle, so they have no gaps: roots 2, 2, 2, 3 give
    // charts 0, 0, 0, 1.
    std::vector<uint32_t> chart(n), id(n, UINT32_MAX);
    uint32_t charts = 0;
    for (uint32_t t = 0; t < n; ++t) {
        const uint32_t r = find_root(parent, t);
        if (id[r] == UINT32_MAX)
            id[r] = charts++;
        chart[t] = id[r];
    }
    return chart;
}
