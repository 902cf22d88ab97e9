// The panel's "UV edit" group on a small known layout: each button against the values its rule
// gives, worked out here, as one undo step that undo takes back bit for bit.
#include "panel_support.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>
#include <QPushButton>
#include <QSettings>

#include <cstring>
#include <string>
#include <vector>

#include "editing/uv_select.h"
#include "panel/edit_commands.h"

namespace {

const TempDir settings_folder("uv_edit_settings");
const bool own_settings = [] {
    setenv("XDG_CONFIG_HOME", settings_folder.path.c_str(), 1);
    return true;
}();

using Layout = std::vector<TriangleUV>;

// Points 0 1 2 3 make a square of two triangles over 0.25..0.75, 4 5 6 a small triangle apart.
const Layout kSquare = {
    {{{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}}},
    {{{0.25f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}},
    {{{0.1f, 0.8f}, {0.2f, 0.8f}, {0.1f, 0.9f}}},
};

Layout with(Layout layout, int corner, UV uv)
{
    layout[corner / 3].corner[corner % 3] = uv;
    return layout;
}

// Each corner of the given triangles moved by (du, dv), worked out in double and stored as float.
Layout moved(Layout layout, std::vector<int> triangles, double du, double dv)
{
    for (int t : triangles)
        for (UV& p : layout[t].corner)
            p = {static_cast<float>(p.u + du), static_cast<float>(p.v + dv)};
    return layout;
}

// Two triangles joined along the edge (0.4, 0.6)-(0.6, 0.6): triangle 1 above it in the window
// (smaller v), triangle 0 below.
const Layout kDiamond = {
    {{{0.5f, 0.8f}, {0.4f, 0.6f}, {0.6f, 0.6f}}},
    {{{0.4f, 0.6f}, {0.6f, 0.6f}, {0.5f, 0.4f}}},
    {{{0.1f, 0.8f}, {0.2f, 0.8f}, {0.1f, 0.9f}}},
};

struct Case {
    const char* button;
    Layout start;
    std::vector<int> selected;  // corners
    Layout expected;            // start itself when the button changes nothing
};

std::vector<Case> cases()
{
    return {
        // Mirrored across u = 0.5, the centre of the selection's bounds: u becomes 1 - u.
        {"OB_UVFLIPU", kSquare, {0, 1, 2, 3, 4, 5},
         {{{{0.75f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.75f}}},
          {{{0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}},
          kSquare[2]}},
        // The small triangle across v = 0.85: 0.8 and 0.9 trade.
        {"OB_UVFLIPV", kSquare, {6, 7, 8},
         {kSquare[0], kSquare[1], {{{0.1f, 0.9f}, {0.2f, 0.9f}, {0.1f, 0.8f}}}}},
        // With v growing downwards, a quarter turn against the clock about (0.5, 0.5) takes the
        // point right of the centre to above it: (u, v) -> (0.5 + (v - 0.5), 0.5 - (u - 0.5)).
        {"OB_UVROTLEFT", kSquare, {0, 1, 2, 3, 4, 5},
         {{{{0.25f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}}},
          {{{0.25f, 0.75f}, {0.75f, 0.25f}, {0.75f, 0.75f}}},
          kSquare[2]}},
        // With the clock: (u, v) -> (0.5 - (v - 0.5), 0.5 + (u - 0.5)).
        {"OB_UVROTRIGHT", kSquare, {0, 1, 2, 3, 4, 5},
         {{{{0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}},
          {{{0.75f, 0.25f}, {0.25f, 0.75f}, {0.25f, 0.25f}}},
          kSquare[2]}},
        // Point 0 at 0.25 in one triangle and 0.375 in the other: both get 0.3125. Point 2 is at
        // one place already; the small triangle is not selected.
        {"OB_UVWELD", with(kSquare, 3, {0.375f, 0.25f}), {0, 1, 2, 3, 4, 5},
         with(with(kSquare, 0, {0.3125f, 0.25f}), 3, {0.3125f, 0.25f})},
        // Triangle 1 leaves the diamond: its neighbour (triangle 0) has its centre below, so it
        // moves up (towards -v) by 1/50 of its bounds' larger side, 0.2 / 50.
        {"OB_UVSPLIT", kDiamond, {3, 4, 5},
         moved(kDiamond, {1}, 0, -(double(0.6f) - double(0.4f)) / 50)},
        // The two triangles of the square have the same bounds, so their centres meet: the
        // piece moves along +u, by 0.5 / 50.
        {"OB_UVSPLIT", kSquare, {3, 4, 5}, moved(kSquare, {1}, 0.5 / 50, 0)},
        // A whole chart selected shares no point with the rest: nothing to split.
        {"OB_UVSPLIT", kSquare, {6, 7, 8}, kSquare},
        // (0.1, 0.8), (0.2, 0.8), (0.1, 0.9) lie alike about the line through their mean
        // (0.4/3, 2.5/3) along (1, -1): the least-squares line. Each goes to its nearest point on
        // it; the first is at the mean's place along it.
        {"OB_UVSTRAIGHTEN", kSquare, {6, 7, 8},
         {kSquare[0], kSquare[1],
          {{{0.4f / 3, 2.5f / 3}, {0.55f / 3, 2.35f / 3}, {0.25f / 3, 2.65f / 3}}}}},
        // Corners already on one line stay.
        {"OB_UVSTRAIGHTEN", kSquare, {0, 1, 3}, kSquare},
    };
}

class UvEditPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        QSettings(QStringLiteral("polyskin"), QStringLiteral("layout")).clear();
        PanelTest::SetUp();
        uv_select_mode = 0;
        make_object({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {2, 1, 0}},
                    {{{0, 1, 2}}, {{0, 2, 3}}, {{4, 5, 6}}});
    }

    void TearDown() override
    {
        uv_select_mode = 0;
        PanelTest::TearDown();
    }

    static void put(const Layout& layout) { std::memcpy(ob.triangle_uvs, layout.data(), 3 * sizeof(TriangleUV)); }
    static Layout now() { return Layout(ob.triangle_uvs, ob.triangle_uvs + 3); }
    static bool same_bits(const Layout& layout)
    {
        return std::memcmp(ob.triangle_uvs, layout.data(), 3 * sizeof(TriangleUV)) == 0;
    }
};

void expect_near(const Layout& got, const Layout& expected, const std::string& what)
{
    for (int t = 0; t < 3; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[t].corner[k].u, expected[t].corner[k].u, 1e-6) << what << " corner " << t * 3 + k;
            EXPECT_NEAR(got[t].corner[k].v, expected[t].corner[k].v, 1e-6) << what << " corner " << t * 3 + k;
        }
}

TEST_F(UvEditPanelTest, EachButtonGivesItsRuleAsOneStepThatUndoTakesBackBitForBit)
{
    const std::pair<const char*, const char*> labels[] = {
        {"OB_UVFLIPU", "Flip U"}, {"OB_UVFLIPV", "Flip V"}, {"OB_UVROTLEFT", "90° left"},
        {"OB_UVROTRIGHT", "90° right"}, {"OB_UVWELD", "Weld"}, {"OB_UVSPLIT", "Split chart"},
        {"OB_UVSTRAIGHTEN", "Straighten"}};
    // The group is there in select mode only: in pick mode the panel keeps its size.
    SetAttrs(Left, MUIA_Window_Open, 1);
    QWidget* panel = static_cast<QWidget*>(Left);
    const QSize pick_size = panel->sizeHint();
    EXPECT_FALSE(gadget<QPushButton>("OB_UVFLIPU")->isVisibleTo(panel));
    uv_select_mode = 1;
    texwin_host().mode_changed();
    EXPECT_TRUE(gadget<QPushButton>("OB_UVFLIPU")->isVisibleTo(panel));
    EXPECT_GT(panel->sizeHint().height(), pick_size.height());
    for (const auto& [name, text] : labels) {
        auto* b = gadget<QPushButton>(name);
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text().toStdString(), text);
        auto* group = qobject_cast<QGroupBox*>(b->parentWidget());
        ASSERT_NE(group, nullptr) << name;
        EXPECT_EQ(group->title().toStdString(), "UV edit");
    }

    for (const Case& c : cases()) {
        const std::string what = std::string(c.button) + " on corners " + std::to_string(c.selected.front()) + "..";
        edit_history.clear();
        put(c.start);
        fit_uv_selection(ob);
        uv_selected.assign(uv_selected.size(), 0);
        for (int i : c.selected)
            uv_selected[i] = 1;
        const std::vector<uint8_t> selection = uv_selected;

        QTest::mouseClick(gadget<QPushButton>(c.button), Qt::LeftButton);
        expect_near(now(), c.expected, what);
        const bool changes = std::memcmp(c.start.data(), c.expected.data(), 3 * sizeof(TriangleUV)) != 0;
        EXPECT_EQ(edit_history.steps(), changes ? 1u : 0u) << what;
        EXPECT_EQ(uv_selected, selection) << what << ": the selection stays";
        if (!changes)
            continue;
        const Layout result = now();
        call_hook(UNDO_hook);
        EXPECT_TRUE(same_bits(c.start)) << what << ": undo";
        call_hook(REDO_hook);
        EXPECT_TRUE(same_bits(result)) << what << ": redo";
        EXPECT_EQ(uv_selected, selection) << what << ": undo and redo keep the selection";
    }
}

// The About window keeps its text and size, and a click on the text lists the texture window's
// keys beside it.
TEST_F(UvEditPanelTest, AboutListsTheKeysBesideItsText)
{
    auto* text = gadget<QLabel>("ABOUT_TEXT");
    auto* keys = gadget<QLabel>("ABOUT_KEYS");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(keys, nullptr);
    EXPECT_TRUE(text->text().startsWith("Polyskin.\n\nProgram to texture objects\n"));
    SetAttrs(About, MUIA_Window_Open, 1);
    QTest::qWait(20);
    // Shown on demand: the window opens at the size it always had.
    EXPECT_FALSE(keys->isVisible());
    const QSize before = keys->window()->size();
    QTest::mouseClick(text, Qt::LeftButton);  // a click on the text shows them
    QTest::qWait(20);
    EXPECT_TRUE(keys->isVisible());
    EXPECT_EQ(keys->window(), text->window());
    EXPECT_GE(keys->x(), text->x() + text->width());
    EXPECT_EQ(keys->y(), text->y());
    for (const char* key : {"Tab", "Ctrl+A", "Home", "double click", "g r s", "Esc", " w - weld"})
        EXPECT_TRUE(keys->text().contains(QString::fromLatin1(key))) << key;
    keys->window()->grab().save("uv_edit_about.png");
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_FALSE(keys->isVisible());
    EXPECT_EQ(keys->window()->size(), before);
}

}  // namespace
