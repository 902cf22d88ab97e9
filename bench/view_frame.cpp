// view_frame QUADS MODE WHAT: polyskin's own frame on the bench sheet of 2 * QUADS * QUADS
// triangles, in texture mode MODE, with the program's start-up as main runs it (panel, texture
// window, 3D window; the start pictures built in memory instead of read), and prints its frames
// per second. view_bench starts it in a fresh process per case.
//
// WHAT:
//   buffers    the display callback as the main loop runs it (GUI poll, frame from the vertex
//              buffers, markers, swap)
//   immediate  the same with the object sent in immediate mode, as the frame drew it before
//   draw-only-buffers, draw-only-immediate
//              only the object's draw and Mesa's geometry stage behind it (vertex fetch and
//              shading, clipping, triangle setup and binning) up to glFinish: the sheet stands
//              40 units away on a few pixels, so rasterising costs nearly nothing; no clear,
//              no swap, no GUI poll
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "base/error.h"
#include "bench/frame_loop.h"
#include "editing/object_version.h"
#include "images/images.h"
#include "panel/panel.h"
#include "resources/start_pictures.h"
#include "texwin/texture_window.h"
#include "view/object_buffers.h"
#include "view/view.h"
#include "view/view_fit.h"

namespace {

void upload(int slot, const RgbImage& image)
{
    upload_texture(slot, image.rgb.data(), image.width, image.height, 3);
}

void draw_only()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -40);
    Obj_Draw(ob);
    glFinish();
}

}  // namespace

int main(int argc, char** argv)
{
    // VIEW_BENCH_DEFAULT_HEAP=1 leaves the C library's heap as it comes, to show what the
    // settings are for.
    if (frame_loop::env_number("VIEW_BENCH_DEFAULT_HEAP", 0) == 0)
        set_heap_for_frames();
    if (argc != 4) {
        fprintf(stderr, "usage: view_frame QUADS MODE buffers|immediate|draw-only-buffers|draw-only-immediate\n");
        return 2;
    }
    const int quads = atoi(argv[1]);
    const int mode = atoi(argv[2]);
    const std::string what = argv[3];
    const bool only_draw = what.rfind("draw-only-", 0) == 0;
    const std::string how = only_draw ? what.substr(10) : what;
    if (how != "buffers" && how != "immediate") {
        fprintf(stderr, "view_frame: unknown case %s\n", what.c_str());
        return 2;
    }

    set_progdir_from(argv[0]);
    if (InitTinyGL() != 0) {
        printf("Cannot initialize TinyGL!\n");
        return 1;
    }
    reset_view_state();
    int app_argc = 1;
    if (openlibs(app_argc, argv) != 0)
        return 1;
    Init_Window();
    InitMUIGUI();
    int glut_argc = 1;
    if (open_view_window(glut_argc, argv) == 0)
        return 1;
    upload(0, make_checker_picture());
    upload(1, make_label_picture());
    upload(2, make_checker_picture());
    set_view_gl_state();
    set_gui_poll(poll_gui);
    glutReshapeFunc(reshape);
    reshape(640, 480);

    make_sheet_object(ob, quads);
    object_changed();
    SetAttrs(OB_SL_TRIAN, MUIA_Numeric_Max, ob.triangle_count - 1);
    // The start camera, as the bare peer draws it.
    reset_view_state();
    TEKSTUR = mode;
    draw_from_buffers = how == "buffers";

    frame_loop::Measure m;
    m.frame = only_draw ? draw_only : _draw;
    m.seconds = frame_loop::env_number("VIEW_BENCH_SECONDS", 2.0);
    frame_loop::run(m);
    printf("fps %.3f thread_ms %.2f frames %d seconds %.3f triangles %u\n", m.fps(), m.thread_ms_per_frame(), m.frames,
           m.elapsed, ob.triangle_count);
    fflush(stdout);

    CloseMUIGUI();
    closelibs();
    CloseObj(ob);
    return 0;
}
