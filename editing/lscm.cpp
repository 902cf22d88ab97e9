// Least-squares conformal maps: per face, the Cauchy-Riemann equations of (u, v) in the face's
// own plane, weighted by its area, solved for all vertices but two pinned ones.
#include <Eigen/Sparse>

#include "chart_frames.h"

namespace {

double distance2(const ChartMesh& chart, uint32_t a, uint32_t b)
{
    double d = 0;
    for (int i = 0; i < 3; ++i) {
        const double x = chart.position[size_t(a) * 3 + i] - chart.position[size_t(b) * 3 + i];
        d += x * x;
    }
    return d;
}

}  // namespace

bool flatten_lscm(const ChartMesh& chart, std::vector<double>& uv)
{
    const size_t faces = chart.triangles.size();
    const uint32_t nv = chart.vertex_count;
    if (faces == 0 || nv < 3)
        return false;
    // The pins: a boundary vertex farthest from another, and the one farthest from it.
    std::vector<uint32_t> boundary;
    for (size_t f = 0; f < faces; ++f)
        for (int e = 0; e < 3; ++e)
            if (chart.neighbour[f * 3 + e] < 0)
                boundary.push_back(chart.corner[f * 3 + e]);
    if (boundary.empty())
        return false;
    auto farthest_from = [&](uint32_t from) {
        uint32_t best = from;
        double d = -1;
        for (uint32_t v : boundary)
            if (const double x = distance2(chart, from, v); x > d) {
                d = x;
                best = v;
            }
        return best;
    };
    const uint32_t pin_a = farthest_from(boundary[0]);
    const uint32_t pin_b = farthest_from(pin_a);
    if (pin_a == pin_b)
        return false;
    const double pinned[2][2] = {{0.0, 0.0}, {std::sqrt(distance2(chart, pin_a, pin_b)), 0.0}};

    // Unknowns: u of every free vertex, then v; the pinned ones move to the right-hand side.
    std::vector<int32_t> column(nv, -1);
    int32_t free_count = 0;
    for (uint32_t v = 0; v < nv; ++v)
        if (v != pin_a && v != pin_b)
            column[v] = free_count++;
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(faces * 12);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(Eigen::Index(faces * 2));
    for (size_t f = 0; f < faces; ++f) {
        const FaceFrame fr = face_frame(chart, f);
        const double w = std::sqrt(fr.area);
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = chart.corner[f * 3 + k];
            const double gx = w * fr.g[k][0], gy = w * fr.g[k][1];
            // Row 2f: u_x - v_y = 0; row 2f + 1: u_y + v_x = 0.
            const double cu[2] = {gx, gy}, cv[2] = {-gy, gx};
            for (int r = 0; r < 2; ++r) {
                const Eigen::Index row = Eigen::Index(f * 2 + r);
                if (column[v] >= 0) {
                    entries.emplace_back(row, column[v], cu[r]);
                    entries.emplace_back(row, column[v] + free_count, cv[r]);
                } else {
                    const double* p = pinned[v == pin_a ? 0 : 1];
                    rhs[row] -= cu[r] * p[0] + cv[r] * p[1];
                }
            }
        }
    }
    Eigen::SparseMatrix<double> a(Eigen::Index(faces * 2), Eigen::Index(free_count) * 2);
    a.setFromTriplets(entries.begin(), entries.end());
    const Eigen::SparseMatrix<double> at = a.transpose();
    const Eigen::SparseMatrix<double> normal = at * a;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(normal);
    if (solver.info() != Eigen::Success)
        return false;
    const Eigen::VectorXd x = solver.solve(at * rhs);
    if (solver.info() != Eigen::Success || !x.allFinite())
        return false;
    uv.assign(size_t(nv) * 2, 0.0);
    for (uint32_t v = 0; v < nv; ++v) {
        if (column[v] >= 0) {
            uv[v * 2] = x[column[v]];
            uv[v * 2 + 1] = x[column[v] + free_count];
        } else {
            const double* p = pinned[v == pin_a ? 0 : 1];
            uv[v * 2] = p[0];
            uv[v * 2 + 1] = p[1];
        }
    }
    return true;
}
