// Object records the writer tests save: small, large enough for four-byte indices, without
// triangles and without texture coordinates.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>

#include "mesh/mesh.h"

// An object record that owns its arrays.
struct TestObject {
    std::string name;
    MeshObject record;

    TestObject(std::string n, uint32_t points, uint32_t triangles, bool uvs) : name(std::move(n))
    {
        record.point_count = points;
        record.triangle_count = triangles;
        record.points = static_cast<Point3f*>(calloc(points ? points : 1, sizeof(Point3f)));
        if (triangles) {
            record.triangles = static_cast<MeshTriangle*>(calloc(triangles, sizeof(MeshTriangle)));
            record.normals = static_cast<Point3f*>(calloc(triangles, sizeof(Point3f)));
            if (uvs)
                record.triangle_uvs = static_cast<TriangleUV*>(calloc(triangles, sizeof(TriangleUV)));
        }
    }
    TestObject(TestObject&& other) noexcept : name(std::move(other.name)), record(other.record)
    {
        other.record = MeshObject{};
    }
    TestObject(const TestObject&) = delete;
    ~TestObject() { CloseObj(record); }
};

// 3 points and 1 triangle with coordinates outside 0..1 too.
inline TestObject triangle_object()
{
    TestObject o("triangle", 3, 1, true);
    o.record.points[1] = {1, 0, 0};
    o.record.points[2] = {0, 1, 0};
    o.record.triangles[0] = {{0, 1, 2}};
    o.record.triangle_uvs[0] = {{{0.25f, 0.5f}, {0.75f, 0.125f}, {1.5f, -0.5f}}};
    compute_normals(o.record);
    return o;
}

// A grid of w by h cells, two triangles each, with distinct coordinates at every corner.
inline TestObject grid_object(uint32_t w, uint32_t h)
{
    TestObject o("grid", (w + 1) * (h + 1), 2 * w * h, true);
    for (uint32_t y = 0; y <= h; ++y)
        for (uint32_t x = 0; x <= w; ++x)
            o.record.points[y * (w + 1) + x] = {static_cast<float>(x), static_cast<float>(y), 0.5f * static_cast<float>(x * y % 3)};
    uint32_t t = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const int32_t a = static_cast<int32_t>(y * (w + 1) + x), b = a + 1, c = a + static_cast<int32_t>(w) + 1,
                          d = c + 1;
            o.record.triangles[t++] = {{a, b, d}};
            o.record.triangles[t++] = {{a, d, c}};
        }
    for (t = 0; t < o.record.triangle_count; ++t)
        for (int k = 0; k < 3; ++k)
            o.record.triangle_uvs[t].corner[k] = {0.001f * static_cast<float>(3 * t + static_cast<uint32_t>(k)),
                                                  1.0f - 0.01f * static_cast<float>(t % 97) - 0.1f * static_cast<float>(k)};
    compute_normals(o.record);
    return o;
}

// More than 65280 points and triangles, so that both kinds of index take the four-byte form.
inline TestObject vx_object()
{
    const uint32_t points = 66000, triangles = 65300;
    TestObject o("four-byte indices", points, triangles, true);
    for (uint32_t i = 0; i < points; ++i)
        o.record.points[i] = {static_cast<float>(i % 257), static_cast<float>(i * 31 % 263), static_cast<float>(i * 17 % 101)};
    for (uint32_t t = 0; t < triangles; ++t) {
        o.record.triangles[t] = {{static_cast<int32_t>(t), static_cast<int32_t>(t + 1), static_cast<int32_t>(65280 + t % 700)}};
        for (int k = 0; k < 3; ++k)
            o.record.triangle_uvs[t].corner[k] = {static_cast<float>(t % 1000) / 1000.0f + 0.0001f * static_cast<float>(k),
                                                  static_cast<float>(t % 333) / 333.0f};
    }
    compute_normals(o.record);
    return o;
}

// Points only.
inline TestObject points_only_object()
{
    TestObject o("points only", 2, 0, false);
    o.record.points[1] = {1, 2, 3};
    return o;
}

// Triangles without texture coordinates, as a text-format load may leave them.
inline TestObject no_uv_object()
{
    TestObject o = grid_object(2, 1);
    free(o.record.triangle_uvs);
    o.record.triangle_uvs = nullptr;
    o.name = "without coordinates";
    return o;
}
