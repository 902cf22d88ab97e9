// What the file commands tell the user beside the system's texts: the message box's detail
// (which file, and why) and the main panel's status line (what a load brought, which file a
// save wrote), through the real panel with the requester scripted.
#include "panel_support.h"

#include <QLabel>
#include <QPushButton>

#include <cstdio>
#include <fstream>
#include <unistd.h>

#include "panel/edit_commands.h"
#include "panel/file_messages.h"
#include "panel/status_line.h"
#include "temp_dir.h"

namespace {

std::vector<std::pair<std::string, std::string>>& boxes()
{
    static std::vector<std::pair<std::string, std::string>> all;
    return all;
}

void record_box(const char* text, const char* detail)
{
    boxes().emplace_back(text, detail);
}

// Standard output while f runs, caught at the descriptor (the program's own tee is not used).
template <class F>
std::string printed_by(F f)
{
    char name[] = "/tmp/file_messages_test.XXXXXX";
    const int file = mkstemp(name);
    fflush(stdout);
    const int saved = dup(1);
    dup2(file, 1);
    f();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::string text;
    char buf[512];
    lseek(file, 0, SEEK_SET);
    for (ssize_t n; (n = read(file, buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(file);
    unlink(name);
    return text;
}

class FileMessages : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        boxes().clear();
        set_error_detail_sink(record_box);
    }

    static StatusLine* status_line()
    {
        return static_cast<QWidget*>(Left)->findChild<StatusLine*>(QStringLiteral("STATUS_LINE"));
    }
    static std::string status() { return status_line()->full_text().toStdString(); }

    void click(Object* button) { QTest::mouseClick(static_cast<QPushButton*>(button), Qt::LeftButton); }

    std::string write(const char* name, const std::string& content)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
};

const char kTriangleText[] =
    "ASCII\nName tri\nPoints 3\n0 0 0\n1 0 0\n0 1 0\nTriangles 1\n0 1 2\nNormals\n0 0 1\n\nTexture\n"
    "0 0 1 0 0 1\n\nEnd\n";

}  // namespace

TEST_F(FileMessages, StatusLineSitsInTheMainPanelAndIsStatusSink)
{
    StatusLine* line = status_line();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(static_cast<QWidget*>(Left)->isAncestorOf(line));
    show_status("Loaded /a/very/long/path/that/does/not/fit/the/line/at/all/because/it/goes/on/and/on/sheet.lwo: "
           "LWO2, 9 points, 8 triangles");
    EXPECT_EQ(status(), last_status());
    // A text too long for the line is shown shortened, never widening the panel; the tool tip
    // has the whole of it.
    EXPECT_LE(line->width(), static_cast<QWidget*>(Left)->width());
    EXPECT_NE(line->text().toStdString(), last_status());
    EXPECT_EQ(line->toolTip().toStdString(), last_status());
}

TEST_F(FileMessages, ObjectNoReaderTakesGetsTheFileAndWhatTheReadersSaid)
{
    // A file no own reader recognises: none of them speaks, and the detail says why no reader
    // took it.
    const std::string junk = write("junk.lwo", "no object in here\n");
    answers().push_back({1, dir.string(), "junk.lwo"});
    EXPECT_EQ(printed_by([&] { click(OB_LOADOBJ); }), "");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, "Format do not reconized!\n");
    EXPECT_EQ(boxes()[0].second.rfind(junk + ": not an LWOB, LWO2, LWO3 or MOBJ object; assimp: ", 0), 0u)
        << boxes()[0].second;
    EXPECT_EQ(boxes()[0].second.find('\n'), std::string::npos) << boxes()[0].second;

    // An LWO2 whose reader refuses it (a chunk that runs past the end): what that reader
    // printed follows in the detail.
    boxes().clear();
    const std::string cut = write("cut.lwo", std::string("FORM\0\0\0\x10LWO2PNTS\0\0\0\x64\0\0\0\0", 24));
    answers().push_back({1, dir.string(), "cut.lwo"});
    const std::string said = printed_by([&] { click(OB_LOADOBJ); });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, "Format do not reconized!\n");
    EXPECT_EQ(said, "Chunk PNTS runs past the end of the file!\n");
    const std::string& detail = boxes()[0].second;
    EXPECT_EQ(detail.rfind(cut + ": not an LWOB, LWO2, LWO3 or MOBJ object; assimp: ", 0), 0u) << detail;
    ASSERT_GE(detail.size(), said.size() + 1);
    EXPECT_EQ(detail.substr(detail.size() - said.size() - 1), "\n" + said);

    // A file that is not there: why it cannot be read.
    boxes().clear();
    answers().push_back({1, dir.string(), "gone.lwo"});
    click(OB_LOADOBJ);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].second.rfind((dir / "gone.lwo").string() + ": No such file or directory", 0), 0u)
        << boxes()[0].second;

    // A drawer chosen as a file.
    boxes().clear();
    std::filesystem::create_directory(dir / "drawer");
    answers().push_back({1, dir.string(), "drawer"});
    click(OB_LOADOBJ);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].second.rfind((dir / "drawer").string() + ": not a regular file", 0), 0u)
        << boxes()[0].second;
}

// An LWO2 file whose points chunk announces more than the file holds: what the readers said
// about it, the LWO2 reader's complaint among it, ends the box's detail.
TEST_F(FileMessages, LightWaveLoadProblemsReachTheUser)
{
    std::string lwo2("FORM\0\0\0\x18LWO2PNTS\0\0\0\xf0", 20);
    lwo2.append(12, '\0');
    const std::string path = write("cut.lwo", lwo2);
    answers().push_back({1, dir.string(), "cut.lwo"});
    const std::string said = printed_by([&] { click(OB_LOADOBJ); });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, "Format do not reconized!\n");
    const std::string& detail = boxes()[0].second;
    EXPECT_EQ(detail.rfind(path + ": not an LWOB, LWO2, LWO3 or MOBJ object; assimp: ", 0), 0u) << detail;
    ASSERT_GE(detail.size(), said.size() + 1);
    EXPECT_EQ(detail.substr(detail.size() - said.size() - 1), "\n" + said);
    EXPECT_NE(said.find("PNTS"), std::string::npos) << said;
}

TEST_F(FileMessages, LoadsTellWhatTheyBroughtOnTheStatusLine)
{
    const std::string text = write("tri.ascii", kTriangleText);
    answers().push_back({1, dir.string(), "tri.ascii"});
    click(OB_LOADASC);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(status(), "Loaded " + text + ": ASCII, 3 points, 1 triangle");

    // Saved as MOBJ and loaded back with "_Load Object": its points and triangles.
    const std::string mobj = (dir / "tri.mobj").string();
    SaveMOBJObject(mobj.c_str(), ob);
    answers().push_back({1, dir.string(), "tri.mobj"});
    click(OB_LOADOBJ);
    EXPECT_EQ(status(), "Loaded " + mobj + ": MOBJ, 3 points, 1 triangle");
}

TEST_F(FileMessages, StatusLineCountsPolygonsCrossingThemselves)
{
    LoadReport report;
    report.format = "LWO2";
    report.points = 9;
    report.triangles = 7;
    report.polygons_split = 2;
    report.polygons_self_crossing = 1;
    EXPECT_EQ(load_summary("a.lwo", report),
              "Loaded a.lwo: LWO2, 9 points, 7 triangles, 2 polygons split into triangles, 1 polygon crossing itself");
    report.polygons_self_crossing = 2;
    report.polygons_skipped = 1;
    EXPECT_EQ(load_summary("a.lwo", report), "Loaded a.lwo: LWO2, 9 points, 7 triangles, 2 polygons split into "
                                             "triangles, 1 polygon skipped, 2 polygons crossing themselves");
}

TEST_F(FileMessages, FailedTextLoadShowsTheReadersOwnMessage)
{
    struct Case {
        const char* name;
        const char* content;  // null: no such file
    };
    const Case cases[] = {{"nothing.ascii", "no object in here\n"},
                          {"count.ascii", "ASCII\nName tri\nPoints x\n"},
                          {"gone.ascii", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes().clear();
        messages().clear();
        const std::string path = c.content ? write(c.name, c.content) : (dir / c.name).string();
        answers().push_back({1, dir.string(), c.name});
        const std::string said = printed_by([&] { click(OB_LOADASC); });
        ASSERT_EQ(boxes().size(), 1u);
        // The reader's words are the box's text, as it printed them; the file is the detail.
        ASSERT_FALSE(said.empty());
        EXPECT_EQ(boxes()[0].first, said);
        EXPECT_EQ(boxes()[0].second, "File: " + path + (c.content ? "" : "\nNo such file or directory"));
        EXPECT_EQ(ob.point_count, 0u);
    }
}

TEST_F(FileMessages, TextAndCppSavesAreConfirmedOnTheStatusLine)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    for (Object* button : {OB_SAVECPP, OB_SAVEASC}) {
        const char* name = button == OB_SAVECPP ? "tri.cpp" : "tri.ascii";
        SCOPED_TRACE(name);
        show_status("");
        answers().push_back({1, dir.string(), name});
        click(button);
        EXPECT_TRUE(boxes().empty());
        EXPECT_TRUE(messages().empty());
        EXPECT_EQ(status(), "Saved " + (dir / name).string());
        EXPECT_TRUE(std::filesystem::exists(dir / name));

        // A save that fails says which file and why, and confirms nothing.
        show_status("");
        answers().push_back({1, (dir / "missing").string(), name});
        click(button);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].first, "Cannot write file!");
        EXPECT_EQ(boxes()[0].second, (dir / "missing" / name).string() + ": No such file or directory");
        EXPECT_EQ(status(), "");
        boxes().clear();
    }
}

// A save onto a file that has another name replaces only the chosen name; the status line says
// that the other keeps the old content, also beside a save's own confirmation.
TEST_F(FileMessages, SaveOntoAHardLinkedFileSaysTheOtherNameKeepsTheOldFile)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    const std::string note = ": the file's other name (1 hard link) keeps the old content";
    struct Case {
        Object* button;
        const char* name;
        const char* confirmed;  // the status line's text before the path
    } cases[] = {{OB_SAVEASC, "tri.ascii", "Saved "}, {OB_SAVELW6, "tri.lwo", "Saved "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write(c.name, "old content");
        const std::string other = (dir / "other-name").string();
        std::filesystem::remove(other);
        std::filesystem::create_hard_link(path, other);
        show_status("");
        answers().push_back({1, dir.string(), c.name});
        click(c.button);
        EXPECT_TRUE(boxes().empty());
        EXPECT_EQ(status(), c.confirmed + path + note);
        EXPECT_NE(read_file(path), "old content");
        EXPECT_EQ(read_file(other), "old content");
        messages().clear();
    }
}

// A start without an object asks for one on the status line, after whatever the start said.
TEST_F(FileMessages, StartWithoutAnObjectAsksForOne)
{
    const struct {
        const char* said;
        const char* shown;
    } cases[] = {
        {"", "Load an object: Ctrl+O"},
        {"Cannot find 'default.cfg' , i make my own config",
         "Cannot find 'default.cfg' , i make my own config; Load an object: Ctrl+O"},
    };
    for (const auto& c : cases) {
        show_status(c.said);
        report_no_object();
        EXPECT_EQ(status(), c.shown);
    }
}

TEST_F(FileMessages, BlankInTheNameSaysWhichName)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    SetAttrs(OB_SAVENAME, MUIA_String_Contents, reinterpret_cast<ULONG>("my pyramid"));
    for (Object* button : {OB_SAVECPP, OB_SAVEASC}) {
        boxes().clear();
        click(button);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].first, "You have space in name\nchange this!");
        EXPECT_EQ(boxes()[0].second.rfind("Save Object name: \"my pyramid\"\n", 0), 0u) << boxes()[0].second;
        EXPECT_TRUE(requester_calls().empty());
    }
}

TEST_F(FileMessages, BadTexturesReachTheUserAndStillPrint)
{
    const std::string junk = write("junk.png", "not a picture\n");
    answers().push_back({1, dir.string(), "junk.png"});
    const std::string said = printed_by([&] { click(OB_LOADTXT); });
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, "Unknown texture format!");
    // The system's line still goes to standard output; the readers' lines before it are the
    // detail, after the file.
    const std::string own = "Unknown texture format!\n";
    ASSERT_GE(said.size(), own.size());
    EXPECT_EQ(said.substr(said.size() - own.size()), own);
    const std::string readers = said.substr(0, said.size() - own.size());
    EXPECT_EQ(boxes()[0].second, "File: " + junk + "\n" + (readers.empty() ? "No picture reader takes the file." : readers));

    boxes().clear();
    const std::string gone = (dir / "gone.png").string();
    answers().push_back({1, dir.string(), "gone.png"});
    const std::string printed = printed_by([&] { click(OB_LOADTXT); });
    EXPECT_EQ(printed, "Cannot open texture " + gone + "!\n");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, "Cannot open texture " + gone + "!");
    EXPECT_EQ(boxes()[0].second, "File: " + gone + "\nNo such file or directory");
}

// After a load that failed, the status line says why, and whether the object shown stays; it
// no longer says that the file is loading.
TEST_F(FileMessages, FailedLoadsSayWhatHappenedOnTheStatusLine)
{
    const std::string junk = write("junk.lwo", "no object in here\n");
    const std::string reasons = ": not an LWOB, LWO2, LWO3 or MOBJ object; assimp: ";
    answers().push_back({1, dir.string(), "junk.lwo"});
    printed_by([&] { click(OB_LOADOBJ); });
    EXPECT_EQ(status().rfind("Not loaded: " + junk + reasons, 0), 0u) << status();

    const std::string text = write("tri.ascii", kTriangleText);
    answers().push_back({1, dir.string(), "tri.ascii"});
    click(OB_LOADASC);
    ASSERT_EQ(ob.point_count, 3u);
    const std::string kept = "Not loaded (the object shown is kept): ";
    struct Case {
        Object* button;
        const char* name;
        std::string expected;  // the status line's start; empty: what the text reader printed
    } cases[] = {
        {OB_LOADOBJ, "junk.lwo", kept + junk + reasons},
        {OB_LOADOBJ, "gone.lwo", kept + (dir / "gone.lwo").string() + ": No such file or directory"},
        {OB_LOADASC, "junk.lwo", ""},
        {OB_LOADASC, "gone.ascii", kept + (dir / "gone.ascii").string() + ": No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes().clear();
        answers().push_back({1, dir.string(), c.name});
        const std::string said = printed_by([&] { click(c.button); });
        EXPECT_EQ(boxes().size(), 1u);
        const std::string expected =
            c.expected.empty() ? kept + (dir / c.name).string() + ": " + said.substr(0, said.find('\n')) : c.expected;
        if (c.expected.empty()) {
            ASSERT_FALSE(said.empty());
            EXPECT_EQ(status(), expected);
        } else {
            EXPECT_EQ(status().rfind(expected, 0), 0u) << status();
        }
        EXPECT_EQ(ob.point_count, 3u);
    }
}

// Undo and redo of a load say which file's load they took back or made again.
TEST_F(FileMessages, UndoAndRedoOfALoadNameTheFile)
{
    const std::string text = write("tri.ascii", kTriangleText);
    answers().push_back({1, dir.string(), "tri.ascii"});
    click(OB_LOADASC);
    const std::string mobj = (dir / "tri.mobj").string();
    SaveMOBJObject(mobj.c_str(), ob);
    answers().push_back({1, dir.string(), "tri.mobj"});
    click(OB_LOADOBJ);
    ASSERT_EQ(status(), "Loaded " + mobj + ": MOBJ, 3 points, 1 triangle");

    call_hook(UNDO_hook);
    EXPECT_EQ(status(), "Undid the load of " + mobj);
    call_hook(REDO_hook);
    EXPECT_EQ(status(), "Redid the load of " + mobj);
    call_hook(UNDO_hook);
    call_hook(UNDO_hook);
    EXPECT_EQ(status(), "Undid the load of " + text);
    EXPECT_EQ(ob.point_count, 0u);
    call_hook(REDO_hook);
    EXPECT_EQ(status(), "Redid the load of " + text);
    // The bounds texts of the object put back keep their form: two values after a text load.
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXX)->text(), QStringLiteral("0.00000/1.00000"));
}

// The LWO2 and MOBJ saves, the save to the last LWO2 name and the export say on the status
// line which file they wrote; a save that fails says nothing there.
TEST_F(FileMessages, EverySaveAndTheExportAreConfirmedOnTheStatusLine)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    struct Case {
        Object* button;
        const char* name;
        const char* said;
    } cases[] = {{OB_SAVELW6, "tri.lwo", "Saved "}, {OB_SAVEMBJ, "tri.mobj", "Saved "}, {OB_EXPORTOBJ, "tri.glb", "Exported "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show_status("");
        messages().clear();
        answers().push_back({1, dir.string(), c.name});
        click(c.button);
        ASSERT_EQ(messages().size(), 1u);
        EXPECT_EQ(messages()[0], "File saved properly!");
        EXPECT_EQ(status(), c.said + (dir / c.name).string());
        EXPECT_TRUE(std::filesystem::exists(dir / c.name));

        show_status("");
        boxes().clear();
        answers().push_back({1, (dir / "missing").string(), c.name});
        click(c.button);
        EXPECT_EQ(boxes().size(), 1u);
        EXPECT_EQ(status(), "");
    }
    // Ctrl+S saves to the LWO2 name given before, without asking.
    show_status("");
    call_hook(SAVELW6LAST_hook);
    EXPECT_EQ(status(), "Saved " + (dir / "tri.lwo").string());
}

// Of an object with several UV sets, the formats that keep one say on the status line that
// they wrote the active one; LWO2 and glTF keep them all and say nothing more.
TEST_F(FileMessages, SavesOfOneUvSetSaySoWhenTheObjectHasMore)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 2}}});
    TriangleUV* second = static_cast<TriangleUV*>(calloc(1, sizeof(TriangleUV)));
    std::vector<NamedUVs> sets = {{"Texture", ob.triangle_uvs ? ob.triangle_uvs : static_cast<TriangleUV*>(calloc(1, sizeof(TriangleUV)))},
                                  {"Light", second}};
    ob.triangle_uvs = nullptr;
    ASSERT_TRUE(attach_uv_sets(ob, sets, 0));
    const std::string note = "; only the active UV set \"Texture\" is saved, of 2";
    struct Case {
        Object* button;
        const char* name;
        std::string said;
    } cases[] = {{OB_SAVEMBJ, "sets.mobj", "Saved "},  {OB_SAVEASC, "sets.ascii", "Saved "},
                 {OB_EXPORTOBJ, "sets.obj", "Exported "}, {OB_SAVELW6, "sets.lwo", "Saved "},
                 {OB_EXPORTOBJ, "sets.glb", "Exported "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show_status("");
        answers().push_back({1, dir.string(), c.name});
        click(c.button);
        const bool keeps_all = std::string(c.name) == "sets.lwo" || std::string(c.name) == "sets.glb";
        EXPECT_EQ(status(), c.said + (dir / c.name).string() + (keeps_all ? "" : note));
    }
}

// A text that names a file too long for the line keeps what it says about the file whole and
// shortens the path in the middle.
TEST_F(FileMessages, LongPathsAreCutAndTheCountsStay)
{
    StatusLine* line = status_line();
    const std::string path = "/a/very/long/path/that/does/not/fit/the/line/at/all/because/it/goes/on/and/on/and/on/"
                             "and/on/and/on/and/on/and/on/and/on/sheet.lwo";
    LoadReport report;
    report.format = "LWO2";
    report.points = 9;
    report.triangles = 8;
    report_loaded(path.c_str(), report);
    EXPECT_EQ(status(), "Loaded " + path + ": LWO2, 9 points, 8 triangles");
    const QString shown = line->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Loaded /a/very"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("sheet.lwo: LWO2, 9 points, 8 triangles"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(shown), line->contentsRect().width());
    EXPECT_EQ(line->toolTip().toStdString(), status());

    // With more said after the counts than the line holds, the path is at its shortest and
    // the end of the text is cut: the counts still show.
    report.polygons_split = 3;
    report.uv_channels = 2;
    report.detail = "The file has 2 sets of texture coordinates: the first is used.";
    report_loaded(path.c_str(), report);
    const QString crowded = line->text();
    EXPECT_TRUE(crowded.startsWith(QStringLiteral("Loaded /a/"))) << crowded.toStdString();
    EXPECT_TRUE(crowded.contains(QStringLiteral(".lwo: LWO2, 9 points, 8 triangles, 3 polygons split")))
        << crowded.toStdString();
    EXPECT_LE(line->fontMetrics().horizontalAdvance(crowded), line->contentsRect().width());
}
