// The "UV set" chooser in the running panel: what it shows, New, Copy, Rename and Delete from
// its menu, each one undo step, and the texture window following the active set.
#include "panel_support.h"

#include <QAction>
#include <QComboBox>

#include <cstring>
#include <string>
#include <vector>

#include "editing/history.h"
#include "panel/edit_commands.h"
#include "panel/uv_sets_panel.h"

namespace {

// A square of two triangles whose corners carry coordinates no tool gives, eighths, which the
// LWO2 file's 1 - v keeps exactly.
void make_square()
{
    make_object({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}});
    for (uint32_t t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k)
            ob.triangle_uvs[t].corner[k] = {0.125f * (t * 3 + k + 1), 0.125f * (7 - t * 3 - k)};
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, ob.triangle_count - 1);
    show_state();
}

std::vector<TriangleUV> corners_of(uint32_t set)
{
    const TriangleUV* c = uv_set_corners(ob, set);
    return c ? std::vector<TriangleUV>(c, c + ob.triangle_count) : std::vector<TriangleUV>{};
}

bool same(const std::vector<TriangleUV>& a, const std::vector<TriangleUV>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(TriangleUV) * a.size()) == 0;
}

QStringList shown_sets()
{
    auto* sets = qobject_cast<QComboBox*>(OB_UVSET);
    QStringList items;
    for (int i = 0; i < sets->count(); ++i)
        items << sets->itemText(i);
    return items;
}

int shown_active()
{
    return qobject_cast<QComboBox*>(OB_UVSET)->currentIndex();
}

void menu(Object* item)
{
    auto* action = qobject_cast<QAction*>(item);
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
    action->trigger();
}

// The user picks entry i in the chooser.
void choose(int i)
{
    auto* sets = qobject_cast<QComboBox*>(OB_UVSET);
    sets->setCurrentIndex(i);
    emit sets->activated(i);
}

std::string next_name;
bool scripted_namer(std::string& name)
{
    if (next_name.empty())
        return false;
    name = next_name;
    return true;
}

class UvSetsPanelTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        open_texture_window();
        set_uv_set_namer(scripted_namer);
        next_name.clear();
    }
    void TearDown() override
    {
        set_uv_set_namer(nullptr);
        PanelTest::TearDown();
    }
};

}  // namespace

TEST_F(UvSetsPanelTest, OneUnnamedSetShowsAsTextureAndNothingCanBeDeleted)
{
    auto* sets = qobject_cast<QComboBox*>(OB_UVSET);
    ASSERT_NE(sets, nullptr);
    // Before any object: one entry, and no command that needs an object.
    EXPECT_EQ(shown_sets(), QStringList{"Texture"});
    EXPECT_FALSE(qobject_cast<QAction*>(OB_UVSETNEW)->isEnabled());
    make_square();
    EXPECT_EQ(shown_sets(), QStringList{"Texture"});
    EXPECT_EQ(shown_active(), 0);
    EXPECT_FALSE(sets->isEnabled());
    EXPECT_TRUE(qobject_cast<QAction*>(OB_UVSETNEW)->isEnabled());
    EXPECT_TRUE(qobject_cast<QAction*>(OB_UVSETRENAME)->isEnabled());
    EXPECT_FALSE(qobject_cast<QAction*>(OB_UVSETDELETE)->isEnabled());
    // In the Texture Coords group, above "Put coords".
    auto* put = static_cast<QWidget*>(OB_TEXTURE);
    EXPECT_EQ(sets->parentWidget(), put->parentWidget());
    auto* panel = static_cast<QWidget*>(Left);
    EXPECT_LT(sets->mapTo(panel, QPoint()).y(), put->mapTo(panel, QPoint()).y());
}

TEST_F(UvSetsPanelTest, NewCopyRenameDeleteAreOneUndoStepEach)
{
    make_square();
    const std::vector<TriangleUV> start = corners_of(0);
    const std::vector<TriangleUV> zero(2, TriangleUV{});
    const size_t steps = edit_history.steps();

    menu(OB_UVSETNEW);
    EXPECT_EQ(shown_sets(), (QStringList{"Texture", "UV set 2"}));
    EXPECT_EQ(shown_active(), 1);
    EXPECT_TRUE(same(corners_of(1), zero));
    EXPECT_EQ(ob.triangle_uvs, uv_set_corners(ob, 1));
    EXPECT_TRUE(qobject_cast<QAction*>(OB_UVSETDELETE)->isEnabled());
    // The texture window's marks stand where the active set puts the selected corners.
    for (int k = 0; k < 3; ++k) {
        const Mark m = mark_from_uv(0, 0, WWIDTH, WHEIGHT);
        EXPECT_EQ(wybrany_trojkat[k].x, m.x);
        EXPECT_EQ(wybrany_trojkat[k].y, m.y);
    }

    choose(0);
    EXPECT_EQ(shown_active(), 0);
    EXPECT_TRUE(same(corners_of(0), start));
    EXPECT_EQ(ob.triangle_uvs, uv_set_corners(ob, 0));
    const Mark first = mark_from_uv(start[0].corner[0].u, start[0].corner[0].v, WWIDTH, WHEIGHT);
    EXPECT_EQ(wybrany_trojkat[0].x, first.x);
    EXPECT_EQ(wybrany_trojkat[0].y, first.y);

    menu(OB_UVSETCOPY);
    EXPECT_EQ(shown_sets(), (QStringList{"Texture", "UV set 2", "UV set 3"}));
    EXPECT_EQ(shown_active(), 2);
    EXPECT_TRUE(same(corners_of(2), start));

    next_name = "Light";
    menu(OB_UVSETRENAME);
    EXPECT_EQ(shown_sets(), (QStringList{"Texture", "UV set 2", "Light"}));
    // A name another set has is refused with a message, and is no step.
    const size_t before_refusal = edit_history.steps();
    next_name = "UV set 2";
    menu(OB_UVSETRENAME);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().back(), "Cannot rename the UV set!");
    EXPECT_EQ(edit_history.steps(), before_refusal);
    // A cancelled requester changes nothing.
    next_name.clear();
    menu(OB_UVSETRENAME);
    EXPECT_EQ(edit_history.steps(), before_refusal);

    menu(OB_UVSETDELETE);
    EXPECT_EQ(shown_sets(), (QStringList{"Texture", "UV set 2"}));
    EXPECT_EQ(shown_active(), 1);
    EXPECT_EQ(edit_history.steps(), steps + 5);

    // Undo walks each back; the chooser follows every step.
    const std::vector<QStringList> lists = {
        {"Texture", "UV set 2", "Light"}, {"Texture", "UV set 2", "UV set 3"}, {"Texture", "UV set 2"},
        {"Texture", "UV set 2"},         {"Texture"}};
    const int actives[] = {2, 2, 0, 1, 0};
    for (size_t i = 0; i < lists.size(); ++i) {
        SCOPED_TRACE(i);
        undo_edit();
        EXPECT_EQ(shown_sets(), lists[i]);
        EXPECT_EQ(shown_active(), actives[i]);
    }
    EXPECT_EQ(ob.uv_sets, nullptr);
    EXPECT_TRUE(same(corners_of(0), start));
    EXPECT_FALSE(edit_history.changed());
    for (int i = 0; i < 5; ++i)
        redo_edit();
    EXPECT_EQ(shown_sets(), (QStringList{"Texture", "UV set 2"}));
    EXPECT_TRUE(same(corners_of(0), start));
    EXPECT_TRUE(same(corners_of(1), zero));
}

TEST_F(UvSetsPanelTest, PutCoordsEditsTheActiveSetAndASavedFileBringsEverySetBack)
{
    make_square();
    const std::vector<TriangleUV> start = corners_of(0);
    menu(OB_UVSETCOPY);
    next_name = "Light";
    menu(OB_UVSETRENAME);
    // "Put coords" with the list's first entry edits the active set alone.
    QTest::mouseClick(static_cast<QWidget*>(OB_TEXTURE), Qt::LeftButton);
    const std::vector<TriangleUV> projected = corners_of(1);
    EXPECT_FALSE(same(projected, start));
    EXPECT_TRUE(same(corners_of(0), start));

    const std::string path = (dir / "two.lwo").string();
    ASSERT_EQ(SaveLW6Object(path.c_str(), ob), 0);
    MeshObject back;
    ASSERT_EQ(LoadLW6Obj(back, path.c_str()), 0);
    ASSERT_EQ(uv_set_total(back), 2u);
    EXPECT_STREQ(uv_set_name(back, 1), "Light");
    EXPECT_EQ(std::memcmp(uv_set_corners(back, 0), start.data(), sizeof(TriangleUV) * 2), 0);
    // The grid's hundredths come back through the file's 1 - v within a float's step.
    for (uint32_t t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(uv_set_corners(back, 1)[t].corner[k].u, projected[t].corner[k].u, 1e-6);
            EXPECT_NEAR(uv_set_corners(back, 1)[t].corner[k].v, projected[t].corner[k].v, 1e-6);
        }
    CloseObj(back);

    // Undo of the projection gives the copy back to "Light", whichever set is active.
    choose(0);
    undo_edit();  // the switch
    undo_edit();  // the projection
    EXPECT_TRUE(same(corners_of(1), start));
}
