// What the texture window's tests share: the application and a small object.
#pragma once

#include <QApplication>
#include <QRect>
#include <cstdint>
#include <cstdlib>

#include "texwin/texture_window.h"
#include "mesh/mesh.h"
#include "view/view.h"

// The one QApplication of a test program, on the given platform plugin (null: as set by the
// environment). Never destroyed: Qt's test devices go with the process, not before it.
inline QApplication& test_application(const char* platform = nullptr)
{
    static int argc = 1;
    static char name[] = "texture_window_test";
    static char* argv[] = {name, nullptr};
    static QApplication* instance = [platform] {
        if (platform)
            setenv("QT_QPA_PLATFORM", platform, 1);
        return new QApplication(argc, argv);
    }();
    return *instance;
}

// Gives ob count triangles whose corners have the coordinates (0.25, 0.25), (0.75, 0.25)
// and (0.5, 0.75), with or without texture coordinates.
inline void make_test_object(uint32_t count, bool with_uvs = true)
{
    CloseObj(ob);
    ob.point_count = 3;
    ob.points = static_cast<Point3f*>(calloc(3, sizeof(Point3f)));
    ob.triangle_count = count;
    ob.triangles = static_cast<MeshTriangle*>(calloc(count, sizeof(MeshTriangle)));
    ob.normals = static_cast<Point3f*>(calloc(count, sizeof(Point3f)));
    if (with_uvs) {
        ob.triangle_uvs = static_cast<TriangleUV*>(calloc(count, sizeof(TriangleUV)));
        for (uint32_t t = 0; t < count; ++t)
            ob.triangle_uvs[t] = {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.75f}}};
    }
}

// The window's geometry as texture_window_geometry reports it; an empty rectangle when closed.
inline QRect reported_geometry()
{
    int x = 0, y = 0, ow = 0, oh = 0;
    if (!texture_window_geometry(&x, &y, &ow, &oh))
        return {};
    return {x, y, ow, oh};
}
