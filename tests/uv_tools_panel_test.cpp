// The UV tools in the running panel and texture window: the projections in the list, the
// outline and faint edges following every change, dragging a corner, "Fit UVs", "Show all UVs"
// kept in the window-layout settings, and "Save UV Layout...".
#include "panel_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressBar>
#include <QFileInfo>
#include <QImageReader>
#include <QPushButton>
#include <QSettings>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <fstream>
#include <numbers>

#include "editing/history.h"
#include "editing/object_version.h"
#include "editing/unwrap.h"
#include "editing/uv_projection.h"
#include "panel/slider.h"
#include "panel/uv_tools_panel.h"
#include "panel/uv_work.h"
#include "images/uv_layout.h"

namespace {

// A settings folder of the test's own, set before anything reads the settings, so that "Show
// all UVs" is kept there and not with the user's.
const TempDir settings_folder("uv_tools_settings");
const bool own_settings = [] {
    setenv("XDG_CONFIG_HOME", settings_folder.path.c_str(), 1);
    return true;
}();

constexpr QRgb kGrey = 0xff404040;

QRgb px(int x, int y)
{
    return win->screen().pixel(x, y) | 0xff000000;
}

int brightness(QRgb c)
{
    return qRed(c) + qGreen(c) + qBlue(c);
}

// Where the texture window draws a corner with these coordinates (a mark's place).
QPoint drawn_at(UV uv)
{
    const Mark m = mark_from_uv(uv.u, uv.v, WWIDTH, WHEIGHT);
    return {m.x, m.y};
}

// A closed cylinder about y of 8 columns and 2 rows, in ob, every corner at (0, 0).
void make_cylinder()
{
    std::vector<Point3f> points;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i < 8; ++i) {
            const double a = -std::numbers::pi + 2 * std::numbers::pi * (i + 0.5) / 8;
            points.push_back({static_cast<float>(std::sin(a)), static_cast<float>(j - 1), static_cast<float>(std::cos(a))});
        }
    std::vector<MeshTriangle> triangles;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 8; ++i) {
            const int a = j * 8 + i, b = j * 8 + (i + 1) % 8;
            triangles.push_back({{a, b, b + 8}});
            triangles.push_back({{a, b + 8, a + 8}});
        }
    make_object(points, triangles);
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, ob.triangle_count - 1);
}

// A grey picture in the texture window, so that the faint edges show as lighter pixels.
void load_grey_picture(const std::filesystem::path& dir)
{
    QImage grey(64, 64, QImage::Format_RGB32);
    grey.fill(kGrey);
    const std::string path = (dir / "grey.png").string();
    ASSERT_TRUE(grey.save(QString::fromStdString(path)));
    ASSERT_EQ(load_preview_texture(path.c_str()), 0);
}

// The triangle slider moved to t (its action run even when it stood there already).
void select_triangle(uint32_t t)
{
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, ob.triangle_count - 1);
    qobject_cast<Slider*>(OB_SL_TRIAN)->knob()->setValue(static_cast<int>(t));
    call_hook(SL_TRIAN_hook);
    ASSERT_EQ(wyb_trojkat, t);
}

void choose_entry(const char* label)
{
    auto* cycle = qobject_cast<QComboBox*>(OB_SELECTTEXTURE);
    const int index = cycle->findText(QString::fromLatin1(label));
    ASSERT_GE(index, 0) << label;
    cycle->setCurrentIndex(index);
}

// "Put coords" pressed, and an unwrap it started in the worker waited for.
void put_coords_button()
{
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!uv_work_running(), 30000);
}

// The marks of the selected triangle are where its coordinates put them, and the outline is
// drawn there.
void expect_outline_follows()
{
    for (int k = 0; k < 3; ++k) {
        const QPoint at = drawn_at(ob.triangle_uvs[wyb_trojkat].corner[k]);
        EXPECT_EQ(QPoint(wybrany_trojkat[k].x, wybrany_trojkat[k].y), at) << "corner " << k;
        if (QRect(0, 0, win->width(), win->height()).contains(at)) {
            EXPECT_EQ(px(at.x(), at.y()), texture_window_pen(2)) << "corner " << k;
        }
    }
}

// A closed unit cube of 12 triangles, counter-clockwise seen from outside: six flat sides, so
// six charts at any angle limit below 90 degrees.
void make_cube()
{
    std::vector<Point3f> points;
    for (int i = 0; i < 8; ++i)
        points.push_back({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    std::vector<MeshTriangle> triangles;
    for (const auto& q : quads) {
        triangles.push_back({{q[0], q[1], q[2]}});
        triangles.push_back({{q[0], q[2], q[3]}});
    }
    make_object(points, triangles);
}

// The worker's seam: the run waits until the test lets it go or it is cancelled.
std::atomic<bool> work_released{false};
void hold_work(UnwrapControl& control)
{
    while (!work_released && !control.cancel)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool same_coords(const std::vector<TriangleUV>& before)
{
    return before.size() == ob.triangle_count &&
           std::memcmp(before.data(), ob.triangle_uvs, sizeof(TriangleUV) * ob.triangle_count) == 0;
}

class UvToolsTest : public PanelTest {
protected:
    void SetUp() override
    {
        QSettings(QStringLiteral("polyskin"), QStringLiteral("layout")).clear();
        PanelTest::SetUp();
        open_texture_window();
    }
    void TearDown() override
    {
        set_uv_layout_chooser(nullptr);
        set_uv_work_seam(nullptr);
        show_all_uvs = 1;
        PanelTest::TearDown();
    }
};

TEST_F(UvToolsTest, ProjectionsFollowTheGridEntriesAndTheToolsSitUnderPutCoords)
{
    auto* cycle = qobject_cast<QComboBox*>(OB_SELECTTEXTURE);
    ASSERT_EQ(cycle->count(), 16);
    const char* const expected[] = {"by X up->down",       "by X down->up",       "by Y up->down",
                                    "by Y down->up",       "by Z up->down",       "by Z down->up",
                                    "cylindrical about X", "cylindrical about Y", "cylindrical about Z",
                                    "spherical about X",   "spherical about Y",   "spherical about Z",
                                    "box (six sides)",     "unwrap (automatic)",  "unwrap (keep charts)",
                                    "pack charts"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(cycle->itemText(i), expected[i]) << i;
    auto* fit = gadget<QPushButton>("OB_FITUVS");
    auto* save = gadget<QPushButton>("OB_SAVEUVLAYOUT");
    auto* show = gadget<QCheckBox>("OB_SHOWALLUVS");
    ASSERT_TRUE(fit && save && show);
    EXPECT_EQ(fit->text(), "Fit UVs");
    EXPECT_EQ(save->text(), "Save UV Layout...");
    EXPECT_EQ(show->text(), "Show all UVs");
    EXPECT_TRUE(show->isChecked());
    EXPECT_EQ(show_all_uvs, 1);
    // Under "Put coords", in the same group.
    auto* put = static_cast<QWidget*>(OB_TEXTURE);
    EXPECT_EQ(fit->parentWidget(), put->parentWidget());
    auto* panel = static_cast<QWidget*>(Left);
    EXPECT_GT(fit->mapTo(panel, QPoint()).y(), put->mapTo(panel, QPoint()).y());
}

TEST_F(UvToolsTest, GridEntriesGiveWhatSiatkaGivesAndProjectionsWhatTheirFunctionGives)
{
    make_cylinder();
    scalex = 1.5f;  // the points are projected scaled
    for (int entry = 0; entry < 13; ++entry) {
        SCOPED_TRACE(entry);
        for (uint32_t t = 0; t < ob.triangle_count; ++t)
            ob.triangle_uvs[t] = {{{-3, -3}, {-3, -3}, {-3, -3}}};
        std::vector<TriangleUV> expected(ob.triangle_uvs, ob.triangle_uvs + ob.triangle_count);
        MeshObject copy = ob;
        copy.triangle_uvs = expected.data();
        if (entry < 6)
            siatka(static_cast<unsigned>(entry), 100, copy, {1.5f, 1.0f, 1.0f});
        else if (entry < 9)
            project_cylindrical(copy, entry % 3, {1.5f, 1.0f, 1.0f});
        else if (entry < 12)
            project_spherical(copy, entry % 3, {1.5f, 1.0f, 1.0f});
        else
            project_box(copy, {1.5f, 1.0f, 1.0f});
        SetAttrs(OB_SELECTTEXTURE, MUIA_Cycle_Active, static_cast<ULONG>(entry));
        const uint64_t version = object_version;
        put_coords_button();
        EXPECT_EQ(std::memcmp(expected.data(), ob.triangle_uvs, sizeof(TriangleUV) * ob.triangle_count), 0);
        // The 3D view makes its buffers again from the new coordinates.
        EXPECT_GT(object_version, version);
    }
}

// The unwrap entries: "Put coords" lays the cylinder out without a flip or an overlap, says
// what it made on the status line, and is one undo step that gives the coordinates back bit
// for bit.
TEST_F(UvToolsTest, UnwrapEntriesLayTheObjectOutAsOneUndoStep)
{
    make_cylinder();
    for (const char* entry : {"unwrap (automatic)", "unwrap (keep charts)", "pack charts"}) {
        SCOPED_TRACE(entry);
        for (uint32_t t = 0; t < ob.triangle_count; ++t)
            ob.triangle_uvs[t] = {{{0.1f * float(t % 7), 0.2f}, {0.3f, 0.05f * float(t)}, {0.7f, 0.9f}}};
        const std::vector<TriangleUV> before(ob.triangle_uvs, ob.triangle_uvs + ob.triangle_count);
        choose_entry(entry);
        put_coords_button();
        ASSERT_NE(std::memcmp(before.data(), ob.triangle_uvs, sizeof(TriangleUV) * ob.triangle_count), 0);
        const UvStats s = uv_stats(ob);
        EXPECT_EQ(s.flipped, 0u);
        EXPECT_DOUBLE_EQ(s.overlap, 0.0);
        char expected[128];
        snprintf(expected, sizeof expected, "charts %u, L2 stretch %.3f, packing %.2f", s.charts, s.l2_stretch, s.packing);
        EXPECT_EQ(last_status(), expected);
        EditRestore r;
        ASSERT_TRUE(edit_history.undo(ob, r));
        EXPECT_EQ(std::memcmp(before.data(), ob.triangle_uvs, sizeof(TriangleUV) * ob.triangle_count), 0);
        ASSERT_TRUE(edit_history.redo(ob, r));
    }
}

// The options beside the list follow the entry chosen: the unwraps take the angle limit, the
// margin and the texture size, the packing the last two, the grid and the projections none.
// Their values are kept in the window-layout settings and are what "Put coords" runs with.
TEST_F(UvToolsTest, EntryOptionsFollowTheEntryChosenAndAreKept)
{
    struct Takes {
        const char* entry;
        QStringList options;
    } const table[] = {{"by X up->down", {}},
                       {"by Z down->up", {}},
                       {"cylindrical about Y", {}},
                       {"spherical about X", {}},
                       {"box (six sides)", {}},
                       {"unwrap (automatic)", {"angle limit", "margin in pixels", "texture size"}},
                       {"unwrap (keep charts)", {"angle limit", "margin in pixels", "texture size"}},
                       {"pack charts", {"margin in pixels", "texture size"}}};
    auto* chooser = gadget<QComboBox>("OB_UVOPTION");
    auto* value = gadget<QDoubleSpinBox>("OB_UVOPTIONVALUE");
    ASSERT_TRUE(chooser && value);
    // In the group, beside "Put coords" under the list.
    auto* put = static_cast<QWidget*>(OB_TEXTURE);
    auto* panel = static_cast<QWidget*>(Left);
    EXPECT_EQ(chooser->parentWidget(), put->parentWidget());
    const QRect put_at(put->mapTo(panel, QPoint()), put->size());
    for (QWidget* w : {static_cast<QWidget*>(chooser), static_cast<QWidget*>(value)}) {
        const QRect at(w->mapTo(panel, QPoint()), w->size());
        EXPECT_GT(at.left(), put_at.right());
        EXPECT_TRUE(at.top() <= put_at.center().y() && at.bottom() >= put_at.center().y());
    }
    for (const Takes& t : table) {
        SCOPED_TRACE(t.entry);
        choose_entry(t.entry);
        QStringList listed;
        for (int i = 0; i < chooser->count(); ++i)
            listed << chooser->itemText(i);
        EXPECT_EQ(listed, t.options);
        EXPECT_EQ(chooser->isEnabled(), !t.options.isEmpty());
        EXPECT_EQ(value->isEnabled(), !t.options.isEmpty());
    }
    // The standard values, shown as each option is chosen.
    choose_entry("unwrap (automatic)");
    const std::pair<const char*, double> standard[] = {{"angle limit", 66}, {"margin in pixels", 2}, {"texture size", 1024}};
    for (const auto& [label, v] : standard) {
        chooser->setCurrentIndex(chooser->findText(QString::fromLatin1(label)));
        EXPECT_EQ(value->value(), v) << label;
    }

    // Six sides of at least one pixel each with 7 pixels around each cannot share a 16 x 16
    // picture: "Put coords" runs with the values set, and says so with them.
    make_cube();
    const std::vector<TriangleUV> before(ob.triangle_uvs, ob.triangle_uvs + ob.triangle_count);
    chooser->setCurrentIndex(chooser->findText(QStringLiteral("texture size")));
    value->setValue(16);
    chooser->setCurrentIndex(chooser->findText(QStringLiteral("margin in pixels")));
    value->setValue(7);
    // The packing shares them: the same values show when it is chosen.
    choose_entry("pack charts");
    EXPECT_EQ(chooser->currentText(), "margin in pixels");
    EXPECT_EQ(value->value(), 7);
    choose_entry("unwrap (automatic)");
    put_coords_button();
    EXPECT_EQ(last_status(), "The charts do not fit a 16 x 16 picture with 7 pixels around each");
    EXPECT_TRUE(same_coords(before));

    // Kept: a new panel shows them again.
    CloseMUIGUI();
    ASSERT_EQ(InitMUIGUI(), 0);
    chooser = gadget<QComboBox>("OB_UVOPTION");
    value = gadget<QDoubleSpinBox>("OB_UVOPTIONVALUE");
    choose_entry("unwrap (automatic)");
    const std::pair<const char*, double> kept[] = {{"angle limit", 66}, {"margin in pixels", 7}, {"texture size", 16}};
    for (const auto& [label, v] : kept) {
        chooser->setCurrentIndex(chooser->findText(QString::fromLatin1(label)));
        EXPECT_EQ(value->value(), v) << label;
    }
}

// A run held by the seam past 0.3 s: the progress bar and "Cancel" show, the GUI answers while
// commands that would change the object are refused, and "Cancel" leaves the coordinates as
// they were bit for bit with no undo step. Run again and let go, it is one undo step.
TEST_F(UvToolsTest, LongUnwrapShowsProgressAndCancelLeavesTheObjectAsItWas)
{
    make_cylinder();
    for (uint32_t t = 0; t < ob.triangle_count; ++t)
        ob.triangle_uvs[t] = {{{0.1f * float(t % 7), 0.2f}, {0.3f, 0.05f * float(t)}, {0.7f, 0.9f}}};
    const std::vector<TriangleUV> before(ob.triangle_uvs, ob.triangle_uvs + ob.triangle_count);
    edit_history.clear();
    auto* bar = gadget<QProgressBar>("OB_UVPROGRESS");
    auto* cancel = gadget<QPushButton>("OB_UVCANCEL");
    ASSERT_TRUE(bar && cancel);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_EQ(cancel->text(), "Cancel");

    work_released = false;
    set_uv_work_seam(hold_work);
    choose_entry("unwrap (automatic)");
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    ASSERT_TRUE(uv_work_running());
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(cancel->isHidden());
    // The GUI thread goes on with its events, and the triangle slider still selects.
    bool answered = false;
    QTimer::singleShot(0, [&answered] { answered = true; });
    QTRY_VERIFY(answered);
    select_triangle(5);
    // What would change the object waits: "Put coords", "Fit UVs", undo, "Set density".
    for (Hook* hook : {&TEXTURE_hook, &FITUVS_hook, &UNDO_hook, &SETDENSITY_hook}) {
        show_status("");
        call_hook(*hook);
        EXPECT_EQ(last_status(), "Wait for the unwrap to end, or cancel it");
    }
    EXPECT_TRUE(same_coords(before));
    EXPECT_TRUE(uv_work_running());

    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY(!uv_work_running());
    EXPECT_TRUE(same_coords(before));
    EXPECT_EQ(last_status(), "Unwrap cancelled: the object is as it was");
    EXPECT_FALSE(edit_history.can_undo());
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(cancel->isHidden());

    // Again, let go this time: the layout is put on as one step.
    QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
    ASSERT_TRUE(uv_work_running());
    work_released = true;
    QTRY_VERIFY(!uv_work_running());
    EXPECT_FALSE(same_coords(before));
    const UvStats s = uv_stats(ob);
    EXPECT_EQ(s.flipped, 0u);
    EXPECT_DOUBLE_EQ(s.overlap, 0.0);
    EXPECT_EQ(last_status().rfind("charts ", 0), 0u) << last_status();
    EXPECT_TRUE(bar->isHidden());
    call_hook(UNDO_hook);
    EXPECT_TRUE(same_coords(before));
    EXPECT_FALSE(edit_history.can_undo());
}

// The texel density beside "Show all UVs": a unit square on the whole picture has 1024 pixels
// per unit at 1024, the object's and the triangle's; "Set density..." beside "Fit UVs" to 2048
// doubles every length about the layout's centre (0.5, 0.5) as one undo step.
double asked_density = 0;
double density_offered = 0;
bool answer_density(double& density)
{
    density_offered = density;
    density = asked_density;
    return true;
}

TEST_F(UvToolsTest, TexelDensityIsShownAndSetAsOneUndoStep)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}});
    ob.triangle_uvs[0] = {{{0, 0}, {1, 0}, {1, 1}}};
    ob.triangle_uvs[1] = {{{0, 0}, {1, 1}, {0, 1}}};
    const std::vector<TriangleUV> before(ob.triangle_uvs, ob.triangle_uvs + 2);
    edit_history.clear();
    select_triangle(1);
    auto* line = gadget<QLabel>("OB_TEXELDENSITY");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "1024 / 1024");
    // At the texture size kept.
    choose_entry("unwrap (automatic)");
    auto* chooser = gadget<QComboBox>("OB_UVOPTION");
    chooser->setCurrentIndex(chooser->findText(QStringLiteral("texture size")));
    gadget<QDoubleSpinBox>("OB_UVOPTIONVALUE")->setValue(512);
    EXPECT_EQ(line->text(), "512 / 512");
    gadget<QDoubleSpinBox>("OB_UVOPTIONVALUE")->setValue(1024);

    set_density_asker(answer_density);
    asked_density = 2048;
    auto* set = gadget<QPushButton>("OB_SETDENSITY");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->text(), "Set density...");
    QTest::mouseClick(set, Qt::LeftButton);
    set_density_asker(nullptr);
    EXPECT_DOUBLE_EQ(density_offered, 1024.0);  // the present density at first
    const UV expected[2][3] = {{{-0.5f, -0.5f}, {1.5f, -0.5f}, {1.5f, 1.5f}}, {{-0.5f, -0.5f}, {1.5f, 1.5f}, {-0.5f, 1.5f}}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(ob.triangle_uvs[t].corner[k].u, expected[t][k].u, 1e-6) << t << " " << k;
            EXPECT_NEAR(ob.triangle_uvs[t].corner[k].v, expected[t][k].v, 1e-6) << t << " " << k;
        }
    EXPECT_EQ(line->text(), "2048 / 2048");
    EXPECT_EQ(last_status(), "texel density 2048.0 px/unit at 1024 x 1024");
    call_hook(UNDO_hook);
    EXPECT_TRUE(same_coords(before));
    EXPECT_FALSE(edit_history.can_undo());
    EXPECT_EQ(line->text(), "1024 / 1024");

    // Coordinates without area have no density to scale: said, and nothing changes.
    for (uint32_t t = 0; t < 2; ++t)
        ob.triangle_uvs[t] = {{{0.2f, 0.2f}, {0.2f, 0.2f}, {0.2f, 0.2f}}};
    call_hook(SETDENSITY_hook);
    EXPECT_EQ(last_status(), "The coordinates have no area: there is no texel density to set");
    EXPECT_FALSE(edit_history.can_undo());
}

TEST_F(UvToolsTest, OutlineFollowsPutCoordsAndANewSize)
{
    make_cylinder();
    load_grey_picture(dir);
    select_triangle(3);
    ASSERT_EQ(wybrany_trojkat[0].x, 5);  // every corner at (0, 0) so far

    choose_entry("cylindrical about Y");
    scribble();
    put_coords_button();
    EXPECT_TRUE(redrawn());
    EXPECT_NE(wybrany_trojkat[0].x, 5);
    expect_outline_follows();

    // The grid entries too, which the outline did not follow before.
    choose_entry("by Z up->down");
    put_coords_button();
    expect_outline_follows();

    // A new size through the Preferences window: the corners are placed at the new size.
    SetAttrs(OB_WIDTHTEXWI, MUIA_String_Contents, reinterpret_cast<ULONG>("300"));
    SetAttrs(OB_HEIGHTTEXWI, MUIA_String_Contents, reinterpret_cast<ULONG>("200"));
    call_hook(SETPREFS_hook);
    ASSERT_EQ(WWIDTH, 300);
    ASSERT_EQ(WHEIGHT, 200);
    ASSERT_NE(win, nullptr);
    expect_outline_follows();
}

TEST_F(UvToolsTest, FaintEdgesShowEveryOtherTriangleAndFollowEveryChange)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 1, 2}}});
    ob.triangle_uvs[0] = {{{0.1f, 0.1f}, {0.4f, 0.1f}, {0.1f, 0.4f}}};
    ob.triangle_uvs[1] = {{{0.5f, 0.6f}, {0.9f, 0.6f}, {0.5f, 0.9f}}};
    load_grey_picture(dir);
    select_triangle(0);
    // Triangle 1's flat top edge at v 0.6, drawn where its marks would be.
    const QPoint top1 = drawn_at({0.7f, 0.6f});
    const QPoint top0 = drawn_at({0.25f, 0.1f});
    EXPECT_GT(brightness(px(top1.x(), top1.y())), brightness(kGrey) + 60);
    EXPECT_EQ(px(top0.x(), top0.y()), texture_window_pen(2));  // the selected one: its outline
    EXPECT_EQ(px(drawn_at({0.6f, 0.7f}).x(), drawn_at({0.6f, 0.7f}).y()), kGrey);  // inside: the picture

    // Another selection: triangle 0 faint, triangle 1 outlined.
    select_triangle(1);
    EXPECT_EQ(px(top1.x(), top1.y()), texture_window_pen(2));
    EXPECT_GT(brightness(px(top0.x(), top0.y())), brightness(kGrey) + 60);

    // Coordinates changed by anything at all show at the next Redraw.
    ob.triangle_uvs[0] = {{{0.1f, 0.3f}, {0.4f, 0.3f}, {0.1f, 0.45f}}};
    Redraw();
    EXPECT_EQ(px(top0.x(), top0.y()), kGrey);
    const QPoint moved = drawn_at({0.25f, 0.3f});
    EXPECT_GT(brightness(px(moved.x(), moved.y())), brightness(kGrey) + 60);

    // "Show all UVs" off: only the outline; on again: the edges are back; the choice is kept
    // in the window-layout settings and not in default.cfg.
    gadget<QCheckBox>("OB_SHOWALLUVS")->setChecked(false);
    EXPECT_EQ(show_all_uvs, 0);
    EXPECT_EQ(px(moved.x(), moved.y()), kGrey);
    EXPECT_EQ(QSettings(QStringLiteral("polyskin"), QStringLiteral("layout")).value(kShowAllUvsSetting).toBool(), false);
    const std::string settings_file = QSettings(QStringLiteral("polyskin"), QStringLiteral("layout")).fileName().toStdString();
    EXPECT_EQ(settings_file, std::string(getenv("XDG_CONFIG_HOME")) + "/polyskin/layout.conf");
    EXPECT_TRUE(std::filesystem::exists(settings_file));
    EXPECT_FALSE(std::filesystem::exists(dir / "default.cfg"));
    CloseMUIGUI();
    ASSERT_EQ(InitMUIGUI(), 0);
    EXPECT_FALSE(gadget<QCheckBox>("OB_SHOWALLUVS")->isChecked());
    EXPECT_EQ(show_all_uvs, 0);
    gadget<QCheckBox>("OB_SHOWALLUVS")->setChecked(true);
    EXPECT_GT(brightness(px(moved.x(), moved.y())), brightness(kGrey) + 60);
    EXPECT_TRUE(QSettings(QStringLiteral("polyskin"), QStringLiteral("layout")).value(kShowAllUvsSetting).toBool());
}

// Triangles whose (u, v) cover pixels that others cover too are drawn red among the faint
// edges: two stacked ones are, one apart is not; moved apart, neither is any more.
TEST_F(UvToolsTest, OverlappingTrianglesAreDrawnRed)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 1, 2}}, {{0, 1, 2}}, {{0, 1, 2}}});
    ob.triangle_uvs[0] = {{{0.1f, 0.1f}, {0.4f, 0.1f}, {0.1f, 0.4f}}};
    ob.triangle_uvs[1] = {{{0.15f, 0.15f}, {0.35f, 0.15f}, {0.15f, 0.35f}}};
    ob.triangle_uvs[2] = {{{0.5f, 0.6f}, {0.9f, 0.6f}, {0.5f, 0.9f}}};
    ob.triangle_uvs[3] = {{{0.6f, 0.1f}, {0.9f, 0.1f}, {0.6f, 0.4f}}};
    object_changed();
    load_grey_picture(dir);
    select_triangle(2);
    auto red = [](QRgb c) { return qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60; };
    const QPoint top0 = drawn_at({0.25f, 0.1f}), top1 = drawn_at({0.25f, 0.15f}), top3 = drawn_at({0.75f, 0.1f});
    EXPECT_TRUE(red(px(top0.x(), top0.y()))) << std::hex << px(top0.x(), top0.y());
    EXPECT_TRUE(red(px(top1.x(), top1.y()))) << std::hex << px(top1.x(), top1.y());
    const QRgb apart = px(top3.x(), top3.y());
    EXPECT_GT(brightness(apart), brightness(kGrey) + 60);
    EXPECT_LT(std::abs(qRed(apart) - qGreen(apart)), 20) << std::hex << apart;

    for (UV& c : ob.triangle_uvs[1].corner)
        c.v += 0.5f;
    object_changed();
    Redraw();
    const QPoint moved1 = drawn_at({0.25f, 0.65f});
    for (const QPoint& at : {top0, moved1}) {
        const QRgb c = px(at.x(), at.y());
        EXPECT_GT(brightness(c), brightness(kGrey) + 60);
        EXPECT_LT(std::abs(qRed(c) - qGreen(c)), 20) << std::hex << c;
    }
}

TEST_F(UvToolsTest, NumbersStayInsideTheDrawingArea)
{
    // A triangle on the picture's corners: its marks lie on the frame's edge and beyond.
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    ob.triangle_uvs[0] = {{{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}}};
    select_triangle(0);
    const QRect area(3, 22, WWIDTH, WHEIGHT);
    // Off the area, pen 2 is only the outline: within a pixel of one of its three lines.
    const QPoint m[3] = {{wybrany_trojkat[0].x, wybrany_trojkat[0].y},
                         {wybrany_trojkat[1].x, wybrany_trojkat[1].y},
                         {wybrany_trojkat[2].x, wybrany_trojkat[2].y}};
    auto near_outline = [&](QPoint p) {
        for (int k = 0; k < 3; ++k) {
            const QPointF a = m[k], b = m[(k + 1) % 3];
            const QPointF d = b - a;
            const double len = std::hypot(d.x(), d.y());
            const double dist = len == 0 ? std::hypot(p.x() - a.x(), p.y() - a.y())
                                         : std::fabs(d.x() * (p.y() - a.y()) - d.y() * (p.x() - a.x())) / len;
            if (dist <= 1.5)
                return true;
        }
        return false;
    };
    int inside_numbers = 0;
    for (int y = 0; y < win->height(); ++y)
        for (int x = 0; x < win->width(); ++x) {
            if (px(x, y) != texture_window_pen(2))
                continue;
            if (!area.contains(x, y))
                EXPECT_TRUE(near_outline({x, y})) << "pen 2 on the frame at " << x << ", " << y;
            else if (!near_outline({x, y}))
                ++inside_numbers;
        }
    EXPECT_GT(inside_numbers, 0);
    // "2" belongs at the top right corner, pushed in from beyond the right edge.
    int top_right = 0;
    for (int y = 22; y < 40; ++y)
        for (int x = WWIDTH + 3 - 14; x < WWIDTH + 3; ++x)
            top_right += px(x, y) == texture_window_pen(2) && !near_outline({x, y});
    EXPECT_GT(top_right, 0);
}

TEST_F(UvToolsTest, DragLeavesTheCornerAtTheEndPointWithoutMoveMessages)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 1, 2}}});
    select_triangle(0);
    SetAttrs(OB_SL_CORNER, MUIA_Numeric_Value, 2);  // the second corner
    const QPoint start(60, 80), end(200, 230);
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, start);
    ReakcjaWin();
    EXPECT_EQ(QPoint(wybrany_trojkat[1].x, wybrany_trojkat[1].y), start);
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = start + (end - start) * step / 10;
        QTest::mouseMove(win, at);
        EXPECT_EQ(win->pending_messages(), 0u) << "a move became a message";
        // A tick on the way does not end the drag.
        if (step == 5)
            win->post_message(IDCMP_INTUITICKS, 0);
        ReakcjaWin();
        EXPECT_EQ(QPoint(wybrany_trojkat[1].x, wybrany_trojkat[1].y), at) << "step " << step;
    }
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, end);
    ReakcjaWin();
    const UV expected = uv_from_pick(end.x(), end.y(), WWIDTH, WHEIGHT);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[1].u, expected.u);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[1].v, expected.v);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[1].u, 0.0f);  // the other triangle untouched
    // After the release the pointer moves on without the corner.
    QTest::mouseMove(win, QPoint(100, 100));
    ReakcjaWin();
    EXPECT_EQ(QPoint(wybrany_trojkat[1].x, wybrany_trojkat[1].y), end);
}

TEST_F(UvToolsTest, FitUvsButtonBringsTheCoordinatesIntoThePicture)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 1, 2}}});
    ob.triangle_uvs[0] = {{{2, 3}, {4, 3}, {2, 3.5f}}};
    ob.triangle_uvs[1] = {{{3, 4}, {2.5f, 3.2f}, {4, 4}}};
    select_triangle(1);
    const uint64_t version = object_version;
    QTest::mouseClick(gadget<QPushButton>("OB_FITUVS"), Qt::LeftButton);
    EXPECT_GT(object_version, version);
    // 2..4 by 3..4: the width 2 becomes 1, from (2, 3).
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[1].u, 1.0f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[2].v, 0.25f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[0].u, 0.5f);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[0].v, 0.5f);
    expect_outline_follows();
}

TEST_F(UvToolsTest, FitUvsThatWouldChangeNothingSaysSoAndIsNoStep)
{
    // Triangle 0 spans the picture from (0, 0) to (1, 1); triangle 1 lies inside it.
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 1, 2}}});
    ob.triangle_uvs[0] = {{{0, 0}, {1, 0}, {0, 1}}};
    ob.triangle_uvs[1] = {{{0.25f, 0.25f}, {0.5f, 0.25f}, {0.25f, 0.5f}}};
    edit_history.clear();
    select_triangle(1);
    SetAttrs(OB_SL_CORNER, MUIA_Numeric_Value, 1);
    // A pick inside the picture, then its undo: the pick waits to be redone.
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, QPoint(3 + 192, 22 + 192));
    ReakcjaWin();
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, QPoint(3 + 192, 22 + 192));
    ReakcjaWin();
    ASSERT_FLOAT_EQ(ob.triangle_uvs[1].corner[0].u, 0.75f);
    call_hook(UNDO_hook);
    ASSERT_TRUE(edit_history.can_redo());
    const std::vector<TriangleUV> before(ob.triangle_uvs, ob.triangle_uvs + 2);
    const size_t steps = edit_history.steps();
    show_status("");

    QTest::mouseClick(gadget<QPushButton>("OB_FITUVS"), Qt::LeftButton);
    EXPECT_EQ(last_status(), "Nothing to fit");
    EXPECT_EQ(std::memcmp(ob.triangle_uvs, before.data(), sizeof(TriangleUV) * 2), 0);
    EXPECT_EQ(edit_history.steps(), steps);
    // The next redo and undo are of the pick, as if the fit had not been asked for.
    ASSERT_TRUE(edit_history.can_redo());
    call_hook(REDO_hook);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[0].u, 0.75f);
    call_hook(UNDO_hook);
    EXPECT_FLOAT_EQ(ob.triangle_uvs[1].corner[0].u, 0.25f);

    // Coordinates a fit does move: one step, and no such line.
    ob.triangle_uvs[0].corner[1] = {2, 0};
    edit_history.clear();
    show_status("");
    QTest::mouseClick(gadget<QPushButton>("OB_FITUVS"), Qt::LeftButton);
    EXPECT_EQ(last_status(), "");
    EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[1].u, 1.0f);
    EXPECT_TRUE(edit_history.can_undo());
}

// ---- Save UV Layout... ----

// Answers with scripted_choice; each time it is offered what it answered the time before
// (2048 and transparent the first time).
UvLayoutChoice scripted_choice = {512, false};
UvLayoutChoice last_answer = {kUvLayoutDefaultSize, false};
int chooser_calls = 0;
bool scripted_chooser(UvLayoutChoice& choice)
{
    ++chooser_calls;
    EXPECT_EQ(choice.size, last_answer.size);
    EXPECT_EQ(choice.texture, last_answer.texture);
    choice = last_answer = scripted_choice;
    return true;
}

TEST_F(UvToolsTest, SaveUvLayoutWritesThePictureOfTheChosenSizeAndBackground)
{
    chooser_calls = 0;
    set_uv_layout_chooser(scripted_chooser);
    // Without an object: the saves' own message, and nothing is asked.
    QTest::mouseClick(gadget<QPushButton>("OB_SAVEUVLAYOUT"), Qt::LeftButton);
    ASSERT_EQ(messages(), std::vector<std::string>{"You dont loaded any object!"});
    EXPECT_EQ(chooser_calls, 0);

    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    ob.triangle_uvs[0] = {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.75f}}};
    scripted_choice = {512, false};
    answers().push_back({1, dir.string(), "layout.png"});
    messages().clear();
    QTest::mouseClick(gadget<QPushButton>("OB_SAVEUVLAYOUT"), Qt::LeftButton);
    EXPECT_EQ(messages(), std::vector<std::string>{"File saved properly!"});
    ASSERT_EQ(requester_calls().size(), 1u);
    EXPECT_EQ(requester_calls()[0].title, "Save UV Layout");
    QImage saved((dir / "layout.png").c_str());
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.size(), QSize(512, 512));
    EXPECT_TRUE(saved.hasAlphaChannel());
    // The top edge's midpoint at (256, 128) lies on a row boundary: half in each row.
    EXPECT_GT(qAlpha(saved.pixel(256, 127)), 100);
    EXPECT_EQ(qAlpha(saved.pixel(256, 200)), 0);

    // The texture beneath at 1024, remembered for the next time.
    load_grey_picture(dir);
    scripted_choice = {1024, true};
    answers().push_back({1, dir.string(), "over.png"});
    messages().clear();
    QTest::mouseClick(gadget<QPushButton>("OB_SAVEUVLAYOUT"), Qt::LeftButton);
    EXPECT_EQ(messages(), std::vector<std::string>{"File saved properly!"});
    QImage over((dir / "over.png").c_str());
    ASSERT_EQ(over.size(), QSize(1024, 1024));
    EXPECT_EQ(over.pixel(512, 400) | 0xff000000, kGrey);
    EXPECT_GT(brightness(over.pixel(512, 255)), brightness(kGrey) + 100);

    // A folder in the way: "Cannot write file!", the folder stays.
    std::filesystem::create_directory(dir / "taken.png");
    answers().push_back({1, dir.string(), "taken.png"});
    messages().clear();
    QTest::mouseClick(gadget<QPushButton>("OB_SAVEUVLAYOUT"), Qt::LeftButton);
    EXPECT_EQ(messages(), std::vector<std::string>{"Cannot write file!"});
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken.png"));

    // Cancelled in the requester: nothing written, nothing said.
    answers().push_back({0, "", ""});
    messages().clear();
    QTest::mouseClick(gadget<QPushButton>("OB_SAVEUVLAYOUT"), Qt::LeftButton);
    EXPECT_TRUE(messages().empty());
}

}  // namespace
