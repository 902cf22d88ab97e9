// Least-squares conformal maps: the layout whose faces come closest to similar copies of
// themselves, with two boundary vertices pinned.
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

    // The conformal energy is the Dirichlet energy of u and v less twice the signed area of the
    // layout: the cotangent Laplacian on u and on v, coupled only along the boundary. That matrix
    // is far sparser than the normal equations of the per-face Cauchy-Riemann residuals.
    // Unknowns: u of every free vertex, then v; the pinned ones move to the right-hand side.
    std::vector<int32_t> column(nv, -1);
    int32_t free_count = 0;
    for (uint32_t v = 0; v < nv; ++v)
        if (v != pin_a && v != pin_b)
            column[v] = free_count++;
    auto pinned_value = [&](uint32_t v, int axis) { return pinned[v == pin_a ? 0 : 1][axis]; };
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(faces * 18);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(Eigen::Index(free_count) * 2);
    // Adds value at (vertex a's coordinate p, vertex b's coordinate q).
    auto add = [&](uint32_t a, int p, uint32_t b, int q, double value) {
        if (column[a] < 0)
            return;
        const Eigen::Index row = column[a] + p * free_count;
        if (column[b] >= 0)
            entries.emplace_back(row, column[b] + q * free_count, value);
        else
            rhs[row] -= value * pinned_value(b, q);
    };
    for (size_t f = 0; f < faces; ++f) {
        const FaceFrame fr = face_frame(chart, f);
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                const double w = fr.area * (fr.g[j][0] * fr.g[k][0] + fr.g[j][1] * fr.g[k][1]);
                const uint32_t a = chart.corner[f * 3 + j], b = chart.corner[f * 3 + k];
                add(a, 0, b, 0, w);
                add(a, 1, b, 1, w);
            }
        for (int e = 0; e < 3; ++e) {
            if (chart.neighbour[f * 3 + e] >= 0)
                continue;
            // Twice the area's share of the boundary edge i -> j: u_i v_j - u_j v_i.
            const uint32_t i = chart.corner[f * 3 + e], j = chart.corner[f * 3 + (e + 1) % 3];
            add(i, 0, j, 1, -0.5);
            add(j, 1, i, 0, -0.5);
            add(j, 0, i, 1, 0.5);
            add(i, 1, j, 0, 0.5);
        }
    }
    Eigen::SparseMatrix<double> energy(Eigen::Index(free_count) * 2, Eigen::Index(free_count) * 2);
    energy.setFromTriplets(entries.begin(), entries.end());
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(energy);
    if (solver.info() != Eigen::Success)
        return false;
    const Eigen::VectorXd x = solver.solve(rhs);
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
