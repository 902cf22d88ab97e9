// Framing the object, the projection that follows its size, the markers drawn to its scale and
// the heap settings for drawing frames.
#include "view_fit.h"

#include <GL/glu.h>
#include <GL/glx.h>
#include <malloc.h>

#include <cmath>

#include "gl_stack.h"

float view_scale = 1.0f;
float view_near = static_cast<float>(kStartNear), view_far = static_cast<float>(kStartFar);

void apply_projection()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, 1.3333, view_near, view_far);
    glMatrixMode(GL_MODELVIEW);
}

double set_view_fit(const BoundingSphere& sphere)
{
    const double scale = view_scale_for(sphere);
    view_scale = static_cast<float>(scale);
    view_near = static_cast<float>(kStartNear * scale);
    view_far = static_cast<float>(kStartFar * scale);
    if (glXGetCurrentContext())
        apply_projection();
    return scale;
}

namespace {

// The label cell of data2.dat that each corner's marker shows: u from a to b, v 0 to 0.2.
struct MarkerCell {
    float a, b;
};
const MarkerCell marker_cells[3] = {{0.0f, 0.1f}, {0.2f, 0.4f}, {0.4f, 0.6f}};

}  // namespace

void draw_corner_markers(const MeshObject& object, uint32_t selected, float half_side)
{
    if (object.triangle_count == 0 || !object.triangles || !object.points || selected >= object.triangle_count)
        return;
    GLfloat model[16], projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, model);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Pixels per eye-space unit at distance 1: projection[5] is cot(field of view / 2).
    const double pixels_at_one = projection[5] * viewport[3] / 2.0;

    glPushMatrix();
    glLoadIdentity();
    const MeshTriangle& t = object.triangles[selected];
    for (int k = 0; k < 3; ++k) {
        const int32_t index = t.vertex[k];
        if (index < 0 || static_cast<uint32_t>(index) >= object.point_count)
            continue;
        const Point3f& p = object.points[index];
        double eye[3];
        for (int i = 0; i < 3; ++i)
            eye[i] = model[i] * p.x + model[4 + i] * p.y + model[8 + i] * p.z + model[12 + i];
        const double depth = -eye[2];
        if (!(depth > 0))
            continue;
        double s = half_side;
        const double min_s = kMarkerMinPixels * depth / pixels_at_one;
        if (!(s >= min_s))
            s = min_s;
        // Towards the eye along the line of sight by s, shrunk to look the same size from there.
        const double distance = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
        const double keep = distance > 2 * s ? (distance - s) / distance : 1.0;
        const float x = static_cast<float>(eye[0] * keep), y = static_cast<float>(eye[1] * keep),
                    z = static_cast<float>(eye[2] * keep), h = static_cast<float>(s * keep);
        const MarkerCell& c = marker_cells[k];
        glBegin(GL_QUADS);
        glTexCoord2f(c.a, 0.2f);
        glVertex3f(x - h, y - h, z);
        glTexCoord2f(c.b, 0.2f);
        glVertex3f(x + h, y - h, z);
        glTexCoord2f(c.b, 0.0f);
        glVertex3f(x + h, y + h, z);
        glTexCoord2f(c.a, 0.0f);
        glVertex3f(x - h, y + h, z);
        glEnd();
    }
    glPopMatrix();
}

void set_heap_for_frames()
{
    // Allocations up to 32 MB come from the heap and are reused; the heap is given back to the
    // system only when 1 GB lies free at its top. Without this the GL library's buffers of each
    // frame are mapped and unmapped, or the heap grown and trimmed, at every frame.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}
