// The view modes that show a layout's faults: "Stretch" colours each triangle by its stretch,
// "Checker" lays the built-in checker picture on the object through its own coordinates.
#define GL_GLEXT_PROTOTYPES
#include "editing/object_version.h"
#include "editing/uv_distortion.h"
#include "images/images.h"
#include "object_buffers.h"
#include "view.h"

// After the program's headers: X11's macros (None) would clash with their names.
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

void stretch_colour(float stretch, uint8_t rgb[3])
{
    // 1 (or less: more texels than the mean) is blue, 2 and more red; not a number counts as red.
    const float t = std::isnan(stretch) ? 1.0f : std::clamp(stretch - 1.0f, 0.0f, 1.0f);
    rgb[0] = static_cast<uint8_t>(std::lround(255.0f * t));
    rgb[1] = 0;
    rgb[2] = static_cast<uint8_t>(255 - rgb[0]);
}

namespace {

// One corner: its triangle's colour and normal, its point.
struct ColouredVertex {
    uint8_t rgba[4];
    float n[3];
    float p[3];
};
static_assert(sizeof(ColouredVertex) == 28);

struct Source {
    const void *points = nullptr, *triangles = nullptr, *uvs = nullptr, *normals = nullptr;
    uint32_t point_count = 0, triangle_count = 0;
    uint64_t version = 0;
    bool operator==(const Source&) const = default;
};

struct StretchBuffer {
    GLuint name = 0;
    GLsizei count = 0;
    bool made = false, usable = false;
    Source from;
    GLXContext made_in = nullptr;
} stretch_buffer;

GLXContext checker_made_in = nullptr;

bool triangle_in_range(const MeshObject& object, uint32_t t)
{
    const int32_t* v = object.triangles[t].vertex;
    const uint32_t n = object.point_count;
    return uint32_t(v[0]) < n && uint32_t(v[1]) < n && uint32_t(v[2]) < n;
}

// Calls visit(corner) for every corner of every triangle the object can draw, coloured by its
// triangle's stretch.
template <typename Visit>
void each_coloured_corner(const MeshObject& object, Visit&& visit)
{
    const std::vector<float>& stretch = cached_triangle_stretches(object);
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        if (!triangle_in_range(object, t))
            continue;
        ColouredVertex c;
        // Without coordinates there is no stretch to show: the object is all "none".
        stretch_colour(stretch.empty() ? 1.0f : stretch[t], c.rgba);
        c.rgba[3] = 255;
        const Point3f n = object.normals ? object.normals[t] : Point3f{0, 0, 1};
        c.n[0] = n.x, c.n[1] = n.y, c.n[2] = n.z;
        for (int k = 0; k < 3; ++k) {
            const Point3f& p = object.points[object.triangles[t].vertex[k]];
            c.p[0] = p.x, c.p[1] = p.y, c.p[2] = p.z;
            visit(c);
        }
    }
}

void draw_immediate(const MeshObject& object)
{
    glBegin(GL_TRIANGLES);
    each_coloured_corner(object, [](const ColouredVertex& c) {
        glColor4ubv(c.rgba);
        glNormal3fv(c.n);
        glVertex3fv(c.p);
    });
    glEnd();
}

// The buffer for the object as it stands, made again when the object or the context changed.
StretchBuffer& current_buffer(const MeshObject& object)
{
    StretchBuffer& b = stretch_buffer;
    const GLXContext context = glXGetCurrentContext();
    if (context != b.made_in) {
        b = StretchBuffer{};  // names of another context went with it
        b.made_in = context;
    }
    const Source from = {object.points,      object.triangles,      object.triangle_uvs, object.normals,
                         object.point_count, object.triangle_count, object_version};
    if (b.made && b.from == from)
        return b;
    if (b.name)
        glDeleteBuffers(1, &b.name);
    b.name = 0;
    b.from = from;
    b.made = true;
    b.usable = false;
    try {
        std::vector<ColouredVertex> corners;
        corners.reserve(size_t(object.triangle_count) * 3);
        each_coloured_corner(object, [&corners](const ColouredVertex& c) { corners.push_back(c); });
        b.count = static_cast<GLsizei>(corners.size());
        if (corners.empty()) {
            b.usable = true;
            return b;
        }
        glGenBuffers(1, &b.name);
        glBindBuffer(GL_ARRAY_BUFFER, b.name);
        while (glGetError() != GL_NO_ERROR) {
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(ColouredVertex)),
                     corners.data(), GL_STATIC_DRAW);
        b.usable = glGetError() == GL_NO_ERROR;
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } catch (const std::bad_alloc&) {
        b.usable = false;
    }
    if (!b.usable && b.name) {
        glDeleteBuffers(1, &b.name);
        b.name = 0;
    }
    return b;
}

}  // namespace

void draw_stretch_object(const MeshObject& object)
{
    if (object.triangle_count == 0 || !object.triangles || !object.points)
        return;
    // The colours are the triangles' own: no picture under them.
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_2D);
    StretchBuffer* b = draw_from_buffers ? &current_buffer(object) : nullptr;
    if (b && b->usable) {
        if (b->count > 0) {
            glBindBuffer(GL_ARRAY_BUFFER, b->name);
            const GLsizei stride = sizeof(ColouredVertex);
            glEnableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glEnableClientState(GL_VERTEX_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const void*>(0));
            glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(4));
            glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(16));
            glDrawArrays(GL_TRIANGLES, 0, b->count);
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_NORMAL_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
    } else {
        draw_immediate(object);
    }
    if (textured)
        glEnable(GL_TEXTURE_2D);
}

void bind_checker_texture()
{
    const GLXContext context = glXGetCurrentContext();
    if (context != checker_made_in) {
        const std::vector<unsigned char> rgb = make_density_checker();
        // Made once per GL context; it is no picture the user loaded, so the texture window's
        // preview does not show it.
        glBindTexture(GL_TEXTURE_2D, kCheckerTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kDensityCheckerSize, kDensityCheckerSize, 0, GL_RGB, GL_UNSIGNED_BYTE,
                     rgb.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        checker_made_in = context;
    }
    glBindTexture(GL_TEXTURE_2D, kCheckerTexture);
    glEnable(GL_TEXTURE_2D);
}
