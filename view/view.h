// polyskin's 3D view: its window, the camera, colour and texture-mode state, the frame and
// its keys.
#pragma once

#include <cstdint>
#include <vector>

#include "editing/editing.h"
#include "view/gl_stack.h"

// ---- View state ----
extern float Kamera_x, Kamera_y, Kamera_z;
extern float Kamera_spinX, Kamera_spinY, Kamera_spinZ;
extern float add;               // step of the move arrows
extern float rr, gg, bb, aa;    // colour and alpha factors
extern int32_t TEKSTUR;         // texture view mode 0 to 4, as the panel's list has them
// The modes past "Texture and UVMap ": each triangle coloured by its stretch, and the built-in
// checker picture through the object's coordinates. Other values above 2 show as 2 does.
constexpr int32_t kTextureModeStretch = 3, kTextureModeChecker = 4;
// The texture object that holds the checker picture, beside slots 0, 1 and 2.
constexpr unsigned kCheckerTexture = 3;
extern float number_size;       // half the side of a corner marker, in radii of the object's sphere
extern int32_t view_x, view_y;  // 3D window position (its frame's top-left corner)
extern int32_t view_width, view_height;  // its drawing area, 640 x 480 unless placed otherwise
// How far the drawing area lies from the frame's top-left corner (the window manager's
// decoration), so that the window's frame position can be kept.
extern int32_t view_frame_left, view_frame_top;

// Puts the view's scale back to 1 (no object framed), the camera at (0, 0, -4) without spin and
// the texture mode at 0 ("No texture ").
void reset_view_state();
// Puts the camera at (0, 0, -4 times the view's scale) without spin ("Reset Camera"): where the
// start camera stands for the sample cube, scaled to the framed object's size.
void reset_camera();

// ---- The window ----
// Opens the 3D window at (view_x, view_y), view_width x view_height, double-buffered with
// depth. Returns the window id, 0 when it did not open.
int open_view_window(int& argc, char** argv);
// Fills the three texture slots from the start pictures, then sets the fixed GL state.
void load_start_textures();
// The GL state every frame relies on: smooth shading, modulated textures, alpha blending.
void set_view_gl_state();
// Shows the busy cursor over the 3D window while a long load runs, or the normal one again.
// Does nothing before the window is open.
void set_view_busy(bool busy);
// Registers the 3D window's callbacks: its display, reshape, keys, moves and close.
void set_view_callbacks();
// Registers the callbacks and the frame ticks and runs the main loop until the window closes
// or Escape.
void run_view();
// Records where the 3D window is and how large (view_x, view_y, view_width, view_height).
void remember_view_geometry();
// Puts the 3D window's frame at (x, y): view_x and view_y, and the window itself once open.
void move_view_window(int x, int y);
// Gives the 3D window's drawing area this size: view_width and view_height, and the window once
// open.
void resize_view_window(int width, int height);
// What runs after the 3D window took another size (view_width, view_height already recorded);
// null runs nothing.
void set_view_resized(void (*resized)());

// While a modal window of the panel (a requester, a message box) holds the program, takes the
// 3D window's pending events: an expose or a resize draws the view again, so that nothing of
// the modal window stays on it; keys wait until the modal window is gone (take_held_keys), and
// nothing else runs: no panel poll, no close request, no spin. Does nothing before the
// window has its callbacks (set_view_callbacks), or when it is already running.
void serve_view_while_modal();
// True while serve_view_while_modal runs.
bool view_modal_pass();
// Runs the keys that came while a modal window was open, in their order.
void take_held_keys();

// What every tick runs, whether or not a frame is drawn: the program's other windows' polls.
// Null runs none.
void set_gui_poll(void (*poll)());
// Runs the poll set with set_gui_poll.
void run_gui_poll();

// ---- Pace ----
// The shortest time between two frames.
constexpr double frame_interval = 1.0 / 60;
// Starts the ticks: about 60 a second, each polling the GUI and asking for a frame while one
// is due: the spin is on, frames were requested within the last second, or what the frame
// shows changed since the last one (the camera, the object's turn, scale or colour, the
// texture mode, the selection, the object or a texture). Otherwise nothing is drawn.
void start_frame_ticks();
// Asks for frames for the next second: something the view shows may have changed.
void request_frames();
// Notes that a frame was drawn, and what it showed.
void frame_drawn();
// Turns roty by the automatic spin when ROTATE is 1: by the time since the last frame of the
// spin, at 60 steps a second; the first frame of a spin does not turn.
void spin_now();
// Turns roty by elapsed seconds of spin (at most 0.1 s at once): 60 steps a second, each up
// by one and past 358 back to 0, the fraction of a step carried to the next call.
void spin_by_time(double elapsed);
// Whole steps in elapsed seconds (at most 0.1 s) plus carry; carry keeps the fraction left.
int spin_steps(double elapsed, double& carry);

// What the view asks of the program around it: to end (Escape, or the window manager's close
// request on the 3D window), to undo (Ctrl+Z) and to redo (Ctrl+Shift+Z, Ctrl+Y). An unset
// quit ends the main loop at once (QuitTinyGL); unset undo and redo do nothing.
// It is also told of a triangle picked in the view (add: Shift was held); unset, a pick does
// nothing.
struct ViewHost {
    void (*quit)() = nullptr;
    void (*undo)() = nullptr;
    void (*redo)() = nullptr;
    void (*pick)(uint32_t triangle, bool add) = nullptr;
};
void set_view_host(const ViewHost& host);
// Asks the program to end, as Escape does.
void view_quit_request();
// Tells the program that triangle was picked in the view.
void view_picked(uint32_t triangle, bool add);

// ---- Picking ----
struct PickCamera;
// 1 while "Pick in view" is on: the left button picks without Ctrl.
extern int32_t pick_in_view;
// The mouse callback of the 3D window: the left button with Ctrl, or with pick_in_view,
// picks the triangle under the pointer (view_pick) and tells the program (view_picked); a miss
// does nothing.
void view_mouse(int button, int state, int x, int y);
// The camera of the frame as the window now shows it: the view state, the object's turn and
// scale, the projection and the viewport. Needs the 3D window current.
PickCamera view_pick_camera();
// The triangle of ob under the window's pixel (x, y), -1 when none. The hierarchy it casts
// over is built again only when ob's points or triangles changed: looked at when
// object_version moved.
int64_t view_pick(int x, int y);
// How many times the pick's hierarchy has been built.
uint64_t view_pick_builds();
// Draws the edges of the object whose two corners are selected (one flag a corner, three a
// triangle; nothing when they do not fit the object) in yellow, in the current matrix, over
// the faces they lie on.
void draw_selection_outlines(const MeshObject& object, const std::vector<uint8_t>& selected);

// Takes the window manager's request to close the 3D window out of the display's events, so
// that the window stays and the next frame or tick asks the program to end instead (freeglut
// itself would destroy the window at once). Called once the window is open.
void watch_view_close_request();
// Asks the program to end, as Escape does, when a close request came since the last call.
// Returns whether the 3D library is still open afterwards: when not, the caller stops.
bool follow_view_close_request();

// ---- Callbacks ----
// The display callback: the spin, one frame, then the swap.
void _draw();
// One frame: clear, camera, object, markers, pop and flush; no swap.
void draw_frame();
// Scales the current matrix by the object's scale and draws the object with its normals; lit
// where object_lit says so.
void Obj_Draw(const MeshObject& object);
// True when Obj_Draw lights the object in texture mode mode: in modes 0 and 1, an object with
// normals whose corners all have the coordinates (0, 0) (or none), which would show as one flat
// colour.
bool object_lit(const MeshObject& object, int32_t mode);
// Draws the object's triangles each in the colour of its stretch (stretch_colour of
// cached_triangle_stretches), with its normal, untextured; from a vertex buffer made once per
// change of the object while draw_from_buffers, otherwise in immediate mode. An object without
// coordinates is all blue.
void draw_stretch_object(const MeshObject& object);
// The colour of a stretch: blue (0, 0, 255) for 1 or less, red (255, 0, 0) for 2 or more
// (infinity too), blended linearly between.
void stretch_colour(float stretch, uint8_t rgb[3]);
// Binds the checker picture (make_density_checker), making it in the current GL context first
// when it is not there yet, and enables 2D texturing.
void bind_checker_texture();
void keys(unsigned char key, int x, int y);
// The keyboard callback for keys without a character: Home frames the object as "f" does.
void special_keys(int key, int x, int y);

// ---- Rotation wrap ----
// A spin after adding one degree: above 359 it becomes 0.
float spin_up(float degrees);
// A spin after subtracting one degree: below 0 it becomes 359.
float spin_down(float degrees);
