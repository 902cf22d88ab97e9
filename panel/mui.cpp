// The control panel: its five windows, gadgets, menu and notifications, the per-frame poll,
// shutdown, and the window toggles.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editing/editing.h"
#include "editing/texture_window.h"
#include "panel/error.h"
#include "panel/panel.h"
#include "panel/panel_window.h"
#include "panel/slider.h"
#include "view/view.h"

// Null whenever there is no panel. App doubles as the sign that the panel exists: InitMUIGUI,
// ReakcjaMUI and CloseMUIGUI all test it.
Object *App, *Left, *Scale, *Camera, *About, *Prefs;
// Filled by the build functions and cleared by forget_handles. A handle added here or below must
// be added there too, or it dangles once the windows are deleted.
Object *OB_SL_TRIAN, *OB_SL_CORNER, *OB_OK_ROTATE, *OB_SL_ROTX, *OB_SL_ROTY, *OB_SL_ROTZ,
    *OB_SELECTTEXTURE, *OB_TEXTURESHOW, *OB_SL_RED, *OB_SL_GREEN, *OB_SL_BLUE, *OB_SL_ALPHA,
    *OB_MINMAXX, *OB_MINMAXY, *OB_MINMAXZ, *OB_SL_SCALEX, *OB_SL_SCALEY, *OB_SL_SCALEZ, *OB_SL_ADD,
    *OB_DIR_OBJECT, *OB_DIR_TEXTURE, *OB_WIDTHTEXWI, *OB_HEIGHTTEXWI, *OB_SAVENAME;
Object *OB_ABOUT, *OB_LOADOBJ, *OB_LOADASC, *OB_LOADTXT, *OB_LOADTEK, *OB_SAVELW6,
    *OB_SAVEMBJ, *OB_SAVECPP, *OB_SAVEASC, *OB_PREFS, *OB_SCALE, *OB_CAMERA, *OB_TEXTURE,
    *OB_MAKESCALE, *OB_RESETCAMERA, *OB_CAMFOW, *OB_CAMBACK, *OB_CAMLEFT, *OB_CAMRIGHT, *OB_CAMUP,
    *OB_CAMDOWN, *OB_ROTCAMFOW, *OB_ROTCAMBACK, *OB_ROTCAMLEFT, *OB_ROTCAMRIGHT, *OB_ROTCAMUP,
    *OB_ROTCAMDOWN, *OB_DIR_OBJECTGET, *OB_DIR_TEXTUREGET, *OB_PREFSSAVE, *OB_PREFSSET,
    *OB_PREFSLOAD;

// Receives the open state that toggle_window reads.
ULONG dane;
int32_t QUIT;
// Texts behind the three size labels. The labels hold their own copies, so a change here shows
// only after SetAttrs, as in show_bounds.
char minmaxx[32], minmaxy[32], minmaxz[32];
char savename[100] = "NO_NAME";
char nazwa[1000];
// The first two fill the path gadgets when the Preferences window is built, and CloseMUIGUI copies
// the gadgets' texts back into them.
char dir_object[300], dir_texture[300], dir_preview[300];
// Whether each window is open, as 1 or 0: CloseMUIGUI records it and InitMUIGUI opens the windows
// marked 1.
int32_t scale_window, camera_window;

// The position here is the index MUIA_Cycle_Active reads and sets, so reordering the entries
// changes what a given number means. The null ends the loop that fills the combo box.
const char* const textur[7] = {"by X up->down", "by X down->up", "by Y up->down", "by Y down->up",
                               "by Z up->down", "by Z down->up", nullptr};
// The list in the main panel is made exactly three rows high for these entries; a fourth would
// need that height changed as well.
const char* const text_sh[4] = {"No texture ", "Texture ", "Texture and UVMap ", nullptr};

static const char start_minmax[] = "0.000000 / 0.00000 / 0.00000";

// Menu user data.
enum { MENU_PROJECT = 1, MENU_ABOUT = 2, MENU_PREFERENCES = 3 };

static const char* const about_text =
    "Polyskin.\n"
    "\n"
    "Program to texture objects\n"
    "\n"
    "Program: the Polyskin authors\n"
    "\n"
    "3D view: Mesa and freeglut\n"
    "\n"
    "Control panel: Qt\n"
    "\n"
    "Keyboard:\n"
    " w - camera go foward\n"
    " s - camera go back\n"
    " a - camera go left\n"
    " d - camera go right\n"
    " q - camera go down\n"
    " e - camera go up\n"
    " j - rotate X++\n"
    " l - rotate X--\n"
    " i - rotate Y++\n"
    " k - rotate Y--\n"
    " , - rotate Z++\n"
    " . - rotate Z--\n";

// Copies as much as fits and ends it with a zero byte. With size 5, "abcdef" becomes "abcd". With
// size 4 and the four bytes of "ab" plus a two-byte letter, n starts at 3, lands on the letter's
// second byte and steps back to 2, leaving "ab". The two buffers must not overlap.
void copy_text(char* dest, size_t size, const char* text)
{
    // Without room for even the zero byte, dest is left untouched.
    if (size == 0)
        return;
    if (!text)
        text = "";
    // Looks at no more than size bytes, so a long text is not scanned to its end. A result equal
    // to size means the text and its zero byte do not fit.
    size_t n = strnlen(text, size);
    if (n >= size) {
        n = size - 1;
        // Never cut inside a UTF-8 sequence: step back over continuation bytes.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    }
    memcpy(dest, text, n);
    dest[n] = '\0';
}

// ---- Building blocks ----

static QWidget* window_of(Object* handle)
{
    // Unchecked cast: the handle must stand for a widget. App is a plain QObject and must not be
    // passed here.
    return static_cast<QWidget*>(handle);
}

// A button label with "_" before its key, in Qt's "&" form.
static QString button_text(const char* label)
{
    // "Loa_d Preview Texture" becomes "Loa&d Preview Texture", which makes D the shortcut. A real
    // "&" is doubled so that Qt shows it instead of taking it for a shortcut mark. Bytes are taken
    // one by one as Latin-1, so labels should stay ASCII.
    QString text;
    for (const char* p = label; *p; ++p) {
        if (*p == '_')
            text += QLatin1Char('&');
        else if (*p == '&')
            text += QLatin1String("&&");
        else
            text += QLatin1Char(*p);
    }
    return text;
}

// Plain text keeps Qt from guessing that a text with angle brackets is rich text.
static QLabel* label(const char* text)
{
    auto* l = new QLabel(QString::fromUtf8(text));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The handle is passed by reference so that the global is set in the same expression that puts the
// button into a layout. The button has no parent yet; the layout it is added to hands it to the
// window, which then deletes it.
static QPushButton* button(Object*& handle, const char* name, const char* text, const char* help = nullptr)
{
    auto* b = new QPushButton(button_text(text));
    b->setObjectName(QString::fromLatin1(name));
    if (help)
        b->setToolTip(QString::fromUtf8(help));
    handle = b;
    return b;
}

// The starting value is set in the constructor, before register_notifications connects anything,
// so building the panel runs no hook.
static Slider* slider(Object*& handle, const char* name, int minimum, int maximum, int value,
                      const char* format = "%ld")
{
    auto* s = new Slider(minimum, maximum, value, format);
    s->setObjectName(QString::fromLatin1(name));
    s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    handle = s;
    return s;
}

static QToolButton* image_button(Object*& handle, const char* name, Qt::ArrowType arrow)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(arrow);
    handle = b;
    return b;
}

// The dots show only if the style has no icon to give, because a tool button shows its text by
// default just when it lacks an icon.
static QToolButton* pop_button(Object*& handle, const char* name)
{
    auto* b = new QToolButton;
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(b->style()->standardIcon(QStyle::SP_DirOpenIcon));
    b->setText(QStringLiteral("..."));
    handle = b;
    return b;
}

// Qt applies the limit to UTF-16 units, while the buffers the texts end up in are measured in
// bytes. Text outside ASCII can pass the limit and still be too long in UTF-8, so reading it back
// has to go through copy_text.
static QLineEdit* string_gadget(Object*& handle, const char* name, const char* contents, int max_bytes)
{
    auto* e = new QLineEdit(QString::fromUtf8(contents));
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(max_bytes);
    handle = e;
    return e;
}

static QLabel* float_text(Object*& handle, const char* name, const char* text)
{
    QLabel* l = label(text);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    handle = l;
    return l;
}

// A framed group: one column under a title.
static QVBoxLayout* framed(QBoxLayout* parent, const char* title)
{
    // Adding the group to the parent layout gives it to that layout's window, so nobody has to
    // delete it.
    auto* group = new QGroupBox(QString::fromUtf8(title));
    auto* column = new QVBoxLayout(group);
    column->setSpacing(2);
    column->setContentsMargins(6, 4, 6, 4);
    parent->addWidget(group);
    return column;
}

static QHBoxLayout* row(QBoxLayout* parent)
{
    auto* r = new QHBoxLayout;
    parent->addLayout(r);
    return r;
}

// The stretch of 1 gives the gadget all the spare width, while the label keeps its natural size.
static void labelled(QBoxLayout* parent, const char* text, QWidget* gadget)
{
    QHBoxLayout* r = row(parent);
    r->addWidget(label(text));
    r->addWidget(gadget, 1);
}

// ---- The windows ----

static PanelWindow* build_main_panel()
{
    auto* window = new PanelWindow("MAIN", "MaiN PaneL");

    // A child of the window, which is how InitMUIGUI finds it again for register_notifications.
    auto* menu_bar = new QMenuBar(window);
    menu_bar->setObjectName(QStringLiteral("Menu"));
    QMenu* project = menu_bar->addMenu(QStringLiteral("Project"));
    project->setObjectName(QStringLiteral("Project"));
    QAction* about = project->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("MENU_ABOUT"));
    // The number, not the item's text or object name, tells the triggered handler which window to
    // open.
    about->setData(MENU_ABOUT);
    QAction* preferences = project->addAction(QStringLiteral("Preferences"));
    preferences->setObjectName(QStringLiteral("MENU_PREFERENCES"));
    preferences->setData(MENU_PREFERENCES);

    auto* top = new QHBoxLayout(window);
    top->setMenuBar(menu_bar);
    top->setContentsMargins(6, 4, 6, 6);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(3);
    right->setSpacing(3);
    // Both columns join the window's layout before they are filled, so whatever is added to them
    // below gets the window as its parent straight away.
    top->addLayout(left);
    top->addLayout(right);

    row(left)->addWidget(button(OB_ABOUT, "OB_ABOUT", "About/Simple Help", "About this program"));
    QVBoxLayout* load = framed(left, "Load buttons");
    load->addWidget(button(OB_LOADOBJ, "OB_LOADOBJ", "_Load Object", "Load Object (LW3,LW4,LW5,LW6,LW7,MBJ)"));
    load->addWidget(button(OB_LOADASC, "OB_LOADASC", "Load ASCII object", "Load file exported by polyskin (ASCII)"));
    load->addWidget(button(OB_LOADTXT, "OB_LOADTXT", "Lo_ad Texture", "Load Texture and put them on object"));
    load->addWidget(button(OB_LOADTEK, "OB_LOADTEK", "Loa_d Preview Texture", "Load Texture to 'texture window'"));
    QVBoxLayout* save = framed(left, "Save buttons");
    save->addWidget(button(OB_SAVELW6, "OB_SAVELW6", "S_ave LW6 Object", "Save Object as LW6 object (only PTNS,POLS,UVMAD)"));
    save->addWidget(button(OB_SAVEMBJ, "OB_SAVEMBJ", "Sa_ve Mobj Object", "Save Mobj Object"));
    save->addWidget(button(OB_SAVECPP, "OB_SAVECPP", "Sav_e C++ Object", "Save as *.cpp object"));
    save->addWidget(button(OB_SAVEASC, "OB_SAVEASC", "Save ASC_II Object", "Save as polyskin ASCII object"));
    row(left)->addWidget(button(OB_PREFS, "OB_PREFS", "Preferences Window"));
    row(left)->addWidget(button(OB_SCALE, "OB_SCALE", "Scale Window"));
    row(left)->addWidget(button(OB_CAMERA, "OB_CAMERA", "Camera Window"));
    left->addWidget(label(" Selected Triangle     "));
    // The highest index is one less than the count: 12 triangles give 0 to 11. Without triangles
    // the range shrinks to 0 to 0 and does not end at -1.
    const int triangles_max = ob.triangle_count > 0 ? static_cast<int>(ob.triangle_count - 1) : 0;
    left->addWidget(slider(OB_SL_TRIAN, "OB_SL_TRIAN", 0, triangles_max, 0));
    labelled(left, "Selected Corner", slider(OB_SL_CORNER, "OB_SL_CORNER", 1, 3, 0));
    left->addStretch(1);

    QVBoxLayout* rotate = framed(right, "Rotate");
    {
        QHBoxLayout* r = row(rotate);
        // The box has no text of its own; the words stand in a separate label, so a click on them
        // does not toggle it.
        auto* check = new QCheckBox;
        check->setObjectName(QStringLiteral("OB_OK_ROTATE"));
        OB_OK_ROTATE = check;
        r->addWidget(check);
        r->addWidget(label("    Rotate          "), 1);
    }
    labelled(rotate, "Rotate X", slider(OB_SL_ROTX, "OB_SL_ROTX", 0, 359, 0));
    labelled(rotate, "Rotate Y", slider(OB_SL_ROTY, "OB_SL_ROTY", 0, 359, 0));
    labelled(rotate, "Rotate Z", slider(OB_SL_ROTZ, "OB_SL_ROTZ", 0, 359, 0));

    QVBoxLayout* coords = framed(right, "Texture Coords");
    coords->addWidget(label("  put coords of texture by  "));
    auto* cycle = new QComboBox;
    cycle->setObjectName(QStringLiteral("OB_SELECTTEXTURE"));
    for (int i = 0; textur[i]; ++i)
        cycle->addItem(QString::fromLatin1(textur[i]));
    OB_SELECTTEXTURE = cycle;
    coords->addWidget(cycle);
    coords->addWidget(button(OB_TEXTURE, "OB_TEXTURE", "Put coords"));
    coords->addWidget(label(" select texture view type"));
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("OB_TEXTURESHOW"));
    for (int i = 0; text_sh[i]; ++i)
        list->addItem(QString::fromLatin1(text_sh[i]));
    // Three rows plus the frame at top and bottom and 4 pixels to spare: a row of 17 and a frame
    // of 1 give 51 + 2 + 4 = 57. The entries must be in the list first, since an empty list has no
    // row height to report.
    list->setMaximumHeight(list->sizeHintForRow(0) * 3 + 2 * list->frameWidth() + 4);
    OB_TEXTURESHOW = list;
    coords->addWidget(list);

    QVBoxLayout* colors = framed(right, "Colors");
    labelled(colors, "Red", slider(OB_SL_RED, "OB_SL_RED", 0, 100, 100, "%ld%%"));
    labelled(colors, "Green", slider(OB_SL_GREEN, "OB_SL_GREEN", 0, 100, 100, "%ld%%"));
    labelled(colors, "Blue", slider(OB_SL_BLUE, "OB_SL_BLUE", 0, 100, 100, "%ld%%"));
    labelled(colors, "Alpha", slider(OB_SL_ALPHA, "OB_SL_ALPHA", 0, 100, 0, "%ld%%"));
    right->addStretch(1);

    // Start without a value for the list, so that making the first entry active is a change.
    list->setCurrentRow(-1);
    return window;
}

// The size labels copy minmaxx, minmaxy and minmaxz as they are now, so those must be filled
// before this runs.
static PanelWindow* build_scale_window()
{
    auto* window = new PanelWindow("SCLE", "Scale");
    auto* top = new QVBoxLayout(window);
    QVBoxLayout* size = framed(top, "Size");
    labelled(size, "Minimum/Maximum X", float_text(OB_MINMAXX, "OB_MINMAXX", minmaxx));
    labelled(size, "Minimum/Maximum Y", float_text(OB_MINMAXY, "OB_MINMAXY", minmaxy));
    labelled(size, "Minimum/Maximum Z", float_text(OB_MINMAXZ, "OB_MINMAXZ", minmaxz));
    size->addWidget(label("        Scale X     "));
    // Starts at 100%, the unchanged size, and stops at 1%, so a factor of zero cannot be chosen.
    size->addWidget(slider(OB_SL_SCALEX, "OB_SL_SCALEX", 1, 400, 100, "%ld%%"));
    size->addWidget(label("        Scale Y     "));
    size->addWidget(slider(OB_SL_SCALEY, "OB_SL_SCALEY", 1, 400, 100, "%ld%%"));
    size->addWidget(label("        Scale Z     "));
    size->addWidget(slider(OB_SL_SCALEZ, "OB_SL_SCALEZ", 1, 400, 100, "%ld%%"));
    row(size)->addWidget(button(OB_MAKESCALE, "OB_MAKESCALE", "Perform scale", "Scale object"));
    return window;
}

// The three rows of arrow buttons of a camera pad; handles in the order forward, up, left,
// right, back, down.
static void arrow_pad(QBoxLayout* parent, Object** handles[6], const char* names[6])
{
    // Columns 0 to 2 form a cross of forward, left, right and back; column 3 holds up and down.
    // The blank labels keep the empty cells open, so the arrows do not close up.
    auto* grid = new QGridLayout;
    parent->addLayout(grid);
    grid->addWidget(label("       "), 0, 0);
    grid->addWidget(image_button(*handles[0], names[0], Qt::UpArrow), 0, 1);
    grid->addWidget(label("       "), 0, 2);
    // Up shows the same arrow as forward and down the same as back; only the column tells them
    // apart.
    grid->addWidget(image_button(*handles[1], names[1], Qt::UpArrow), 0, 3);
    grid->addWidget(image_button(*handles[2], names[2], Qt::LeftArrow), 1, 0);
    grid->addWidget(label(" "), 1, 1);
    grid->addWidget(image_button(*handles[3], names[3], Qt::RightArrow), 1, 2);
    grid->addWidget(label("    "), 1, 3);
    grid->addWidget(label("       "), 2, 0);
    grid->addWidget(image_button(*handles[4], names[4], Qt::DownArrow), 2, 1);
    grid->addWidget(label("       "), 2, 2);
    grid->addWidget(image_button(*handles[5], names[5], Qt::DownArrow), 2, 3);
}

static PanelWindow* build_camera_window()
{
    auto* window = new PanelWindow("CAMR", "Camera");
    auto* top = new QVBoxLayout(window);
    top->addWidget(label("       "));
    top->addWidget(button(OB_RESETCAMERA, "OB_RESETCAMERA", "Reset Camera"));
    top->addWidget(label("       "));

    QVBoxLayout* move = framed(top, "Move Camera");
    move->addWidget(label("Select delta for moving camera(/100)"));
    // By the label above, the value is in hundredths, so the starting 10 means a step of 0.1.
    move->addWidget(slider(OB_SL_ADD, "OB_SL_ADD", 1, 1000, 10));
    // Handles and names are matched by position and must both follow arrow_pad's order. Swapping
    // entries in one array alone would give a button the wrong name.
    Object** move_handles[6] = {&OB_CAMFOW, &OB_CAMUP, &OB_CAMLEFT, &OB_CAMRIGHT, &OB_CAMBACK, &OB_CAMDOWN};
    const char* move_names[6] = {"OB_CAMFOW", "OB_CAMUP", "OB_CAMLEFT", "OB_CAMRIGHT", "OB_CAMBACK", "OB_CAMDOWN"};
    arrow_pad(move, move_handles, move_names);

    QVBoxLayout* turn = framed(top, "Rotate Camera");
    // Same order as the move pad, so forward, up, left, right, back and down sit in the same
    // places on both.
    Object** turn_handles[6] = {&OB_ROTCAMFOW, &OB_ROTCAMUP, &OB_ROTCAMLEFT, &OB_ROTCAMRIGHT, &OB_ROTCAMBACK, &OB_ROTCAMDOWN};
    const char* turn_names[6] = {"OB_ROTCAMFOW", "OB_ROTCAMUP", "OB_ROTCAMLEFT", "OB_ROTCAMRIGHT", "OB_ROTCAMBACK", "OB_ROTCAMDOWN"};
    arrow_pad(turn, turn_handles, turn_names);

    return window;
}

static PanelWindow* build_about_window()
{
    // The text only informs, so there is no button here; the window closes through its close
    // request or by toggling it from the main panel.
    auto* window = new PanelWindow("ABUT", "About");
    auto* top = new QVBoxLayout(window);
    QLabel* text = label(about_text);
    text->setObjectName(QStringLiteral("ABOUT_TEXT"));
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    top->addWidget(text);
    return window;
}

static PanelWindow* build_prefs_window()
{
    auto* window = new PanelWindow("PRFS", "Preferences");
    auto* top = new QVBoxLayout(window);
    QLabel* title = label("Preferences 1.0");
    title->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    top->addWidget(title);
    top->addWidget(label("   Default path for objects      "));
    {
        QHBoxLayout* r = row(top);
        // One less than the buffer leaves room for the zero byte that copy_text writes.
        r->addWidget(string_gadget(OB_DIR_OBJECT, "OB_DIR_OBJECT", dir_object, sizeof dir_object - 1), 1);
        r->addWidget(pop_button(OB_DIR_OBJECTGET, "OB_DIR_OBJECTGET"));
    }
    top->addWidget(label("   Default path for textures     "));
    {
        QHBoxLayout* r = row(top);
        r->addWidget(string_gadget(OB_DIR_TEXTURE, "OB_DIR_TEXTURE", dir_texture, sizeof dir_texture - 1), 1);
        r->addWidget(pop_button(OB_DIR_TEXTUREGET, "OB_DIR_TEXTUREGET"));
    }
    {
        auto* grid = new QGridLayout;
        top->addLayout(grid);
        grid->addWidget(label("Tex window Width "), 0, 0);
        grid->addWidget(label("Tex window Height"), 1, 0);
        // The 256 is only a first value: InitMUIGUI ends by writing the texture window's size into
        // both gadgets.
        grid->addWidget(string_gadget(OB_WIDTHTEXWI, "OB_WIDTHTEXWI", "256", 8), 0, 1);
        grid->addWidget(string_gadget(OB_HEIGHTTEXWI, "OB_HEIGHTTEXWI", "256", 8), 1, 1);
    }
    top->addWidget(label(" "));
    top->addWidget(label(" Save Object name "));
    top->addWidget(string_gadget(OB_SAVENAME, "OB_SAVENAME", savename, sizeof savename - 1));
    {
        QHBoxLayout* r = row(top);
        r->addWidget(button(OB_PREFSSAVE, "OB_PREFSSAVE", "Save"));
        r->addWidget(button(OB_PREFSSET, "OB_PREFSSET", "Set"));
        r->addWidget(button(OB_PREFSLOAD, "OB_PREFSLOAD", "Load"));
    }
    return window;
}

// ---- Notifications ----

template <typename Source, typename Signal>
static void notify(Object* source, Signal signal, Hook& hook)
{
    // The source is also the connection's context, so the connection goes away with the widget.
    // The signal's arguments are dropped, and a hook that needs the new value has to read it from
    // the gadget. The hook is held by reference and must outlive the widget. Source must be the
    // handle's real type, as the cast is not checked.
    QObject::connect(static_cast<Source*>(source), signal, static_cast<Source*>(source),
                     [&hook] { call_hook(hook); });
}

static void on_let_go(Object* button, Hook& hook)
{
    notify<QAbstractButton>(button, &QAbstractButton::clicked, hook);
}

static void on_slider_value(Object* slider, Hook& hook)
{
    notify<Slider>(slider, &Slider::valueChanged, hook);
}

// Each press and each release counts as one change of the button's selected state.
static void on_selected(Object* button, Hook& hook)
{
    // Both ends of a press reach the same hook, which can tell them apart by the button's state:
    // MUIA_Selected reads 1 while it is held and 0 after it is let go.
    notify<QAbstractButton>(button, &QAbstractButton::pressed, hook);
    notify<QAbstractButton>(button, &QAbstractButton::released, hook);
}

// The windows only report that closing was asked for; what happens then is up to the hook, which
// hides the window or, for the main panel, ends the program.
static void on_close_request(Object* window, Hook& hook)
{
    notify<PanelWindow>(window, &PanelWindow::closeRequested, hook);
}

// Run after all five windows are built, since it connects through their global handles, and a null
// one would leave its hook unconnected.
static void register_notifications(QMenuBar* menu_bar)
{
    on_close_request(Left, CLOSEALL_hook);
    on_close_request(About, CLOSEABOUT_hook);
    on_close_request(Prefs, CLOSEPREFS_hook);
    on_close_request(Scale, CLOSESCALE_hook);
    on_close_request(Camera, CLOSECAMERA_hook);
    on_let_go(OB_ABOUT, ABOUT_hook);
    on_let_go(OB_PREFS, PREFS_hook);
    on_let_go(OB_LOADOBJ, LOADOBJ_hook);
    on_let_go(OB_LOADASC, LOADASC_hook);
    on_let_go(OB_LOADTXT, LOADTXT_hook);
    on_let_go(OB_LOADTEK, LOADTEK_hook);
    on_let_go(OB_SAVELW6, SAVELW6_hook);
    on_let_go(OB_SAVEMBJ, SAVEMBJ_hook);
    on_let_go(OB_SAVECPP, SAVECPP_hook);
    on_let_go(OB_SAVEASC, SAVEASC_hook);
    on_let_go(OB_TEXTURE, TEXTURE_hook);
    on_let_go(OB_SCALE, SCALE_hook);
    on_let_go(OB_CAMERA, CAMERA_hook);
    notify<QListWidget>(OB_TEXTURESHOW, &QListWidget::currentRowChanged, TEXTURESHOW_hook);
    // Follows the state rather than the click, so setting the box through MUIA_Selected runs the
    // hook too when it changes something.
    notify<QCheckBox>(OB_OK_ROTATE, &QCheckBox::toggled, OK_ROTATE_hook);
    on_slider_value(OB_SL_ROTX, SL_ROTX_hook);
    on_slider_value(OB_SL_ROTY, SL_ROTY_hook);
    on_slider_value(OB_SL_ROTZ, SL_ROTZ_hook);
    on_slider_value(OB_SL_TRIAN, SL_TRIAN_hook);
    on_slider_value(OB_SL_CORNER, SL_CORNER_hook);
    on_slider_value(OB_SL_SCALEX, SL_SCALEX_hook);
    on_slider_value(OB_SL_SCALEY, SL_SCALEY_hook);
    on_slider_value(OB_SL_SCALEZ, SL_SCALEZ_hook);
    on_let_go(OB_MAKESCALE, MAKESCALE_hook);
    on_slider_value(OB_SL_RED, SL_RED_hook);
    on_slider_value(OB_SL_GREEN, SL_GREEN_hook);
    on_slider_value(OB_SL_BLUE, SL_BLUE_hook);
    on_slider_value(OB_SL_ALPHA, SL_ALPHA_hook);
    on_let_go(OB_RESETCAMERA, RESETCAMERA_hook);
    on_selected(OB_CAMFOW, CAMFOW_hook);
    on_selected(OB_CAMBACK, CAMBACK_hook);
    on_selected(OB_CAMLEFT, CAMLEFT_hook);
    on_selected(OB_CAMRIGHT, CAMRIGHT_hook);
    on_selected(OB_CAMUP, CAMUP_hook);
    on_selected(OB_CAMDOWN, CAMDOWN_hook);
    on_selected(OB_ROTCAMFOW, ROTCAMFOW_hook);
    on_selected(OB_ROTCAMBACK, ROTCAMBACK_hook);
    on_selected(OB_ROTCAMLEFT, ROTCAMLEFT_hook);
    on_selected(OB_ROTCAMRIGHT, ROTCAMRIGHT_hook);
    on_selected(OB_ROTCAMUP, ROTCAMUP_hook);
    on_selected(OB_ROTCAMDOWN, ROTCAMDOWN_hook);
    // Connected to released instead of valueChanged, unlike the other sliders, so this hook is not
    // called for every change of value.
    notify<Slider>(OB_SL_ADD, &Slider::released, SL_ADD_hook);
    on_let_go(OB_DIR_OBJECTGET, DIR_OBJECTGET_hook);
    on_let_go(OB_DIR_TEXTUREGET, DIR_TEXTUREGET_hook);
    on_let_go(OB_PREFSSET, SETPREFS_hook);
    on_let_go(OB_PREFSSAVE, SAVEPREFS_hook);
    on_let_go(OB_PREFSLOAD, LOADPREFS_hook);
    // The menu items only open their windows.
    QObject::connect(menu_bar, &QMenuBar::triggered, menu_bar, [](QAction* item) {
        // An item without a number gives 0, which is why the menu numbers start at 1: such an item
        // opens nothing.
        const int data = item->data().toInt();
        if (data == MENU_ABOUT)
            SetAttrs(About, MUIA_Window_Open, 1);
        else if (data == MENU_PREFERENCES)
            SetAttrs(Prefs, MUIA_Window_Open, 1);
    });
}

// ---- Life of the panel ----

// Where the windows first appear: the main panel beside the texture window, the Scale and
// Camera windows beside the main panel, About and Preferences over its right column. A window
// manager may place them otherwise; closed and reopened windows keep where they were.
static void place_windows()
{
    // The starting x of 300 stands when the texture window's geometry is not to be had. The main
    // panel takes only x from that window; its top comes from the screen.
    int x = 300, y = 0, outer_width, outer_height;
    // A texture window at 0 with an outer width of 264 puts the main panel at 274.
    if (texture_window_geometry(&x, &y, &outer_width, &outer_height))
        x += outer_width + 10;
    // Stands in when Qt reports no screen, so that the sums below still have sensible edges.
    QRect screen(0, 0, 1280, 1024);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->availableGeometry();
    auto* main_panel = window_of(Left);
    // Sized before it is moved, because the limit at the right edge needs the final width.
    main_panel->adjustSize();
    // On a screen from 0 to 1279 a panel 400 wide goes no further right than 879. If the panel is
    // wider than the screen, the outer max wins and its left edge stays visible.
    main_panel->move(std::max(screen.left(), std::min(x, screen.right() - main_panel->width())), screen.top());

    int next_x = main_panel->x() + main_panel->width() + 10;
    int next_y = screen.top();
    for (Object* handle : {Scale, Camera}) {
        QWidget* w = window_of(handle);
        // Camera gets a fixed width of 300, Scale the width its gadgets ask for.
        const int width = handle == Camera ? 300 : w->sizeHint().width();
        w->resize(width, w->sizeHint().height());
        // Starts a second row when the window would pass the right edge. With the main panel at
        // 274 and 400 wide, the row begins at 684; a Scale window 300 wide puts Camera at 994, and
        // 994 + 300 is past 1279, so Camera goes back to 684, below Scale. Scale comes first in
        // the loop, so its height is already set, and the 30 leaves room for a title bar.
        if (next_x + w->width() > screen.right()) {
            next_x = main_panel->x() + main_panel->width() + 10;
            next_y += window_of(Scale)->height() + 30;
        }
        // If even the new row is too narrow, the window is pulled left to stay on the screen,
        // although it may then cover the main panel.
        w->move(std::min(next_x, std::max(screen.left(), screen.right() - w->width())), next_y);
        next_x += w->width() + 10;
    }
    // Over the right column, so that the buttons which open and close them, and the
    // selection sliders under them, stay in reach.
    // Lay the hidden panel out at its own size, so that its gadgets stand where they will show.
    main_panel->layout()->invalidate();
    main_panel->layout()->activate();
    // This button fills its row, so its right edge is the edge of the left column: at 6 with a
    // width of 180 it ends at 186, and the right column is taken to start at 196.
    QWidget* left_column = window_of(OB_ABOUT);
    const int right_column = left_column->mapTo(main_panel, QPoint(left_column->width(), 0)).x() + 10;
    for (Object* handle : {About, Prefs}) {
        QWidget* w = window_of(handle);
        w->adjustSize();
        const int x = std::min(main_panel->x() + right_column, screen.right() - w->width());
        // Forty pixels down from the main panel's top, and not left of the screen's edge even when
        // the window is too wide for it.
        w->move(std::max(screen.left(), x), main_panel->y() + 40);
    }
}

// Clears every handle declared at the top, so that hooks and setters running after the close find
// null, which GetAttr and SetAttrs accept, and not deleted widgets.
static void forget_handles()
{
    App = Left = Scale = Camera = About = Prefs = nullptr;
    for (Object** handle : {&OB_SL_TRIAN, &OB_SL_CORNER, &OB_OK_ROTATE, &OB_SL_ROTX, &OB_SL_ROTY, &OB_SL_ROTZ,
                            &OB_SELECTTEXTURE, &OB_TEXTURESHOW, &OB_SL_RED, &OB_SL_GREEN, &OB_SL_BLUE,
                            &OB_SL_ALPHA, &OB_MINMAXX, &OB_MINMAXY, &OB_MINMAXZ, &OB_SL_SCALEX,
                            &OB_SL_SCALEY, &OB_SL_SCALEZ, &OB_SL_ADD, &OB_DIR_OBJECT, &OB_DIR_TEXTURE,
                            &OB_WIDTHTEXWI, &OB_HEIGHTTEXWI, &OB_SAVENAME, &OB_ABOUT, &OB_LOADOBJ,
                            &OB_LOADASC, &OB_LOADTXT, &OB_LOADTEK, &OB_SAVELW6, &OB_SAVEMBJ, &OB_SAVECPP,
                            &OB_SAVEASC, &OB_PREFS, &OB_SCALE, &OB_CAMERA, &OB_TEXTURE, &OB_MAKESCALE,
                            &OB_RESETCAMERA, &OB_CAMFOW, &OB_CAMBACK, &OB_CAMLEFT, &OB_CAMRIGHT,
                            &OB_CAMUP, &OB_CAMDOWN, &OB_ROTCAMFOW, &OB_ROTCAMBACK, &OB_ROTCAMLEFT,
                            &OB_ROTCAMRIGHT, &OB_ROTCAMUP, &OB_ROTCAMDOWN, &OB_DIR_OBJECTGET,
                            &OB_DIR_TEXTUREGET, &OB_PREFSSAVE, &OB_PREFSSET, &OB_PREFSLOAD})
        *handle = nullptr;
}

// The inner size of the texture window as it stands, or the configured size when it is closed.
void texture_window_inner_size(int* width, int* height)
{
    // Takes a fixed 8 off the width and 25 off the height: an outer size of 264 by 281 gives 256
    // by 256.
    int x, y, outer_width, outer_height;
    if (texture_window_geometry(&x, &y, &outer_width, &outer_height)) {
        *width = outer_width - 8;
        *height = outer_height - 25;
    } else {
        *width = WWIDTH;
        *height = WHEIGHT;
    }
}

// Ties the size gadgets to the real window; called at the end of InitMUIGUI, once the gadgets
// exist.
void show_texture_window_size()
{
    int width, height;
    texture_window_inner_size(&width, &height);
    show_size(width, height);
}

void show_size(int width, int height)
{
    // Room for any 32-bit int, which needs at most 11 characters and the zero byte. The buffer can
    // be used twice because SetAttrs copies the text before it returns.
    char text[16];
    snprintf(text, sizeof text, "%d", width);
    SetAttrs(OB_WIDTHTEXWI, MUIA_String_Contents, reinterpret_cast<ULONG>(text));
    snprintf(text, sizeof text, "%d", height);
    SetAttrs(OB_HEIGHTTEXWI, MUIA_String_Contents, reinterpret_cast<ULONG>(text));
}

// Rewrites one axis's text with its current scale factor and shows it. The axis must be 0, 1 or 2,
// as it indexes all three tables unchecked.
void show_bounds(int axis, bool two_values)
{
    char* texts[3] = {minmaxx, minmaxy, minmaxz};
    Object* gadgets[3] = {OB_MINMAXX, OB_MINMAXY, OB_MINMAXZ};
    const float factors[3] = {scalex, scaley, scalez};
    // An object without points has no bounds, so the previous text stays.
    if (ob.point_count == 0)
        return;
    // texts[axis] is a mere pointer, so the size comes from minmaxx; this holds because the three
    // buffers are equally long.
    bounds_text(texts[axis], sizeof minmaxx, ob, axis, factors[axis], two_values);
    SetAttrs(gadgets[axis], MUIA_Floattext_Text, reinterpret_cast<ULONG>(texts[axis]));
}

// Returns 0 when the panel stands, also when it already did, and 1 when it cannot be built. The
// order matters: texts are filled before the labels copy them, windows are built before hooks are
// connected, and hooks are connected before the first values are set.
int InitMUIGUI()
{
    if (App)
        return 0;
    // Done on every start of the panel, so a name left from an earlier one is replaced before its
    // gadget is built.
    copy_text(savename, sizeof savename, "NO_NAME");
    copy_text(minmaxx, sizeof minmaxx, start_minmax);
    copy_text(minmaxy, sizeof minmaxy, start_minmax);
    copy_text(minmaxz, sizeof minmaxz, start_minmax);

    // Widgets need the QApplication; without it there is no panel, and the poll and the
    // actions find only null handles.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        Error("Cannot launch MUI window");
        return 1;
    }

    PanelWindow* main_panel = build_main_panel();
    Left = main_panel;
    Scale = build_scale_window();
    Camera = build_camera_window();
    About = build_about_window();
    Prefs = build_prefs_window();

    // Holds only the program's description and owns no window, which is why CloseMUIGUI deletes
    // the windows one by one.
    auto* application = new QObject;
    application->setObjectName(QStringLiteral("POLYSKIN"));
    application->setProperty("title", QStringLiteral("MaiN PaneL"));
    application->setProperty("version", QStringLiteral("$VER: Polyskin 10.07.2003"));
    application->setProperty("description", QStringLiteral("Texturing/Animating Objects."));
    application->setProperty("author", QStringLiteral("The Polyskin authors"));
    application->setProperty("copyright", QStringLiteral("Free software"));
    App = application;

    register_notifications(main_panel->findChild<QMenuBar*>());
    place_windows();

    SetAttrs(Left, MUIA_Window_Open, 1);
    // The list was left at row -1, so moving to row 0 is a change and runs TEXTURESHOW_hook once.
    // That works only because the notifications are already registered.
    SetAttrs(OB_TEXTURESHOW, MUIA_List_Active, 0);
    if (scale_window == 1)
        SetAttrs(Scale, MUIA_Window_Open, 1);
    if (camera_window == 1)
        SetAttrs(Camera, MUIA_Window_Open, 1);
    show_texture_window_size();
    // The slider gives transparency in percent and aa is its complement: 0 gives 1.0, and 25 gives
    // 0.75.
    aa = 1.0f - static_cast<float>(xget(OB_SL_ALPHA, MUIA_Numeric_Value)) / 100.0f;
    return 0;
}

// Handles the events that are waiting and returns without blocking, so it can be called once per
// frame. Hooks run inside this call, and one of them may set QUIT. Without a panel it does
// nothing.
int ReakcjaMUI()
{
    if (App)
        QCoreApplication::processEvents();
    return 0;
}

// Saves what the gadgets hold, then takes the panel down. A second call finds App null and skips
// straight to QuitTinyGL.
void CloseMUIGUI()
{
    if (App) {
        scale_window = static_cast<int32_t>(xget(Scale, MUIA_Window_Open));
        camera_window = static_cast<int32_t>(xget(Camera, MUIA_Window_Open));
        // The pointer read here belongs to the gadget's stored text and dies with the gadget, so
        // the copy has to be made before the windows are deleted.
        copy_text(dir_object, sizeof dir_object, reinterpret_cast<const char*>(xget(OB_DIR_OBJECT, MUIA_String_Contents)));
        copy_text(dir_texture, sizeof dir_texture, reinterpret_cast<const char*>(xget(OB_DIR_TEXTURE, MUIA_String_Contents)));
        // Kept in locals because forget_handles clears the globals before anything is deleted; a
        // hook that fires during the deletion then meets null handles.
        Object* windows[] = {Left, Scale, Camera, About, Prefs};
        Object* application = App;
        forget_handles();
        // Each window takes its gadgets, layouts and connections with it.
        for (Object* window : windows)
            delete window;
        delete application;
    }
    QuitTinyGL();
}

// ---- Window toggles and close handlers ----

static void toggle_window(Object* window)
{
    // Goes by whether the window is visible now, not by a remembered flag, so it stays right after
    // a window was closed by its own close request. A null window reads as 0, and the SetAttrs
    // that follows ignores it.
    GetAttr(MUIA_Window_Open, window, &dane);
    SetAttrs(window, MUIA_Window_Open, dane == 1 ? 0 : 1);
}

DEFINE_HOOK(ABOUT) { toggle_window(About); return 0; }
DEFINE_HOOK(PREFS) { toggle_window(Prefs); return 0; }
DEFINE_HOOK(SCALE) { toggle_window(Scale); return 0; }
DEFINE_HOOK(CAMERA) { toggle_window(Camera); return 0; }
// This and the next three only hide their window. The gadgets live on with their values, and the
// next toggle shows the same window again.
DEFINE_HOOK(CLOSEABOUT) { SetAttrs(About, MUIA_Window_Open, 0); return 0; }
DEFINE_HOOK(CLOSEPREFS) { SetAttrs(Prefs, MUIA_Window_Open, 0); return 0; }
DEFINE_HOOK(CLOSESCALE) { SetAttrs(Scale, MUIA_Window_Open, 0); return 0; }
DEFINE_HOOK(CLOSECAMERA) { SetAttrs(Camera, MUIA_Window_Open, 0); return 0; }

// Closing the main panel ends the program as closing the 3D window does: the main loop
// returns and the shutdown runs.
DEFINE_HOOK(CLOSEALL)
{
    // Runs inside a signal of the main panel, so the windows are not deleted here; that is left to
    // CloseMUIGUI.
    QUIT = 1;
    QuitTinyGL();
    return 0;
}
