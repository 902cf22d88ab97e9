// "_Load Object" and "Export Object..." with the formats assimp reads and writes: the name
// filters the requester offers, the format chosen by filter or extension, the messages.
#include "panel_support.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>

#include <fstream>

#include "file_size_limit.h"

#include "mesh/assimp_import.h"
#include "mesh/formats.h"
#include "mesh/object_export.h"

namespace {

// What the requester was offered and which filter it hands back, for a requester of our own.
struct Offered {
    std::vector<std::string> filters;
};

std::vector<Offered>& offers()
{
    static std::vector<Offered> all;
    return all;
}

std::string& filter_to_choose()
{
    static std::string f;
    return f;
}

// The scripted requester, also noting the filters and choosing one when asked to.
int filtering_requester(const char* title, const char* drawer, bool drawers_only, std::string& chosen_drawer,
                        std::string& chosen_file)
{
    offers().push_back({requester_filters()});
    if (!filter_to_choose().empty())
        requester_chosen_filter() = filter_to_choose();
    return scripted_requester(title, drawer, drawers_only, chosen_drawer, chosen_file);
}

std::vector<std::pair<std::string, std::string>>& detailed()
{
    static std::vector<std::pair<std::string, std::string>> all;
    return all;
}

void record_detailed(const char* text, const char* detail)
{
    detailed().emplace_back(text, detail ? detail : "");
}

// A square of two triangles whose corners have (u, v) of their own, multiples of 1/8 that
// every format keeps exactly. It is right-handed, as the formats it is exported to, which
// get it as it is.
void make_square()
{
    make_object({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}});
    ob.handedness = Handedness::Right;
    const UV corners[2][3] = {{{0.125f, 0.25f}, {0.5f, 0.25f}, {0.5f, 0.875f}}, {{0.125f, 0.25f}, {0.5f, 0.875f}, {0, 1}}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k)
            ob.triangle_uvs[t].corner[k] = corners[t][k];
    compute_normals(ob);
}

class ExportObjectTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        set_file_requester(filtering_requester);
        offers().clear();
        filter_to_choose().clear();
        detailed().clear();
    }
    void TearDown() override
    {
        set_error_detail_sink(nullptr);
        PanelTest::TearDown();
    }
};

}  // namespace

TEST_F(ExportObjectTest, RequestersOfferTheFormatFilters)
{
    make_square();
    call_hook(LOADOBJ_hook);
    call_hook(EXPORTOBJ_hook);
    // Other requesters show every file.
    call_hook(SAVELW6_hook);
    ASSERT_EQ(offers().size(), 3u);
    EXPECT_EQ(offers()[0].filters, object_name_filters());
    EXPECT_EQ(offers()[1].filters, export_name_filters());
    EXPECT_TRUE(offers()[2].filters.empty());
}

TEST_F(ExportObjectTest, ExportWritesTheFormatOfTheExtensionOrTheFilter)
{
    const struct {
        const char* filter;  // empty: the requester leaves the first one chosen
        const char* typed;
        const char* written;
        const char* format;  // as assimp's loader names it
    } cases[] = {
        {"", "square.obj", "square.obj", "OBJ"},
        {"", "square", "square.obj", "OBJ"},
        {"Wavefront OBJ (*.obj)", "square.glb", "square.glb", "GLB"},
        {"PLY (*.ply)", "flat", "flat.ply", "PLY"},
        {"STL (*.stl)", "flat.STL", "flat.STL", "STL"},
        {"glTF 2.0 with a .bin file (*.gltf)", "split.gltf", "split.gltf", "GLTF"},
        {"glTF 2.0 (*.gltf)", "whole", "whole.gltf", "GLTF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        make_square();
        messages().clear();
        filter_to_choose() = c.filter;
        answers().push_back({1, dir.string(), c.typed});
        QTest::mouseClick(static_cast<QPushButton*>(OB_EXPORTOBJ), Qt::LeftButton);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "File saved properly!");
        const std::string written = (dir / c.written).string();
        EXPECT_EQ(nazwa, written);

        // Loaded back through "_Load Object": the same corners (without UVs for STL).
        const bool stl = std::string(c.format) == "STL";
        MeshObject saved = ob;
        ob = MeshObject{};
        messages().clear();
        filter_to_choose().clear();
        answers().push_back({1, dir.string(), c.written});
        QTest::mouseClick(static_cast<QPushButton*>(OB_LOADOBJ), Qt::LeftButton);
        EXPECT_TRUE(messages().empty());
        LoadReport report;
        MeshObject direct;
        ASSERT_EQ(load_assimp(direct, written.c_str(), &report), 0) << report.detail;
        EXPECT_STREQ(report.format, c.format);
        CloseObj(direct);
        ASSERT_EQ(ob.triangle_count, 2u);
        EXPECT_EQ(ob.point_count, 4u);
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k) {
                const Point3f& p = ob.points[ob.triangles[t].vertex[k]];
                const Point3f& q = saved.points[saved.triangles[t].vertex[k]];
                EXPECT_EQ(p.x, q.x);
                EXPECT_EQ(p.y, q.y);
                EXPECT_EQ(ob.triangle_uvs[t].corner[k].u, stl ? 0.0f : saved.triangle_uvs[t].corner[k].u);
                EXPECT_EQ(ob.triangle_uvs[t].corner[k].v, stl ? 0.0f : saved.triangle_uvs[t].corner[k].v);
            }
        EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 1u);
        CloseObj(saved);
    }
}

TEST_F(ExportObjectTest, FailedExportSaysSoWithTheReasonAndKeepsTheOldFile)
{
    make_square();
    std::ofstream(dir / "square.obj") << "old";
    set_error_detail_sink(record_detailed);
    answers().push_back({1, dir.string(), "square.obj"});
    // Files of at most 50 bytes, as on a full disk: the OBJ is longer.
    with_file_size_limit(50, [] { QTest::mouseClick(static_cast<QPushButton*>(OB_EXPORTOBJ), Qt::LeftButton); });
    ASSERT_EQ(detailed().size(), 1u);
    EXPECT_EQ(detailed()[0].first, "Cannot write file!");
    EXPECT_NE(detailed()[0].second.find("square.obj"), std::string::npos) << detailed()[0].second;
    std::ifstream in(dir / "square.obj");
    std::string old;
    in >> old;
    EXPECT_EQ(old, "old");
}

TEST_F(ExportObjectTest, ObjectWithoutTrianglesCannotBeExported)
{
    make_object({{0, 0, 0}, {1, 0, 0}}, {});
    set_error_detail_sink(record_detailed);
    answers().push_back({1, dir.string(), "points.glb"});
    QTest::mouseClick(static_cast<QPushButton*>(OB_EXPORTOBJ), Qt::LeftButton);
    ASSERT_EQ(detailed().size(), 1u);
    EXPECT_EQ(detailed()[0].first, "Cannot write file!");
    EXPECT_EQ(detailed()[0].second, "The object has no triangles");
    EXPECT_FALSE(std::filesystem::exists(dir / "points.glb"));
}

TEST_F(ExportObjectTest, FileNoReaderTakesGivesTheMessageWithAssimpsReason)
{
    std::ofstream(dir / "notes.txt") << "not an object\n";
    make_square();
    set_error_detail_sink(record_detailed);
    answers().push_back({1, dir.string(), "notes.txt"});
    QTest::mouseClick(static_cast<QPushButton*>(OB_LOADOBJ), Qt::LeftButton);
    ASSERT_EQ(detailed().size(), 1u);
    EXPECT_EQ(detailed()[0].first, "Format do not reconized!\n");
    MeshObject o;
    LoadReport report;
    EXPECT_EQ(load_assimp(o, (dir / "notes.txt").c_str(), &report), 1);
    // The path, that none of the own readers took it, and assimp's own reason.
    const std::string& detail = detailed()[0].second;
    EXPECT_EQ(detail.rfind((dir / "notes.txt").string() + ": not an LWOB, LWO2, LWO3 or MOBJ object; assimp: ", 0), 0u)
        << detail;
    EXPECT_NE(detail.find(report.detail), std::string::npos) << detail;
    EXPECT_NE(report.detail.find("No suitable reader"), std::string::npos) << report.detail;
}

// The real dialog: its filter list, a filter chosen in it and a name typed without extension.
TEST_F(ExportObjectTest, QtDialogOffersTheFiltersAndTheChosenOneDecides)
{
    set_file_requester(nullptr);
    make_square();
    strcpy(dir_object, dir.c_str());
    bool seen = false;
    answer_modal<QFileDialog>([&](QFileDialog* dialog) {
        seen = true;
        QStringList expected;
        for (const std::string& f : export_name_filters())
            expected << QString::fromStdString(f);
        EXPECT_EQ(dialog->nameFilters(), expected);
        EXPECT_EQ(dialog->selectedNameFilter(), expected.first());
        dialog->selectNameFilter("PLY (*.ply)");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("dialog_square");
        QTest::keyClick(name, Qt::Key_Return);
    });
    call_hook(EXPORTOBJ_hook);
    EXPECT_TRUE(seen);
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "File saved properly!");
    EXPECT_TRUE(std::filesystem::exists(dir / "dialog_square.ply"));
    MeshObject back;
    LoadReport report;
    ASSERT_EQ(load_assimp(back, (dir / "dialog_square.ply").c_str(), &report), 0);
    EXPECT_STREQ(report.format, "PLY");
    CloseObj(back);
}
