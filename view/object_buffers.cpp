// Vertex buffers of the object. The geometry stage of a software GL (Mesa's llvmpipe) costs per
// vertex and per attribute, so each texture mode gets only what it reads: sphere mapping needs
// points and normals, the other modes points and texture coordinates, and there corners that
// share a point and its coordinates share one vertex.
#define GL_GLEXT_PROTOTYPES
#include "object_buffers.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glx.h>

#include <cstring>
#include <new>
#include <vector>

#include "editing/object_version.h"
#include "gl_stack.h"

bool draw_from_buffers = true;

namespace {

// What the buffers were made from; any difference makes them again.
struct Source {
    const void *points = nullptr, *triangles = nullptr, *uvs = nullptr, *normals = nullptr;
    uint32_t point_count = 0, triangle_count = 0;
    uint64_t version = 0;

    bool operator==(const Source&) const = default;
};

Source source_of(const MeshObject& object)
{
    return {object.points,      object.triangles,      object.triangle_uvs, object.normals,
            object.point_count, object.triangle_count, object_version};
}

struct Buffers {
    GLuint vertex = 0, index = 0;
    GLsizei count = 0;  // indices (indexed) or vertices (not) to draw
    GLenum index_type = GL_UNSIGNED_INT;
    bool indexed = false, with_normals = false;
    bool made = false, usable = false;
    uint32_t vertices = 0;
    uint64_t builds = 0;
    Source from;
};

Buffers textured;  // modes 0 and 2: point and texture coordinates
Buffers mapped;    // mode 1: point and normal
GLXContext made_in = nullptr;

bool corners_in_range(const MeshObject& object, uint32_t t)
{
    const int32_t* v = object.triangles[t].vertex;
    const uint32_t n = object.point_count;
    return static_cast<uint32_t>(v[0]) < n && static_cast<uint32_t>(v[1]) < n && static_cast<uint32_t>(v[2]) < n;
}

void free_buffers(Buffers& b)
{
    if (b.vertex)
        glDeleteBuffers(1, &b.vertex);
    if (b.index)
        glDeleteBuffers(1, &b.index);
    const uint64_t builds = b.builds;
    b = Buffers{};
    b.builds = builds;
}

// Uploads data to a new buffer of target; false when GL could not take it.
template <typename T>
bool upload(GLenum target, GLuint& name, const std::vector<T>& data)
{
    glGenBuffers(1, &name);
    glBindBuffer(target, name);
    while (glGetError() != GL_NO_ERROR) {
    }
    glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STATIC_DRAW);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindBuffer(target, 0);
    return ok;
}

// Interleaved as GL_T2F_V3F: u, v, x, y, z.
struct TexturedVertex {
    float u, v, x, y, z;
};

bool make_textured(const MeshObject& object, Buffers& b)
{
    std::vector<TexturedVertex> vertices;
    std::vector<uint32_t> indices;
    // The vertices made for each point, as a chain: first[point], then next[vertex].
    std::vector<int32_t> first(object.point_count, -1), next;
    indices.reserve(static_cast<size_t>(object.triangle_count) * 3);
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        if (!corners_in_range(object, t))
            continue;
        for (int k = 0; k < 3; ++k) {
            const int32_t p = object.triangles[t].vertex[k];
            const UV uv = object.triangle_uvs ? object.triangle_uvs[t].corner[k] : UV{0, 0};
            int32_t found = -1;
            // Same bits, not same value: the vertex must give exactly what the corner gives.
            for (int32_t v = first[p]; v != -1; v = next[v])
                if (memcmp(&vertices[v].u, &uv, sizeof uv) == 0) {
                    found = v;
                    break;
                }
            if (found == -1) {
                found = static_cast<int32_t>(vertices.size());
                const Point3f& q = object.points[p];
                vertices.push_back({uv.u, uv.v, q.x, q.y, q.z});
                next.push_back(first[p]);
                first[p] = found;
            }
            indices.push_back(static_cast<uint32_t>(found));
        }
    }
    b.vertices = static_cast<uint32_t>(vertices.size());
    b.count = static_cast<GLsizei>(indices.size());
    b.indexed = true;
    if (indices.empty())
        return true;
    if (!upload(GL_ARRAY_BUFFER, b.vertex, vertices))
        return false;
    if (vertices.size() <= 65536) {
        const std::vector<uint16_t> small(indices.begin(), indices.end());
        b.index_type = GL_UNSIGNED_SHORT;
        return upload(GL_ELEMENT_ARRAY_BUFFER, b.index, small);
    }
    b.index_type = GL_UNSIGNED_INT;
    return upload(GL_ELEMENT_ARRAY_BUFFER, b.index, indices);
}

// Interleaved as GL_N3F_V3F (nx, ny, nz, x, y, z), or GL_V3F for an object without normals,
// which immediate mode draws with whatever normal is current.
bool make_mapped(const MeshObject& object, Buffers& b)
{
    b.with_normals = object.normals != nullptr;
    const int floats = b.with_normals ? 6 : 3;
    std::vector<float> data;
    data.reserve(static_cast<size_t>(object.triangle_count) * 3 * floats);
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        if (!corners_in_range(object, t))
            continue;
        for (int k = 0; k < 3; ++k) {
            if (b.with_normals) {
                const Point3f& n = object.normals[t];
                data.insert(data.end(), {n.x, n.y, n.z});
            }
            const Point3f& p = object.points[object.triangles[t].vertex[k]];
            data.insert(data.end(), {p.x, p.y, p.z});
        }
    }
    b.vertices = static_cast<uint32_t>(data.size() / floats);
    b.count = static_cast<GLsizei>(b.vertices);
    b.indexed = false;
    if (data.empty())
        return true;
    return upload(GL_ARRAY_BUFFER, b.vertex, data);
}

Buffers& buffers_for(int32_t mode)
{
    return mode == 1 ? mapped : textured;
}

// The buffers of the mode for the object as it stands, made again when needed.
Buffers& current(const MeshObject& object, int32_t mode)
{
    const GLXContext context = glXGetCurrentContext();
    if (context != made_in) {
        // Names of another context mean nothing in this one; they went with it.
        for (Buffers* b : {&textured, &mapped}) {
            const uint64_t builds = b->builds;
            *b = Buffers{};
            b->builds = builds;
        }
        made_in = context;
    }
    Buffers& b = buffers_for(mode);
    const Source from = source_of(object);
    if (b.made && b.from == from)
        return b;
    free_buffers(b);
    b.from = from;
    b.made = true;
    ++b.builds;
    try {
        b.usable = mode == 1 ? make_mapped(object, b) : make_textured(object, b);
    } catch (const std::bad_alloc&) {
        b.usable = false;
    }
    if (!b.usable) {
        const Source kept = b.from;
        free_buffers(b);
        b.from = kept;
        b.made = true;
    }
    return b;
}

}  // namespace

void draw_object_buffers(const MeshObject& object, int32_t mode)
{
    if (object.triangle_count == 0 || !object.triangles || !object.points)
        return;
    Buffers& b = current(object, mode);
    if (!b.usable) {
        draw_triangles(object, true);
        return;
    }
    if (b.count == 0)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, b.vertex);
    if (mode == 1) {
        // Sphere mapping replaces s and t; r and q keep the current values, 0 and 1 as every
        // corner's glTexCoord2f leaves them in immediate mode.
        glTexCoord2f(0, 0);
        glInterleavedArrays(b.with_normals ? GL_N3F_V3F : GL_V3F, 0, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, b.count);
    } else {
        glInterleavedArrays(GL_T2F_V3F, 0, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.index);
        glDrawElements(GL_TRIANGLES, b.count, b.index_type, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void release_object_buffers()
{
    if (made_in && glXGetCurrentContext() == made_in) {
        free_buffers(textured);
        free_buffers(mapped);
    }
    textured.made = mapped.made = false;
}

ObjectBufferStats object_buffer_stats(int32_t mode)
{
    const Buffers& b = buffers_for(mode);
    return {b.vertices, static_cast<uint32_t>(b.count), b.indexed, b.builds};
}
