// Small pieces the unwrap's files share: a triangle's edges, normal and area in double
// precision, and the root of a union-find forest.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

// A triangle's two edges from corner 0, their cross product (twice the area along the normal)
// and its length (twice the area).
struct TriangleGeometry {
    double e1[3], e2[3], n[3];
    double twice_area;
};

inline TriangleGeometry triangle_geometry(const double* a, const double* b, const double* c)
{
    TriangleGeometry g;
    for (int i = 0; i < 3; ++i) {
        g.e1[i] = b[i] - a[i];
        g.e2[i] = c[i] - a[i];
    }
    g.n[0] = g.e1[1] * g.e2[2] - g.e1[2] * g.e2[1];
    g.n[1] = g.e1[2] * g.e2[0] - g.e1[0] * g.e2[2];
    g.n[2] = g.e1[0] * g.e2[1] - g.e1[1] * g.e2[0];
    g.twice_area = std::sqrt(g.n[0] * g.n[0] + g.n[1] * g.n[1] + g.n[2] * g.n[2]);
    return g;
}

inline TriangleGeometry triangle_geometry(const Point3f& a, const Point3f& b, const Point3f& c)
{
    const double p[3][3] = {{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}};
    return triangle_geometry(p[0], p[1], p[2]);
}

// The geometry of triangle t of the object (its indices in range).
inline TriangleGeometry triangle_geometry(const MeshObject& object, uint32_t t)
{
    const int32_t* v = object.triangles[t].vertex;
    return triangle_geometry(object.points[v[0]], object.points[v[1]], object.points[v[2]]);
}

inline double dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The root of x's set, halving the path on the way.
inline uint32_t find_root(std::vector<uint32_t>& parent, uint32_t x)
{
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}
