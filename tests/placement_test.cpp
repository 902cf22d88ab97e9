// Where the windows go: the default placement's arithmetic on screens from 1280 x 800 up, with
// and without a window manager's decoration, and the places and sizes kept in the layout file
// from one run of the panel to the next.
#include "panel_support.h"

#include <QScreen>
#include <QSettings>

#include <algorithm>

#include "panel/widgets.h"
#include "panel/window_packing.h"
#include "panel/windows.h"

namespace {

// A layout file of the test's own (each test runs in a process of its own), set before
// anything reads the settings.
const TempDir settings_folder("placement_settings");
const bool own_settings = [] {
    setenv("XDG_CONFIG_HOME", settings_folder.path.c_str(), 1);
    return true;
}();

struct Decoration {
    int left, right, top, bottom;
};

// The program's windows as the panel builds them (inside sizes), the texture window where a
// first start puts it.
struct Desk {
    QSize main{494, 457}, main_narrowest{349, 457};
    QSize scale{362, 228}, camera{300, 337}, about{205, 479}, prefs{274, 288};
    QSize view{640, 480};
    QRect texture_window{10, 10, 264, 281};
};

std::vector<PackBox> boxes_for(const Desk& desk, const Decoration& d)
{
    const QSize deco(d.left + d.right, d.top + d.bottom);
    auto free_box = [&](QSize inside) {
        PackBox box;
        box.size = inside + deco;
        return box;
    };
    std::vector<PackBox> boxes;
    boxes.push_back(free_box(desk.main));
    boxes.back().narrowest = desk.main_narrowest + deco;
    for (QSize inside : {desk.scale, desk.camera, desk.about, desk.prefs})
        boxes.push_back(free_box(inside));
    PackBox view = free_box(desk.view);
    view.keeps_aspect = true;
    view.decoration = deco;
    boxes.push_back(view);
    PackBox texture;
    texture.size = desk.texture_window.size() + deco;
    texture.fixed = QRect(desk.texture_window.topLeft(), texture.size);
    boxes.push_back(texture);
    return boxes;
}

}  // namespace

TEST(PackWindows, EveryWindowFitsBesideTheOthersFrom1280By800Up)
{
    const QSize screens[] = {{1280, 800}, {1280, 1024}, {1366, 768}, {1440, 900}, {1600, 1200}, {1920, 1080}};
    const Decoration decorations[] = {{0, 0, 0, 0}, {1, 1, 20, 5}, {4, 4, 30, 6}};
    const Desk desk;
    for (QSize screen : screens)
        for (const Decoration& d : decorations) {
            SCOPED_TRACE(std::to_string(screen.width()) + "x" + std::to_string(screen.height()) + " decoration top " +
                         std::to_string(d.top));
            const QRect area(QPoint(0, 0), screen);
            const std::vector<PackBox> boxes = boxes_for(desk, d);
            const std::vector<QRect> frames = pack_windows(area, boxes);
            // 1366 x 768 is lower than the placement is made for; it fits all the same.
            ASSERT_EQ(frames.size(), boxes.size());
            for (size_t i = 0; i < frames.size(); ++i) {
                EXPECT_TRUE(area.contains(frames[i])) << i;
                for (size_t j = i + 1; j < frames.size(); ++j)
                    EXPECT_FALSE(frames[i].intersects(frames[j])) << i << " and " << j;
            }
            // The texture window stays where it is; the others keep their sizes, the main panel
            // at most narrower, the 3D view at most smaller at 4:3 and not below half.
            EXPECT_EQ(frames[6], *boxes[6].fixed);
            for (size_t i = 1; i <= 4; ++i)
                EXPECT_EQ(frames[i].size(), boxes[i].size) << i;
            EXPECT_TRUE(frames[0].size() == boxes[0].size || frames[0].size() == boxes[0].narrowest);
            const QSize view = frames[5].size() - boxes[5].decoration;
            EXPECT_LE(view.width(), 640);
            EXPECT_GE(view.width(), 320);
            EXPECT_LE(std::abs(view.width() * 3 - view.height() * 4), 4) << view.width() << "x" << view.height();
        }
}

TEST(PackWindows, NothingShrinksWhereThereIsRoom)
{
    const Desk desk;
    const std::vector<PackBox> boxes = boxes_for(desk, {1, 1, 20, 5});
    const std::vector<QRect> frames = pack_windows(QRect(0, 0, 1600, 1200), boxes);
    ASSERT_EQ(frames.size(), boxes.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].size(), boxes[i].size) << i;
}

TEST(PackWindows, KeptWindowsStayAndTheOthersGoRoundThem)
{
    // Two windows the user left overlapping keep their places; the free ones avoid both.
    std::vector<PackBox> boxes(4);
    boxes[0].size = QSize(300, 300);
    boxes[0].fixed = QRect(0, 0, 300, 300);
    boxes[1].size = QSize(300, 300);
    boxes[1].fixed = QRect(200, 200, 300, 300);
    boxes[2].size = QSize(400, 100);
    boxes[3].size = QSize(100, 400);
    const QRect area(0, 0, 1000, 800);
    const std::vector<QRect> frames = pack_windows(area, boxes);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], *boxes[0].fixed);
    EXPECT_EQ(frames[1], *boxes[1].fixed);
    for (size_t free : {2u, 3u}) {
        EXPECT_TRUE(area.contains(frames[free]));
        for (size_t other = 0; other < 4; ++other) {
            if (other != free) {
                EXPECT_FALSE(frames[free].intersects(frames[other])) << free << " and " << other;
            }
        }
    }
    // The first free place from the top, then from the left: beside the first kept window.
    EXPECT_EQ(frames[2].topLeft(), QPoint(300, 0));
}

TEST(PackWindows, TooSmallAScreenGivesNoArrangement)
{
    const Desk desk;
    EXPECT_TRUE(pack_windows(QRect(0, 0, 800, 600), boxes_for(desk, {0, 0, 0, 0})).empty());
}

TEST(MakeRoom, WhatTheChangedWindowCoversMovesToTheNearestFreePlaceOrItMovesItself)
{
    const QRect area(0, 0, 1000, 800);
    const struct {
        const char* what;
        std::vector<QRect> frames;  // frames[0] took its new size or place
        std::vector<size_t> stays;
        std::vector<QRect> expected;  // empty: no room
    } cases[] = {
        {"nothing covered", {{0, 0, 300, 300}, {300, 0, 300, 300}}, {}, {{0, 0, 300, 300}, {300, 0, 300, 300}}},
        // The grown texture window covers the main panel; the window top right stays. Beside
        // the texture window (x 520) and under the window top right (y 300) is the nearest free
        // place: 220 across and 300 down, where 600,300 would be 300 and 300.
        {"one moves",
         {{0, 0, 520, 540}, {300, 0, 400, 500}, {700, 0, 300, 300}},
         {},
         {{0, 0, 520, 540}, {520, 300, 400, 500}, {700, 0, 300, 300}}},
        // Two covered: the first goes beside the anchor, the second under it, each where the
        // ones before it left room.
        {"two move",
         {{0, 0, 400, 400}, {300, 0, 300, 300}, {0, 300, 300, 300}},
         {},
         {{0, 0, 400, 400}, {400, 0, 300, 300}, {0, 400, 300, 300}}},
        // The covered window is too large for any free place: the anchor goes beside it.
        {"the anchor moves", {{250, 0, 200, 200}, {0, 0, 700, 800}}, {}, {{700, 0, 200, 200}, {0, 0, 700, 800}}},
        // A window that stays makes the anchor give way: below it (300 down) is nearer than
        // beside it (600 across).
        {"one stays", {{0, 0, 400, 300}, {300, 0, 300, 300}}, {1}, {{0, 300, 400, 300}, {300, 0, 300, 300}}},
        // Neither the covered window nor the anchor finds a free place.
        {"no room", {{0, 0, 500, 800}, {400, 0, 600, 400}, {400, 400, 600, 400}}, {}, {}},
        {"the anchor stays too", {{0, 0, 400, 300}, {300, 0, 300, 300}}, {0, 1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<QRect> frames = make_room(area, c.frames, 0, c.stays);
        EXPECT_EQ(frames, c.expected);
        for (size_t i = 0; i < frames.size(); ++i)
            for (size_t j = i + 1; j < frames.size(); ++j)
                EXPECT_FALSE(frames[i].intersects(frames[j]) && c.frames[i] != c.frames[j]) << i << " and " << j;
    }
}

// The panel's windows keep their places and sizes from one run to the next.
TEST_F(PanelTest, WindowsComeBackWhereAndAsLargeAsTheyWereLeft)
{
    QWidget* scale = static_cast<QWidget*>(Scale);
    QWidget* camera = static_cast<QWidget*>(Camera);
    QWidget* main_panel = static_cast<QWidget*>(Left);
    scale->move(20, 30);
    scale->resize(scale->width() + 40, scale->height() + 10);
    camera->move(400, 50);
    main_panel->move(60, 70);
    view_width = 400;
    view_height = 300;
    view_x = 150;
    view_y = 160;
    const QRect scale_left(scale->pos(), scale->size());
    const QRect camera_left(camera->pos(), camera->size());
    const QRect main_left(main_panel->pos(), main_panel->size());
    CloseMUIGUI();

    QSettings layout(QStringLiteral("polyskin"), QStringLiteral("layout"));
    EXPECT_EQ(layout.fileName().toStdString(), std::string(getenv("XDG_CONFIG_HOME")) + "/polyskin/layout.conf");
    EXPECT_EQ(layout.value("SCLE/x").toInt(), 20);
    EXPECT_EQ(layout.value("SCLE/y").toInt(), 30);
    EXPECT_EQ(layout.value("VIEW/width").toInt(), 400);
    EXPECT_EQ(layout.value("VIEW/height").toInt(), 300);

    view_width = 640;
    view_height = 480;
    ASSERT_EQ(InitMUIGUI(), 0);
    scale = static_cast<QWidget*>(Scale);
    camera = static_cast<QWidget*>(Camera);
    main_panel = static_cast<QWidget*>(Left);
    EXPECT_EQ(QRect(scale->pos(), scale->size()), scale_left);
    EXPECT_EQ(QRect(camera->pos(), camera->size()), camera_left);
    EXPECT_EQ(QRect(main_panel->pos(), main_panel->size()), main_left);
    // The 3D view takes its kept size at the place default.cfg gives it.
    EXPECT_EQ(view_width, 400);
    EXPECT_EQ(view_height, 300);
    EXPECT_EQ(view_x, 150);
    EXPECT_EQ(view_y, 160);
}

TEST_F(PanelTest, AKeptPlaceOffTheScreenIsGivenAFreshOne)
{
    QWidget* scale = static_cast<QWidget*>(Scale);
    scale->move(5000, 5000);
    CloseMUIGUI();
    ASSERT_EQ(InitMUIGUI(), 0);
    scale = static_cast<QWidget*>(Scale);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(scale->pos())) << scale->x() << "," << scale->y();

    // A window whose top-left corner lies on the screen but not the rest of it is no better
    // kept: it comes back wholly on the screen.
    const QSize size = scale->size();
    const struct {
        const char* what;
        QPoint at;
    } cases[] = {
        {"past the right edge", {screen.right() - size.width() / 2, screen.top() + 10}},
        {"past the bottom", {screen.left() + 10, screen.bottom() - size.height() / 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CloseMUIGUI();
        {
            QSettings layout(QStringLiteral("polyskin"), QStringLiteral("layout"));
            layout.setValue("SCLE/x", c.at.x());
            layout.setValue("SCLE/y", c.at.y());
            layout.setValue("SCLE/width", size.width());
            layout.setValue("SCLE/height", size.height());
        }
        ASSERT_EQ(InitMUIGUI(), 0);
        scale = static_cast<QWidget*>(Scale);
        EXPECT_TRUE(screen.contains(QRect(scale->pos(), scale->size())))
            << scale->width() << "x" << scale->height() << "+" << scale->x() << "+" << scale->y() << " on "
            << screen.width() << "x" << screen.height();
    }
}

TEST_F(PanelTest, APanelWindowMadeLargerPushesAsideWhatItComesToCover)
{
    QWidget* main_panel = window_of(Left);
    QWidget* scale = window_of(Scale);
    SetAttrs(Scale, MUIA_Window_Open, 1);
    // The other windows far from both, the 3D view small in a corner of the screen.
    for (Object* other : {Camera, About, Prefs})
        window_of(other)->move(5000, 5000);
    view_x = view_y = 700;
    view_width = 80;
    view_height = 60;
    main_panel->move(0, 0);
    scale->move(main_panel->width() + 10, 0);
    QTest::qWait(20);
    const QRect scale_before(scale->pos(), scale->size());

    main_panel->resize(main_panel->width() + 100, main_panel->height());
    const QRect grown(QPoint(0, 0), main_panel->size());
    ASSERT_TRUE(grown.intersects(scale_before));
    for (int i = 0; i < 100 && QRect(scale->pos(), scale->size()).intersects(grown); ++i)
        QTest::qWait(10);
    const QRect scale_after(scale->pos(), scale->size());
    EXPECT_FALSE(scale_after.intersects(grown));
    EXPECT_EQ(scale_after.size(), scale_before.size());
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(scale_after));
    EXPECT_EQ(main_panel->pos(), QPoint(0, 0));
}
