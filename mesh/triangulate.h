// Splitting a polygon into triangles.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh.h"

// Splits polygons of any corner count into triangles; keeps its scratch memory between calls.
class Triangulator {
public:
    // Splits the polygon whose corners are points[corners[0]] ... points[corners[n - 1]] into
    // n - 2 triangles and writes each as three positions in the corner list (0 .. n - 1) to
    // out, which must hold 3 * (n - 2) entries. Every triangle keeps the polygon's winding. A polygon
    // that is convex in its best-fit plane (Newell normal) becomes a fan from corner 0, a
    // convex quad the triangles (0, 1, 3) and (1, 2, 3); any other is ear-clipped in that
    // plane, which cuts every outline that does not cross itself inside it (in time near
    // n log n). Degenerate polygons (collinear or coincident corners, self-crossing outlines)
    // still give n - 2 triangles: where no corner is an ear, a corner that turns the outline's
    // way is cut, or else the corner at hand. Returns n - 2, or 0 for fewer than 3 corners.
    // Every corner index must be a point of points.
    uint32_t split(const Point3f* points, const uint32_t* corners, uint32_t n, uint32_t* out);

    // Appends the triangles of the polygon whose corners are the points corners[0] ...
    // corners[n - 1] of object to its triangles, which must have room for n - 2 more: a
    // triangle as it stands, a larger polygon as split() cuts it. Returns n - 2, or 0 for fewer
    // than 3 corners (nothing appended). Every corner must be a point of object.
    uint32_t append(MeshObject& object, const uint32_t* corners, uint32_t n);

    // Whether the outline of the polygon last given to split() or append() crosses itself in
    // its plane: two edges that are not neighbours cross at a point inside both, or, turning
    // one way only, it winds more than once around. Edges that only touch or overlap along a
    // line are not counted, nor is a polygon without area in every plane.
    bool crossed() const { return crossed_; }

private:
    // A uniform grid of cells over a box in the plane; places outside it (and NaN) fall into
    // the nearest border cell.
    struct Grid {
        double x = 0, y = 0, sx = 0, sy = 0;  // the box's low corner, cells per unit
        uint32_t w = 1, h = 1;
        double low[2] = {0, 0}, high[2] = {0, 0};  // the box of the finite places put in
        // About `cells` cells, near square, over the box (x0, y0) - (x1, y1) of what is put in.
        void fit(double x0, double y0, double x1, double y1, double cells);
        // Widens the box of what was put in by a place put in later.
        void include(double px, double py);
        uint32_t column(double px) const;
        uint32_t row(double py) const;
        uint32_t cell_of(double px, double py) const { return row(py) * w + column(px); }
        // Calls visit(cell) for every cell where the triangle (k = 3) or segment (k = 2) of the
        // corners xs, ys may meet what was put in, until visit returns true; returns whether
        // it did.
        template <typename Visit>
        bool cover(const double* xs, const double* ys, int k, Visit&& visit) const;
    };

    bool convex(uint32_t n);
    bool outline_crosses(uint32_t n);
    void clip_small(uint32_t n, uint32_t* out);
    void clip_ears(uint32_t n, uint32_t* out);
    void start_ring(uint32_t n);
    bool turns_left(uint32_t a, uint32_t b, uint32_t c) const;
    uint32_t spoiler(uint32_t a, uint32_t b, uint32_t c) const;
    bool update_corner(uint32_t i);
    void queue(uint32_t i);
    void release(uint32_t blocker);
    void index_blockers(uint32_t from, uint32_t left);

    std::vector<double> x_, y_;       // corners in the polygon's plane
    std::vector<uint32_t> prev_, next_;
    std::vector<uint8_t> state_;      // kBlocks, kIndexed, kCut bits of each corner
    // Corners that do not turn left (the only ones that can lie inside an ear of an outline
    // that does not cross itself) in a uniform grid over their bounding box: cell_head_ starts
    // each cell's list, cell_link_ continues it.
    std::vector<uint32_t> cell_head_, cell_link_;
    Grid grid_cells_;
    bool grid_ = false;
    // The crossing test's sweep: where each edge starts and ends along x (its ends in order).
    struct EdgeEvent {
        double x, y;
        uint32_t edge;
        bool end;
    };
    std::vector<EdgeEvent> events_;
    std::vector<uint32_t> edge_low_, edge_high_;
    // Corners to test for an ear, each with the stamp it had when queued: an entry whose corner
    // has been queued again since is passed over. A corner that is no ear waits in the list of
    // the corner that spoils it.
    struct Wait {
        uint32_t corner, stamp, next;
    };
    std::vector<uint64_t> queue_;
    std::vector<uint32_t> stamp_, wait_head_;
    std::vector<Wait> waits_;
    uint32_t blockers_ = 0, indexed_ = 0;
    std::vector<uint32_t> pieces_;    // corner triples of one polygon's triangles
    bool crossed_ = false;
};
