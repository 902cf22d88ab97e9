// Each chart face laid flat in a frame of its own: its area and the gradients of its three
// corner weights, which the flattenings build their equations from.
#pragma once

#include <cmath>

#include "unwrap.h"
#include "unwrap_geometry.h"

struct FaceFrame {
    double area;     // 3D area
    double g[3][2];  // gradient of corner k's weight in the face's own plane
};

// The face's frame: x along corner 0 to 1, y towards corner 2, so its corners run counter-clockwise.
inline FaceFrame face_frame(const ChartMesh& chart, size_t f)
{
    const double* p0 = &chart.position[size_t(chart.corner[f * 3]) * 3];
    const double* p1 = &chart.position[size_t(chart.corner[f * 3 + 1]) * 3];
    const double* p2 = &chart.position[size_t(chart.corner[f * 3 + 2]) * 3];
    const TriangleGeometry geometry = triangle_geometry(p0, p1, p2);
    const double l1 = std::sqrt(dot3(geometry.e1, geometry.e1));
    const double x2 = dot3(geometry.e1, geometry.e2) / l1;
    const double twice = geometry.twice_area;
    const double y2 = twice / l1;
    const double q[3][2] = {{0.0, 0.0}, {l1, 0.0}, {x2, y2}};
    FaceFrame fr;
    fr.area = 0.5 * twice;
    for (int k = 0; k < 3; ++k) {
        const double* a = q[(k + 1) % 3];
        const double* b = q[(k + 2) % 3];
        // The inward normal of the opposite edge, over twice the area.
        fr.g[k][0] = -(b[1] - a[1]) / twice;
        fr.g[k][1] = (b[0] - a[0]) / twice;
    }
    return fr;
}

// The (u, v) signed area of a chart face.
inline double uv_area(const ChartMesh& chart, const std::vector<double>& uv, size_t f)
{
    const double* a = &uv[size_t(chart.corner[f * 3]) * 2];
    const double* b = &uv[size_t(chart.corner[f * 3 + 1]) * 2];
    const double* c = &uv[size_t(chart.corner[f * 3 + 2]) * 2];
    return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}
