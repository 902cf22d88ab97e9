// The GL stack that both programs share: bringing it up and down, the reshape and idle
// callbacks, the start of a frame and the object's triangles in immediate mode.
#pragma once

#include "mesh/mesh.h"

// Brings the GL stack up (a display that can be opened). Returns 0, or 1 when it cannot.
int InitTinyGL();
// Ends the main loop and tears the stack down; safe to call any number of times.
void QuitTinyGL();
// True between a successful InitTinyGL and the next QuitTinyGL.
bool tinygl_is_open();

// Requests a redisplay, so that frames are drawn back to back.
void idle();
// Sets a 640 x 480 viewport (the whole window when reshape_fills_window, the largest area of
// aspect 1.3333 centred in it when reshape_keeps_aspect) and a 60-degree perspective of
// aspect 1.3333 from view_near to view_far (1 to 100 until an object is framed), and leaves
// GL_MODELVIEW selected.
void reshape(int width, int height);
// objviewer sets it when it runs full screen: the view stretches over the whole window.
extern bool reshape_fills_window;
// polyskin sets it: the view fills the window at the projection's aspect, bars beside or
// above and below. With neither set the view keeps 640 x 480.
extern bool reshape_keeps_aspect;

struct ViewportRect {
    int x, y, width, height;
};
// The largest rectangle of the given aspect (width / height) centred in a window of this
// size; empty for an empty window.
ViewportRect aspect_viewport(int width, int height, double aspect);

// Clears colour to black and depth to 1, enables the depth test and selects GL_MODELVIEW
// with the identity loaded.
void start_frame();
// Sends the object's triangles: per triangle its normal when with_normals and the object has
// normals, per corner its texture coordinates ((0, 0) without any) and its point. A triangle
// naming a point the object lacks is left out; an object without triangles sends nothing.
void draw_triangles(const MeshObject& object, bool with_normals);
