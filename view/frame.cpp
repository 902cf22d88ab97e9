// What the frames of both programs share: the start of a frame and the object's triangles in
// immediate mode.
#include <GL/gl.h>

#include "gl_stack.h"

void start_frame()
{
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void draw_triangles(const MeshObject& object, bool with_normals)
{
    if (object.triangle_count == 0 || !object.triangles || !object.points)
        return;
    const uint32_t n = object.point_count;
    glBegin(GL_TRIANGLES);
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const MeshTriangle& tri = object.triangles[t];
        // A triangle naming a point the object lacks is left out rather than read past the array.
        if (static_cast<uint32_t>(tri.vertex[0]) >= n || static_cast<uint32_t>(tri.vertex[1]) >= n ||
            static_cast<uint32_t>(tri.vertex[2]) >= n)
            continue;
        if (with_normals && object.normals) {
            const Point3f& nm = object.normals[t];
            glNormal3f(nm.x, nm.y, nm.z);
        }
        for (int k = 0; k < 3; ++k) {
            // Without texture coordinates every corner takes the picture's corner (0, 0).
            if (object.triangle_uvs)
                glTexCoord2f(object.triangle_uvs[t].corner[k].u, object.triangle_uvs[t].corner[k].v);
            else
                glTexCoord2f(0, 0);
            const Point3f& p = object.points[tri.vertex[k]];
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
}
