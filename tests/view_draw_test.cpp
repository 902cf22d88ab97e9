// The frame of the 3D view, drawn in a real GL window and read back with glReadPixels:
// what each texture mode shows, the corner markers and their digits, alpha, bad selections.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editing/editing.h"
#include "editing/object_version.h"
#include "texwin/texture_window.h"
#include "images/images.h"
#include "resources/start_pictures.h"
#include "panel/panel.h"
#include "view/object_buffers.h"
#include "view/view.h"
#include "view/view_fit.h"
#include "temp_dir.h"

namespace {

int window = 0;
const float program_number_size = number_size;

void upload(int slot, const RgbImage& image)
{
    upload_texture(slot, image.rgb.data(), image.width, image.height, 3);
}

RgbImage solid(uint8_t r, uint8_t g, uint8_t b)
{
    RgbImage image;
    image.width = image.height = 4;
    for (int i = 0; i < 16; ++i)
        image.rgb.insert(image.rgb.end(), {r, g, b});
    return image;
}

struct Pixel {
    int r, g, b;
};

// The frame as drawn into the back buffer, rows bottom first as GL keeps them.
struct Frame {
    std::vector<uint8_t> data = std::vector<uint8_t>(640 * 480 * 3);
    Pixel at(int x, int y) const  // window coordinates, y from the top
    {
        const uint8_t* p = &data[((479 - y) * 640 + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

// Builds an object from points and triangles; uvs may be empty (no texture coordinates).
void build(MeshObject& object, const std::vector<Point3f>& points, const std::vector<MeshTriangle>& triangles,
           const std::vector<TriangleUV>& uvs)
{
    CloseObj(object);
    object.point_count = static_cast<uint32_t>(points.size());
    object.points = static_cast<Point3f*>(malloc(points.size() * sizeof(Point3f)));
    memcpy(object.points, points.data(), points.size() * sizeof(Point3f));
    object.triangle_count = static_cast<uint32_t>(triangles.size());
    object.triangles = static_cast<MeshTriangle*>(malloc(triangles.size() * sizeof(MeshTriangle)));
    memcpy(object.triangles, triangles.data(), triangles.size() * sizeof(MeshTriangle));
    object.normals = static_cast<Point3f*>(calloc(triangles.size(), sizeof(Point3f)));
    if (!uvs.empty()) {
        object.triangle_uvs = static_cast<TriangleUV*>(malloc(uvs.size() * sizeof(TriangleUV)));
        memcpy(object.triangle_uvs, uvs.data(), uvs.size() * sizeof(TriangleUV));
    }
    if (indices_in_range(object))
        compute_normals(object);
    object_changed();
}

// A 3 x 3 square facing the camera with the whole picture on it, top-left at (-1.5, 1.5).
void build_square(MeshObject& object, bool with_uvs = true)
{
    build(object, {{-1.5f, 1.5f, 0}, {-1.5f, -1.5f, 0}, {1.5f, -1.5f, 0}, {1.5f, 1.5f, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}},
          with_uvs ? std::vector<TriangleUV>{{{{0, 0}, {0, 1}, {1, 1}}}, {{{0, 0}, {1, 1}, {1, 0}}}}
                   : std::vector<TriangleUV>{});
}

// Turns a point by 90 degrees about an axis (0 x, 1 y, 2 z), by glRotate's rule, or back:
// about x (x, y, z) -> (x, -z, y); about y (x, y, z) -> (z, y, -x); about z (x, y, z) -> (-y, x, z).
Point3f turn90(Point3f p, int axis, bool back = false)
{
    for (int times = back ? 3 : 1; times > 0; --times) {
        if (axis == 0)
            p = {p.x, -p.z, p.y};
        else if (axis == 1)
            p = {p.z, p.y, -p.x};
        else
            p = {-p.y, p.x, p.z};
    }
    return p;
}

class ViewFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (window != 0)
            return;  // a suite deriving from this one shares the window
        ASSERT_EQ(InitTinyGL(), 0) << "no display";
        static int argc = 1;
        static char name[] = "view_draw_test";
        static char* argv[] = {name, nullptr};
        view_x = view_y = 0;
        window = open_view_window(argc, argv);
        ASSERT_NE(window, 0);
        upload(0, make_checker_picture());
        upload(1, make_label_picture());
        upload(2, solid(255, 0, 255));
        set_view_gl_state();
        reshape(640, 480);
    }

    void SetUp() override
    {
        reset_view_state();
        connect_texture_window();
        rr = gg = bb = aa = 1.0f;
        rotx = roty = rotz = 0;
        ROTATE = 0;
        scalex = scaley = scalez = 1.0f;
        wyb_trojkat = 0;
        number_size = program_number_size;
        CloseObj(ob);
        draw_frame();  // leaves the start camera in the matrix that project reads
    }

    void TearDown() override { CloseObj(ob); }

    Frame draw()
    {
        draw_frame();
        Frame frame;
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, frame.data.data());
        return frame;
    }

    // Where an object point lands in the window (y from the top), with the start camera.
    static void project(float x, float y, float z, int* px, int* py)
    {
        GLdouble model[16], proj[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx, wy, wz;
        gluProject(x, y, z, model, proj, viewport, &wx, &wy, &wz);
        *px = static_cast<int>(std::lround(wx));
        *py = 479 - static_cast<int>(std::lround(wy));
    }
};

bool near(Pixel p, const uint8_t c[3], int tolerance)
{
    return std::abs(p.r - c[0]) <= tolerance && std::abs(p.g - c[1]) <= tolerance && std::abs(p.b - c[2]) <= tolerance;
}

bool black(Pixel p)
{
    return p.r == 0 && p.g == 0 && p.b == 0;
}

TEST_F(ViewFrame, EmptyObjectGivesBlackFrame)
{
    const Frame frame = draw();
    for (size_t i = 0; i < frame.data.size(); ++i)
        ASSERT_EQ(frame.data[i], 0) << "at byte " << i;
}

// How many of the 36 inner cells of the checker picture show their colour where the 3 x 3
// square of build_square lands facing the camera (cells away from their labels).
int checker_cells_shown(const Frame& frame, void (*project)(float, float, float, int*, int*))
{
    int shown = 0;
    for (int row = 1; row < 7; ++row)
        for (int column = 1; column < 7; ++column) {
            const float u = (column * 32 + 6) / 256.0f, v = (row * 32 + 6) / 256.0f;
            int x, y;
            project(-1.5f + 3 * u, 1.5f - 3 * v, 0, &x, &y);
            uint8_t expected[3];
            checker_cell_colour(column, row, expected);
            if (near(frame.at(x, y), expected, 10))
                ++shown;
            else
                ADD_FAILURE() << "cell " << column << "," << row << " at " << x << "," << y << ": "
                              << frame.at(x, y).r << " " << frame.at(x, y).g << " " << frame.at(x, y).b;
        }
    return shown;
}

TEST_F(ViewFrame, ModeZeroShowsSlotZeroPictureWithObjectCoordinates)
{
    build_square(ob);
    // Inside each cell, away from its label, the square shows that cell's colour.
    EXPECT_EQ(checker_cells_shown(draw(), project), 36);
}

// The object turns by rotx about x, then roty about y, then rotz about z: a square built turned
// back by the rule shows the picture facing the camera, upright and not mirrored.
TEST_F(ViewFrame, ObjectRotationsTurnByTheirAxesInOrder)
{
    struct Case {
        int rx, ry, rz;
    } cases[] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {90, 90, 90}};
    const std::vector<Point3f> facing = {{-1.5f, 1.5f, 0}, {-1.5f, -1.5f, 0}, {1.5f, -1.5f, 0}, {1.5f, 1.5f, 0}};
    for (const Case& c : cases) {
        // The frame applies x, then y, then z to the matrix: z acts on the point first. Turn
        // back in the opposite order.
        std::vector<Point3f> points;
        for (Point3f p : facing) {
            if (c.rx)
                p = turn90(p, 0, true);
            if (c.ry)
                p = turn90(p, 1, true);
            if (c.rz)
                p = turn90(p, 2, true);
            points.push_back(p);
        }
        build(ob, points, {{{0, 1, 2}}, {{0, 2, 3}}}, {{{{0, 0}, {0, 1}, {1, 1}}}, {{{0, 0}, {1, 1}, {1, 0}}}});
        // Unturned, the square stands edge-on or faces away sideways: the picture does not show.
        rotx = roty = rotz = 0;
        if (c.rx + c.ry + c.rz == 90) {
            testing::ScopedTrace unturned(__FILE__, __LINE__, "unturned");
            const Frame frame = draw();
            int shown = 0;
            for (int row = 1; row < 7; ++row)
                for (int column = 1; column < 7; ++column) {
                    int x, y;
                    project(-1.5f + 3 * (column * 32 + 6) / 256.0f, 1.5f - 3 * (row * 32 + 6) / 256.0f, 0, &x, &y);
                    uint8_t expected[3];
                    checker_cell_colour(column, row, expected);
                    shown += near(frame.at(x, y), expected, 10);
                }
            EXPECT_LT(shown, 12) << c.rx << " " << c.ry << " " << c.rz;
        }
        rotx = c.rx;
        roty = c.ry;
        rotz = c.rz;
        testing::ScopedTrace turned(__FILE__, __LINE__,
                                    std::to_string(c.rx) + " " + std::to_string(c.ry) + " " + std::to_string(c.rz));
        EXPECT_EQ(checker_cells_shown(draw(), project), 36);
    }
}

TEST_F(ViewFrame, OtherModesShowSlotTwoModulatedByTheColour)
{
    build_square(ob);
    struct Case {
        int mode;
        float r, g, b;
        uint8_t expected[3];
    } cases[] = {
        {1, 1, 1, 1, {255, 0, 255}},
        {2, 1, 1, 1, {255, 0, 255}},
        {7, 1, 1, 1, {255, 0, 255}},
        {2, 0.5f, 1, 0.0f, {128, 0, 0}},
    };
    int x, y;
    project(0.4f, 0.4f, 0, &x, &y);
    for (const Case& c : cases) {
        TEKSTUR = c.mode;
        rr = c.r;
        gg = c.g;
        bb = c.b;
        const Pixel p = draw().at(x, y);
        EXPECT_TRUE(near(p, c.expected, 2)) << "mode " << c.mode << ": " << p.r << " " << p.g << " " << p.b;
    }
}

// Three unit squares side by side facing the camera, their (u, v) at a quarter of their size
// with u scaled by 1, 1/2 and 1/4. A square's own L2 is sqrt((1 / su^2 + 1) / 2) / k at
// k = 1/4; the object's (u, v) area over its 3D area is k^2 (1 + 1/2 + 1/4) / 3, whose root
// multiplies it: 0.76 (blue), 1.21 (21% of the way to red) and 2.23 (red).
TEST_F(ViewFrame, StretchModeColoursEachTriangleByItsStretch)
{
    const double su[3] = {1.0, 0.5, 0.25}, k = 0.25;
    std::vector<Point3f> points;
    std::vector<MeshTriangle> triangles;
    std::vector<TriangleUV> uvs;
    for (int q = 0; q < 3; ++q) {
        const float x0 = -1.6f + 1.1f * q;
        const int32_t b = static_cast<int32_t>(points.size());
        points.insert(points.end(), {{x0, 0.5f, 0}, {x0, -0.5f, 0}, {x0 + 1, -0.5f, 0}, {x0 + 1, 0.5f, 0}});
        triangles.push_back({{b, b + 1, b + 2}});
        triangles.push_back({{b, b + 2, b + 3}});
        const float u1 = static_cast<float>(su[q] * k), v1 = static_cast<float>(k);
        uvs.push_back({{{0, 0}, {0, v1}, {u1, v1}}});
        uvs.push_back({{{0, 0}, {u1, v1}, {u1, 0}}});
    }
    build(ob, points, triangles, uvs);
    TEKSTUR = 3;
    const bool buffers_before = draw_from_buffers;
    for (bool buffers : {false, true}) {
        SCOPED_TRACE(buffers ? "from buffers" : "immediate");
        draw_from_buffers = buffers;
        const Frame frame = draw();
        for (int q = 0; q < 3; ++q) {
            const double own = std::sqrt((1 / (su[q] * su[q]) + 1) / 2) / k;
            const double stretch = own * std::sqrt(k * k * (1 + 0.5 + 0.25) / 3);
            const double red_share = std::clamp(stretch - 1, 0.0, 1.0);
            int x, y;
            project(-1.1f + 1.1f * q, 0.1f, 0, &x, &y);
            const Pixel p = frame.at(x, y);
            // Lit: both colours dim alike, so their shares tell the blend.
            EXPECT_EQ(p.g, 0) << "square " << q;
            ASSERT_GT(p.r + p.b, 100) << "square " << q;
            EXPECT_NEAR(double(p.r) / (p.r + p.b), red_share, 0.02)
                << "square " << q << ": " << p.r << " " << p.g << " " << p.b;
        }
    }
    draw_from_buffers = buffers_before;
    // The markers after it still find the label picture: texturing is on again.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

// "Checker" lays the built-in picture over the object through its own coordinates, whatever
// slot 2 holds: 8 x 8 squares, light where column + row is even, each with a red bar along its
// top edge (from its left corner, half its width, an eighth of it high) and a green one down
// its left edge.
TEST_F(ViewFrame, CheckerModeShowsTheBuiltInCheckerThroughTheCoordinates)
{
    build_square(ob);
    wyb_trojkat = 2;  // no triangle of the square: no corner markers over the picture
    TEKSTUR = 4;
    const Frame frame = draw();
    auto at_uv = [&](double u, double v) {
        int x, y;
        project(static_cast<float>(-1.5 + 3 * u), static_cast<float>(1.5 - 3 * v), 0, &x, &y);
        return frame.at(x, y);
    };
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column) {
            SCOPED_TRACE(std::to_string(column) + "," + std::to_string(row));
            const double u = column / 8.0, v = row / 8.0, cell = 1 / 8.0;
            const Pixel plain = at_uv(u + 0.7 * cell, v + 0.7 * cell);
            const bool light = (column + row) % 2 == 0;
            EXPECT_EQ(plain.r, plain.g);
            EXPECT_EQ(plain.g, plain.b);
            if (light)
                EXPECT_GT(plain.r, 150);
            else
                EXPECT_LT(plain.r, 120);
            const Pixel top = at_uv(u + 0.25 * cell, v + cell / 16);
            EXPECT_GT(top.r, top.g + 100);
            EXPECT_GT(top.r, top.b + 100);
            const Pixel left = at_uv(u + cell / 16, v + 0.25 * cell);
            EXPECT_GT(left.g, left.r + 80);
            EXPECT_GT(left.g, left.b + 80);
        }
}

TEST_F(ViewFrame, ObjectWithoutCoordinatesIsDrawnInOneColour)
{
    build_square(ob, false);
    const Frame frame = draw();
    int x0, y0, x1, y1;
    project(0.3f, 0.3f, 0, &x0, &y0);
    project(-0.9f, -1.1f, 0, &x1, &y1);
    const Pixel a = frame.at(x0, y0), b = frame.at(x1, y1);
    EXPECT_FALSE(black(a));
    EXPECT_EQ(a.r, b.r);
    EXPECT_EQ(a.g, b.g);
    EXPECT_EQ(a.b, b.b);
}

// A roof of two faces meeting at a ridge along y: the left one turned toward the viewer's left,
// the right one toward the right, each of two triangles wound to face out (toward +z), or
// inward.
void build_roof(MeshObject& object, const std::vector<TriangleUV>& uvs, bool inward = false)
{
    const std::vector<Point3f> points = {{-1, -1, -1}, {0, -1, 0}, {0, 1, 0}, {-1, 1, -1},
                                         {0, -1, 0},   {1, -1, -1}, {1, 1, -1}, {0, 1, 0}};
    std::vector<MeshTriangle> triangles = {{{0, 1, 2}}, {{0, 2, 3}}, {{4, 5, 6}}, {{4, 6, 7}}};
    if (inward)
        for (MeshTriangle& t : triangles)
            std::swap(t.vertex[1], t.vertex[2]);
    build(object, points, triangles, uvs);
}

int brightness(Pixel p)
{
    return p.r + p.g + p.b;
}

// An object whose corners all take the picture's corner (0, 0), or that has no coordinates,
// is lit in the modes "No texture " and "Texture ", so that its faces show in their own
// brightness: the face turned toward the light at the viewer's upper left is the brighter,
// whichever way the faces are wound. With coordinates of its own, and in mode 2, it is drawn
// as before, in one colour.
TEST_F(ViewFrame, ObjectWithoutCoordinatesIsLitToShowItsShape)
{
    const std::vector<TriangleUV> zero(4, TriangleUV{});
    int lx, ly, rx, ry;
    struct Faces {
        Pixel left, right;
    };
    auto faces = [&] {
        const Frame frame = draw();
        project(-0.5f, 0, -0.5f, &lx, &ly);
        project(0.5f, 0, -0.5f, &rx, &ry);
        return Faces{frame.at(lx, ly), frame.at(rx, ry)};
    };
    for (int mode : {0, 1}) {
        TEKSTUR = mode;
        for (bool with_zero_uvs : {false, true}) {
            SCOPED_TRACE(std::string("mode ") + std::to_string(mode) + (with_zero_uvs ? ", corners at (0, 0)" : ", no coordinates"));
            build_roof(ob, with_zero_uvs ? zero : std::vector<TriangleUV>{});
            const Faces out = faces();
            EXPECT_FALSE(black(out.left));
            EXPECT_FALSE(black(out.right));
            EXPECT_GT(brightness(out.left), brightness(out.right) + 60)
                << out.left.r << " " << out.left.g << " " << out.left.b << " / " << out.right.r << " " << out.right.g
                << " " << out.right.b;
            // Both sides of a face are lit alike: wound inward, the roof looks the same.
            build_roof(ob, with_zero_uvs ? zero : std::vector<TriangleUV>{}, true);
            const Faces in = faces();
            EXPECT_LE(std::abs(brightness(in.left) - brightness(out.left)), 3);
            EXPECT_LE(std::abs(brightness(in.right) - brightness(out.right)), 3);
        }
    }
    // The colour sliders still colour it: red only leaves no green and blue.
    TEKSTUR = 0;
    build_roof(ob, {});
    rr = 1;
    gg = bb = 0;
    const Faces red = faces();
    EXPECT_GT(red.left.r, 0);
    EXPECT_EQ(red.left.g + red.left.b + red.right.g + red.right.b, 0);
    rr = gg = bb = 1;

    // Not lit: in mode 2, and with coordinates of its own (one corner off (0, 0) is enough).
    TEKSTUR = 2;
    const Faces unlit = faces();
    EXPECT_EQ(brightness(unlit.left), brightness(unlit.right));
    TEKSTUR = 1;
    std::vector<TriangleUV> one_off = zero;
    one_off[3].corner[2] = {0.5f, 0.5f};
    build_roof(ob, one_off);
    const Faces own = faces();
    EXPECT_EQ(brightness(own.left), brightness(own.right));
    // The lighting goes with the object: the markers and the next frames of a textured object
    // are drawn unlit.
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

const std::vector<Point3f> marker_scene_points = {{-1.3f, -1.3f, 0}, {1.3f, 1.3f, 0}, {0, 0, 0.5f},
                                                  {-2.6f, 0.4f, 0},  {-1.0f, 0.4f, 0}, {-1.8f, 1.9f, 0}};

// Triangle 0 stands edge-on to the camera, so its three markers are seen whole; triangle 1
// faces the camera at the top left, clear of the markers.
void build_marker_scene(MeshObject& object)
{
    build(object, marker_scene_points, {{{0, 1, 2}}, {{3, 4, 5}}},
          {{{{0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.3f}}}, {{{0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.3f}}}});
}

// The radius of the sphere around the points, by the rule: centred in the middle of the box
// around them, through the farthest point.
float sphere_radius(const std::vector<Point3f>& points)
{
    double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
    for (const Point3f& p : points) {
        const double c[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    double largest = 0;
    for (const Point3f& p : points) {
        const double d[3] = {p.x - (lo[0] + hi[0]) / 2, p.y - (lo[1] + hi[1]) / 2, p.z - (lo[2] + hi[2]) / 2};
        largest = std::max(largest, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    return static_cast<float>(std::sqrt(largest));
}

// Where a marker must show, by the rule: a square facing the eye, upright, centred where the
// corner lands in the window, half its side number_size times the radius of the sphere around
// the drawn object, but at least 8 pixels. In window coordinates, y up as GL counts them.
struct MarkerBox {
    double x, y, half;
};

// The corner as the frame's modelview places it: here the camera of the last frame times the
// turn the test gives (a function of the point) and nothing else.
MarkerBox marker_box(const Point3f& corner, float radius)
{
    GLdouble model[16], proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx, wy, wz;
    gluProject(corner.x, corner.y, corner.z, model, proj, viewport, &wx, &wy, &wz);
    const double depth = -(model[2] * corner.x + model[6] * corner.y + model[10] * corner.z + model[14]);
    const double pixels_per_unit = proj[5] * viewport[3] / 2 / depth;
    return {wx, wy, std::max(number_size * radius * pixels_per_unit, 8.0)};
}

Pixel at_window(const Frame& frame, double x, double y)
{
    return frame.at(static_cast<int>(std::floor(x)), 479 - static_cast<int>(std::floor(y)));
}

// How well corner k's marker shows its label upright in the box: of the sample points across
// the box where the label picture has ink, and of those where it has background, the smaller
// share that shows the right colour.
double marker_match(const Frame& frame, int k, const MarkerBox& box)
{
    uint8_t background[3], ink[3];
    label_cell_colours(k, background, ink);
    int total[2] = {0, 0}, matched[2] = {0, 0};
    for (int j = 1; j < 20; ++j)
        for (int i = 1; i < 20; ++i) {
            const float fs = i / 20.0f, ft = j / 20.0f;
            const bool inked = label_ink_at(k, fs, ft);
            // Near a stroke's edge filtering blends the two; such points say nothing.
            if (label_ink_at(k, fs - 0.06f, ft) != inked || label_ink_at(k, fs + 0.06f, ft) != inked ||
                label_ink_at(k, fs, ft - 0.06f) != inked || label_ink_at(k, fs, ft + 0.06f) != inked)
                continue;
            ++total[inked];
            const Pixel p = at_window(frame, box.x - box.half + 2 * box.half * fs, box.y + box.half - 2 * box.half * ft);
            if (near(p, inked ? ink : background, 40))
                ++matched[inked];
        }
    if (total[0] == 0 || total[1] == 0)
        return 0.0;
    return std::min(static_cast<double>(matched[0]) / total[0], static_cast<double>(matched[1]) / total[1]);
}

TEST_F(ViewFrame, MarkersShowTheirDigitsUprightAtTheCorners)
{
    build_marker_scene(ob);
    const float radius = sphere_radius(marker_scene_points);
    const Frame frame = draw();
    for (int k = 0; k < 3; ++k) {
        const MarkerBox box = marker_box(marker_scene_points[k], radius);
        EXPECT_GT(marker_match(frame, k, box), 0.95) << "corner " << k;
        // number_size of the radius, well above the smallest size here.
        EXPECT_GT(box.half, 12.0) << "corner " << k;
    }
    // Corner 1's digit is not where corner 0's should be: the cells are told apart.
    uint8_t background[3], ink[3];
    label_cell_colours(1, background, ink);
    const MarkerBox box = marker_box(marker_scene_points[0], radius);
    EXPECT_FALSE(near(at_window(frame, box.x - box.half / 2, box.y + box.half / 2), background, 10));
}

// The markers face the eye upright however the object and the camera are turned: the digits
// read the same, at the corners where the turn puts them.
TEST_F(ViewFrame, MarkersStayUprightWhenTheObjectOrTheCameraTurns)
{
    build_marker_scene(ob);
    const float radius = sphere_radius(marker_scene_points);
    struct Case {
        int rx, ry, rz;
        float spin_z;
    } cases[] = {{0, 0, 90, 0}, {0, 0, 180, 0}, {0, 180, 0, 0}, {0, 0, 0, 90}, {0, 0, 45, 200}};
    for (const Case& c : cases) {
        rotx = c.rx;
        roty = c.ry;
        rotz = c.rz;
        Kamera_spinZ = c.spin_z;
        const Frame frame = draw();
        // The frame leaves the camera, spins included, in the modelview; the corner is turned
        // as the frame turns the object.
        glPushMatrix();
        glRotatef(static_cast<float>(c.rx), 1, 0, 0);
        glRotatef(static_cast<float>(c.ry), 0, 1, 0);
        glRotatef(static_cast<float>(c.rz), 0, 0, 1);
        MarkerBox boxes[3];
        for (int k = 0; k < 3; ++k)
            boxes[k] = marker_box(marker_scene_points[k], radius);
        glPopMatrix();
        for (int k = 0; k < 3; ++k)
            EXPECT_GT(marker_match(frame, k, boxes[k]), 0.9)
                << "corner " << k << " rot " << c.rx << " " << c.ry << " " << c.rz << " spin z " << c.spin_z;
    }
}

TEST_F(ViewFrame, AlphaZeroHidesTheObjectButNotTheMarkers)
{
    build_marker_scene(ob);
    const float radius = sphere_radius(marker_scene_points);
    int x, y;
    project(-1.8f, 0.9f, 0, &x, &y);  // inside triangle 1
    EXPECT_FALSE(black(draw().at(x, y)));

    aa = 0;
    const Frame frame = draw();
    EXPECT_TRUE(black(frame.at(x, y)));
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(marker_match(frame, k, marker_box(marker_scene_points[k], radius)), 0.9) << "corner " << k;
}

TEST_F(ViewFrame, ScaledObjectCarriesItsMarkersAlong)
{
    build_marker_scene(ob);
    const float radius = sphere_radius(marker_scene_points);
    number_size = 0.2f;  // large enough for the digits to read clearly at half the size
    const Frame whole = draw();
    scalex = scaley = scalez = 0.5f;
    const Frame frame = draw();
    // The markers sit on the scaled corners and are half as large: the sphere is of the object
    // as drawn.
    for (int k = 0; k < 3; ++k) {
        const Point3f& p = marker_scene_points[k];
        const MarkerBox big = marker_box(p, radius);
        const MarkerBox box = marker_box({p.x * 0.5f, p.y * 0.5f, p.z * 0.5f}, radius * 0.5f);
        EXPECT_GT(marker_match(whole, k, big), 0.9) << "corner " << k;
        EXPECT_GT(marker_match(frame, k, box), 0.9) << "corner " << k;
        EXPECT_LT(box.half, big.half * 0.6) << "corner " << k;
        EXPECT_GT(box.half, big.half * 0.4) << "corner " << k;
    }
}

TEST_F(ViewFrame, SelectionBeyondTheTrianglesOrBadIndicesDrawNoMarker)
{
    // Triangle 1 names a point the object lacks: it is left out, and so are its markers.
    build(ob, {{-1.3f, -1.3f, 0}, {1.3f, 1.3f, 0}, {0, 0, 0.5f}}, {{{0, 1, 2}}, {{0, 1, 99}}}, {});
    for (uint32_t selected : {1u, 2u, 1000000u}) {
        wyb_trojkat = selected;
        const Frame frame = draw();
        int x, y;
        project(0.08f, -0.08f, 0.5f, &x, &y);  // inside the third corner's marker, off the edge-on triangle
        EXPECT_TRUE(black(frame.at(x, y))) << "selection " << selected;
        if (selected == 1u) {
            project(1.3f + 0.08f, 1.3f - 0.08f, 0, &x, &y);  // where triangle 1's second marker would be
            EXPECT_FALSE(black(frame.at(x, y))) << "the good corners of triangle 1 are still marked";
        }
    }
    // Triangle 0's third corner does get its marker there.
    wyb_trojkat = 0;
    int x, y;
    project(0.08f, -0.08f, 0.5f, &x, &y);
    EXPECT_FALSE(black(draw().at(x, y)));
}

// The automatic spin turns by time (AutomaticSpin in view_controls_test), not per frame.
TEST_F(ViewFrame, DrawingAFrameDoesNotTurnTheObject)
{
    ROTATE = 1;
    roty = 357;
    draw_frame();
    draw_frame();
    EXPECT_EQ(roty, 357);
    ROTATE = 0;
}

TEST_F(ViewFrame, ReshapeKeepsTheViewAt640By480)
{
    reshape(300, 200);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 480);
    GLdouble proj[16];
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    // gluPerspective: [0] = f / aspect, [5] = f with f = 1 / tan(30 degrees).
    EXPECT_NEAR(proj[5] / proj[0], 1.3333, 1e-6);
}

// polyskin's view fills a resized window with the largest area of the projection's aspect,
// centred, the rest left as the clear colour.
TEST_F(ViewFrame, ReshapeKeepingTheAspectFillsTheWindowCentred)
{
    struct Case {
        int width, height;
        GLint x, y, w, h;
    };
    // 4:3 at 1.3333: widths are height * 1.3333, heights width / 1.3333, both rounded.
    const Case cases[] = {
        {640, 480, 0, 0, 640, 480},   {960, 480, 160, 0, 640, 480}, {640, 960, 0, 240, 640, 480},
        {800, 600, 0, 0, 800, 600},   {1000, 500, 166, 0, 667, 500}, {300, 400, 0, 87, 300, 225},
        {1920, 1080, 240, 0, 1440, 1080},
    };
    reshape_keeps_aspect = true;
    for (const Case& c : cases) {
        reshape(c.width, c.height);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ((std::vector<GLint>{viewport[0], viewport[1], viewport[2], viewport[3]}),
                  (std::vector<GLint>{c.x, c.y, c.w, c.h}))
            << c.width << "x" << c.height;
        GLdouble proj[16];
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        EXPECT_NEAR(proj[5] / proj[0], 1.3333, 1e-6);
    }
    reshape_keeps_aspect = false;
    reshape(640, 480);
}

// What slot 2 holds: its size, its components (3 or 4, as uploaded) and its first texel.
struct SlotImage {
    int width, height, format;
    uint8_t first[4];
};

SlotImage slot_image(GLuint slot)
{
    glBindTexture(GL_TEXTURE_2D, slot);
    SlotImage s{};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &s.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &s.height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &s.format);
    std::vector<uint8_t> texels(static_cast<size_t>(s.width) * s.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    memcpy(s.first, texels.data(), 4);
    return s;
}

SlotImage slot_two()
{
    return slot_image(2);
}

// The start picture goes into slots 0 and 2 from one reading, and into the texture window.
TEST_F(ViewFrame, OnePictureLoadsIntoSeveralSlots)
{
    namespace fs = std::filesystem;
    const TempDir tmp("view_draw_test_slots");
    const fs::path& dir = tmp.path;
    QImage png(6, 5, QImage::Format_RGB888);
    png.fill(QColor(20, 140, 230));
    const std::string path = (dir / "picture.png").string();
    ASSERT_TRUE(png.save(QString::fromStdString(path)));
    picture_loaded = 0;
    const int picture_slots[] = {0, 2};
    EXPECT_EQ(load_texture_slots(path.c_str(), picture_slots, 2), 1);
    EXPECT_EQ(picture_loaded, 1);
    for (GLuint slot : {0u, 2u}) {
        const SlotImage got = slot_image(slot);
        EXPECT_EQ(got.width, 6) << slot;
        EXPECT_EQ(got.height, 5) << slot;
        EXPECT_EQ(std::vector<uint8_t>(got.first, got.first + 4), std::vector<uint8_t>({20, 140, 230, 255})) << slot;
    }
    upload(0, make_checker_picture());
    upload(2, solid(255, 0, 255));
}

TEST_F(ViewFrame, TexturesLoadIntoTheirSlotByTheFirstReaderThatTakesThem)
{
    namespace fs = std::filesystem;
    const TempDir tmp("view_draw_test");
    const fs::path& dir = tmp.path;

    // A 3 x 2 picture of 24 bits (rows of 9 bytes: the upload must not assume padding).
    RgbImage small;
    small.width = 3;
    small.height = 2;
    small.rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_TRUE(write_sun_raster((dir / "small.ras").c_str(), small));
    // The same size at 32 bits: extra byte (alpha), blue, green, red.
    {
        std::ofstream f(dir / "alpha.ras", std::ios::binary);
        const unsigned char header[32] = {0x59, 0xA6, 0x6A, 0x95, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 32};
        f.write(reinterpret_cast<const char*>(header), 32);
        for (int i = 0; i < 6; ++i) {
            const unsigned char pixel[4] = {128, 30, 20, 10};
            f.write(reinterpret_cast<const char*>(pixel), 4);
        }
    }
    QImage png(5, 4, QImage::Format_RGB888);
    png.fill(QColor(200, 100, 50));
    ASSERT_TRUE(png.save(QString::fromStdString((dir / "picture.png").string())));
    std::ofstream(dir / "text.txt") << "not a picture at all\n";
    RgbImage grey;
    grey.width = grey.height = 8;
    grey.rgb.assign(8 * 8 * 3, 90);
    ASSERT_TRUE(write_jpeg((dir / "grey.jpg").c_str(), grey, 95));

    struct Case {
        const char* file;
        int result;
        const char* output;  // what the slot loader prints; null: the missing-file message
        bool preview;        // whether the texture window was given the picture
        SlotImage expected;
    } cases[] = {
        {"small.ras", 1, "", true, {3, 2, 3, {10, 20, 30, 255}}},
        {"alpha.ras", 1, "", true, {3, 2, 4, {10, 20, 30, 128}}},
        {"grey.jpg", 1, "", true, {8, 8, 3, {90, 90, 90, 255}}},
        {"picture.png", 1, "", true, {5, 4, 3, {200, 100, 50, 255}}},
        {"text.txt", 0, "Unknown texture format!\n", false, {5, 4, 3, {200, 100, 50, 255}}},
        {"missing.jpg", 0, nullptr, false, {5, 4, 3, {200, 100, 50, 255}}},
    };
    // The texture window shows the very pixels uploaded: its first pixel is the slot's.
    ASSERT_TRUE(alloc_backing_bitmap(WWIDTH, WHEIGHT));
    for (const Case& c : cases) {
        const std::string path = (dir / c.file).string();
        picture_loaded = 0;
        bitmap->fill(Qt::black);
        testing::internal::CaptureStdout();
        EXPECT_EQ(TexInitPPC(path.c_str(), 2), c.result) << c.file;
        const std::string said = testing::internal::GetCapturedStdout();
        const std::string expected_output = c.output ? c.output : "Cannot open texture " + path + "!\n";
        if (c.result == 1)
            EXPECT_EQ(said, expected_output) << c.file;
        else
            EXPECT_NE(said.find(expected_output), std::string::npos) << c.file << ": " << said;
        EXPECT_EQ(picture_loaded, c.preview ? 1 : 0) << c.file;
        const SlotImage got = slot_two();
        EXPECT_EQ(got.width, c.expected.width) << c.file;
        EXPECT_EQ(got.height, c.expected.height) << c.file;
        EXPECT_EQ(got.format, c.expected.format) << c.file;
        EXPECT_EQ(memcmp(got.first, c.expected.first, 4), 0)
            << c.file << ": " << int(got.first[0]) << " " << int(got.first[1]) << " " << int(got.first[2]) << " "
            << int(got.first[3]);
        if (c.preview) {
            EXPECT_EQ(bitmap->pixel(0, 0), qRgb(got.first[0], got.first[1], got.first[2])) << c.file;
        }
    }
    free_backing_bitmap();
    upload(2, solid(255, 0, 255));
}

}  // namespace

namespace {

// The frame drawn from vertex buffers against the immediate-mode frame, byte for byte.
class BufferFrame : public ViewFrame {
protected:
    void SetUp() override
    {
        ViewFrame::SetUp();
        upload(2, make_checker_picture());
    }
    void TearDown() override
    {
        draw_from_buffers = false;
        upload(2, solid(255, 0, 255));
        ViewFrame::TearDown();
    }

    // Draws the current state both ways; the number of bytes that differ.
    size_t differing_bytes()
    {
        draw_from_buffers = false;
        const Frame immediate = draw();
        draw_from_buffers = true;
        const Frame buffered = draw();
        draw_from_buffers = false;
        size_t differ = 0;
        for (size_t i = 0; i < immediate.data.size(); ++i)
            differ += immediate.data[i] != buffered.data[i];
        return differ;
    }

    static bool lit(const Frame& frame)
    {
        for (uint8_t b : frame.data)
            if (b)
                return true;
        return false;
    }
};

TEST_F(BufferFrame, SampleGivesTheImmediatePixelsInEveryMode)
{
    make_sample_object(ob);
    object_changed();
    struct Case {
        int mode;
        float alpha;
        int rx, ry;
        float scale_x;
        uint32_t selected;
    } cases[] = {
        {0, 1, 0, 0, 1, 0},   {1, 1, 0, 0, 1, 0},    {2, 1, 0, 0, 1, 0},     {0, 0.5f, 0, 0, 1, 3},
        {1, 0.5f, 30, 200, 1, 5}, {2, 0.6f, 10, 45, 1.7f, 11}, {7, 1, 0, 0, 1, 0}, {1, 1, 0, 0, 0.4f, 2},
    };
    for (const Case& c : cases) {
        TEKSTUR = c.mode;
        aa = c.alpha;
        rotx = c.rx;
        roty = c.ry;
        scalex = c.scale_x;
        wyb_trojkat = c.selected;
        EXPECT_EQ(differing_bytes(), 0u) << "mode " << c.mode << " alpha " << c.alpha << " turn " << c.rx << " "
                                         << c.ry << " scale " << c.scale_x;
    }
}

TEST_F(BufferFrame, SharedCornersBadTrianglesAndMissingCoordinatesGiveTheImmediatePixels)
{
    struct Case {
        const char* what;
        void (*make)(MeshObject&);
    } cases[] = {
        {"sheet whose corners share points and coordinates", [](MeshObject& o) { make_sheet_object(o, 40); }},
        {"triangles naming missing points",
         [](MeshObject& o) {
             build(o, {{-1.5f, 1.5f, 0}, {-1.5f, -1.5f, 0}, {1.5f, -1.5f, 0}, {1.5f, 1.5f, 0}},
                   {{{0, 1, 2}}, {{0, 2, 9}}, {{0, 2, 3}}},
                   {{{{0, 0}, {0, 1}, {1, 1}}}, {{{0, 0}, {1, 1}, {1, 0}}}, {{{0, 0}, {1, 1}, {1, 0}}}});
         }},
        {"no texture coordinates", [](MeshObject& o) { build_square(o, false); }},
        {"a roof without coordinates, lit in modes 0 and 1", [](MeshObject& o) { build_roof(o, {}); }},
        // One point, two different coordinates: the corners may not share a vertex.
        {"a point with coordinates per corner",
         [](MeshObject& o) {
             build(o, {{-1.5f, 1.5f, 0}, {-1.5f, -1.5f, 0}, {1.5f, -1.5f, 0}, {1.5f, 1.5f, 0}},
                   {{{0, 1, 2}}, {{0, 2, 3}}}, {{{{0, 0}, {0, 1}, {1, 1}}}, {{{0.5f, 0.5f}, {0.2f, 0.9f}, {1, 0}}}});
         }},
    };
    for (const Case& c : cases) {
        CloseObj(ob);
        c.make(ob);
        object_changed();
        for (int mode : {0, 1, 2}) {
            TEKSTUR = mode;
            draw_from_buffers = true;
            EXPECT_TRUE(lit(draw())) << c.what;
            EXPECT_EQ(differing_bytes(), 0u) << c.what << ", mode " << mode;
        }
    }
    // The sheet's corners share their points' vertices: far fewer vertices than corners.
    CloseObj(ob);
    make_sheet_object(ob, 40);
    object_changed();
    TEKSTUR = 0;
    draw_from_buffers = true;
    draw();
    const ObjectBufferStats textured = object_buffer_stats(0);
    EXPECT_TRUE(textured.indexed);
    EXPECT_EQ(textured.vertices, 41u * 41u);
    EXPECT_EQ(textured.drawn, 40u * 40u * 2 * 3);
}

TEST_F(BufferFrame, BuffersAreMadeOncePerChangeOfTheObject)
{
    make_sample_object(ob);
    object_changed();
    draw_from_buffers = true;
    TEKSTUR = 2;
    draw();
    const uint64_t builds = object_buffer_stats(2).builds;
    for (int i = 0; i < 5; ++i)
        draw();
    EXPECT_EQ(object_buffer_stats(2).builds, builds) << "frames alone make nothing again";

    // A corner's coordinates change in place (as a pick does): the frame shows it once told.
    ob.triangle_uvs[0].corner[0] = {0.5f, 0.5f};
    object_changed();
    EXPECT_EQ(differing_bytes(), 0u);
    EXPECT_EQ(object_buffer_stats(2).builds, builds + 1);
    // Another mode makes its own buffers, once.
    draw_from_buffers = true;
    TEKSTUR = 1;
    const uint64_t mapped = object_buffer_stats(1).builds;
    draw();
    draw();
    EXPECT_EQ(object_buffer_stats(1).builds, mapped + 1);
}

// The silhouette of what a frame shows: the box around its lit pixels.
struct Silhouette {
    int left = 640, top = 480, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
    bool inside_window() const { return !empty() && left > 0 && top > 0 && right < 639 && bottom < 479; }
};

Silhouette silhouette(const Frame& frame)
{
    Silhouette s;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!black(frame.at(x, y))) {
                s.left = std::min(s.left, x);
                s.right = std::max(s.right, x);
                s.top = std::min(s.top, y);
                s.bottom = std::max(s.bottom, y);
            }
    return s;
}

// A box of the given side centred at c, twelve triangles with the whole picture on each face.
void build_box(MeshObject& object, Point3f c, float side)
{
    const float h = side / 2;
    std::vector<Point3f> points;
    for (int i = 0; i < 8; ++i)
        points.push_back({c.x + ((i & 1) ? h : -h), c.y + ((i & 2) ? h : -h), c.z + ((i & 4) ? h : -h)});
    const int faces[6][4] = {{4, 5, 7, 6}, {1, 0, 2, 3}, {5, 1, 3, 7}, {0, 4, 6, 2}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    std::vector<MeshTriangle> triangles;
    std::vector<TriangleUV> uvs;
    for (const auto& f : faces) {
        triangles.push_back({{f[0], f[1], f[2]}});
        triangles.push_back({{f[0], f[2], f[3]}});
        uvs.push_back({{{0, 1}, {1, 1}, {1, 0}}});
        uvs.push_back({{{0, 1}, {1, 0}, {0, 0}}});
    }
    build(object, points, triangles, uvs);
}

TEST_F(BufferFrame, FramedObjectsOfAnySizeShowWholeWithMarkersToScale)
{
    struct Case {
        const char* what;
        Point3f centre;
        float side;
        int spin_y, rot_x;
    } cases[] = {
        {"0.01 units", {0.2f, -0.1f, 0.05f}, 0.01f, 0, 0},
        {"1000 units far from the origin", {5000, -300, 20}, 1000, 0, 0},
        {"1000 units, camera and object turned", {-2000, 700, 1500}, 1000, 30, 20},
        {"unit box", {0, 0, 0}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        build_box(ob, c.centre, c.side);
        reset_view_state();
        Kamera_spinY = static_cast<float>(c.spin_y);
        rotx = c.rot_x;
        wyb_trojkat = 0;
        for (bool buffers : {false, true}) {
            draw_from_buffers = buffers;
            // Without framing the start camera does not show it whole.
            if (!buffers && c.side != 1) {
                reset_view_state();
                Kamera_spinY = static_cast<float>(c.spin_y);
                EXPECT_FALSE(silhouette(draw()).inside_window() && silhouette(draw()).height() > 100) << c.what;
            }
            frame_object();
            const Frame frame = draw();
            const Silhouette s = silhouette(frame);
            EXPECT_TRUE(s.inside_window()) << c.what << ": " << s.left << " " << s.top << " " << s.right << " "
                                           << s.bottom;
            // A box's sphere reaches past its corners: the picture fills much of the height.
            EXPECT_GT(s.height(), 200) << c.what;
            // The markers are seen, read, and are smaller than the object's picture.
            GLdouble saved[16];
            glGetDoublev(GL_MODELVIEW_MATRIX, saved);
            glRotatef(static_cast<float>(rotx), 1, 0, 0);
            const float radius = std::sqrt(3.0f) * c.side / 2;
            for (int k = 0; k < 3; ++k) {
                const Point3f& p = ob.points[ob.triangles[0].vertex[k]];
                const MarkerBox box = marker_box(p, radius);
                EXPECT_GT(box.half, 7.9) << c.what;
                EXPECT_LT(box.half * 2, s.height() / 4) << c.what;
                EXPECT_GT(marker_match(frame, k, box), 0.8) << c.what << " corner " << k;
            }
            glLoadMatrixd(saved);
        }
        EXPECT_NEAR(view_near, static_cast<float>(view_scale), 1e-6 * view_scale);
        EXPECT_NEAR(view_far, 100 * view_scale, 1e-4 * view_scale);
    }
    rotx = 0;
    reset_view_state();
    set_view_fit(BoundingSphere{});
}

TEST_F(BufferFrame, RifleFixtureFramedShowsAllOfItself)
{
    const std::string rifle = std::string(POLYSKIN_SHARED_FIXTURES) + "/lightwave/rifle.lwo";
    if (!std::filesystem::exists(rifle))
        GTEST_SKIP() << "no " << rifle;
    ASSERT_EQ(LoadLW6Obj(ob, rifle.c_str()), 0);
    object_changed();
    // The start camera stands inside it.
    EXPECT_FALSE(silhouette(draw()).inside_window());
    frame_object();
    for (bool buffers : {false, true}) {
        draw_from_buffers = buffers;
        for (int mode : {0, 1, 2}) {
            TEKSTUR = mode;
            const Silhouette s = silhouette(draw());
            EXPECT_TRUE(s.inside_window()) << "mode " << mode << ": " << s.left << " " << s.top << " " << s.right
                                           << " " << s.bottom;
            // Seen along its length from the start camera's direction: its height fills a third of the view.
            EXPECT_GT(s.height(), 150) << "mode " << mode;
        }
    }
    reset_view_state();
    set_view_fit(BoundingSphere{});
}

}  // namespace
