// As-rigid-as-possible flattening: each face's best rotation (local step), then the layout
// closest to those rotations (global step, one factorised Laplacian), while the stretch improves.
#include <Eigen/Sparse>

#include "chart_frames.h"

// A face of zero area counts as a fold, and the negated comparison also rejects a NaN area. A
// chart without faces passes.
bool chart_fold_free(const ChartMesh& chart, const std::vector<double>& uv)
{
    for (size_t f = 0; f < chart.triangles.size(); ++f)
        if (!(uv_area(chart, uv, f) > 0.0))
            return false;
    return true;
}

// Averages the faces' l2 weighted by 3D area, then multiplies by the ratio of layout area to 3D
// area, so that the overall size of the layout is compensated for. A face that triangle_stretch
// refuses, or a chart with no area, gives HUGE_VAL, which loses every comparison with a finite
// stretch.
double chart_l2_stretch(const ChartMesh& chart, const std::vector<double>& uv)
{
    double sum = 0, area3d = 0, area_uv = 0;
    for (size_t f = 0; f < chart.triangles.size(); ++f) {
        double p[3][3], q[3][2];
        for (int k = 0; k < 3; ++k) {
            const uint32_t v = chart.corner[f * 3 + k];
            for (int i = 0; i < 3; ++i)
                p[k][i] = chart.position[size_t(v) * 3 + i];
            q[k][0] = uv[size_t(v) * 2];
            q[k][1] = uv[size_t(v) * 2 + 1];
        }
        const double a3 = face_frame(chart, f).area, auv = std::abs(uv_area(chart, uv, f));
        double l2, linf;
        if (!triangle_stretch(p, q, l2, linf))
            return HUGE_VAL;
        sum += l2 * a3;
        area3d += a3;
        area_uv += auv;
    }
    return area3d > 0 ? std::sqrt(sum / area3d * area_uv / area3d) : HUGE_VAL;
}

// Improves uv in place and returns the stretch of the layout left there. uv is overwritten only by
// a layout without folds and with a lower stretch, so each early exit leaves the best one so far.
double flatten_arap(const ChartMesh& chart, std::vector<double>& uv, int max_iterations)
{
    constexpr double kGoal = 1.005;
    constexpr double kLeastGain = 1e-5;
    const size_t faces = chart.triangles.size();
    const uint32_t nv = chart.vertex_count;
    double best = chart_l2_stretch(chart, uv);
    if (faces < 2 || best <= kGoal)
        return best;
    std::vector<FaceFrame> frames(faces);
    for (size_t f = 0; f < faces; ++f)
        frames[f] = face_frame(chart, f);
    // Vertex 0 stays where it is; the others are the unknowns.
    auto column = [](uint32_t v) { return int32_t(v) - 1; };
    // Shifting a whole layout changes no gradient, so the full system would be singular; pinning
    // vertex 0 removes that freedom.
    const Eigen::Index n = Eigen::Index(nv) - 1;
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(faces * 9);
    for (size_t f = 0; f < faces; ++f)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) {
                const uint32_t vj = chart.corner[f * 3 + j], vk = chart.corner[f * 3 + k];
                if (vj == 0 || vk == 0)
                    continue;
                // Area times the dot product of two corner gradients. Faces sharing an edge emit
                // the same position more than once, and setFromTriplets adds these up.
                const double w = frames[f].area * (frames[f].g[j][0] * frames[f].g[k][0] +
                                                   frames[f].g[j][1] * frames[f].g[k][1]);
                entries.emplace_back(column(vj), column(vk), w);
            }
    Eigen::SparseMatrix<double> laplacian(n, n);
    laplacian.setFromTriplets(entries.begin(), entries.end());
    // The matrix depends on the 3D shape alone, so one factorisation serves every iteration; only
    // the right-hand sides change.
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> solver(laplacian);
    if (solver.info() != Eigen::Success)
        return best;
    std::vector<double> current = uv;
    Eigen::VectorXd bu(n), bv(n);
    for (int it = 0; it < max_iterations; ++it) {
        bu.setZero();
        bv.setZero();
        for (size_t f = 0; f < faces; ++f) {
            const FaceFrame& fr = frames[f];
            // The Jacobian of the map from the face's own plane to (u, v): each corner's
            // coordinates times the gradient of its weight.
            double j[2][2] = {{0, 0}, {0, 0}};
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = chart.corner[f * 3 + k];
                for (int r = 0; r < 2; ++r)
                    for (int c = 0; c < 2; ++c)
                        j[r][c] += current[size_t(v) * 2 + r] * fr.g[k][c];
            }
            // The angle of the rotation nearest to j, unaffected by uniform scale. A quarter turn
            // has j = {{0, -1}, {1, 0}}, giving atan2(2, 0), which is 90 degrees.
            const double angle = std::atan2(j[1][0] - j[0][1], j[0][0] + j[1][1]);
            const double cs = std::cos(angle), sn = std::sin(angle);
            const double rot[2][2] = {{cs, -sn}, {sn, cs}};
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = chart.corner[f * 3 + k];
                if (v == 0)
                    continue;
                // Asks the gradient of u to match the rotation's first row and, below, that of v
                // to match its second.
                bu[column(v)] += fr.area * (fr.g[k][0] * rot[0][0] + fr.g[k][1] * rot[0][1]);
                bv[column(v)] += fr.area * (fr.g[k][0] * rot[1][0] + fr.g[k][1] * rot[1][1]);
                // The fixed vertex's share moves to the right-hand side.
                for (int m = 0; m < 3; ++m)
                    if (chart.corner[f * 3 + m] == 0) {
                        const double w = fr.area * (fr.g[k][0] * fr.g[m][0] + fr.g[k][1] * fr.g[m][1]);
                        bu[column(v)] -= w * current[0];
                        bv[column(v)] -= w * current[1];
                    }
            }
        }
        const Eigen::VectorXd u = solver.solve(bu), v = solver.solve(bv);
        if (!u.allFinite() || !v.allFinite())
            break;
        std::vector<double> next = current;
        for (uint32_t x = 1; x < nv; ++x) {
            next[size_t(x) * 2] = u[column(x)];
            next[size_t(x) * 2 + 1] = v[column(x)];
        }
        // A folded result is dropped, and uv keeps the last accepted layout.
        if (!chart_fold_free(chart, next))
            break;
        const double l2 = chart_l2_stretch(chart, next);
        // A gain below kLeastGain ends the loop but is still kept: going from 1.02 to 1.019995
        // stores the new layout, then stops. The negated test also stops on NaN.
        if (!(l2 < best - kLeastGain)) {
            if (l2 < best) {
                best = l2;
                uv = next;
            }
            break;
        }
        best = l2;
        uv = next;
        current = std::move(next);
        if (best <= kGoal)
            break;
    }
    return best;
}
