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
#include "view/view.h"
#include "view/view_fit.h"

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

class ViewFrame : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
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

TEST_F(ViewFrame, ModeZeroShowsSlotZeroPictureWithObjectCoordinates)
{
    build_square(ob);
    // Inside each cell, away from its label, the square shows that cell's colour.
    int checked = 0;
    const Frame frame = draw();
    for (int row = 1; row < 7; ++row)
        for (int column = 1; column < 7; ++column) {
            const float u = (column * 32 + 6) / 256.0f, v = (row * 32 + 6) / 256.0f;
            int x, y;
            project(-1.5f + 3 * u, 1.5f - 3 * v, 0, &x, &y);
            uint8_t expected[3];
            checker_cell_colour(column, row, expected);
            EXPECT_TRUE(near(frame.at(x, y), expected, 10))
                << "cell " << column << "," << row << " at " << x << "," << y << ": " << frame.at(x, y).r << " "
                << frame.at(x, y).g << " " << frame.at(x, y).b;
            ++checked;
        }
    EXPECT_EQ(checked, 36);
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

TEST_F(ViewFrame, AutomaticSpinWrapsAfter358)
{
    ROTATE = 1;
    roty = 357;
    draw_frame();
    EXPECT_EQ(roty, 358);
    draw_frame();
    EXPECT_EQ(roty, 0);
    ROTATE = 0;
    draw_frame();
    EXPECT_EQ(roty, 0);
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
    const fs::path dir = fs::temp_directory_path() / ("view_draw_test_slots." + std::to_string(getpid()));
    fs::create_directories(dir);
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
    fs::remove_all(dir);
}

TEST_F(ViewFrame, TexturesLoadIntoTheirSlotByTheFirstReaderThatTakesThem)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("view_draw_test." + std::to_string(getpid()));
    fs::create_directories(dir);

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
    fs::remove_all(dir);
}

}  // namespace
