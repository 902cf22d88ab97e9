// Charts grown over the triangles' adjacency by normal deviation, with a compactness cost.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <queue>

#include "unwrap.h"
#include "unwrap_geometry.h"

namespace {

// Splits a mesh's triangles into charts and returns one chart number per triangle. The normal,
// centre and area of each non-degenerate triangle are worked out first; then the lowest unassigned
// triangle seeds a chart, which takes neighbours from a priority queue, cheapest first.
// Area-weighted sums of normals and centres stand for the chart so far and change with each
// triangle taken, so the result depends on the order of growth.
struct Face {
    double normal[3];  // unit
    double centre[3];
    double area;
};

Face face_of(const MeshObject& object, uint32_t t)
{
    const int32_t* v = object.triangles[t].vertex;
    const Point3f& a = object.points[v[0]];
    const Point3f& b = object.points[v[1]];
    const Point3f& c = object.points[v[2]];
    const TriangleGeometry g = triangle_geometry(a, b, c);
    // The normal is divided by this length, so it must not be zero; grow_charts calls here only
    // for triangles not marked degenerate.
    const double len = g.twice_area;
    Face f;
    for (int i = 0; i < 3; ++i)
        f.normal[i] = g.n[i] / len;
    f.centre[0] = (double(a.x) + b.x + c.x) / 3.0;
    f.centre[1] = (double(a.y) + b.y + c.y) / 3.0;
    f.centre[2] = (double(a.z) + b.z + c.z) / 3.0;
    f.area = 0.5 * len;
    return f;
}

// How much a far triangle costs against a deviating one: a chart grows round before it grows long.
constexpr double kCompactness = 0.1;

}  // namespace

std::vector<uint32_t> grow_charts(const MeshObject& object, const TriangleAdjacency& adjacency, float angle_degrees)
{
    const uint32_t n = object.triangle_count;
    constexpr uint32_t kNone = UINT32_MAX;
    std::vector<uint32_t> chart(n, kNone);
    std::vector<Face> faces(n);
    for (uint32_t t = 0; t < n; ++t)
        if (!adjacency.degenerate[t])
            faces[t] = face_of(object, t);
    const double cos_limit = std::cos(double(angle_degrees) * std::numbers::pi / 180.0);
    std::vector<uint32_t> queued(n, kNone);  // the chart whose queue holds the triangle
    using Entry = std::pair<double, uint32_t>;
    // With std::greater the lowest cost is on top, and equal costs come out by lower triangle
    // index. The inner loop drains the queue before the next seed, so no entry carries over into
    // another chart.
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    uint32_t charts = 0;
    for (uint32_t seed = 0; seed < n; ++seed) {
        if (chart[seed] != kNone)
            continue;
        const uint32_t id = charts++;
        chart[seed] = id;
        // A degenerate triangle stays alone in its chart, since its zeroed Face has no area to
        // divide by.
        if (adjacency.degenerate[seed])
            continue;
        double normal[3], centre[3], area = faces[seed].area;
        for (int i = 0; i < 3; ++i) {
            normal[i] = faces[seed].normal[i] * area;
            centre[i] = faces[seed].centre[i] * area;
        }
        auto cost = [&](uint32_t t, double& cosine) {
            const double len = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
            cosine = len > 0 ? (normal[0] * faces[t].normal[0] + normal[1] * faces[t].normal[1] +
                                normal[2] * faces[t].normal[2]) / len
                             : 1.0;
            double d2 = 0;
            for (int i = 0; i < 3; ++i) {
                const double d = faces[t].centre[i] - centre[i] / area;
                d2 += d * d;
            }
            // Dividing by the chart's area makes the distance independent of the mesh's scale: a
            // centre one square root of the area away adds 0.1, as much as a normal with cosine
            // 0.9, about 26 degrees off.
            return (1.0 - cosine) + kCompactness * std::sqrt(d2 / area);
        };
        auto push_neighbours = [&](uint32_t t) {
            for (int e = 0; e < 3; ++e) {
                const int32_t o = adjacency.neighbour[size_t(t) * 3 + e];
                if (o < 0 || chart[o] != kNone || queued[o] == id)
                    continue;
                queued[o] = id;
                double cosine;
                queue.push({cost(uint32_t(o), cosine), uint32_t(o)});
            }
        };
        push_neighbours(seed);
        while (!queue.empty()) {
            const uint32_t t = queue.top().second;
            queue.pop();
            if (chart[t] != kNone)
                continue;
            double cosine;
            // Only the cosine is wanted here: the chart's mean normal may have turned since the
            // triangle was queued, so the limit is tested against the present one.
            cost(t, cosine);
            if (cosine < cos_limit) {
                queued[t] = kNone;  // another chart may take it
                continue;
            }
            chart[t] = id;
            const double a = faces[t].area;
            for (int i = 0; i < 3; ++i) {
                normal[i] += faces[t].normal[i] * a;
                centre[i] += faces[t].centre[i] * a;
            }
            area += a;
            push_neighbours(t);
        }
    }
    return chart;
}
