// Picking the triangle under a point of the 3D view: the ray through a pixel of the view, as
// its camera, the object's turn and scale and the perspective place the object, and a ray cast
// over a bounding volume hierarchy of the object's triangles. Arithmetic only: no GUI or GL.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

// A ray in the object's own coordinates (before its scale and turn): the points origin +
// t * direction for t_min <= t <= t_max.
struct PickRay {
    double origin[3] = {0, 0, 0};
    double direction[3] = {0, 0, -1};
    double t_min = 0, t_max = 0;
};

// How the 3D view places the object on the screen. A point p of the object is scaled by
// scale, turned by rotation[0] degrees about x, rotation[1] about y, rotation[2] about z (the
// object's turn), then by spin[0], spin[1], spin[2] the same way (the camera's turn), moved by
// camera, and seen through a perspective of fov_y degrees and aspect (width / height) with
// planes near and far, into the viewport (x, y from the window's bottom-left corner, width,
// height, in pixels) of a window window_height pixels high.
struct PickCamera {
    double camera[3] = {0, 0, -4};
    double spin[3] = {0, 0, 0};
    double rotation[3] = {0, 0, 0};
    Scale3 scale;
    double fov_y = 60, aspect = 1.3333;
    double near_plane = 1, far_plane = 100;
    int viewport[4] = {0, 0, 640, 480};
    int window_height = 480;
};

// The ray through the centre of the window's pixel (x, y), counted from the top-left corner
// as the pointer's position is, in the object's own coordinates. Its t is the depth in front
// of the eye, so that t_min and t_max are the near and far planes. False when the pixel lies
// outside the viewport or a scale factor is 0.
bool pick_ray(const PickCamera& camera, int x, int y, PickRay& ray);

// A bounding volume hierarchy over a triangle soup, with its own copy of the corners so that
// it answers whatever becomes of the arrays it was built from. Triangles that name a point
// beyond the points or have a corner that is not finite are left out and never hit.
class TriangleBvh {
public:
    // Builds the hierarchy over the triangles (replacing what it held).
    void build(const Point3f* points, uint32_t point_count, const MeshTriangle* triangles, uint32_t triangle_count);
    // The nearest triangle the ray meets (either side, edges included) with t_min <= t <= t_max;
    // of triangles met at the same t the lowest index. -1 when none; t gets the hit's t.
    int64_t cast(const PickRay& ray, double* t = nullptr) const;
    // How many triangles it holds.
    uint32_t size() const { return uint32_t(order_.size()); }

private:
    struct Node {
        float lo[3], hi[3];
        uint32_t first;   // leaf: first of its triangles in order_; inner: one child
        uint32_t second;  // inner: the other child
        uint32_t count;   // leaf: how many triangles; inner: 0
    };

    std::vector<Node> nodes_;
    std::vector<uint32_t> order_;  // triangle indices in leaf order
    std::vector<float> corners_;   // nine floats a triangle, in leaf order
};

// The triangle of the object under the window's pixel (x, y) as the camera shows it: the
// nearest one the pixel's ray meets between the planes; -1 when none (background, outside the
// viewport).
int64_t pick_triangle(const TriangleBvh& bvh, const PickCamera& camera, int x, int y);
