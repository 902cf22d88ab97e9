// The control panel built for real and driven through its gadgets.
#include "panel_support.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <cstring>

#include "base/error.h"
#include "texwin/texture_window.h"
#include "panel/slider.h"
#include "panel/widgets.h"


// Drives the really built control panel through its gadgets and checks the results. The fixture
// builds the panel afresh for each of its tests, so the global Object handles are valid only
// inside one test body. Input goes in as mouse and key events, direct widget calls or SetAttrs,
// and results come back through xget, the widgets' own texts, the program's globals such as scalex
// and rotx, or the counts of a HookSpy. A spy must watch a hook before the gadget is used, because
// until then the real action runs. Tests that need no panel, or need the real message box, are
// plain TESTs without the fixture.
TEST_F(PanelTest, WindowsCarryIdentifiersTitlesAndStartOpenStates)
{
    // The handles are copied when the test runs, after SetUp has built the panel. A table that
    // outlived the test would keep stale handles, because TearDown closes the panel.
    struct Case {
        Object* window;
        const char* identifier;
        const char* title;
        bool open;
    } cases[] = {
        {Left, "MAIN", "MaiN PaneL", true}, {Scale, "SCLE", "Scale", false},
        {Camera, "CAMR", "Camera", false},  {About, "ABUT", "About", false},
        {Prefs, "PRFS", "Preferences", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        // ASSERT and not EXPECT: it leaves the test at a missing window, before the lines below
        // use the handle.
        ASSERT_NE(c.window, nullptr);
        EXPECT_EQ(window_of(c.window)->objectName(), c.identifier);
        EXPECT_EQ(window_of(c.window)->windowTitle(), c.title);
        EXPECT_TRUE(window_of(c.window)->isWindow());
        EXPECT_EQ(xget(c.window, MUIA_Window_Open), c.open ? 1u : 0u);
    }
    EXPECT_EQ(window_of(Camera)->width(), 300);
    EXPECT_EQ(xget(OB_TEXTURESHOW, MUIA_List_Active), 0u);
    // Transparency runs against its slider: OB_SL_ALPHA starts at 0% with aa at 1, and moving the
    // slider to 100 gives aa 0.
    EXPECT_FLOAT_EQ(aa, 1.0f);
    // SetUp empties the recorded messages just before InitMUIGUI, so anything found here was
    // reported while the panel was being built.
    EXPECT_TRUE(messages().empty());
}

TEST_F(PanelTest, SlidersStartWithTheirRangesValuesAndFormats)
{
    // The value is checked apart from the range because it need not lie inside it: OB_SL_CORNER
    // starts at 0 although its range is 1 to 3.
    struct Case {
        Object* handle;
        const char* name;
        int minimum, maximum, value;
        const char* shown;
    } cases[] = {
        {OB_SL_TRIAN, "OB_SL_TRIAN", 0, 0, 0, "0"},
        {OB_SL_CORNER, "OB_SL_CORNER", 1, 3, 0, "0"},
        {OB_SL_ROTX, "OB_SL_ROTX", 0, 359, 0, "0"},
        {OB_SL_ROTY, "OB_SL_ROTY", 0, 359, 0, "0"},
        {OB_SL_ROTZ, "OB_SL_ROTZ", 0, 359, 0, "0"},
        {OB_SL_RED, "OB_SL_RED", 0, 100, 100, "100%"},
        {OB_SL_GREEN, "OB_SL_GREEN", 0, 100, 100, "100%"},
        {OB_SL_BLUE, "OB_SL_BLUE", 0, 100, 100, "100%"},
        {OB_SL_ALPHA, "OB_SL_ALPHA", 0, 100, 0, "0%"},
        {OB_SL_SCALEX, "OB_SL_SCALEX", 1, 400, 100, "100%"},
        {OB_SL_SCALEY, "OB_SL_SCALEY", 1, 400, 100, "100%"},
        {OB_SL_SCALEZ, "OB_SL_SCALEZ", 1, 400, 100, "100%"},
        {OB_SL_ADD, "OB_SL_ADD", 1, 1000, 10, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = qobject_cast<Slider*>(c.handle);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->objectName(), c.name);
        // xget gives an unsigned number, so it is cast to long to be compared with the signed
        // fields of the table.
        EXPECT_EQ(static_cast<long>(xget(c.handle, MUIA_Numeric_Min)), c.minimum);
        EXPECT_EQ(static_cast<long>(xget(c.handle, MUIA_Numeric_Max)), c.maximum);
        EXPECT_EQ(static_cast<long>(xget(c.handle, MUIA_Numeric_Value)), c.value);
        EXPECT_EQ(s->valueText(), c.shown);
        // The lookup goes through Left, Scale, Camera, About and Prefs in that order and returns
        // the first slider of that name. This therefore also fails when a second slider with the
        // same name sits in an earlier window.
        EXPECT_EQ(gadget<Slider>(c.name), s);
    }
}

TEST_F(PanelTest, ButtonsShowTheirLabelsKeysAndShortHelp)
{
    // The text holds the label as QPushButton stores it, with the & in front of its key letter, so
    // the key is checked together with the wording. An empty help means that the button has no
    // tooltip.
    struct Case {
        const char* name;
        const char* text;
        const char* help;
    } cases[] = {
        {"OB_ABOUT", "About/Simple Help", "About this program"},
        {"OB_LOADOBJ", "&Load Object", "Load Object (LW3,LW4,LW5,LW6,LW7,MBJ)"},
        {"OB_LOADASC", "Load ASCII object", "Load file exported by polyskin (ASCII)"},
        {"OB_LOADTXT", "Lo&ad Texture", "Load Texture and put them on object"},
        {"OB_LOADTEK", "Loa&d Preview Texture", "Load Texture to 'texture window'"},
        // "Lo_ad Texture" has the key a first: this label's moves to its first free initial.
        {"OB_SAVELW6", "&Save LW6 Object", "Save Object as LW6 object (only PTNS,POLS,UVMAD)"},
        {"OB_SAVEMBJ", "Sa&ve Mobj Object", "Save Mobj Object"},
        {"OB_SAVECPP", "Sav&e C++ Object", "Save as *.cpp object"},
        {"OB_SAVEASC", "Save ASC&II Object", "Save as polyskin ASCII object"},
        {"OB_EXPORTOBJ", "Export Object...", "Save as OBJ, glTF, PLY or STL"},
        {"OB_PREFS", "Preferences Window", ""},
        {"OB_SCALE", "Scale Window", ""},
        {"OB_CAMERA", "Camera Window", ""},
        {"OB_TEXTURE", "Put coords", ""},
        {"OB_MAKESCALE", "Perform scale", "Scale object"},
        {"OB_RESETCAMERA", "Reset Camera", ""},
        {"OB_PREFSSAVE", "Save", ""},
        {"OB_PREFSSET", "Set", ""},
        {"OB_PREFSLOAD", "Load", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* b = gadget<QPushButton>(c.name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), c.text);
        EXPECT_EQ(b->toolTip(), c.help);
    }

    auto* cycle = qobject_cast<QComboBox*>(OB_SELECTTEXTURE);
    ASSERT_NE(cycle, nullptr);
    // The six grid entries, then the seven projections and the three unwraps of the UV tools.
    ASSERT_EQ(cycle->count(), 16);
    EXPECT_EQ(cycle->itemText(0), "by X up->down");
    EXPECT_EQ(cycle->itemText(5), "by Z down->up");
    auto* list = qobject_cast<QListWidget*>(OB_TEXTURESHOW);
    ASSERT_NE(list, nullptr);
    // The order of the rows is part of the behaviour, since the row number becomes the drawing
    // mode: choosing row 3, "Stretch", sets TEKSTUR to 3. Inserting a row in the middle would
    // renumber the modes after it.
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(0)->text(), "No texture ");
    EXPECT_EQ(list->item(1)->text(), "Texture ");
    EXPECT_EQ(list->item(2)->text(), "Texture and UVMap ");
    EXPECT_EQ(list->item(3)->text(), "Stretch");
    EXPECT_EQ(list->item(4)->text(), "Checker");

    // For a text attribute xget returns the address of the characters as a number, which is why it
    // is cast back to a pointer.
    EXPECT_STREQ(reinterpret_cast<const char*>(xget(OB_SAVENAME, MUIA_String_Contents)), "NO_NAME");
    EXPECT_STREQ(reinterpret_cast<const char*>(xget(OB_WIDTHTEXWI, MUIA_String_Contents)), "256");
    EXPECT_EQ(qobject_cast<QLineEdit*>(OB_WIDTHTEXWI)->maxLength(), 8);
    // This is the text from before any bounds are written, with spaces round the slashes and six
    // decimals in the first number. Bounds of an object read like "-1.50000/1.50000/3.00000", so
    // later tests can tell an untouched label from one rewritten with zeros.
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXX)->text(), "0.000000 / 0.00000 / 0.00000");

    auto* about = gadget<QLabel>("ABOUT_TEXT");
    ASSERT_NE(about, nullptr);
    // Only the beginning and the end of the text are fixed here; what stands between them may
    // change without failing the test.
    EXPECT_TRUE(about->text().startsWith("Polyskin.\n\nProgram to texture objects\n"));
    // The 3D view's keys as the system lists them, then the later ones and the texture window's.
    EXPECT_TRUE(about->text().endsWith("Keyboard:\n w - camera go foward\n s - camera go back\n"
                                       " a - camera go left\n d - camera go right\n q - camera go down\n"
                                       " e - camera go up\n j - rotate X++\n l - rotate X--\n"
                                       " i - rotate Y++\n k - rotate Y--\n , - rotate Z++\n"
                                       " . - rotate Z--\n"
                                       " f - frame the object\n"
                                       " Ctrl+Z - undo, Ctrl+Y - redo\n"
                                       " Esc - quit\n"
                                       "\n"
                                       "Texture window:\n"
                                       " + - next triangle\n"
                                       " - - previous triangle\n"
                                       " 1 2 3 - select corner\n"
                                       " click - place the corner\n"
                                       " camera keys as above\n"));
}

TEST_F(PanelTest, MnemonicPressesTheButton)
{
    // watch swaps the function in the hook record for a counter, so the real load does not run.
    // The spy's destructor puts the function back.
    HookSpy spy;
    spy.watch(LOADOBJ_hook);
    // Qt gives a mnemonic only to the buttons of the active window, so the panel must be active
    // before the key is sent.
    QApplication::setActiveWindow(window_of(Left));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_of(Left)));
    auto* focus = static_cast<QWidget*>(OB_ABOUT);
    focus->setFocus();
    // The key goes to the About button, which has no key of its own, so only the mnemonic can
    // carry it to Load Object.
    QTest::keyClick(focus, Qt::Key_L, Qt::AltModifier);
    // A mnemonic clicks the button the way a short press does: let go a moment later.
    for (int i = 0; i < 100 && HookSpy::calls(LOADOBJ_hook) == 0; ++i)
        QTest::qWait(10);
    // The wait above takes at most 100 rounds of 10 ms and ends at the first call, so an action
    // that never runs fails here with 0 instead of hanging the test.
    EXPECT_EQ(HookSpy::calls(LOADOBJ_hook), 1);
}

TEST(UniqueMnemonics, ALaterLabelWithATakenKeyMovesItToAFreeOne)
{
    // keyed is the expected result, label for label. In the second case "o" is taken by "&Open",
    // so "&oak tree" tries its word initials and gets "t". In the third both letters of "&ab" are
    // taken, so the mark is dropped. In the fourth "&Set" skips "e", because the later "S&et"
    // holds it, and takes "t".
    const struct {
        std::vector<QString> labels, keyed;
    } cases[] = {
        // The system's main panel: only "S_ave LW6 Object" shares its key (with "Lo_ad Texture").
        {{"&Load Object", "Load ASCII object", "Lo&ad Texture", "Loa&d Preview Texture", "S&ave LW6 Object",
          "Sa&ve Mobj Object", "Sav&e C++ Object", "Save ASC&II Object"},
         {"&Load Object", "Load ASCII object", "Lo&ad Texture", "Loa&d Preview Texture", "&Save LW6 Object",
          "Sa&ve Mobj Object", "Sav&e C++ Object", "Save ASC&II Object"}},
        // Letters compared without case; the initials taken, the next free letter.
        {{"&Open", "&oak tree"}, {"&Open", "oak &tree"}},
        {{"&Ab", "&Ba", "&ab"}, {"&Ab", "&Ba", "ab"}},
        // A later label keeps a key no earlier one has, even one a moved key could have taken.
        {{"&Save", "&Set", "S&et"}, {"&Save", "Se&t", "S&et"}},
        {{"&Load", "&Lw 6"}, {"&Load", "Lw &6"}},
        // "&&" is an ampersand, not a key; a label without a key gets none.
        {{"&A && B", "B &&&A", "plain"}, {"&A && B", "&B &&A", "plain"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unique_mnemonics(c.labels), c.keyed) << c.labels.front().toStdString();
}

TEST_F(PanelTest, EveryButtonKeyOfAWindowPressesOneButton)
{
    for (Object* window : {Left, Scale, Camera, About, Prefs}) {
        // One map for each window, because a key only has to be unique among the buttons that can
        // be active together.
        std::map<QChar, QString> keys;
        for (QAbstractButton* b : window_of(window)->findChildren<QAbstractButton*>()) {
            // For "&Load Object" this gives Alt+L; a label without a marked letter gives an empty
            // sequence and is skipped.
            const QKeySequence key = QKeySequence::mnemonic(b->text());
            if (key.isEmpty())
                continue;
            // key() leaves out the Alt modifier, and the lower case makes the comparison
            // independent of how the label is written.
            const QChar letter = QChar(key[0].key()).toLower();
            EXPECT_FALSE(keys.count(letter)) << b->text().toStdString() << " and " << keys[letter].toStdString();
            keys[letter] = b->text();
        }
    }

    // Alt+A loads a texture and nothing else; Alt+S is "Save LW6 Object".
    HookSpy spy;
    // These are the seven hooks whose buttons carry a key on the main panel. Those that should
    // stay silent are watched too, so that a key reaching the wrong button shows in the sum at the
    // end.
    for (Hook* hook : {&LOADTXT_hook, &SAVELW6_hook, &LOADOBJ_hook, &LOADTEK_hook, &SAVEMBJ_hook, &SAVECPP_hook,
                       &SAVEASC_hook})
        spy.watch(*hook);
    QApplication::setActiveWindow(window_of(Left));
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_of(Left)));
    auto* focus = static_cast<QWidget*>(OB_ABOUT);
    // Alt+A comes twice on purpose. When two buttons share a key, Qt moves the focus between them
    // instead of clicking, so repeated presses must give the same action each time.
    const struct {
        Qt::Key key;
        Hook* hook;
    } presses[] = {{Qt::Key_A, &LOADTXT_hook}, {Qt::Key_A, &LOADTXT_hook}, {Qt::Key_S, &SAVELW6_hook}};
    int total = 0;
    for (const auto& p : presses) {
        // The counts go on through the whole test, so each press is compared with the count just
        // before it; the second Alt+A goes from 1 to 2.
        const int before = HookSpy::calls(*p.hook);
        focus->setFocus();
        QTest::keyClick(focus, p.key, Qt::AltModifier);
        for (int i = 0; i < 100 && HookSpy::calls(*p.hook) == before; ++i)
            QTest::qWait(10);
        EXPECT_EQ(HookSpy::calls(*p.hook), before + 1) << QKeySequence(p.key).toString().toStdString();
        ++total;
    }
    int calls = 0;
    for (Hook* hook : {&LOADTXT_hook, &SAVELW6_hook, &LOADOBJ_hook, &LOADTEK_hook, &SAVEMBJ_hook, &SAVECPP_hook,
                       &SAVEASC_hook})
        calls += HookSpy::calls(*hook);
    // Each of the three presses was seen to run its own hook once, so a sum of 3 over the seven
    // hooks leaves no room for a stray call.
    EXPECT_EQ(calls, total);
}

TEST_F(PanelTest, CameraArrowsSayWhatTheyDo)
{
    // The rotation arrows follow the directions of the camera arrows: forward and back turn X,
    // left and right turn Y, up and down turn Z, and the first of each pair counts upwards.
    const struct {
        Object* arrow;
        const char* help;
    } cases[] = {
        {OB_CAMFOW, "camera forward"}, {OB_CAMBACK, "camera back"},  {OB_CAMLEFT, "camera left"},
        {OB_CAMRIGHT, "camera right"}, {OB_CAMUP, "camera up"},      {OB_CAMDOWN, "camera down"},
        {OB_ROTCAMFOW, "rotate X++"},  {OB_ROTCAMBACK, "rotate X--"}, {OB_ROTCAMLEFT, "rotate Y++"},
        {OB_ROTCAMRIGHT, "rotate Y--"}, {OB_ROTCAMUP, "rotate Z++"},  {OB_ROTCAMDOWN, "rotate Z--"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_of(c.arrow)->toolTip().toStdString(), c.help) << window_of(c.arrow)->objectName().toStdString();
}

// How a gadget is made to run its action, and how often one use of it runs the action.
enum class Trigger { LetGo, Arrow, SliderValue, SliderLetGo, Check, List, CloseRequest };

// source points to the global handle instead of copying it, so the handle is read when the entry
// is used and the same row serves any panel that is built.
struct Notification {
    Object** source;
    Trigger trigger;
    Hook* hook;
};

// Performs one complete use of a gadget, as a user would, so that the caller can compare the
// number of calls with the one expected for that trigger.
static void use(Object* source, Trigger trigger)
{
    switch (trigger) {
    case Trigger::LetGo:
    case Trigger::Arrow:
    case Trigger::Check:
        // A click is a press and a release. A plain button or check box answers it once, while an
        // arrow answers each half.
        QTest::mouseClick(static_cast<QAbstractButton*>(source), Qt::LeftButton);
        break;
    case Trigger::SliderValue:
    case Trigger::SliderLetGo: {
        auto* s = qobject_cast<Slider*>(source);
        // The triangle slider starts with the range 0 to 0, in which no key can change the value,
        // so the range is widened first. Raising the maximum alone leaves the value, and with it
        // the count, as it was.
        if (s->maximum() == s->minimum())
            SetAttrs(source, MUIA_Numeric_Max, 50);
        // One key step towards the side that has room: the colour sliders start at their maximum
        // of 100 and must go left, the others go right. For the step slider the same key stroke
        // also counts as letting go.
        QTest::keyClick(s->knob(), s->value() < s->maximum() ? Qt::Key_Right : Qt::Key_Left);
        break;
    }
    case Trigger::List:
        // The list starts on row 0. Selecting the row that is already current would change nothing
        // and run no action.
        static_cast<QListWidget*>(source)->setCurrentRow(2);
        break;
    case Trigger::CloseRequest:
        // All windows but the main one start closed, so the window is opened first to have
        // something to close.
        static_cast<QWidget*>(source)->show();
        static_cast<QWidget*>(source)->close();
        break;
    }
}

TEST_F(PanelTest, EveryGadgetRunsItsActionOnItsTrigger)
{
    const Notification table[] = {
        {&Left, Trigger::CloseRequest, &CLOSEALL_hook},
        {&About, Trigger::CloseRequest, &CLOSEABOUT_hook},
        {&Prefs, Trigger::CloseRequest, &CLOSEPREFS_hook},
        {&Scale, Trigger::CloseRequest, &CLOSESCALE_hook},
        {&Camera, Trigger::CloseRequest, &CLOSECAMERA_hook},
        {&OB_ABOUT, Trigger::LetGo, &ABOUT_hook},
        {&OB_PREFS, Trigger::LetGo, &PREFS_hook},
        {&OB_LOADOBJ, Trigger::LetGo, &LOADOBJ_hook},
        {&OB_LOADASC, Trigger::LetGo, &LOADASC_hook},
        {&OB_LOADTXT, Trigger::LetGo, &LOADTXT_hook},
        {&OB_LOADTEK, Trigger::LetGo, &LOADTEK_hook},
        {&OB_SAVELW6, Trigger::LetGo, &SAVELW6_hook},
        {&OB_SAVEMBJ, Trigger::LetGo, &SAVEMBJ_hook},
        {&OB_SAVECPP, Trigger::LetGo, &SAVECPP_hook},
        {&OB_SAVEASC, Trigger::LetGo, &SAVEASC_hook},
        {&OB_EXPORTOBJ, Trigger::LetGo, &EXPORTOBJ_hook},
        {&OB_TEXTURE, Trigger::LetGo, &TEXTURE_hook},
        {&OB_SCALE, Trigger::LetGo, &SCALE_hook},
        {&OB_CAMERA, Trigger::LetGo, &CAMERA_hook},
        {&OB_TEXTURESHOW, Trigger::List, &TEXTURESHOW_hook},
        {&OB_OK_ROTATE, Trigger::Check, &OK_ROTATE_hook},
        {&OB_SL_ROTX, Trigger::SliderValue, &SL_ROTX_hook},
        {&OB_SL_ROTY, Trigger::SliderValue, &SL_ROTY_hook},
        {&OB_SL_ROTZ, Trigger::SliderValue, &SL_ROTZ_hook},
        {&OB_SL_TRIAN, Trigger::SliderValue, &SL_TRIAN_hook},
        {&OB_SL_CORNER, Trigger::SliderValue, &SL_CORNER_hook},
        {&OB_SL_SCALEX, Trigger::SliderValue, &SL_SCALEX_hook},
        {&OB_SL_SCALEY, Trigger::SliderValue, &SL_SCALEY_hook},
        {&OB_SL_SCALEZ, Trigger::SliderValue, &SL_SCALEZ_hook},
        {&OB_MAKESCALE, Trigger::LetGo, &MAKESCALE_hook},
        {&OB_SL_RED, Trigger::SliderValue, &SL_RED_hook},
        {&OB_SL_GREEN, Trigger::SliderValue, &SL_GREEN_hook},
        {&OB_SL_BLUE, Trigger::SliderValue, &SL_BLUE_hook},
        {&OB_SL_ALPHA, Trigger::SliderValue, &SL_ALPHA_hook},
        {&OB_RESETCAMERA, Trigger::LetGo, &RESETCAMERA_hook},
        {&OB_CAMFOW, Trigger::Arrow, &CAMFOW_hook},
        {&OB_CAMBACK, Trigger::Arrow, &CAMBACK_hook},
        {&OB_CAMLEFT, Trigger::Arrow, &CAMLEFT_hook},
        {&OB_CAMRIGHT, Trigger::Arrow, &CAMRIGHT_hook},
        {&OB_CAMUP, Trigger::Arrow, &CAMUP_hook},
        {&OB_CAMDOWN, Trigger::Arrow, &CAMDOWN_hook},
        {&OB_ROTCAMFOW, Trigger::Arrow, &ROTCAMFOW_hook},
        {&OB_ROTCAMBACK, Trigger::Arrow, &ROTCAMBACK_hook},
        {&OB_ROTCAMLEFT, Trigger::Arrow, &ROTCAMLEFT_hook},
        {&OB_ROTCAMRIGHT, Trigger::Arrow, &ROTCAMRIGHT_hook},
        {&OB_ROTCAMUP, Trigger::Arrow, &ROTCAMUP_hook},
        {&OB_ROTCAMDOWN, Trigger::Arrow, &ROTCAMDOWN_hook},
        {&OB_SL_ADD, Trigger::SliderLetGo, &SL_ADD_hook},
        {&OB_DIR_OBJECTGET, Trigger::LetGo, &DIR_OBJECTGET_hook},
        {&OB_DIR_TEXTUREGET, Trigger::LetGo, &DIR_TEXTUREGET_hook},
        {&OB_PREFSSET, Trigger::LetGo, &SETPREFS_hook},
        {&OB_PREFSSAVE, Trigger::LetGo, &SAVEPREFS_hook},
        {&OB_PREFSLOAD, Trigger::LetGo, &LOADPREFS_hook},
    };
    HookSpy spy;
    // All hooks are replaced before the first gadget is used, so no real load, save or close runs
    // during the test. It also lets the second pass over the table catch an action that was set
    // off by some other gadget, whether before or after its own turn.
    for (const Notification& n : table)
        spy.watch(*n.hook);
    for (const Notification& n : table) {
        const QString name = static_cast<QObject*>(*n.source)->objectName();
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(*n.source, nullptr);
        use(*n.source, n.trigger);
        // An arrow's press and its release each count as a change of its selected state.
        EXPECT_EQ(HookSpy::calls(*n.hook), n.trigger == Trigger::Arrow ? 2 : 1);
    }
    // Every action ran only through its own gadget.
    for (const Notification& n : table)
        EXPECT_EQ(HookSpy::calls(*n.hook), n.trigger == Trigger::Arrow ? 2 : 1);
}

// Separates acting on the press from acting on the release, which whole clicks cannot do.
TEST_F(PanelTest, PressingWithoutLettingGoRunsOnlyTheArrows)
{
    HookSpy spy;
    spy.watch(CAMFOW_hook);
    spy.watch(LOADOBJ_hook);
    spy.watch(SL_ADD_hook);
    QTest::mousePress(static_cast<QWidget*>(OB_CAMFOW), Qt::LeftButton);
    QTest::mousePress(static_cast<QWidget*>(OB_LOADOBJ), Qt::LeftButton);
    // The arrow has already acted while the button is down, but Load Object waits for the release.
    // After both releases the arrow stands at 2 and Load Object at 1.
    EXPECT_EQ(HookSpy::calls(CAMFOW_hook), 1);
    EXPECT_EQ(HookSpy::calls(LOADOBJ_hook), 0);
    // The step slider acts only when let go, not on every value.
    SetAttrs(OB_SL_ADD, MUIA_Numeric_Value, 500);
    EXPECT_EQ(HookSpy::calls(SL_ADD_hook), 0);
    QTest::mouseRelease(static_cast<QWidget*>(OB_CAMFOW), Qt::LeftButton);
    QTest::mouseRelease(static_cast<QWidget*>(OB_LOADOBJ), Qt::LeftButton);
    EXPECT_EQ(HookSpy::calls(CAMFOW_hook), 2);
    EXPECT_EQ(HookSpy::calls(LOADOBJ_hook), 1);
}

TEST_F(PanelTest, ButtonsToggleWindowsAndMenuItemsOnlyOpen)
{
    struct Case {
        const char* button;
        Object* window;
    } cases[] = {{"OB_SCALE", Scale}, {"OB_CAMERA", Camera}, {"OB_PREFS", Prefs}, {"OB_ABOUT", About}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The same button opens the window and then closes it again, so all four windows are
        // closed when the menu part begins.
        QTest::mouseClick(gadget<QPushButton>(c.button), Qt::LeftButton);
        EXPECT_EQ(xget(c.window, MUIA_Window_Open), 1u);
        QTest::mouseClick(gadget<QPushButton>(c.button), Qt::LeftButton);
        EXPECT_EQ(xget(c.window, MUIA_Window_Open), 0u);
    }

    auto* menu_bar = window_of(Left)->findChild<QMenuBar*>();
    ASSERT_NE(menu_bar, nullptr);
    ASSERT_GE(menu_bar->actions().size(), 1);
    QMenu* project = menu_bar->actions()[0]->menu();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->title(), "Project");
    // About and Preferences come first; the file commands' entries follow them.
    ASSERT_GE(project->actions().size(), 2);
    EXPECT_EQ(project->actions()[0]->text(), "About");
    EXPECT_EQ(project->actions()[1]->text(), "Preferences");
    // The first round alone would also pass if the menu items toggled. In the second round a
    // toggle would close both windows, so only items that just open pass.
    for (int twice = 0; twice < 2; ++twice) {
        project->actions()[0]->trigger();
        project->actions()[1]->trigger();
        EXPECT_EQ(xget(About, MUIA_Window_Open), 1u);
        EXPECT_EQ(xget(Prefs, MUIA_Window_Open), 1u);
    }
}

TEST_F(PanelTest, AboutAndPreferencesLeaveTheirButtonsAndTheSelectionInReach)
{
    SetAttrs(About, MUIA_Window_Open, 1);
    SetAttrs(Prefs, MUIA_Window_Open, 1);
    // Turns a gadget's rectangle into screen coordinates, the ones in which frameGeometry gives a
    // top-level window. Without this the two rectangles could not be compared.
    auto global = [](QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    for (Object* window : {About, Prefs})
        for (const char* name : {"OB_ABOUT", "OB_PREFS", "OB_SCALE", "OB_CAMERA", "OB_SL_TRIAN", "OB_SL_CORNER"}) {
            SCOPED_TRACE(name);
            QWidget* gadget_widget = window_of(Left)->findChild<QWidget*>(name);
            ASSERT_NE(gadget_widget, nullptr);
            // frameGeometry includes the title bar and borders, so the decoration of the window
            // must not cover the gadget either.
            EXPECT_FALSE(window_of(window)->frameGeometry().intersects(global(gadget_widget)))
                << window_of(window)->windowTitle().toStdString();
        }
}

TEST_F(PanelTest, TriangleKnobKeepsItsTrackWhenTheNumberGrows)
{
    // A loaded object widens the range; the number beside the knob then needs more digits.
    make_object({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, std::vector<MeshTriangle>(1000, MeshTriangle{{0, 1, 2}}));
    // 999 is the index of the last of the 1000 triangles. The slider's real action runs in this
    // test, so every value up to the maximum must name a triangle that exists.
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, 999);
    auto* s = qobject_cast<Slider*>(OB_SL_TRIAN);
    ASSERT_NE(s, nullptr);
    auto track_width = [s] {
        // A changed text only posts a request for a new layout. The events are handled and the
        // layout is forced through before the width is read, or the old width could be returned.
        QApplication::processEvents();
        window_of(Left)->layout()->activate();
        return s->knob()->width();
    };
    // Measured when the range is already 0 to 999 but the number shown is still "0". Equal widths
    // at "0" and "999" mean that the room for three digits is kept whatever the value is.
    const int at_zero = track_width();
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, 999);
    EXPECT_EQ(track_width(), at_zero);
    EXPECT_EQ(s->valueText(), "999");
}

TEST_F(PanelTest, CloseRequestsCloseWindowsThatKeepTheirGadgets)
{
    SetAttrs(Scale, MUIA_Window_Open, 1);
    SetAttrs(OB_SL_SCALEX, MUIA_Numeric_Value, 150);
    window_of(Scale)->close();
    EXPECT_EQ(xget(Scale, MUIA_Window_Open), 0u);
    // A closed window is only hidden: its gadgets still exist and can be read, and reopening it
    // does not put them back to their start values.
    EXPECT_EQ(xget(OB_SL_SCALEX, MUIA_Numeric_Value), 150u);
    SetAttrs(Scale, MUIA_Window_Open, 1);
    EXPECT_EQ(xget(OB_SL_SCALEX, MUIA_Numeric_Value), 150u);

    // The main panel's close request ends the program instead.
    window_of(Left)->close();
    // The request only raises QUIT. The window stays open and its handle stays usable until
    // CloseMUIGUI is called.
    EXPECT_EQ(QUIT, 1);
    EXPECT_EQ(xget(Left, MUIA_Window_Open), 1u);
}

TEST_F(PanelTest, CornerSliderHoldsItsStartValueUntilMoved)
{
    auto* corner = qobject_cast<Slider*>(OB_SL_CORNER);
    // The slider keeps its own value beside that of its knob. The knob cannot stand below the
    // minimum of 1, so the two differ until the first change.
    EXPECT_EQ(corner->value(), 0);
    EXPECT_EQ(corner->knob()->value(), 1);
    // Set values come into the range; a value equal to the current one is no change.
    HookSpy spy;
    spy.watch(SL_CORNER_hook);
    // 9 is brought down to 3 and runs the action; the second 3 changes nothing; 0 is brought up to
    // 1 and runs it again, which makes two calls. The start value 0 can therefore not be set
    // again.
    SetAttrs(OB_SL_CORNER, MUIA_Numeric_Value, 9);
    EXPECT_EQ(xget(OB_SL_CORNER, MUIA_Numeric_Value), 3u);
    SetAttrs(OB_SL_CORNER, MUIA_Numeric_Value, 3);
    EXPECT_EQ(HookSpy::calls(SL_CORNER_hook), 1);
    SetAttrs(OB_SL_CORNER, MUIA_Numeric_Value, 0);
    EXPECT_EQ(xget(OB_SL_CORNER, MUIA_Numeric_Value), 1u);
    EXPECT_EQ(HookSpy::calls(SL_CORNER_hook), 2);
}

TEST_F(PanelTest, LoweringTheTriangleMaximumBringsTheValueDownWithItsAction)
{
    HookSpy spy;
    spy.watch(SL_TRIAN_hook);
    // The maximum has to be raised first: with the starting range 0 to 0 the 7 set next would be
    // brought down to 0.
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, 10);
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Value, 7);
    EXPECT_EQ(HookSpy::calls(SL_TRIAN_hook), 1);
    // 7 still fits below 9, so the value and the count stay. The next maximum, 3, does not leave
    // room for it, so the value becomes 3 and the action runs a second time.
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, 9);
    EXPECT_EQ(HookSpy::calls(SL_TRIAN_hook), 1);
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, 3);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Value), 3u);
    EXPECT_EQ(xget(OB_SL_TRIAN, MUIA_Numeric_Max), 3u);
    EXPECT_EQ(HookSpy::calls(SL_TRIAN_hook), 2);
}

TEST_F(PanelTest, RotationAndScaleSlidersSetTheirValues)
{
    // One angle is set through the knob, as a user does it, and the other two through SetAttrs;
    // both ways must end in the same action.
    qobject_cast<Slider*>(OB_SL_ROTX)->knob()->setValue(45);
    SetAttrs(OB_SL_ROTY, MUIA_Numeric_Value, 90);
    SetAttrs(OB_SL_ROTZ, MUIA_Numeric_Value, 359);
    EXPECT_EQ(rotx, 45);
    EXPECT_EQ(roty, 90);
    EXPECT_EQ(rotz, 359);

    QTest::mouseClick(static_cast<QCheckBox*>(OB_OK_ROTATE), Qt::LeftButton);
    EXPECT_EQ(ROTATE, 1);
    QTest::mouseClick(static_cast<QCheckBox*>(OB_OK_ROTATE), Qt::LeftButton);
    EXPECT_EQ(ROTATE, 0);

    // Without an object the factors change and the bounds texts stay as they were.
    SetAttrs(OB_SL_SCALEX, MUIA_Numeric_Value, 150);
    SetAttrs(OB_SL_SCALEY, MUIA_Numeric_Value, 1);
    SetAttrs(OB_SL_SCALEZ, MUIA_Numeric_Value, 400);
    // A factor is the slider's percentage divided by 100: 150 gives 1.5, and the two ends of the
    // range, 1 and 400, give 0.01 and 4.
    EXPECT_FLOAT_EQ(scalex, 1.5f);
    EXPECT_FLOAT_EQ(scaley, 0.01f);
    EXPECT_FLOAT_EQ(scalez, 4.0f);
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXX)->text(), "0.000000 / 0.00000 / 0.00000");

    // "Perform scale" without an object does nothing.
    QTest::mouseClick(static_cast<QPushButton*>(OB_MAKESCALE), Qt::LeftButton);
    // The factors stay pending, as there are no points to apply them to; resetting them here would
    // lose what the user had set.
    EXPECT_FLOAT_EQ(scalex, 1.5f);
    EXPECT_EQ(xget(OB_SL_SCALEX, MUIA_Numeric_Value), 150u);
}

TEST_F(PanelTest, PerformScaleResetsFactorsAndSliders)
{
    // Two points without a triangle are enough for the scaling to go through. With no object at
    // all the factors and sliders would keep their values.
    make_object({{-1, 0, 0}, {1, 2, 3}}, {});
    SetAttrs(OB_SL_SCALEX, MUIA_Numeric_Value, 150);
    SetAttrs(OB_SL_SCALEZ, MUIA_Numeric_Value, 50);
    QTest::mouseClick(static_cast<QPushButton*>(OB_MAKESCALE), Qt::LeftButton);
    EXPECT_FLOAT_EQ(scalex, 1.0f);
    // The Y slider was never moved, so this checks that it stays at 1 while the other two are put
    // back.
    EXPECT_FLOAT_EQ(scaley, 1.0f);
    EXPECT_FLOAT_EQ(scalez, 1.0f);
    for (Object* s : {OB_SL_SCALEX, OB_SL_SCALEY, OB_SL_SCALEZ})
        EXPECT_EQ(xget(s, MUIA_Numeric_Value), 100u);
}

TEST_F(PanelTest, StringContentsStayValidUntilTheGadgetChanges)
{
    const char* first = reinterpret_cast<const char*>(xget(OB_SAVENAME, MUIA_String_Contents));
    const char* again = reinterpret_cast<const char*>(xget(OB_SAVENAME, MUIA_String_Contents));
    // The addresses are compared, not only the texts: a second read must not invalidate the
    // pointer from the first. After the typing below the text is fetched anew and the old pointers
    // are no longer used.
    EXPECT_EQ(first, again);
    EXPECT_STREQ(first, "NO_NAME");
    QTest::keyClicks(static_cast<QLineEdit*>(OB_SAVENAME), "_X");
    EXPECT_STREQ(reinterpret_cast<const char*>(xget(OB_SAVENAME, MUIA_String_Contents)), "NO_NAME_X");
    // A missing gadget reads as 0, so callers can ask without a panel and get a null text.
    EXPECT_EQ(xget(nullptr, MUIA_String_Contents), 0u);
}

TEST_F(PanelTest, PollHandlesPendingEventsAndReturns)
{
    bool ran = false;
    // A timer of 0 ms is due the next time events are handled, so it shows whether one poll really
    // runs them. The window is given as its context, which cancels the timer if the window goes
    // away first.
    QTimer::singleShot(0, window_of(Left), [&ran] { ran = true; });
    EXPECT_EQ(ReakcjaMUI(), 0);
    EXPECT_TRUE(ran);
    // With nothing left to handle the poll must still return at once, not wait for an event.
    EXPECT_EQ(ReakcjaMUI(), 0);
}

TEST_F(PanelTest, ShutdownStoresWindowStatesAndTypedDrawers)
{
    SetAttrs(Camera, MUIA_Window_Open, 1);
    // The drawers are only typed and neither Set nor Save is pressed, so closing the panel has to
    // fetch the texts from the gadgets itself.
    QTest::keyClicks(static_cast<QLineEdit*>(OB_DIR_OBJECT), "/work/my objects");
    QTest::keyClicks(static_cast<QLineEdit*>(OB_DIR_TEXTURE), "/tex");
    // TearDown calls CloseMUIGUI once more after this, so it must also bear being called when the
    // panel is already gone.
    CloseMUIGUI();
    EXPECT_EQ(App, nullptr);
    EXPECT_EQ(OB_SL_TRIAN, nullptr);
    EXPECT_EQ(scale_window, 0);
    // reset_state had set this to 0, so the 1 can only come from the window that was open at the
    // close.
    EXPECT_EQ(camera_window, 1);
    EXPECT_STREQ(dir_object, "/work/my objects");
    EXPECT_STREQ(dir_texture, "/tex");
    // The poll and the actions find no panel now.
    EXPECT_EQ(ReakcjaMUI(), 0);
    // Called directly, as no gadget is left to press. The hook records outlive the panel, so their
    // actions have to check for it themselves.
    call_hook(SCALE_hook);
    call_hook(MAKESCALE_hook);
}

class PanelStartTest : public PanelTest {
protected:
    // Runs after reset_state and before InitMUIGUI. Set any earlier, these values would be wiped;
    // set any later, the panel would already have been built from the defaults.
    void before_build() override
    {
        scale_window = 1;
        camera_window = 0;
        WWIDTH = 300;
        WHEIGHT = 200;
        strcpy(dir_object, "/objects here");
        strcpy(dir_texture, "");
    }
};

TEST_F(PanelStartTest, OpensTheWindowsTheConfigurationAsksFor)
{
    EXPECT_EQ(xget(Left, MUIA_Window_Open), 1u);
    EXPECT_EQ(xget(Scale, MUIA_Window_Open), 1u);
    EXPECT_EQ(xget(Camera, MUIA_Window_Open), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(xget(OB_DIR_OBJECT, MUIA_String_Contents)), "/objects here");
    int width, height;
    // The expected numbers come from the texture window code and not from the 300 and 200 set
    // above, because the fields show the inner size that it reports.
    texture_window_inner_size(&width, &height);
    EXPECT_STREQ(reinterpret_cast<const char*>(xget(OB_WIDTHTEXWI, MUIA_String_Contents)),
                 std::to_string(width).c_str());
    EXPECT_STREQ(reinterpret_cast<const char*>(xget(OB_HEIGHTTEXWI, MUIA_String_Contents)),
                 std::to_string(height).c_str());

    window_of(Scale)->close();
    CloseMUIGUI();
    // The setting started as 1. Closing the window alone is not what is checked here, but that
    // CloseMUIGUI then stores the state the user left.
    EXPECT_EQ(scale_window, 0);
    EXPECT_EQ(camera_window, 0);
}

// The real message box: modal, the whole text, one "OK" button.
TEST(MessageBox, ShowsTheWholeTextWithOneOkButton)
{
    // Qt needs a QApplication before any widget is made. Without the fixture nothing else in this
    // test creates it.
    test_app();
    install_message_box();
    std::vector<std::string> seen;
    auto answer = [&](QMessageBox* box) {
        seen.push_back(box->text().toStdString());
        EXPECT_TRUE(box->isModal());
        // An ASSERT leaves only the function it stands in, here the lambda, which must return
        // nothing for it to compile.
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->buttons()[0]->text(), "OK");
        QTest::mouseClick(box->buttons()[0], Qt::LeftButton);
    };
    // The answer serves one box only, so it is set up again before the second message.
    answer_modal<QMessageBox>(answer);
    EXPECT_EQ(Error("You have space in name\nchange this!"), 0);
    answer_modal<QMessageBox>(answer);
    EXPECT_EQ(Error("Format do not reconized!\n"), 0);
    // seen is filled only from inside a real box, so this also fails when a message never appeared
    // on the screen, and it guards the indexing below.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "You have space in name\nchange this!");
    EXPECT_EQ(seen[1], "Format do not reconized!\n");
    // The sink is shared by all tests of the process. Left in place, the box would hold up a later
    // test that reports a message with nobody to press OK.
    set_error_sink(nullptr);
}

TEST_F(PanelTest, ScaleSliderRewritesItsBoundsAndPerformScaleMakesItLast)
{
    make_object({{-1, 0, 0}, {1, 2, 3}, {0, 1, 1}}, {{{0, 1, 2}}});
    check_minmax(ob);
    qobject_cast<Slider*>(OB_SL_SCALEX)->knob()->setValue(150);
    EXPECT_FLOAT_EQ(scalex, 1.5f);
    // The extent -1 to 1 times 1.5 is -1.5 to 1.5, which is 3 wide. The points themselves are not
    // changed yet; the factor is applied only to the text.
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXX)->text(), "-1.50000/1.50000/3.00000");
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXY)->text(), "0.000000 / 0.00000 / 0.00000");

    QTest::mouseClick(static_cast<QPushButton*>(OB_MAKESCALE), Qt::LeftButton);
    EXPECT_FLOAT_EQ(ob.points[0].x, -1.5f);
    EXPECT_FLOAT_EQ(ob.points[1].x, 1.5f);
    EXPECT_FLOAT_EQ(ob.points[1].y, 2.0f);
    EXPECT_FLOAT_EQ(scalex, 1.0f);
    EXPECT_EQ(xget(OB_SL_SCALEX, MUIA_Numeric_Value), 100u);
    // The points now hold the scaled values and the factor is back at 1, so the product, and with
    // it the X text, is the same as before. The Y and Z texts are written for the first time, from
    // extents 0 to 2 and 0 to 3.
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXX)->text(), "-1.50000/1.50000/3.00000");
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXY)->text(), "0.00000/2.00000/2.00000");
    EXPECT_EQ(qobject_cast<QLabel*>(OB_MINMAXZ)->text(), "0.00000/3.00000/3.00000");
}

TEST_F(PanelTest, EachScaleSliderRewritesItsOwnTextOnly)
{
    // x runs from -1 to 1, y from 0 to 2, z from -3 to 1.
    make_object({{-1, 0, 1}, {1, 2, -3}, {0, 1, 0}}, {{{0, 1, 2}}});
    check_minmax(ob);
    const char* at_one[3] = {"-1.00000/1.00000/2.00000", "0.00000/2.00000/2.00000", "-3.00000/1.00000/4.00000"};
    // For Z the extent -3 to 1 at 200 percent gives -6 and 2, and a difference of 8. The three
    // extents and factors all differ, so an action wired to the wrong axis cannot pass.
    struct Case {
        Object* slider;
        int value;
        const char* text;  // lo * factor / hi * factor / their difference
    } cases[] = {
        {OB_SL_SCALEX, 150, "-1.50000/1.50000/3.00000"},
        {OB_SL_SCALEY, 50, "0.00000/1.00000/1.00000"},
        {OB_SL_SCALEZ, 200, "-6.00000/2.00000/8.00000"},
    };
    Object* texts[3] = {OB_MINMAXX, OB_MINMAXY, OB_MINMAXZ};
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        // Marks all three axes as shown with scaled bounds, so that show_state writes every text
        // anew. Each round then starts from the texts in at_one, whatever the round before has
        // left.
        for (BoundsShown& shown : bounds_shown)
            shown = BoundsShown::Scaled;
        show_state();
        qobject_cast<Slider*>(cases[axis].slider)->knob()->setValue(cases[axis].value);
        const float factors[3] = {scalex, scaley, scalez};
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(qobject_cast<QLabel*>(texts[a])->text().toStdString(), a == axis ? cases[axis].text : at_one[a]);
            EXPECT_FLOAT_EQ(factors[a], a == axis ? cases[axis].value / 100.0f : 1.0f);
        }
        // Puts the factor back to 1, because the next round expects 1 on every axis but its own.
        qobject_cast<Slider*>(cases[axis].slider)->knob()->setValue(100);
    }
}

TEST_F(PanelTest, PutCoordsProjectsWithTheChosenVariant)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}});
    // v_at_y0 and v_at_y1 are the expected v of a corner at y = 0 and at y = 1. Variant 1 turns v
    // round: where variant 0 goes from 0 to just under 1, it goes from 1 to just above 0.
    struct Case {
        int variant;
        float v_at_y0, v_at_y1;
    } cases[] = {{0, 0.0f, 0.99999934f}, {1, 1.0f, 6.7e-7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variant);
        static_cast<QComboBox*>(OB_SELECTTEXTURE)->setCurrentIndex(c.variant);
        QTest::mouseClick(static_cast<QPushButton*>(OB_TEXTURE), Qt::LeftButton);
        // Triangle 0: corners at (0, 0), (1, 0), (1, 1).
        EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].u, 0.0f);
        EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[1].u, 0.99999934f);
        EXPECT_FLOAT_EQ(ob.triangle_uvs[0].corner[0].v, c.v_at_y0);
        // The expected 6.7e-7 is written with two digits, too coarse for EXPECT_FLOAT_EQ, which
        // allows only a few units in the last place. A fixed tolerance of 1e-7 fits both variants.
        EXPECT_NEAR(ob.triangle_uvs[0].corner[2].v, c.v_at_y1, 1e-7);
    }
}

TEST_F(PanelTest, TriangleSliderSelectsAndCornerSliderPicksTheCorner)
{
    make_object({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{{0, 1, 2}}, {{0, 2, 3}}});
    // Every other corner lies at (0, 0), so this one tells whether the second triangle was taken.
    ob.triangle_uvs[1].corner[0] = {0.5f, 0.5f};
    // The object was filled in directly and not loaded, so the slider still has the range 0 to 0
    // and would refuse the 1.
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, 1);
    qobject_cast<Slider*>(OB_SL_TRIAN)->knob()->setValue(1);
    EXPECT_EQ(wyb_trojkat, 1u);
    // The corner at (0.5, 0.5) lands at half the window plus a margin of 5 across and 20 down:
    // with a size of 256 that is 133 and 148.
    EXPECT_EQ(wybrany_trojkat[0].x, WWIDTH / 2 + 5);
    EXPECT_EQ(wybrany_trojkat[0].y, WHEIGHT / 2 + 20);
    qobject_cast<Slider*>(OB_SL_CORNER)->knob()->setValue(3);
    // The slider counts corners from 1 and rog from 0, so 3 becomes 2.
    EXPECT_EQ(rog, 2);
}

TEST_F(PanelTest, ViewControlsReachTheViewThroughTheirGadgets)
{
    Kamera_z = -4.0f;
    add = 0.1f;
    QTest::mouseClick(static_cast<QToolButton*>(OB_CAMFOW), Qt::LeftButton);
    // One click moves the camera twice, at the press and at the release: -4 plus two steps of 0.1
    // is -3.8.
    EXPECT_NEAR(Kamera_z, -3.8f, 1e-5);
    QTest::mouseClick(static_cast<QPushButton*>(OB_RESETCAMERA), Qt::LeftButton);
    EXPECT_FLOAT_EQ(Kamera_z, -4.0f);
    SetAttrs(OB_SL_ALPHA, MUIA_Numeric_Value, 100);
    EXPECT_FLOAT_EQ(aa, 0.0f);
    static_cast<QListWidget*>(OB_TEXTURESHOW)->setCurrentRow(2);
    EXPECT_EQ(TEKSTUR, 2);
    // The two modes that show the layout's faults say on the status line what their colours mean.
    static_cast<QListWidget*>(OB_TEXTURESHOW)->setCurrentRow(3);
    EXPECT_EQ(TEKSTUR, 3);
    // rfind with position 0 finds the text only at the very start, so this checks the beginning of
    // the status line and leaves the rest free.
    EXPECT_EQ(last_status().rfind("Stretch: blue = none (1), red = 2x or more", 0), 0u) << last_status();
    static_cast<QListWidget*>(OB_TEXTURESHOW)->setCurrentRow(4);
    EXPECT_EQ(TEKSTUR, 4);
    EXPECT_EQ(last_status().rfind("Checker: 8 x 8 squares", 0), 0u) << last_status();
    static_cast<QListWidget*>(OB_TEXTURESHOW)->setCurrentRow(2);
    // The step slider takes its value when let go.
    auto* step = qobject_cast<Slider*>(OB_SL_ADD);
    step->setValue(1);
    // Setting the value by itself does not count as letting go, so add keeps its old step.
    EXPECT_FLOAT_EQ(add, 0.1f);
    // Clicks one pixel from the left end of the knob's track. How far that moves the value depends
    // on the widget style, so the next line compares with whatever the slider then reads, divided
    // by 100.
    QTest::mouseClick(step->knob(), Qt::LeftButton, {}, QPoint(1, step->knob()->height() / 2));
    EXPECT_FLOAT_EQ(add, static_cast<float>(xget(OB_SL_ADD, MUIA_Numeric_Value)) / 100.0f);
}
