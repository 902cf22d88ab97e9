// Automatic unwrapping: charts over the triangles' adjacency, a low-distortion flattening of each
// chart (least-squares conformal, then as-rigid-as-possible), a packed atlas, and the statistics
// that measure a layout. No GUI here; every input is a parameter.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"

// ---- Adjacency ----

// The neighbours of every triangle across its three edges, points joined by position.
// neighbour[3 * t + e] is the triangle across edge e (corner e to corner e + 1) of triangle t,
// or -1 where the edge is open, shared by more than two triangles, or shared with a triangle
// that runs it the same way (the two would face apart). degenerate[t] is 1 for a triangle that
// cannot be flattened: an index out of range, a point that is not finite, or (next to) no area.
// neighbour_edge[3 * t + e] is that edge's number in the neighbour, which runs it from corner
// neighbour_edge to corner neighbour_edge + 1, the other way round.
struct TriangleAdjacency {
    std::vector<int32_t> neighbour;
    std::vector<int8_t> neighbour_edge;
    std::vector<uint8_t> degenerate;
};
TriangleAdjacency triangle_adjacency(const MeshObject& object);
// True when triangle t cannot be measured or flattened: the rule that marks it degenerate above.
bool unusable_triangle(const MeshObject& object, uint32_t t);

// ---- Charts ----

// Grows charts over the adjacency: a chart takes in neighbours in order of a cost (the deviation
// of their normal from the chart's mean normal plus a compactness term) while that deviation
// stays within angle_degrees. Returns the chart of every triangle (0, 1, ...); degenerate
// triangles get a chart each.
std::vector<uint32_t> grow_charts(const MeshObject& object, const TriangleAdjacency& adjacency,
                                  float angle_degrees);

// The charts of the object's current coordinates: components connected through edges whose two
// corners have equal (u, v) on both sides. Returns the chart of every triangle; an object without
// triangle_uvs gets one chart per triangle.
std::vector<uint32_t> uv_charts(const MeshObject& object, const TriangleAdjacency& adjacency);
// Opens the adjacency at the seams of the current coordinates: edges whose corners differ in
// (u, v) on the two sides (every edge when there are no coordinates).
void cut_at_uv_seams(const MeshObject& object, TriangleAdjacency& adjacency);

// One chart as a mesh of its own: corners joined only across the chart's inner edges, so a
// point that the chart touches through two separate fans becomes two vertices.
struct ChartMesh {
    std::vector<uint32_t> triangles;   // the object's triangle of each face
    std::vector<uint32_t> corner;      // 3 per face: the chart vertex of the corner
    std::vector<int32_t> neighbour;    // 3 per face: the face across the edge, -1 on the boundary
    std::vector<double> position;      // 3 per vertex
    uint32_t vertex_count = 0;
};
// Builds the chart mesh of the given triangles (none degenerate).
ChartMesh chart_mesh(const MeshObject& object, const TriangleAdjacency& adjacency,
                     const std::vector<uint32_t>& triangles);
// True when the chart is a topological disc: one boundary loop and Euler characteristic 1.
bool chart_is_disc(const ChartMesh& chart);
// Splits a connected chart of two or more faces into two connected halves grown from two faces
// far apart. Returns the object's triangles of each half.
void split_chart(const ChartMesh& chart, std::vector<uint32_t>& first, std::vector<uint32_t>& second);

// ---- Flattening ----

// Least-squares conformal map of a disc chart with its two boundary vertices farthest apart
// pinned at their 3D distance. uv gets 2 per vertex. Returns false when the solver fails.
bool flatten_lscm(const ChartMesh& chart, std::vector<double>& uv);
// As-rigid-as-possible local/global iterations from uv, until the chart's L2 stretch stops
// improving or reaches 1.01. Keeps the last iterate without a fold. Returns the L2 stretch.
double flatten_arap(const ChartMesh& chart, std::vector<double>& uv, int max_iterations = 30);
// True when every face of the chart has a positive (u, v) area.
bool chart_fold_free(const ChartMesh& chart, const std::vector<double>& uv);
// True when two boundary edges of the flattened chart that share no vertex meet.
bool chart_boundary_crosses(const ChartMesh& chart, const std::vector<double>& uv);
// The chart's L2 stretch, area-weighted and normalised so that any uniform scale gives 1.
double chart_l2_stretch(const ChartMesh& chart, const std::vector<double>& uv);

// ---- Packing ----

// One chart for packing: its object triangles and their corners' (u, v), 3 per triangle, in any
// place, rotation and scale; area3d is its surface area.
struct PackChart {
    std::vector<uint32_t> triangles;
    std::vector<UV> uv;  // 3 per triangle
    double area3d = 0.0;
};
// Scales every chart to one texel density (its 3D area to its (u, v) area), turns it to its
// smallest bounding rectangle and places the charts, largest first, in the best of four quarter
// turns at the lowest, then leftmost, free pixels of a size x size picture (holes left under
// earlier charts included), each with margin pixels around it, at the largest scale that fits
// them all. The charts' (u, v) are then in 0..1 and no two charts' pixels overlap, margins
// included. Returns false for a size below 1, a margin that leaves no room, or charts too many
// to fit even at one pixel each.
bool pack_charts(std::vector<PackChart>& charts, int margin, int size);

// ---- The commands ----

constexpr float kUnwrapDefaultAngle = 66.0f;
constexpr int kUnwrapDefaultMargin = 2;
constexpr int kUnwrapDefaultSize = 1024;
constexpr float kUnwrapMinAngle = 1.0f, kUnwrapMaxAngle = 180.0f;
constexpr int kUnwrapMinSize = 16, kUnwrapMaxSize = 16384;
constexpr int kUnwrapMaxMargin = 64;

// Lets another thread follow a long run and stop it.
struct UnwrapControl {
    std::atomic<bool> cancel{false};  // set to stop the run soon; the object then stays as it was
    std::atomic<float> done{0.0f};    // the share of the work done, 0 to 1, moved on by the run
};

struct UnwrapOptions {
    float angle = kUnwrapDefaultAngle;  // degrees, the charts' normal deviation limit
    int margin = kUnwrapDefaultMargin;  // pixels around each chart
    int size = kUnwrapDefaultSize;      // the picture's width and height in pixels
    bool keep_charts = false;           // take the charts from the current coordinates
    unsigned threads = 0;               // 0: one per core
    UnwrapControl* control = nullptr;   // may be null
};

// What unwrap and pack_uv return when their control's cancel was set.
constexpr int kUnwrapCancelled = -2;

// Says what is wrong with the options, or returns an empty text when they are good.
std::string unwrap_options_error(const UnwrapOptions& options);

// Cuts the object into charts, flattens every chart and packs them. Every triangle gets
// coordinates; none is flipped. Returns the number of charts, -1 when the options are bad or
// the object has no triangle_uvs, or kUnwrapCancelled when the control's cancel was set (nothing
// changes in either case).
int unwrap(MeshObject& object, const UnwrapOptions& options);

// Packs the object's current charts again without flattening them. Returns the number of charts,
// -1 or kUnwrapCancelled as unwrap does.
int pack_uv(MeshObject& object, const UnwrapOptions& options);

// ---- Statistics ----

struct UvStats {
    uint32_t charts = 0;
    double l2_stretch = 0.0;      // Sander et al.: 1 is no stretch
    double linf_stretch = 0.0;
    double angle_error = 0.0;     // degrees
    uint32_t flipped = 0;         // against the winding of most of their chart
    uint32_t zero_area = 0;       // no (u, v) area, though they have a 3D one
    double overlap = 0.0;         // share of covered pixels covered more than once
    double packing = 0.0;         // (u, v) area over the unit square
    double density_variation = 0.0;  // coefficient of variation of sqrt(uv area / 3D area)
    double texel_density = 0.0;   // texel_density at 1024
};
// Measures the object's coordinates; overlap is rasterised at raster x raster pixels. An object
// without triangles or triangle_uvs gives all zeros.
UvStats uv_stats(const MeshObject& object, int raster = 1024);

// ---- Texel density ----

// The object's texel density: pixels per scene unit at a size x size picture, size times the
// square root of the (u, v) area over the 3D area, both summed over every triangle that has a
// 3D area. 0 without triangle_uvs or without a 3D area.
double texel_density(const MeshObject& object, int size);
// The texel density of triangle t alone; 0 when it has no 3D area or t is past the triangles.
double triangle_texel_density(const MeshObject& object, uint32_t t, int size);
// Scales every (u, v) about the centre of the layout's bounding box so that the object's texel
// density at size becomes density. Returns false and changes nothing when the object has no
// density yet (no (u, v) area) or density is not a positive finite number.
bool set_texel_density(MeshObject& object, int size, double density);

// The stretch of one triangle: the squared L2 stretch and the Linf stretch of the map from its
// (u, v) to 3D. Returns false when either area is zero.
bool triangle_stretch(const double p[3][3], const double uv[3][2], double& l2_squared, double& linf);
// Reads the 3D corners of triangle t (its indices in range) into p, its 3D area into area3d, and
// measures uv against them as triangle_stretch does; false as triangle_stretch.
bool measure_triangle(const MeshObject& object, uint32_t t, const double uv[3][2], double p[3][3], double& area3d,
                      double& l2_squared, double& linf);
