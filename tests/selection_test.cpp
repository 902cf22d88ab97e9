// Corner marks, picks and the texture window's key table.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <limits>
#include <string>

#include "editing/editing.h"

namespace {

// A pick subtracts 3 from x and 22 from y, then divides by the window's width and height: (131 -
// 3) / 256 and (150 - 22) / 256 both give 0.5.
TEST(Pick, CentreOfSquareWindowAndItsMark)
{
    UV uv = uv_from_pick(131, 150, 256, 256);
    EXPECT_EQ(uv.u, 0.5f);
    EXPECT_EQ(uv.v, 0.5f);
    // The mark placed again from those coordinates lands 2 right and 2 up of the click.
    Mark m = mark_from_uv(uv.u, uv.v, 256, 256);
    // Marks use other offsets than picks, 5 and 20: 0.5 * 256 + 5 = 133 and 0.5 * 256 + 20 = 148.
    EXPECT_EQ(m.x, 133);
    EXPECT_EQ(m.y, 148);

    // Unequal sides show that each axis is divided by its own side: 150 / 300 and 50 / 200.
    UV wide = uv_from_pick(153, 72, 300, 200);
    EXPECT_EQ(wide.u, 0.5f);
    EXPECT_EQ(wide.v, 0.25f);
}

// Accepted x runs from 4 to width + 2 and y from 23 to height + 18, both ends included. The table
// tries the last value inside and the first outside on each side; the 300 by 200 window then shows
// that the upper limits follow the size.
TEST(Pick, AcceptedRectangle)
{
    struct Case {
        int x, y;
        bool accepted;
    } cases[] = {
        {3, 100, false}, {4, 100, true}, {258, 100, true}, {259, 100, false},
        {100, 22, false}, {100, 23, true}, {100, 274, true}, {100, 275, false},
        {4, 23, true}, {258, 274, true}, {-5, -5, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pick_accepted(c.x, c.y, 256, 256), c.accepted) << c.x << ", " << c.y;
    EXPECT_TRUE(pick_accepted(302, 218, 300, 200));
    EXPECT_FALSE(pick_accepted(303, 218, 300, 200));
    EXPECT_FALSE(pick_accepted(302, 219, 300, 200));
}

// A mark is the coordinate times the side plus 5 or 20, cut to an int. Converting a NaN or an
// out-of-range float to int is undefined in C++, so those inputs have fixed results here: 0 for
// NaN, and the nearest int limit for huge values.
TEST(Mark, TruncatesTowardZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float u, v;
        int x, y;
    } cases[] = {
        {0.0f, 0.0f, 5, 20},
        {0.999f, 0.999f, 260, 275},        // 260.744, 275.744
        {-0.1f, -0.1f, -20, -5},           // -20.6 and -5.6 truncate up
        {1.0f, 6.70552254e-07f, 261, 20},
        {nan, 1e30f, 0, INT_MAX},          // no window point: kept defined
        {-1e30f, 0.5f, INT_MIN, 148},
    };
    for (const Case& c : cases) {
        Mark m = mark_from_uv(c.u, c.v, 256, 256);
        EXPECT_EQ(m.x, c.x) << c.u;
        EXPECT_EQ(m.y, c.y) << c.v;
    }
}

// Camera values for texwin_key to change through pointers. The pointers from refs() are valid only
// while this object lives.
struct Camera {
    float x = 0, y = 0, z = -4, sx = 0, sy = 0, sz = 0;
    CameraRefs refs() { return {&x, &y, &z, &sx, &sy, &sz}; }
};

// The selected triangle and corner are globals, so they are zeroed before and after each test to
// keep one test's selection out of the next.
class TexwinKeys : public ::testing::Test {
protected:
    void SetUp() override { wyb_trojkat = 0, rog = 0; }
    void TearDown() override { wyb_trojkat = 0, rog = 0; }
    Camera cam;
};

// The effect is SetTriangleSlider even when the selection stays put at either end. At 0 the '-'
// key must not step down, because the unsigned index would wrap to 4294967295. A stale 9 of 3
// triangles goes to 2 with '-' as well, not to 1, so it isn't brought into range first and then
// lowered.
TEST_F(TexwinKeys, TriangleKeysStayWithinTheObject)
{
    struct Step {
        int ch;
        uint32_t count, before, after;
        TexwinKeyEffect effect;
    } steps[] = {
        {'+', 5, 0, 1, TexwinKeyEffect::SetTriangleSlider},
        {'=', 5, 3, 4, TexwinKeyEffect::SetTriangleSlider},
        {'+', 5, 4, 4, TexwinKeyEffect::SetTriangleSlider},   // last triangle stays selected
        {'-', 5, 4, 3, TexwinKeyEffect::SetTriangleSlider},
        {'-', 5, 0, 0, TexwinKeyEffect::SetTriangleSlider},   // triangle 0 stays selected
        {'+', 1, 0, 0, TexwinKeyEffect::SetTriangleSlider},
        {'+', 0, 2, 2, TexwinKeyEffect::None},                // no triangles: nothing
        {'-', 0, 2, 2, TexwinKeyEffect::None},
        {'+', 3, 9, 2, TexwinKeyEffect::SetTriangleSlider},   // a stale selection comes back in range
        {'-', 3, 9, 2, TexwinKeyEffect::SetTriangleSlider},
    };
    for (const Step& s : steps) {
        wyb_trojkat = s.before;
        EXPECT_EQ(texwin_key(s.ch, s.count, cam.refs()), s.effect) << char(s.ch) << " " << s.before;
        EXPECT_EQ(wyb_trojkat, s.after) << char(s.ch) << " " << s.before << " of " << s.count;
    }
}

TEST_F(TexwinKeys, DigitsChooseTheCorner)
{
    // '1' comes last because the corner starts at 0: only after '3' has set 2 does finding 0 prove
    // that the key did something. The triangle count of 0 shows that corners can be chosen without
    // triangles.
    for (int ch : {'2', '3', '1'}) {
        EXPECT_EQ(texwin_key(ch, 0, cam.refs()), TexwinKeyEffect::SetCornerSlider);
        EXPECT_EQ(rog, ch - '1');
    }
    rog = 1;
    EXPECT_EQ(texwin_key('4', 10, cam.refs()), TexwinKeyEffect::None);
    EXPECT_EQ(texwin_key('0', 10, cam.refs()), TexwinKeyEffect::None);
    EXPECT_EQ(rog, 1);
}

// The angles run on past a full turn: 359 goes to 360 and 0 to -1.
TEST_F(TexwinKeys, CameraKeysMoveAndSpinWithoutWrap)
{
    struct Case {
        int ch;
        float Camera::*value;
        float start, after;
    } cases[] = {
        {'a', &Camera::x, 0, static_cast<float>(0.0f + 0.1)},
        {'d', &Camera::x, 0, static_cast<float>(0.0f - 0.1)},
        {'e', &Camera::y, 1, static_cast<float>(1.0f + 0.1)},
        {'q', &Camera::y, 1, static_cast<float>(1.0f - 0.1)},
        {'w', &Camera::z, -4, static_cast<float>(-4.0f + 0.1)},
        {'s', &Camera::z, -4, static_cast<float>(-4.0f - 0.1)},
        {'j', &Camera::sx, 359, 360},
        {'l', &Camera::sx, 0, -1},
        {'i', &Camera::sy, 359, 360},
        {'k', &Camera::sy, 0, -1},
        {',', &Camera::sz, 359, 360},
        {'.', &Camera::sz, 0, -1},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh camera that hides the fixture's. Comparing all six values
        // with a second camera, changed in one field, also catches a key that moves something
        // else.
        Camera cam, expected;
        cam.*c.value = c.start;
        expected.*c.value = c.after;
        EXPECT_EQ(texwin_key(c.ch, 3, cam.refs()), TexwinKeyEffect::None);
        EXPECT_EQ(cam.x, expected.x) << char(c.ch);
        EXPECT_EQ(cam.y, expected.y) << char(c.ch);
        EXPECT_EQ(cam.z, expected.z) << char(c.ch);
        EXPECT_EQ(cam.sx, expected.sx) << char(c.ch);
        EXPECT_EQ(cam.sy, expected.sy) << char(c.ch);
        EXPECT_EQ(cam.sz, expected.sz) << char(c.ch);
    }
}

// The sum is rounded back to float after each step, so the error builds up over the forty calls
// and the end value tells the two ways of adding apart.
TEST_F(TexwinKeys, StepIsAddedInDoublePrecision)
{
    // Forty steps forward from -4: a float step 0.1f would end at -1.56462193e-06.
    for (int i = 0; i < 40; ++i)
        texwin_key('w', 0, cam.refs());
    EXPECT_EQ(cam.z, -1.56611202e-06f);
}

TEST_F(TexwinKeys, OtherKeysDoNothing)
{
    wyb_trojkat = 2;
    rog = 2;
    // '+' + 256 has the same low byte as '+', so it would act as that key if the code were cut to
    // 8 bits.
    for (int ch : {int('W'), int('A'), int('x'), int(' '), 27, 0, '+' + 256, -1}) {
        Camera before = cam;
        EXPECT_EQ(texwin_key(ch, 5, cam.refs()), TexwinKeyEffect::None) << ch;
        EXPECT_EQ(std::memcmp(&before, &cam, sizeof cam), 0) << ch;
        EXPECT_EQ(wyb_trojkat, 2u);
        EXPECT_EQ(rog, 2);
    }
    // With null pointers a camera key must return without writing through them.
    CameraRefs none{};
    EXPECT_EQ(texwin_key('a', 5, none), TexwinKeyEffect::None);
}

}  // namespace
