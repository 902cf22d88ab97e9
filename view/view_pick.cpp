// Picking in the 3D view: a left click with Ctrl, or with "Pick in view" on, casts a ray through
// the pointer over the object as the frame shows it; the selection is outlined over the object.
#include <GL/freeglut.h>

#include <cstring>

#include "editing/object_version.h"
#include "editing/triangle_pick.h"
#include "editing/uv_select.h"
#include "view.h"
#include "view_fit.h"

int32_t pick_in_view = 0;

namespace {

constexpr GLfloat kSelectedColour[3] = {1.0f, 1.0f, 0.0f};  // the texture window's selection yellow

// What the hierarchy was built from. A change of the object that leaves its points and
// triangles as they were (a pick, a projection, a transform in the texture window: only the
// coordinates) moves object_version but needs no new hierarchy, which at a million triangles
// takes a good part of a second: the arrays are kept to compare.
struct BuiltFrom {
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t point_count = 0, triangle_count = 0;
    uint64_t version = 0;
    bool operator==(const BuiltFrom&) const = default;
};

TriangleBvh bvh;
BuiltFrom built_from;
std::vector<Point3f> built_points;
std::vector<MeshTriangle> built_triangles;
bool built = false;
uint64_t builds = 0;

bool same_arrays()
{
    return built_points.size() == ob.point_count && built_triangles.size() == ob.triangle_count &&
           (ob.point_count == 0 ||
            std::memcmp(built_points.data(), ob.points, ob.point_count * sizeof(Point3f)) == 0) &&
           (ob.triangle_count == 0 ||
            std::memcmp(built_triangles.data(), ob.triangles, ob.triangle_count * sizeof(MeshTriangle)) == 0);
}

const TriangleBvh& object_hierarchy()
{
    const BuiltFrom now = {ob.points, ob.triangles, ob.point_count, ob.triangle_count, object_version};
    if (built && now == built_from)
        return bvh;
    if (!built || !ob.points || !ob.triangles || !same_arrays()) {
        bvh.build(ob.points, ob.point_count, ob.triangles, ob.triangle_count);
        if (ob.points && ob.triangles) {
            built_points.assign(ob.points, ob.points + ob.point_count);
            built_triangles.assign(ob.triangles, ob.triangles + ob.triangle_count);
        } else {
            built_points.clear();
            built_triangles.clear();
        }
        ++builds;
    }
    built_from = now;
    built = true;
    return bvh;
}

}  // namespace

PickCamera view_pick_camera()
{
    PickCamera c;
    c.camera[0] = Kamera_x, c.camera[1] = Kamera_y, c.camera[2] = Kamera_z;
    c.spin[0] = Kamera_spinX, c.spin[1] = Kamera_spinY, c.spin[2] = Kamera_spinZ;
    c.rotation[0] = rotx, c.rotation[1] = roty, c.rotation[2] = rotz;
    c.scale = scale_factors();
    c.fov_y = 60, c.aspect = 1.3333;
    c.near_plane = view_near, c.far_plane = view_far;
    // The viewport as reshape set it, in the window that is current.
    GLint viewport[4] = {0, 0, 640, 480};
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int i = 0; i < 4; ++i)
        c.viewport[i] = viewport[i];
    c.window_height = glutGet(GLUT_WINDOW_HEIGHT);
    return c;
}

int64_t view_pick(int x, int y)
{
    if (ob.triangle_count == 0)
        return -1;
    return pick_triangle(object_hierarchy(), view_pick_camera(), x, y);
}

uint64_t view_pick_builds()
{
    return builds;
}

void view_mouse(int button, int state, int x, int y)
{
    if (button != GLUT_LEFT_BUTTON || state != GLUT_DOWN || view_modal_pass())
        return;
    const int modifiers = glutGetModifiers();
    if (!(modifiers & GLUT_ACTIVE_CTRL) && pick_in_view == 0)
        return;
    // A miss (the background, the bars beside the view) changes nothing.
    const int64_t t = view_pick(x, y);
    if (t >= 0)
        view_picked(uint32_t(t), (modifiers & GLUT_ACTIVE_SHIFT) != 0);
    request_frames();
}

void draw_selection_outlines(const MeshObject& object, const std::vector<uint8_t>& selected)
{
    if (!object.triangles || !object.points || selected.size() != size_t(object.triangle_count) * 3)
        return;
    // Pulled a little towards the eye so that the edges show over the faces they lie on.
    glDepthRange(0.0, 0.9995);
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2.0f);
    glColor3fv(kSelectedColour);
    glBegin(GL_LINES);
    for (uint32_t t = 0; t < object.triangle_count; ++t) {
        const uint8_t* s = &selected[size_t(t) * 3];
        if (!(s[0] | s[1] | s[2]))
            continue;
        const int32_t* v = object.triangles[t].vertex;
        if (uint32_t(v[0]) >= object.point_count || uint32_t(v[1]) >= object.point_count ||
            uint32_t(v[2]) >= object.point_count)
            continue;
        // An edge whose two corners are selected, as the texture window draws it.
        for (int k = 0; k < 3; ++k) {
            if (!(s[k] && s[(k + 1) % 3]))
                continue;
            const Point3f& a = object.points[v[k]];
            const Point3f& b = object.points[v[(k + 1) % 3]];
            glVertex3f(a.x, a.y, a.z);
            glVertex3f(b.x, b.y, b.z);
        }
    }
    glEnd();
    glLineWidth(1.0f);
    if (textured)
        glEnable(GL_TEXTURE_2D);
    glDepthRange(0.0, 1.0);
}
