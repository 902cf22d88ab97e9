// Splitting a polygon into triangles.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh.h"

// Splits polygons of any corner count into triangles; keeps its scratch memory between calls.
class Triangulator {
public:
    // How many corner tests one load may spend on ear clipping: files of many large concave
    // polygons cost time quadratic in their corners, so past this the rest is fanned.
    explicit Triangulator(uint64_t work = uint64_t(1) << 26) : work_(work) {}

    // Splits the polygon whose corners are points[corners[0]] ... points[corners[n - 1]] into
    // n - 2 triangles and writes each as three positions in the corner list (0 .. n - 1) to
    // out, which must hold 3 * (n - 2) entries. Every triangle keeps the polygon's winding. A polygon
    // that is convex in its best-fit plane (Newell normal) becomes a fan from corner 0, a
    // convex quad the triangles (0, 1, 3) and (1, 2, 3); any other is ear-clipped in that
    // plane. Degenerate polygons (collinear or coincident
    // corners, self-intersecting outlines) still give n - 2 triangles. Returns n - 2, or 0 for
    // fewer than 3 corners. Every corner index must be a point of points.
    uint32_t split(const Point3f* points, const uint32_t* corners, uint32_t n, uint32_t* out);

    // Appends the triangles of the polygon whose corners are the points corners[0] ...
    // corners[n - 1] of object to its triangles, which must have room for n - 2 more: a
    // triangle as it stands, a larger polygon as split() cuts it. Returns n - 2, or 0 for fewer
    // than 3 corners (nothing appended). Every corner must be a point of object.
    uint32_t append(MeshObject& object, const uint32_t* corners, uint32_t n);

private:
    bool convex(const Point3f* points, const uint32_t* corners, uint32_t n, const double normal[3]) const;
    void clip_ears(uint32_t n, uint32_t* out);
    bool turns_left(uint32_t a, uint32_t b, uint32_t c) const;
    bool is_ear(uint32_t a, uint32_t b, uint32_t c);

    uint64_t work_;
    std::vector<double> x_, y_;       // corners in the polygon's plane
    std::vector<uint32_t> prev_, next_;
    std::vector<uint32_t> pieces_;    // corner triples of one polygon's triangles
};
