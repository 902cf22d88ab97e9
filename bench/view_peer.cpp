// view_peer QUADS MODE LAYOUT: a bare GL program with no GUI that draws the bench sheet of
// 2 * QUADS * QUADS triangles as polyskin's frame does (same window, projection, camera, state
// and texture; texture mode MODE as polyskin's TEKSTUR) and prints its frames per second.
// view_bench starts it in a fresh process per case, beside polyskin's own frame.
//
// LAYOUT says how the triangles reach GL:
//   immediate  glBegin/glEnd with a normal, a texture coordinate and a point per corner
//   arrays     one vertex buffer, every corner's point, normal and texture coordinate
//              interleaved, one glDrawArrays
//   light      what the mode needs only: point and texture coordinate, corners that share both
//              drawn once through an index buffer (modes 0 and 2); point and normal per corner,
//              glDrawArrays (mode 1)
#define GL_GLEXT_PROTOTYPES
#include <GL/freeglut.h>
#include <GL/glext.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/frame_loop.h"
#include "resources/start_pictures.h"

namespace {

// The variables from here to stride are shared: main fills sheet, mode and layout once, one build
// function may then set the buffers and their counts, and the draw functions read them in each
// frame. The sheet must outlive the frame loop, because draw_immediate reads its arrays again
// every time.
MeshObject sheet;
int mode = 0;
std::string layout;
GLuint vertex_buffer = 0, index_buffer = 0;
// Counts corners handed to GL, not triangles: 8 triangles give 24, whether the corners are
// vertices or indices.
GLsizei draw_count = 0;
GLenum index_type = GL_UNSIGNED_INT;
// Bytes from one vertex to the next; the indexed path in draw_buffers passes it to the pointer
// calls.
int stride = 0;

// The caller picks the texture name itself, which this older style of GL allows; name 0 is the
// default texture. The filters are stored with the texture, so frame only has to bind it again.
void upload(GLuint name, const RgbImage& image)
{
    glBindTexture(GL_TEXTURE_2D, name);
    // The rows of 3-byte pixels are packed without padding. With GL's default alignment of 4, a
    // picture 5 pixels wide would have its 15-byte rows read as 16 bytes each, and the image would
    // shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE, image.rgb.data());
    // Only level 0 is uploaded. The default minifying filter wants mipmaps, and without them GL
    // would treat the texture as incomplete and draw untextured.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glEnable(GL_TEXTURE_2D);
}

// Writes three separate vertices per triangle and shares none, repeating the triangle's normal at
// each corner. Two triangles become 6 vertices of 8 floats, 192 bytes in all.
void build_arrays()
{
    std::vector<float> data;
    data.reserve(static_cast<size_t>(sheet.triangle_count) * 3 * 8);
    for (uint32_t t = 0; t < sheet.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const Point3f& p = sheet.points[sheet.triangles[t].vertex[k]];
            const Point3f& n = sheet.normals[t];
            const UV& uv = sheet.triangle_uvs[t].corner[k];
            // This order is the one GL_T2F_N3F_V3F prescribes in draw_buffers; the two must change
            // together.
            data.insert(data.end(), {uv.u, uv.v, n.x, n.y, n.z, p.x, p.y, p.z});
        }
    glGenBuffers(1, &vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    // glBufferData copies the bytes into the buffer object, so the vector may go out of scope on
    // return.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    draw_count = static_cast<GLsizei>(sheet.triangle_count * 3);
    stride = 8 * sizeof(float);
}

// Points and texture coordinates, one vertex per distinct (point, coordinates) pair.
void build_light_indexed()
{
    std::vector<float> data;
    std::vector<uint32_t> indices;
    // Together these form one linked list per point: head[p] is the newest vertex made for point
    // p, next[v] the one made before it for the same point, and -1 ends the list. As next gets one
    // entry per vertex, its size is also the vertex count.
    std::vector<int32_t> head(sheet.point_count, -1), next;
    for (uint32_t t = 0; t < sheet.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const int32_t p = sheet.triangles[t].vertex[k];
            const UV& uv = sheet.triangle_uvs[t].corner[k];
            int32_t found = -1;
            // A vertex is 5 floats with its coordinates at 3 and 4, so for vertex 2 the comparison
            // starts at data[13]. It compares bytes, so 0.0 and -0.0 make two vertices, and it
            // relies on UV holding just its two floats.
            for (int32_t v = head[p]; v != -1; v = next[v])
                if (memcmp(&data[v * 5 + 3], &uv, sizeof uv) == 0) {
                    found = v;
                    break;
                }
            if (found == -1) {
                // The number must be taken before next grows, so that it matches the position of
                // the five floats being appended.
                found = static_cast<int32_t>(next.size());
                const Point3f& q = sheet.points[p];
                data.insert(data.end(), {q.x, q.y, q.z, uv.u, uv.v});
                next.push_back(head[p]);
                head[p] = found;
            }
            indices.push_back(static_cast<uint32_t>(found));
        }
    glGenBuffers(1, &vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glGenBuffers(1, &index_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
    // 65536 vertices are numbered 0 to 65535, which just fits 16 bits; one more would wrap to 0.
    // index_type has to follow the choice, since glDrawElements reads the buffer by it.
    if (next.size() <= 65536) {
        std::vector<uint16_t> small(indices.begin(), indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * 2), small.data(), GL_STATIC_DRAW);
        index_type = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 4), indices.data(),
                     GL_STATIC_DRAW);
        index_type = GL_UNSIGNED_INT;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // Counts indices, not distinct vertices: two triangles sharing an edge with equal coordinates
    // there have 4 vertices but 6 indices.
    draw_count = static_cast<GLsizei>(indices.size());
    stride = 5 * sizeof(float);
}

// In mode 1 frame lets GL generate the texture coordinates from the normals, so none are stored.
// Normals belong to triangles, so corners are written out separately, 24 bytes each, in the order
// GL_N3F_V3F expects.
void build_light_normals()
{
    std::vector<float> data;
    data.reserve(static_cast<size_t>(sheet.triangle_count) * 3 * 6);
    for (uint32_t t = 0; t < sheet.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const Point3f& p = sheet.points[sheet.triangles[t].vertex[k]];
            const Point3f& n = sheet.normals[t];
            data.insert(data.end(), {n.x, n.y, n.z, p.x, p.y, p.z});
        }
    glGenBuffers(1, &vertex_buffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    draw_count = static_cast<GLsizei>(sheet.triangle_count * 3);
    stride = 6 * sizeof(float);
}

void draw_immediate()
{
    glBegin(GL_TRIANGLES);
    for (uint32_t t = 0; t < sheet.triangle_count; ++t) {
        const Point3f& n = sheet.normals[t];
        // The normal stays current until changed, so one call serves all three corners.
        glNormal3f(n.x, n.y, n.z);
        for (int k = 0; k < 3; ++k) {
            const UV& uv = sheet.triangle_uvs[t].corner[k];
            // Must come before glVertex3f, which emits the corner with whatever coordinate and
            // normal are current.
            glTexCoord2f(uv.u, uv.v);
            const Point3f& p = sheet.points[sheet.triangles[t].vertex[k]];
            glVertex3f(p.x, p.y, p.z);
        }
    }
    glEnd();
}

// The branches must mirror main's choice of build function, because each one assumes the vertex
// format that function wrote.
void draw_buffers()
{
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer);
    if (layout == "arrays") {
        // Enables the client arrays the format needs and sets their pointers. Stride 0 means
        // tightly packed, and the null pointer is offset 0 in the bound buffer.
        glInterleavedArrays(GL_T2F_N3F_V3F, 0, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, draw_count);
    } else if (mode == 1) {
        glInterleavedArrays(GL_N3F_V3F, 0, nullptr);
        glDrawArrays(GL_TRIANGLES, 0, draw_count);
    } else {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, nullptr);
        // With a buffer bound this is a byte offset: the coordinates start 12 bytes in, after x, y
        // and z.
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer);
        glDrawElements(GL_TRIANGLES, draw_count, index_type, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    // Turns off all three arrays whichever branch ran, so that no array stays enabled into the
    // next frame.
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void frame()
{
    glClearColor(0, 0, 0, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -4);
    glPushMatrix();
    // Sphere mapping replaces the S and T sent with the corners by values computed from normal and
    // eye position. The other branch must switch it off explicitly, since enabled state persists.
    if (mode == 1) {
        glBindTexture(GL_TEXTURE_2D, 2);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    } else {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glBindTexture(GL_TEXTURE_2D, mode == 0 ? 0 : 2);
    }
    glColor4f(1, 1, 1, 1);
    if (layout == "immediate")
        draw_immediate();
    else
        draw_buffers();
    glPopMatrix();
    glFlush();
    glutSwapBuffers();
}

}  // namespace

// The order matters: the heap settings come before the large allocations, and the window, which
// brings the GL context, before the first GL call, including those in upload and the build
// functions.
int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: view_peer QUADS MODE immediate|arrays|light\n");
        return 2;
    }
    // The same heap settings as polyskin: the per-frame buffers of the GL library stay in the heap.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // Up to 1 GiB of free memory at the top of the heap is kept instead of going back to the
    // system, so later frames need not fault the pages in again.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    const int quads = atoi(argv[1]);
    mode = atoi(argv[2]);
    layout = argv[3];
    make_sheet_object(sheet, quads);

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(640, 480);
    glutCreateWindow("view_peer");
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 1.3333 is the 640 by 480 window's aspect ratio. The sheet, moved 4 units away by frame,
    // falls between the near plane at 1 and the far plane at 100.
    gluPerspective(60.0, 1.3333, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    const RgbImage checker = make_checker_picture();
    // Names 0 and 2 are the two that frame binds.
    upload(0, checker);
    upload(2, checker);
    glShadeModel(GL_SMOOTH);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // The build functions make GL calls, so this waits until the window exists. The immediate
    // layout needs no buffers and passes through.
    if (layout == "arrays")
        build_arrays();
    else if (layout == "light")
        mode == 1 ? build_light_normals() : build_light_indexed();
    else if (layout != "immediate") {
        fprintf(stderr, "view_peer: unknown layout %s\n", layout.c_str());
        return 2;
    }

    frame_loop::Measure m;
    m.frame = frame;
    m.seconds = frame_loop::env_number("VIEW_BENCH_SECONDS", 2.0);
    frame_loop::run(m);
    printf("fps %.3f thread_ms %.2f frames %d seconds %.3f triangles %u\n", m.fps(), m.thread_ms_per_frame(), m.frames,
           m.elapsed, sheet.triangle_count);
    // Released only after the loop, as the immediate layout draws straight from it.
    CloseObj(sheet);
    return 0;
}
