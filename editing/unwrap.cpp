// The unwrap and pack commands: charts, their flattening on all cores with the disc and fold
// guards, the packing, and the coordinates written back.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <sched.h>

#include "chart_frames.h"
#include "unwrap_geometry.h"

namespace {

// A chart whose flattening stretches more than this is split and flattened again in halves.
constexpr double kSplitStretch = 1.05;
// A chart of more faces is split before it is flattened: the sparse factorisation grows
// faster than the chart, so halves keep the whole run linear in the triangles.
constexpr size_t kMaxChartFaces = 32768;

// The one triangle laid flat at its own size: corner 0 at the origin, corner 1 along u.
PackChart single_triangle(const MeshObject& object, uint32_t t)
{
    const TriangleGeometry g = triangle_geometry(object, t);
    const double l1 = std::sqrt(dot3(g.e1, g.e1));
    const double x2 = dot3(g.e1, g.e2) / l1;
    const double twice = g.twice_area;
    PackChart p;
    p.triangles = {t};
    p.uv = {{0.0f, 0.0f}, {float(l1), 0.0f}, {float(x2), float(twice / l1)}};
    p.area3d = twice / 2;
    return p;
}

PackChart pack_chart_of(const ChartMesh& chart, const std::vector<double>& uv)
{
    PackChart p;
    p.triangles = chart.triangles;
    p.uv.resize(chart.corner.size());
    for (size_t k = 0; k < chart.corner.size(); ++k)
        p.uv[k] = {float(uv[size_t(chart.corner[k]) * 2]), float(uv[size_t(chart.corner[k]) * 2 + 1])};
    for (size_t f = 0; f < chart.triangles.size(); ++f)
        p.area3d += face_frame(chart, f).area;
    return p;
}

bool cancelled(const UnwrapControl* control)
{
    return control && control->cancel.load(std::memory_order_relaxed);
}

void report(UnwrapControl* control, float done)
{
    if (control)
        control->done.store(done, std::memory_order_relaxed);
}

// The flattening's share of the run: its faces laid flat so far, from all threads, moving the
// control's done from 0.1 to 0.9.
struct FlatteningProgress {
    UnwrapControl* control;
    size_t faces;
    std::atomic<size_t> flat{0};
    void add(size_t n)
    {
        if (control)
            report(control, 0.1f + 0.8f * float(double(flat.fetch_add(n) + n) / double(faces)));
    }
};

// Flattens one chart into one or more discs without a fold, splitting where it must; stops
// between pieces when the run is cancelled.
void flatten_chart(const MeshObject& object, const TriangleAdjacency& adjacency, std::vector<uint32_t> triangles,
                   std::vector<PackChart>& out, FlatteningProgress& progress)
{
    const UnwrapControl* control = progress.control;
    std::vector<std::vector<uint32_t>> pending;
    pending.push_back(std::move(triangles));
    std::vector<uint32_t> first, second;
    std::vector<double> uv;
    while (!pending.empty() && !cancelled(control)) {
        std::vector<uint32_t> piece = std::move(pending.back());
        pending.pop_back();
        if (piece.size() == 1) {
            out.push_back(single_triangle(object, piece[0]));
            progress.add(1);
            continue;
        }
        const ChartMesh chart = chart_mesh(object, adjacency, piece);
        bool split = piece.size() > kMaxChartFaces || !chart_is_disc(chart) || !flatten_lscm(chart, uv) ||
                     !chart_fold_free(chart, uv);
        if (!split)
            split = flatten_arap(chart, uv) > kSplitStretch || chart_boundary_crosses(chart, uv);
        if (!split) {
            out.push_back(pack_chart_of(chart, uv));
            progress.add(piece.size());
            continue;
        }
        split_chart(chart, first, second);
        pending.push_back(first);
        pending.push_back(second);
    }
}

unsigned cores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return unsigned(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// Lists the triangles of every chart, leaving out the degenerate ones.
std::vector<std::vector<uint32_t>> chart_lists(const std::vector<uint32_t>& chart, const TriangleAdjacency& adjacency)
{
    uint32_t count = 0;
    for (uint32_t c : chart)
        count = std::max(count, c + 1);
    std::vector<std::vector<uint32_t>> lists(count);
    for (uint32_t t = 0; t < chart.size(); ++t)
        if (!adjacency.degenerate[t])
            lists[chart[t]].push_back(t);
    lists.erase(std::remove_if(lists.begin(), lists.end(), [](const auto& l) { return l.empty(); }), lists.end());
    return lists;
}

// Writes the packed charts' coordinates; a degenerate triangle shrinks to the (u, v) of one of
// its points that a chart placed, or to (0, 0), so that it has no area to flip.
void write_back(MeshObject& object, const TriangleAdjacency& adjacency, const std::vector<PackChart>& charts)
{
    std::vector<UV> at_point(object.point_count, UV{0.0f, 0.0f});
    std::vector<uint8_t> placed(object.point_count, 0);
    for (const PackChart& c : charts)
        for (size_t i = 0; i < c.triangles.size(); ++i)
            for (int k = 0; k < 3; ++k) {
                const uint32_t t = c.triangles[i];
                object.triangle_uvs[t].corner[k] = c.uv[i * 3 + k];
                const int32_t p = object.triangles[t].vertex[k];
                at_point[p] = c.uv[i * 3 + k];
                placed[p] = 1;
            }
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        if (!adjacency.degenerate[t])
            continue;
        UV where{0.0f, 0.0f};
        for (int k = 0; k < 3; ++k) {
            const int32_t p = object.triangles[t].vertex[k];
            if (p >= 0 && uint32_t(p) < object.point_count && placed[p]) {
                where = at_point[p];
                break;
            }
        }
        for (UV& c : object.triangle_uvs[t].corner)
            c = where;
    }
}

}  // namespace

std::string unwrap_options_error(const UnwrapOptions& o)
{
    if (!(o.angle >= kUnwrapMinAngle && o.angle <= kUnwrapMaxAngle))
        return "the angle limit must be " + std::to_string(int(kUnwrapMinAngle)) + " to " +
               std::to_string(int(kUnwrapMaxAngle)) + " degrees";
    if (o.size < kUnwrapMinSize || o.size > kUnwrapMaxSize)
        return "the texture size must be " + std::to_string(kUnwrapMinSize) + " to " + std::to_string(kUnwrapMaxSize) +
               " pixels";
    if (o.margin < 0 || o.margin > kUnwrapMaxMargin || 2 * o.margin + 1 > o.size)
        return "the margin must be 0 to " + std::to_string(std::min(kUnwrapMaxMargin, (o.size - 1) / 2)) + " pixels";
    return "";
}

int unwrap(MeshObject& object, const UnwrapOptions& options)
{
    if (!unwrap_options_error(options).empty() || !object.triangle_uvs || (object.triangle_count > 0 && !object.triangles))
        return -1;
    if (object.triangle_count == 0)
        return 0;
    UnwrapControl* control = options.control;
    TriangleAdjacency adjacency = triangle_adjacency(object);
    if (options.keep_charts)
        cut_at_uv_seams(object, adjacency);
    const std::vector<uint32_t> chart =
        options.keep_charts ? uv_charts(object, adjacency) : grow_charts(object, adjacency, options.angle);
    std::vector<std::vector<uint32_t>> lists = chart_lists(chart, adjacency);
    if (cancelled(control))
        return kUnwrapCancelled;
    // The charts grown are about a tenth of the work, the flattening most of it, by faces.
    report(control, 0.1f);
    // Largest first, so that the last chart a core takes is a small one.
    std::vector<size_t> order(lists.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return lists[a].size() > lists[b].size(); });
    std::vector<std::vector<PackChart>> flat(lists.size());
    std::atomic<size_t> next{0};
    FlatteningProgress progress{control, std::max<size_t>(1, object.triangle_count)};
    auto work = [&] {
        for (size_t i; !cancelled(control) && (i = next.fetch_add(1)) < order.size();)
            flatten_chart(object, adjacency, std::move(lists[order[i]]), flat[order[i]], progress);
    };
    const unsigned threads = std::min<size_t>(options.threads ? options.threads : cores(), std::max<size_t>(1, order.size()));
    std::vector<std::thread> pool;
    for (unsigned i = 1; i < threads; ++i)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
    if (cancelled(control))
        return kUnwrapCancelled;
    std::vector<PackChart> charts;
    for (auto& f : flat)
        for (PackChart& c : f)
            charts.push_back(std::move(c));
    if (!pack_charts(charts, options.margin, options.size))
        return -1;
    if (cancelled(control))
        return kUnwrapCancelled;
    write_back(object, adjacency, charts);
    report(control, 1.0f);
    return int(charts.size());
}

int pack_uv(MeshObject& object, const UnwrapOptions& options)
{
    if (!unwrap_options_error(options).empty() || !object.triangle_uvs || (object.triangle_count > 0 && !object.triangles))
        return -1;
    if (object.triangle_count == 0)
        return 0;
    const TriangleAdjacency adjacency = triangle_adjacency(object);
    const std::vector<std::vector<uint32_t>> lists = chart_lists(uv_charts(object, adjacency), adjacency);
    std::vector<PackChart> charts(lists.size());
    for (size_t i = 0; i < lists.size(); ++i) {
        charts[i].triangles = lists[i];
        for (uint32_t t : lists[i]) {
            for (const UV& c : object.triangle_uvs[t].corner)
                charts[i].uv.push_back(c);
            charts[i].area3d += single_triangle(object, t).area3d;
        }
    }
    if (cancelled(options.control))
        return kUnwrapCancelled;
    report(options.control, 0.3f);
    if (!pack_charts(charts, options.margin, options.size))
        return -1;
    if (cancelled(options.control))
        return kUnwrapCancelled;
    write_back(object, adjacency, charts);
    report(options.control, 1.0f);
    return int(charts.size());
}
