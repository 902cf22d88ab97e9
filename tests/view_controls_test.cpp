// The view's controls as functions: the keyboard table and its wrap rule, the Camera
// window's actions, the colour and texture-mode actions, the command line and the start load.
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/command_line.h"
#include "base/error.h"
#include "panel/panel.h"
#include "editing/object_version.h"
#include "panel/view_actions.h"
#include "resources/start_pictures.h"
#include "view/view.h"
#include "view/view_fit.h"
#include "temp_dir.h"
#include "view/view_geometry.h"

namespace {

// Drives the view's controls as plain function calls and checks the globals they change. This
// struct is a snapshot of the six camera globals: a test puts one in with set_camera, runs a key
// or panel action, and reads the result back with camera. The view state, the step add and the
// object ob are shared by all tests in the program, so a fixture resets the view before each
// camera test, and tests put back what they change elsewhere. The later tests cover the automatic
// spin, command line, start object and real panel.
struct Camera {
    float x, y, z, sx, sy, sz;
};

Camera camera()
{
    return {Kamera_x, Kamera_y, Kamera_z, Kamera_spinX, Kamera_spinY, Kamera_spinZ};
}

void set_camera(const Camera& c)
{
    Kamera_x = c.x;
    Kamera_y = c.y;
    Kamera_z = c.z;
    Kamera_spinX = c.sx;
    Kamera_spinY = c.sy;
    Kamera_spinZ = c.sz;
}

class ViewControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_view_state();
        // reset_view_state leaves add as it is (the panel test at the end relies on that), so the
        // step is set here as well.
        add = 0.1f;
    }
};

TEST_F(ViewControls, KeysMoveTheCameraByTheirTable)
{
    // From the start camera (0, 0, -4) with every spin at 10 degrees.
    const Camera start = {0, 0, -4, 10, 10, 10};
    // Expected positions are computed in double and then cast, because keys adds a double 0.1 to a
    // float; the comparisons are exact. Spins start at 10, away from both wrap ends, so one step
    // shows as 11 or 9.
    struct Case {
        unsigned char key;
        Camera expected;
    } cases[] = {
        {'w', {0, 0, static_cast<float>(-4 + 0.1), 10, 10, 10}},
        {'s', {0, 0, static_cast<float>(-4 - 0.1), 10, 10, 10}},
        {'a', {static_cast<float>(0.1), 0, -4, 10, 10, 10}},
        {'d', {static_cast<float>(-0.1), 0, -4, 10, 10, 10}},
        {'e', {0, static_cast<float>(0.1), -4, 10, 10, 10}},
        {'q', {0, static_cast<float>(-0.1), -4, 10, 10, 10}},
        {'j', {0, 0, -4, 11, 10, 10}},
        {'l', {0, 0, -4, 9, 10, 10}},
        {'i', {0, 0, -4, 10, 11, 10}},
        {'k', {0, 0, -4, 10, 9, 10}},
        {',', {0, 0, -4, 10, 10, 11}},
        {'.', {0, 0, -4, 10, 10, 9}},
        // Upper case and every other key do nothing.
        {'W', start}, {'S', start}, {'J', start}, {'x', start}, {' ', start}, {'+', start}, {13, start},
    };
    for (const Case& c : cases) {
        // Put back for each row, since keys changes the camera in place and the steps would
        // otherwise add up.
        set_camera(start);
        keys(c.key, 0, 0);
        const Camera got = camera();
        EXPECT_EQ(got.x, c.expected.x) << c.key;
        EXPECT_EQ(got.y, c.expected.y) << c.key;
        EXPECT_EQ(got.z, c.expected.z) << c.key;
        EXPECT_EQ(got.sx, c.expected.sx) << c.key;
        EXPECT_EQ(got.sy, c.expected.sy) << c.key;
        EXPECT_EQ(got.sz, c.expected.sz) << c.key;
    }
}

TEST_F(ViewControls, KeysStepByPointOneWhateverTheArrowStep)
{
    // A tenth of the usual arrow step: if keys used add, the first press would give -3.99 instead
    // of -3.9.
    add = 0.01f;
    keys('w', 0, 0);
    EXPECT_EQ(Kamera_z, static_cast<float>(-4.0f + 0.1));
    // Each step is added in double and stored in single precision.
    float expected = static_cast<float>(-4.0f + 0.1);
    // expected is rounded to float after every addition, as Kamera_z is. Computing -4 + 10 * 0.1
    // in one go would skip the roundings in between and could miss the exact match.
    for (int i = 0; i < 9; ++i) {
        keys('w', 0, 0);
        expected = static_cast<float>(expected + 0.1);
    }
    EXPECT_EQ(Kamera_z, expected);
}

TEST_F(ViewControls, SpinsWrapIntoZeroTo359)
{
    // A step that ends above 359 gives 0 and one that ends below 0 gives 359; the fraction is
    // dropped, not carried over. So 358.5 + 1 = 359.5 becomes 0 and 0.5 - 1 = -0.5 becomes 359,
    // while 357.5 + 1 = 358.5 stays, and 359 itself is a legal value.
    struct Case {
        float before;
        unsigned char key;
        float after;
    } cases[] = {
        {359, 'j', 0}, {0, 'l', 359}, {358, 'j', 359}, {1, 'l', 0}, {358.5f, 'j', 0}, {357.5f, 'j', 358.5f},
        {0.5f, 'l', 359}, {359, 'i', 0}, {0, 'k', 359}, {359, ',', 0}, {0, '.', 359},
    };
    for (const Case& c : cases) {
        // All three spins get the start value, so the row need not say which axis its key turns;
        // the choice below reads the right one.
        Kamera_spinX = Kamera_spinY = Kamera_spinZ = c.before;
        keys(c.key, 0, 0);
        const float got = (c.key == 'j' || c.key == 'l') ? Kamera_spinX : (c.key == 'i' || c.key == 'k') ? Kamera_spinY
                                                                                                          : Kamera_spinZ;
        EXPECT_EQ(got, c.after) << c.before << " " << c.key;
    }
}

TEST_F(ViewControls, CameraActionsMatchTheirKeys)
{
    // The pairs follow the table of keys, not the sign a name suggests: CAMUP goes with 'q', which
    // lowers Kamera_y, and CAMDOWN with 'e', which raises it.
    struct Case {
        Hook* hook;
        unsigned char key;
    } cases[] = {
        {&CAMFOW_hook, 'w'},    {&CAMBACK_hook, 's'},    {&CAMLEFT_hook, 'a'},     {&CAMRIGHT_hook, 'd'},
        {&CAMUP_hook, 'q'},     {&CAMDOWN_hook, 'e'},    {&ROTCAMFOW_hook, 'j'},   {&ROTCAMBACK_hook, 'l'},
        {&ROTCAMLEFT_hook, 'i'}, {&ROTCAMRIGHT_hook, 'k'}, {&ROTCAMUP_hook, ','}, {&ROTCAMDOWN_hook, '.'},
    };
    // The spins sit at the wrap ends on purpose: 'l' takes x from 0 to 359 and 'i' takes y from
    // 359 to 0, so the actions' wrapping is compared with the keys' too.
    const Camera start = {1, 2, -3, 0, 359, 100};
    for (const Case& c : cases) {
        set_camera(start);
        keys(c.key, 0, 0);
        const Camera by_key = camera();
        set_camera(start);
        EXPECT_EQ(call_hook(*c.hook), 0);
        const Camera by_action = camera();
        // Positions are compared within a few float roundings, because a key adds a double 0.1 and
        // an action adds the float add. Spins move by whole degrees and must match exactly.
        EXPECT_FLOAT_EQ(by_action.x, by_key.x) << c.key;
        EXPECT_FLOAT_EQ(by_action.y, by_key.y) << c.key;
        EXPECT_FLOAT_EQ(by_action.z, by_key.z) << c.key;
        EXPECT_EQ(by_action.sx, by_key.sx) << c.key;
        EXPECT_EQ(by_action.sy, by_key.sy) << c.key;
        EXPECT_EQ(by_action.sz, by_key.sz) << c.key;
    }
}

TEST_F(ViewControls, ArrowsStepByAddAndAClickStepsTwice)
{
    // A half is exact in binary, so -4 + 0.5 can be compared without a tolerance.
    add = 0.5f;
    call_hook(CAMFOW_hook);
    EXPECT_EQ(Kamera_z, -3.5f);
    add = 0.1f;
    Kamera_z = -4;
    // Pressed and let go: two changes of the button's state.
    call_hook(CAMFOW_hook);
    call_hook(CAMFOW_hook);
    EXPECT_NEAR(Kamera_z, -3.8f, 1e-6);
    // The exact value is two separate float additions, the way two hook calls make it.
    EXPECT_EQ(Kamera_z, -4.0f + 0.1f + 0.1f);
}

TEST_F(ViewControls, ResetCameraLeavesStepColourAndModeAlone)
{
    set_camera({3, -2, 7, 45, 90, 180});
    add = 2.5f;
    rr = 0.25f;
    aa = 0.5f;
    TEKSTUR = 2;
    EXPECT_EQ(call_hook(RESETCAMERA_hook), 0);
    const Camera c = camera();
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.z, -4);
    EXPECT_EQ(c.sx, 0);
    EXPECT_EQ(c.sy, 0);
    EXPECT_EQ(c.sz, 0);
    EXPECT_EQ(add, 2.5f);
    EXPECT_EQ(rr, 0.25f);
    EXPECT_EQ(aa, 0.5f);
    EXPECT_EQ(TEKSTUR, 2);
    // These globals outlive the test, so they go back to full colour and mode 0; add is set again
    // by the fixture.
    rr = aa = 1.0f;
    TEKSTUR = 0;
}

// The sample cube made 500 times larger: its sphere is 500 times the sample's, so the view's
// scale is 500 and the start camera's 4 units become 2000.
void load_big_cube()
{
    // The cube is left in the global ob; a test that loads it must close it and call
    // object_changed when done.
    CloseObj(ob);
    make_sample_object(ob);
    for (uint32_t i = 0; i < ob.point_count; ++i) {
        ob.points[i].x *= 500;
        ob.points[i].y *= 500;
        ob.points[i].z *= 500;
    }
    // The points were edited in place, so the change is announced only after the last one is
    // scaled.
    object_changed();
}

TEST_F(ViewControls, FramingAndStepsFollowTheObjectsSize)
{
    load_big_cube();
    frame_object();
    // The scale sets the other numbers: near is the scale itself, far is 100 times it (50000), and
    // the camera stands 4 times it away (-2000).
    EXPECT_NEAR(view_scale, 500, 1e-3);
    EXPECT_NEAR(view_near, 500, 1e-3);
    EXPECT_NEAR(view_far, 50000, 0.1);
    EXPECT_NEAR(Kamera_x, 0, 1e-3);
    EXPECT_NEAR(Kamera_y, 0, 1e-3);
    EXPECT_NEAR(Kamera_z, -2000, 1e-2);
    const Camera framed = camera();

    // Each key steps 0.1 of the scale, each arrow add of it; the turns stay one degree.
    struct Case {
        unsigned char key;
        Hook* arrow;
        // A pointer to the member that should move, so one subtraction serves the x, y and z rows
        // alike.
        float Camera::*moved;
        float by;
    } cases[] = {
        {'w', &CAMFOW_hook, &Camera::z, 50},  {'s', &CAMBACK_hook, &Camera::z, -50},
        {'a', &CAMLEFT_hook, &Camera::x, 50}, {'d', &CAMRIGHT_hook, &Camera::x, -50},
        {'e', &CAMDOWN_hook, &Camera::y, 50}, {'q', &CAMUP_hook, &Camera::y, -50},
    };
    // With add at 0.1 an arrow moves 0.1 * 500 = 50, the same as a key, so the one column of
    // distances fits both.
    add = 0.1f;
    for (const Case& c : cases) {
        set_camera(framed);
        keys(c.key, 0, 0);
        EXPECT_NEAR(camera().*c.moved - framed.*c.moved, c.by, 1e-3) << c.key;
        set_camera(framed);
        call_hook(*c.arrow);
        EXPECT_NEAR(camera().*c.moved - framed.*c.moved, c.by, 1e-3) << c.key << " arrow";
        // The texture window's copy of the key steps alike.
        set_camera(framed);
        // The references point at the view's own globals, scale included, so texwin_key moves the
        // same camera and its result can be read back with camera().
        const CameraRefs refs = {&Kamera_x, &Kamera_y, &Kamera_z, &Kamera_spinX, &Kamera_spinY, &Kamera_spinZ, &view_scale};
        texwin_key(c.key, ob.triangle_count, refs);
        EXPECT_NEAR(camera().*c.moved - framed.*c.moved, c.by, 1e-3) << c.key << " texture window";
    }
    set_camera(framed);
    keys('j', 0, 0);
    // The spin was 0 before the press; a turn multiplied by the scale would give 500 here.
    EXPECT_EQ(Kamera_spinX, 1);

    // "Reset Camera" puts the start camera at the object's scale.
    set_camera({30, -40, 10, 5, 6, 7});
    call_hook(RESETCAMERA_hook);
    EXPECT_EQ(camera().x, 0);
    EXPECT_EQ(camera().y, 0);
    EXPECT_NEAR(camera().z, -2000, 1e-2);
    EXPECT_EQ(camera().sx, 0);

    CloseObj(ob);
    object_changed();
}

TEST_F(ViewControls, FOrHomeOrFrameObjectFramesAgainKeepingTheTurn)
{
    load_big_cube();
    // Off the object's centre: the cube moved 300 units along x.
    for (uint32_t i = 0; i < ob.point_count; ++i)
        ob.points[i].x += 300;
    object_changed();
    // Three ways to ask for the same framing. The lambdas capture nothing, so they convert to
    // plain function pointers.
    struct Case {
        const char* how;
        void (*frame)();
    } cases[] = {
        {"f", [] { keys('f', 0, 0); }},
        {"Home", [] { special_keys(GLUT_KEY_HOME, 0, 0); }},
        {"Frame object", [] { call_hook(FRAMEOBJECT_hook); }},
    };
    for (const Case& c : cases) {
        // Turned 90 degrees about y: the centre (300, 0, 0) lies at (0, 0, -300) before the move.
        set_camera({7, 8, 9, 0, 90, 0});
        c.frame();
        EXPECT_NEAR(Kamera_x, 0, 1e-2) << c.how;
        EXPECT_NEAR(Kamera_y, 0, 1e-2) << c.how;
        // The centre must end up 2000 in front of the eye. The turn already puts it at -300, so
        // the camera supplies the remaining -1700.
        EXPECT_NEAR(Kamera_z, -2000 + 300, 1e-2) << c.how;
        EXPECT_EQ(Kamera_spinY, 90) << c.how;
    }
    // Upper case does nothing.
    set_camera({7, 8, 9, 0, 90, 0});
    keys('F', 0, 0);
    // The camera still holds the values set just before, so nothing was framed.
    EXPECT_EQ(Kamera_x, 7);
    EXPECT_EQ(Kamera_z, 9);
    CloseObj(ob);
    object_changed();
}

// The automatic spin turns roty by time: 60 steps a second, the speed that one step per
// frame had at 60 frames a second; each step up by one and past 358 back to 0.
TEST(AutomaticSpin, TurnsSixtyStepsASecondWrappingAfter358)
{
    ROTATE = 1;
    // One step below the last value, so the two calls that follow show 358 being reached and then
    // the wrap to 0.
    roty = 357;
    spin_by_time(1.0 / 60);
    EXPECT_EQ(roty, 358);
    spin_by_time(1.0 / 60);
    EXPECT_EQ(roty, 0);
    // Half a second in five pieces: thirty steps.
    for (int i = 0; i < 5; ++i)
        spin_by_time(0.1);
    // Each 0.1 s call gives 6 steps, and 5 * 6 = 30. One call of 0.5 s would not do, as a single
    // call counts at most 0.1 s.
    EXPECT_EQ(roty, 30);
    ROTATE = 0;
    roty = 0;
}

TEST(AutomaticSpin, FractionsOfAStepCarryAndAStallTurnsLittle)
{
    struct Case {
        double elapsed;
        int steps;
        double carry;
    };
    // 1/32 s is 1.875 steps: the fractions add up from one call to the next. A stall of
    // seconds (a modal requester) counts as 0.1 s.
    const Case cases[] = {{0.03125, 1, 0.875}, {0.03125, 2, 0.75}, {0.03125, 2, 0.625}, {5.0, 6, 0.625},
                          {0.0, 0, 0.625}, {-1.0, 0, 0.625}};
    // spin_steps reads and updates carry, so the rows are one sequence and their order matters:
    // 0.875 + 1.875 = 2.75 gives 2 steps and leaves 0.75. The stall adds 6 to 0.625, giving 6
    // steps and the same carry; zero or negative time changes nothing.
    double carry = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(spin_steps(c.elapsed, carry), c.steps) << c.elapsed;
        EXPECT_NEAR(carry, c.carry, 1e-9) << c.elapsed;
    }
}

TEST(CommandLine, FileKeywordNamesTheObject)
{
    // expected is the index in argv of the object's path, with 0 for none, as argv[0] is the
    // program. The last FILE decides: a second one with a path replaces the first, and one at the
    // very end without a path leaves no object at all. The keyword must be upper case.
    struct Case {
        std::vector<std::string> args;
        int expected;
    } cases[] = {
        {{"polyskin"}, 0},
        {{"polyskin", "FILE", "a.lwo"}, 2},
        {{"polyskin", "FILE"}, 0},
        {{"polyskin", "FILE", "a.lwo", "FILE", "b.lwo"}, 4},
        {{"polyskin", "FILE", "a.lwo", "FILE"}, 0},
        {{"polyskin", "file", "a.lwo"}, 0},
        {{"polyskin", "FILE", "FILE", "x"}, 2},  // the path after the keyword is not scanned
        {{"polyskin", "x", "FILE", "c.lwo", "y"}, 3},
    };
    for (const Case& c : cases) {
        std::vector<char*> argv;
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // argv ends in a null pointer that the count leaves out, as main receives it.
        argv.push_back(nullptr);
        EXPECT_EQ(scan_command_line(static_cast<int>(c.args.size()), argv.data()), c.expected)
            << testing::PrintToString(c.args);
    }
}

TEST(ViewGeometry, ReadsTheXGeometryOfTheView)
{
    // A minus sign sets from_right or from_bottom while x or y keeps the plain distance, so "-10"
    // is stored as 10. Numbers go up to 32767, a size of 0 is refused, and the whole text must
    // match: even a trailing space fails.
    const struct {
        const char* text;
        bool ok;
        ViewGeometry g;  // has_size, width, height, has_position, x, y, from_right, from_bottom
    } cases[] = {
        {"700x500+5+5", true, {true, 700, 500, true, 5, 5, false, false}},
        {"=640X480", true, {true, 640, 480, false, 0, 0, false, false}},
        {"+0+0", true, {false, 0, 0, true, 0, 0, false, false}},
        {"400x300-0-0", true, {true, 400, 300, true, 0, 0, true, true}},
        {"1x1+32767-10", true, {true, 1, 1, true, 32767, 10, false, true}},
        {"", false, {}},
        {"700", false, {}},
        {"700x", false, {}},
        {"0x500", false, {}},
        {"700x500+5", false, {}},
        {"700x500+5+", false, {}},
        {"+-5+5", false, {}},
        {"32768x10", false, {}},
        {"700x500+5+5 ", false, {}},
        {"big", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ViewGeometry g;
        g.width = -1;  // a refused text leaves it as it was
        ASSERT_EQ(parse_geometry(c.text, g), c.ok);
        if (!c.ok) {
            EXPECT_EQ(g.width, -1);
            continue;
        }
        EXPECT_EQ(g.has_size, c.g.has_size);
        // An accepted text overwrites the -1 too: "+0+0" names no size and must leave a width of
        // 0.
        EXPECT_EQ(g.width, c.g.width);
        EXPECT_EQ(g.height, c.g.height);
        EXPECT_EQ(g.has_position, c.g.has_position);
        EXPECT_EQ(g.x, c.g.x);
        EXPECT_EQ(g.y, c.g.y);
        EXPECT_EQ(g.from_right, c.g.from_right);
        EXPECT_EQ(g.from_bottom, c.g.from_bottom);
    }
}

TEST(CommandLine, GeometryIsTheViewsAndNeitherQtNorGlutSeesIt)
{
    // left is what must remain in argv afterwards. An option goes together with its value, and
    // earlier ones that lost to a later one go as well.
    const struct {
        std::vector<std::string> args;
        const char* geometry;  // null: none
        std::vector<std::string> left;
    } cases[] = {
        {{"polyskin", "-geometry", "700x500+5+5", "FILE", "a.lwo"}, "700x500+5+5", {"polyskin", "FILE", "a.lwo"}},
        {{"polyskin", "--geometry=300x200", "-style", "Fusion", "a.lwo"}, "300x200",
         {"polyskin", "-style", "Fusion", "a.lwo"}},
        // Qt's own name for it means the same; the last one wins.
        {{"polyskin", "-qwindowgeometry", "+1+2", "-geometry", "9x9", "x.lwo"}, "9x9", {"polyskin", "x.lwo"}},
        // A path after FILE is the object's, whatever it is called.
        {{"polyskin", "FILE", "-geometry"}, nullptr, {"polyskin", "FILE", "-geometry"}},
        {{"polyskin", "-reverse", "a.lwo"}, nullptr, {"polyskin", "-reverse", "a.lwo"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        // A writable copy, because argv takes char pointers into these strings; it must live as
        // long as argv is used.
        std::vector<std::string> args = c.args;
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        // Parsed before the options are taken out, since afterwards argv no longer holds the
        // geometry.
        const CommandLine line = parse_command_line(argc, argv.data());
        if (c.geometry)
            EXPECT_STREQ(line.view_geometry, c.geometry);
        else
            EXPECT_EQ(line.view_geometry, nullptr);
        EXPECT_TRUE(line.unknown.empty()) << line.unknown;
        take_out_view_geometry(argc, argv.data());
        // A wrong count stops the test here, as the loop below indexes c.left by argc.
        ASSERT_EQ(argc, static_cast<int>(c.left.size()));
        for (int i = 0; i < argc; ++i)
            EXPECT_EQ(argv[i], c.left[i]) << i;
        EXPECT_EQ(argv[argc], nullptr);
    }
}

std::vector<std::string> messages;

void record(const char* text)
{
    // Stored as a std::string, so the text is kept after the call that reported it returns.
    messages.push_back(text);
}

TEST(StartObject, FileNoReaderTakesGivesOneMessageAndAnEmptyObject)
{
    const TempDir tmp("view_controls_test");
    const std::filesystem::path& dir = tmp.path;
    const std::string path = (dir / "not_an_object.txt").string();
    std::ofstream(path) << "this is no object\n";

    messages.clear();
    set_error_sink(record);
    CloseObj(ob);
    EXPECT_EQ(load_start_object(path.c_str()), 1);
    // The status line says what happened, not that the file is loading.
    EXPECT_EQ(last_status().rfind("Not loaded: " + path + ": not an LWOB, LWO2, LWO3 or MOBJ object; assimp: ", 0), 0u)
        << last_status();
    EXPECT_EQ(load_start_object((dir / "missing.lwo").string().c_str()), 1);
    // A file that cannot be opened gives the system's reason in the status line, while the message
    // sent to the error sink is the same for both failures.
    EXPECT_EQ(last_status(), "Not loaded: " + (dir / "missing.lwo").string() + ": No such file or directory");
    // Taken out before the ASSERT, which returns from the test on failure and would leave record
    // installed.
    set_error_sink(nullptr);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Format do not reconized!\n");
    EXPECT_EQ(messages[1], "Format do not reconized!\n");
    EXPECT_EQ(ob.point_count, 0u);
    EXPECT_EQ(ob.triangle_count, 0u);
    EXPECT_EQ(ob.points, nullptr);
}

}  // namespace

namespace {

// The colour sliders, the step slider and the texture view list of the real panel.
TEST(ViewActionsOnThePanel, GadgetsSetTheViewState)
{
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static.
    static int argc = 1;
    static char name[] = "view_controls_test";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    InitMUIGUI();
    ASSERT_NE(OB_SL_RED, nullptr);
    EXPECT_EQ(aa, 1.0f);

    // Colour sliders give value / 100, while the alpha slider runs the other way: 100 gives 0 and
    // 30 gives 0.7. The 30 row repeats the mix of float division and double subtraction so that
    // the result matches exactly.
    struct Case {
        Object* slider;
        ULONG value;
        float* target;
        float expected;
    } cases[] = {
        {OB_SL_RED, 50, &rr, 0.5f},
        {OB_SL_GREEN, 25, &gg, 0.25f},
        {OB_SL_BLUE, 0, &bb, 0.0f},
        {OB_SL_RED, 100, &rr, 1.0f},
        {OB_SL_ALPHA, 100, &aa, 0.0f},
        {OB_SL_ALPHA, 30, &aa, static_cast<float>(1.0 - static_cast<double>(30 / 100.0f))},
        {OB_SL_ALPHA, 0, &aa, 1.0f},
    };
    for (const Case& c : cases) {
        // Setting the value is enough for these sliders to act; no hook is called by hand.
        SetAttrs(c.slider, MUIA_Numeric_Value, c.value);
        EXPECT_EQ(*c.target, c.expected) << c.value;
    }

    // The step slider acts when its knob is let go; the keys keep their 0.1.
    SetAttrs(OB_SL_ADD, MUIA_Numeric_Value, 1);
    call_hook(SL_ADD_hook);
    EXPECT_EQ(add, 0.01f);
    // Puts the camera back to -4 and keeps the new add, so the next action moves by 0.01.
    reset_view_state();
    call_hook(CAMFOW_hook);
    EXPECT_EQ(Kamera_z, -4.0f + 0.01f);
    keys('w', 0, 0);
    EXPECT_EQ(Kamera_z, static_cast<float>((-4.0f + 0.01f) + 0.1));

    // Counting down makes each choice differ from the one before it and ends with mode 0 active.
    for (ULONG entry : {4ul, 3ul, 2ul, 1ul, 0ul}) {
        SetAttrs(OB_TEXTURESHOW, MUIA_List_Active, entry);
        EXPECT_EQ(TEKSTUR, static_cast<int32_t>(entry));
    }
    // The panel is closed while app still exists; app goes at the end of the test.
    CloseMUIGUI();
    add = 0.1f;
}

}  // namespace
