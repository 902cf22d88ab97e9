// The panel's five windows: the main panel, Scale, Camera, About and Preferences.
#include "windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QMenuBar>
#include <QSettings>
#include <QVBoxLayout>

#include "editing/editing.h"
#include "editing/uv_entries.h"
#include "mesh/assimp_import.h"
#include "panel/panel.h"
#include "panel/panel_window.h"
#include "panel/slider.h"
#include "panel/status_line.h"
#include "panel/selection_actions.h"
#include "panel/uv_sets_panel.h"
#include "panel/uv_edit_panel.h"
#include "panel/uv_tools_panel.h"
#include "panel/uv_work.h"
#include "panel/widgets.h"

// Builds the widget trees of the five windows and hands each back as a PanelWindow. The builders
// make and arrange gadgets and store their handles in the OB_ globals, through which the action
// hooks read them later, so a handle is usable only after its window was built. First values come
// from shared state, such as the object's triangle count and the path buffers, as it stands at
// that moment. Little is wired up here: the click on the About text and the side files check box
// act by themselves.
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
    " camera keys as above\n";

// The keys of the texture window's zoom and select mode, shown beside the text above.
static const char* const uv_editor_keys =
    "Texture window, both modes:\n"
    " wheel - zoom about the pointer\n"
    " middle drag, Space+drag - pan\n"
    " Home - the whole square\n"
    " Tab - pick mode / select mode\n"
    " Ctrl+A - select all\n"
    " Ctrl+Shift+A - select none\n"
    " Ctrl+Z / Ctrl+Y - undo / redo\n"
    "\n"
    "Select mode:\n"
    " click - select a point or triangle\n"
    " Shift+click - add or take away\n"
    " drag - select by box (Shift adds)\n"
    " drag a selected corner - move\n"
    " l, double click - select the chart\n"
    " g r s - move, rotate, scale\n"
    " Ctrl - snap while moving\n"
    " Return, click - end the transform\n"
    " Esc, right button - cancel it\n"
    " f - frame the selection\n"
    " w - weld\n";

// Fills the window from the top down: menu bar, two columns of groups, status line. Gadgets made
// by other panel parts are added by their own functions, which get the layout to add to; the order
// of the calls is the order on the screen.
PanelWindow* build_main_panel()
{
    auto* window = new PanelWindow("MAIN", "MaiN PaneL");

    auto* menu_bar = new QMenuBar(window);
    menu_bar->setObjectName(QStringLiteral("Menu"));
    QMenu* project = menu_bar->addMenu(QStringLiteral("Project"));
    project->setObjectName(QStringLiteral("Project"));
    QAction* about = project->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("MENU_ABOUT"));
    // The action carries its menu number as data, so that a command can be told by number and not
    // by its text.
    about->setData(MENU_ABOUT);
    QAction* preferences = project->addAction(QStringLiteral("Preferences"));
    preferences->setObjectName(QStringLiteral("MENU_PREFERENCES"));
    preferences->setData(MENU_PREFERENCES);
    add_project_commands(project);
    add_edit_menu(menu_bar);

    // The two columns, and the status line under them.
    auto* outer = new QVBoxLayout(window);
    // Set as the layout's menu bar and not added as a widget, the menu lies above the layout's
    // contents and outside the margins set next.
    outer->setMenuBar(menu_bar);
    outer->setContentsMargins(6, 4, 6, 6);
    auto* top = new QHBoxLayout;
    outer->addLayout(top);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(3);
    right->setSpacing(3);
    top->addLayout(left);
    top->addLayout(right);

    row(left)->addWidget(button(OB_ABOUT, "OB_ABOUT", "About/Simple Help", "About this program"));
    QVBoxLayout* load = framed(left, "Load buttons");
    load->addWidget(button(OB_LOADOBJ, "OB_LOADOBJ", "_Load Object", "Load Object (LW3,LW4,LW5,LW6,LW7,MBJ)"));
    load->addWidget(button(OB_LOADASC, "OB_LOADASC", "Load ASCII object", "Load file exported by polyskin (ASCII)"));
    load->addWidget(button(OB_LOADTXT, "OB_LOADTXT", "Lo_ad Texture", "Load Texture and put them on object"));
    load->addWidget(button(OB_LOADTEK, "OB_LOADTEK", "Loa_d Preview Texture", "Load Texture to 'texture window'"));
    QVBoxLayout* save = framed(left, "Save buttons");
    // Marks the same key, A, as "Lo_ad Texture" above. unique_button_mnemonics, run on this
    // window, leaves A with the earlier button and looks for another letter here, so labels may
    // clash at this point.
    save->addWidget(button(OB_SAVELW6, "OB_SAVELW6", "S_ave LW6 Object", "Save Object as LW6 object (only PTNS,POLS,UVMAD)"));
    save->addWidget(button(OB_SAVEMBJ, "OB_SAVEMBJ", "Sa_ve Mobj Object", "Save Mobj Object"));
    save->addWidget(button(OB_SAVECPP, "OB_SAVECPP", "Sav_e C++ Object", "Save as *.cpp object"));
    save->addWidget(button(OB_SAVEASC, "OB_SAVEASC", "Save ASC_II Object", "Save as polyskin ASCII object"));
    save->addWidget(button(OB_EXPORTOBJ, "OB_EXPORTOBJ", "Export Object...", "Save as OBJ, glTF, PLY or STL"));
    row(left)->addWidget(button(OB_PREFS, "OB_PREFS", "Preferences Window"));
    row(left)->addWidget(button(OB_SCALE, "OB_SCALE", "Scale Window"));
    row(left)->addWidget(button(OB_CAMERA, "OB_CAMERA", "Camera Window"));
    left->addWidget(label(" Selected Triangle     "));
    // The slider counts triangles from 0, so its end is the last index: 12 triangles give 0 to 11.
    // An object without triangles gets 0 to 0; taking one away there would put the maximum below
    // the minimum.
    const int triangles_max = ob.triangle_count > 0 ? static_cast<int>(ob.triangle_count - 1) : 0;
    left->addWidget(slider(OB_SL_TRIAN, "OB_SL_TRIAN", 0, triangles_max, 0));
    // Corners are counted from 1 to 3, unlike the triangles above, which start at 0.
    labelled(left, "Selected Corner", slider(OB_SL_CORNER, "OB_SL_CORNER", 1, 3, 0));
    // The stretch takes the spare height when the other column is taller, so the gadgets stay
    // together at the top.
    left->addStretch(1);

    QVBoxLayout* rotate = framed(right, "Rotate");
    {
        QHBoxLayout* r = row(rotate);
        // Made by hand, as there is no maker for check boxes, so the object name and the handle
        // have to be set here as the makers do. The box has no text of its own; the label beside
        // it is a separate widget.
        auto* check = new QCheckBox;
        check->setObjectName(QStringLiteral("OB_OK_ROTATE"));
        OB_OK_ROTATE = check;
        r->addWidget(check);
        r->addWidget(label("    Rotate          "), 1);
    }
    // Ends at 359, since 360 would be the same turn as 0.
    labelled(rotate, "Rotate X", slider(OB_SL_ROTX, "OB_SL_ROTX", 0, 359, 0));
    labelled(rotate, "Rotate Y", slider(OB_SL_ROTY, "OB_SL_ROTY", 0, 359, 0));
    labelled(rotate, "Rotate Z", slider(OB_SL_ROTZ, "OB_SL_ROTZ", 0, 359, 0));

    QVBoxLayout* coords = framed(right, "Texture Coords");
    add_uv_set_gadgets(coords);
    coords->addWidget(label("  put coords of texture by  "));
    auto* cycle = new QComboBox;
    cycle->setObjectName(QStringLiteral("OB_SELECTTEXTURE"));
    // One row per entry in table order, so a row's number is the entry's index in uv_entries, the
    // number start_uv_work takes. Sorting or leaving out rows here would break that match.
    for (const UvEntry& entry : uv_entries)
        cycle->addItem(QString::fromLatin1(entry.label));
    OB_SELECTTEXTURE = cycle;
    coords->addWidget(cycle);
    {
        QHBoxLayout* put_row = row(coords);
        put_row->addWidget(button(OB_TEXTURE, "OB_TEXTURE", "Put coords"), 1);
        // Gets the cycle gadget as well, so this row has to come after the cycle is built.
        add_uv_option_gadgets(put_row, cycle);
    }
    add_uv_tool_gadgets(coords);
    coords->addWidget(label(" select texture view type"));
    auto* list = new QListWidget;
    list->setObjectName(QStringLiteral("OB_TEXTURESHOW"));
    // text_sh ends with a null pointer, which stops the loop. The row number is what TEXTURESHOW
    // stores in TEKSTUR and compares with the texture modes, so the order of the names has to
    // follow the numbers of the modes.
    for (int i = 0; text_sh[i]; ++i)
        list->addItem(QString::fromLatin1(text_sh[i]));
    // Room for three rows, the frame above and below, and 4 pixels more: rows of 17 with a frame
    // of 1 give 51 + 2 + 4 = 57. The first row is measured, so the list has to be filled before
    // this.
    list->setMaximumHeight(list->sizeHintForRow(0) * 3 + 2 * list->frameWidth() + 4);
    OB_TEXTURESHOW = list;
    coords->addWidget(list);
    add_uv_edit_group(right);

    QVBoxLayout* colors = framed(right, "Colors");
    // The colour hooks divide by 100, so the starting 100 stands for 1.0, the full colour. Alpha
    // below runs the other way: its starting 0 gives aa = 1.0, opaque. The format is printf's,
    // where "%%" prints one percent sign.
    labelled(colors, "Red", slider(OB_SL_RED, "OB_SL_RED", 0, 100, 100, "%ld%%"));
    labelled(colors, "Green", slider(OB_SL_GREEN, "OB_SL_GREEN", 0, 100, 100, "%ld%%"));
    labelled(colors, "Blue", slider(OB_SL_BLUE, "OB_SL_BLUE", 0, 100, 100, "%ld%%"));
    labelled(colors, "Alpha", slider(OB_SL_ALPHA, "OB_SL_ALPHA", 0, 100, 0, "%ld%%"));
    right->addStretch(1);

    // The status line, and beside it the progress of a long unwrap.
    auto* status_row = new QHBoxLayout;
    outer->addLayout(status_row);
    add_status_line(status_row);
    // Added after the status line, so that the progress bar comes beside it and not before it.
    add_uv_work_progress(status_row);

    // Start without a value for the list, so that making the first entry active is a change.
    list->setCurrentRow(-1);
    return window;
}

PanelWindow* build_scale_window()
{
    auto* window = new PanelWindow("SCLE", "Scale");
    auto* top = new QVBoxLayout(window);
    QVBoxLayout* size = framed(top, "Size");
    // The label takes a copy of the text in minmaxx as it is now; a later change of the buffer
    // shows only once the label is set again through its handle.
    labelled(size, "Minimum/Maximum X", float_text(OB_MINMAXX, "OB_MINMAXX", minmaxx));
    labelled(size, "Minimum/Maximum Y", float_text(OB_MINMAXY, "OB_MINMAXY", minmaxy));
    labelled(size, "Minimum/Maximum Z", float_text(OB_MINMAXZ, "OB_MINMAXZ", minmaxz));
    size->addWidget(label("        Scale X     "));
    // In percent, so 100 leaves the axis as it is and 400 is four times the size. The range starts
    // at 1: a scale of 0 would flatten the object along that axis, and no later scaling could
    // bring it back.
    size->addWidget(slider(OB_SL_SCALEX, "OB_SL_SCALEX", 1, 400, 100, "%ld%%"));
    size->addWidget(label("        Scale Y     "));
    size->addWidget(slider(OB_SL_SCALEY, "OB_SL_SCALEY", 1, 400, 100, "%ld%%"));
    size->addWidget(label("        Scale Z     "));
    size->addWidget(slider(OB_SL_SCALEZ, "OB_SL_SCALEZ", 1, 400, 100, "%ld%%"));
    {
        // The texel density beside "Perform scale": the window keeps its height.
        QHBoxLayout* r = row(size);
        r->addWidget(button(OB_MAKESCALE, "OB_MAKESCALE", "Perform scale", "Scale object"), 1);
        add_texel_density_gadgets(r);
    }
    return window;
}

// The three rows of arrow buttons of a camera pad; handles, names and short help in the order
// forward, up, left, right, back, down.
static void arrow_pad(QBoxLayout* parent, Object** handles[6], const char* names[6], const char* help[6])
{
    // Columns 0 to 2 form a cross with entry 0 on top, 2 on the left, 3 on the right and 4 at the
    // bottom; column 3 holds entries 1 and 5 as a separate up and down pair. The blank labels fill
    // the cells between and keep the columns apart.
    auto* grid = new QGridLayout;
    parent->addLayout(grid);
    grid->addWidget(label("       "), 0, 0);
    // Each table entry is the address of a handle global; image_button takes the handle by
    // reference, so the new button's pointer lands in the global itself.
    grid->addWidget(image_button(*handles[0], names[0], Qt::UpArrow), 0, 1);
    grid->addWidget(label("       "), 0, 2);
    grid->addWidget(image_button(*handles[1], names[1], Qt::UpArrow), 0, 3);
    grid->addWidget(image_button(*handles[2], names[2], Qt::LeftArrow), 1, 0);
    grid->addWidget(label(" "), 1, 1);
    grid->addWidget(image_button(*handles[3], names[3], Qt::RightArrow), 1, 2);
    grid->addWidget(label("    "), 1, 3);
    grid->addWidget(label("       "), 2, 0);
    grid->addWidget(image_button(*handles[4], names[4], Qt::DownArrow), 2, 1);
    grid->addWidget(label("       "), 2, 2);
    grid->addWidget(image_button(*handles[5], names[5], Qt::DownArrow), 2, 3);
    // Runs last because window_of needs the handles that the calls above have just filled.
    for (int i = 0; i < 6; ++i)
        window_of(*handles[i])->setToolTip(QString::fromLatin1(help[i]));
}

PanelWindow* build_camera_window()
{
    auto* window = new PanelWindow("CAMR", "Camera");
    auto* top = new QVBoxLayout(window);
    top->addWidget(label("       "));
    top->addWidget(button(OB_RESETCAMERA, "OB_RESETCAMERA", "Reset Camera"));
    top->addWidget(button(OB_FRAMEOBJECT, "OB_FRAMEOBJECT", "Frame object"));
    {
        // "Pick in view" in the blank line under the buttons: the window keeps its size, and
        // the main panel its width.
        QHBoxLayout* r = row(top);
        r->addWidget(label("       "));
        add_pick_in_view_gadget(r);
    }

    QVBoxLayout* move = framed(top, "Move Camera");
    move->addWidget(label("Select delta for moving camera(/100)"));
    // Hundredths, as the label says: SL_ADD divides by 100, so the starting 10 gives add = 0.1 and
    // the range is 0.01 to 10. The move hooks then multiply add by view_scale.
    move->addWidget(slider(OB_SL_ADD, "OB_SL_ADD", 1, 1000, 10));
    // The three tables are read by the same index, in arrow_pad's order (forward, up, left, right,
    // back, down) and not in that of the hooks. An entry moved in one table alone would give an
    // arrow the name or help of another.
    Object** move_handles[6] = {&OB_CAMFOW, &OB_CAMUP, &OB_CAMLEFT, &OB_CAMRIGHT, &OB_CAMBACK, &OB_CAMDOWN};
    const char* move_names[6] = {"OB_CAMFOW", "OB_CAMUP", "OB_CAMLEFT", "OB_CAMRIGHT", "OB_CAMBACK", "OB_CAMDOWN"};
    const char* move_help[6] = {"camera forward", "camera up", "camera left", "camera right", "camera back", "camera down"};
    arrow_pad(move, move_handles, move_names, move_help);

    QVBoxLayout* turn = framed(top, "Rotate Camera");
    // Forward and back turn about X, left and right about Y, up and down about Z, as the ROTCAM
    // hooks do; the first of each pair counts up.
    Object** turn_handles[6] = {&OB_ROTCAMFOW, &OB_ROTCAMUP, &OB_ROTCAMLEFT, &OB_ROTCAMRIGHT, &OB_ROTCAMBACK, &OB_ROTCAMDOWN};
    const char* turn_names[6] = {"OB_ROTCAMFOW", "OB_ROTCAMUP", "OB_ROTCAMLEFT", "OB_ROTCAMRIGHT", "OB_ROTCAMBACK", "OB_ROTCAMDOWN"};
    // The 3D view's keys for the same turns, in the About window's words.
    const char* turn_help[6] = {"rotate X++", "rotate Z++", "rotate Y++", "rotate Y--", "rotate X--", "rotate Z--"};
    arrow_pad(turn, turn_handles, turn_names, turn_help);

    return window;
}

namespace {
// A click on the About text shows or hides the key list beside it.
class AboutKeysToggle : public QObject {
public:
    // The parent owns the filter. The key list and the window are only pointed at, so they have to
    // live as long as clicks can arrive; in the About window all of them belong to the same
    // window.
    AboutKeysToggle(QObject* parent, QWidget* keys, QWidget* window) : QObject(parent), keys_(keys), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            // Acts on the release of whichever mouse button, and the event ends here. The window
            // is then fitted to its contents, growing for the key list and shrinking back without
            // it.
            keys_->setVisible(!keys_->isVisible());
            window_->adjustSize();
            return true;
        }
        // Everything else goes on to the label, which still needs it, for its tool tip among other
        // things.
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* keys_;
    QWidget* window_;
};
}  // namespace

PanelWindow* build_about_window()
{
    auto* window = new PanelWindow("ABUT", "About");
    auto* top = new QHBoxLayout(window);
    QLabel* text = label(about_text);
    text->setObjectName(QStringLiteral("ABOUT_TEXT"));
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    text->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    top->addWidget(text);
    // The texture window's keys beside the text, shown by a click on the text, so that the
    // window opens at the size it always had (the other windows are placed around it).
    QLabel* keys = label(uv_editor_keys);
    keys->setObjectName(QStringLiteral("ABOUT_KEYS"));
    keys->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    keys->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Hidden before the window is first shown: a hidden widget takes no room in its layout, so the
    // first size counts the text alone.
    keys->setVisible(false);
    top->addWidget(keys);
    text->setToolTip(QStringLiteral("Click to show or hide the keys of the texture window and its select mode"));
    // Owned by the text label, so it goes when the label does and needs no pointer kept.
    text->installEventFilter(new AboutKeysToggle(text, keys, window));
    return window;
}

// Whether an imported object may read side files outside its own folder: off unless the user
// allows it, kept with the window layout (not in default.cfg's six lines).
static QCheckBox* side_files_gadget()
{
    // Static, so that the handler below can use it without a capture; it runs long after this
    // function has returned, when an ordinary local would be gone.
    static const QString key = QStringLiteral("import/side_files_anywhere");
    auto* allow = new QCheckBox(QStringLiteral("Allow side files outside the object's folder"));
    allow->setObjectName(QStringLiteral("OB_SIDEFILESANYWHERE"));
    allow->setToolTip(QStringLiteral("Let an imported object read its material library, buffers and pictures "
                                     "from any folder, not only its own and those below it"));
    // False when nothing was stored yet, so reading from other folders has to be switched on by
    // the user.
    const bool anywhere = layout_settings().value(key, false).toBool();
    // The importer is told at once, as a stored choice has to hold even if the box is not touched
    // in this run.
    set_side_files_anywhere(anywhere);
    // Set before the handler is connected, so that restoring the choice doesn't write it back to
    // the settings.
    allow->setChecked(anywhere);
    // A change takes effect and is stored at the click, without waiting for the window's "Save" or
    // "Set".
    QObject::connect(allow, &QCheckBox::toggled, [](bool on) {
        set_side_files_anywhere(on);
        layout_settings().setValue(key, on);
    });
    return allow;
}

PanelWindow* build_prefs_window()
{
    auto* window = new PanelWindow("PRFS", "Preferences");
    auto* top = new QVBoxLayout(window);
    QLabel* title = label("Preferences 1.0");
    title->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    top->addWidget(title);
    top->addWidget(label("   Default path for objects      "));
    {
        QHBoxLayout* r = row(top);
        // The limit is the size of the buffer less one for the ending zero. sizeof works here
        // because dir_object is an array; for a pointer it would give the pointer's own size. The
        // same holds for dir_texture and savename below.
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
        // Starts at a fixed "256", not from a variable as the paths do. The gadget holds text of
        // up to eight characters and doesn't check that it is a number.
        grid->addWidget(string_gadget(OB_WIDTHTEXWI, "OB_WIDTHTEXWI", "256", 8), 0, 1);
        grid->addWidget(string_gadget(OB_HEIGHTTEXWI, "OB_HEIGHTTEXWI", "256", 8), 1, 1);
    }
    top->addWidget(label(" "));
    top->addWidget(label(" Save Object name "));
    top->addWidget(string_gadget(OB_SAVENAME, "OB_SAVENAME", savename, sizeof savename - 1));
    top->addWidget(side_files_gadget());
    {
        QHBoxLayout* r = row(top);
        r->addWidget(button(OB_PREFSSAVE, "OB_PREFSSAVE", "Save"));
        r->addWidget(button(OB_PREFSSET, "OB_PREFSSET", "Set"));
        r->addWidget(button(OB_PREFSLOAD, "OB_PREFSLOAD", "Load"));
    }
    return window;
}

