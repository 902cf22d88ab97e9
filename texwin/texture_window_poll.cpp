// The texture window's poll: its messages, the key table and picking.
#include <QPoint>

#include "editing/editing.h"
#include "editing/history.h"
#include "editing/object_version.h"
#include "editing/uv_view.h"
#include "texture_window.h"
#include "texture_window_edit.h"
#include "texture_window_widget.h"

uint32_t clas = 0;
uint16_t code = 0;

// Whether the left button is down: pressed, and neither released nor interrupted by a key
// since, in this window.
static bool button_held = false;

static TexwinHost host;

// A pan under way (the middle button, or Space with the left button): where the pointer was
// at the last poll.
static bool panning = false;
static QPoint pan_from;

void set_texwin_host(const TexwinHost& new_host)
{
    host = new_host;
}

const TexwinHost& texwin_host()
{
    return host;
}

namespace {
// Gives corner rog of the selected triangle the picked point, if the point may be picked.
void pick(QPoint at)
{
    if (!pick_accepted(at.x(), at.y(), WWIDTH, WHEIGHT) || rog < 0 || rog > 2)
        return;
    wybrany_trojkat[rog] = {at.x(), at.y()};
    const UV uv = view_uv_from_pick(texture_window_view(), at.x(), at.y(), WWIDTH, WHEIGHT);
    if (ob.triangle_uvs && wyb_trojkat < ob.triangle_count) {
        edit_history.before_pick(ob, current_selection());
        ob.triangle_uvs[wyb_trojkat].corner[rog] = uv;
        object_changed();
    }
    redraw_after_pick();
}

// The wheel, Home and the pan: the view, in every mode.
void view_message(const WinMessage& message)
{
    if (message.clas == IDCMP_RAWKEY && (message.code == RAWKEY_WHEEL_UP || message.code == RAWKEY_WHEEL_DOWN)) {
        const QPoint at = message.position;
        set_texture_window_view(view_zoomed(texture_window_view(), message.code == RAWKEY_WHEEL_UP ? 1 : -1, at.x(),
                                            at.y(), WWIDTH, WHEIGHT));
    } else if (message.clas == IDCMP_RAWKEY && message.code == RAWKEY_HOME) {
        set_texture_window_view(UvView{});
    }
}

void follow_pan()
{
    const QPoint now = win->pointer();
    if (now == pan_from)
        return;
    set_texture_window_view(
        view_panned(texture_window_view(), now.x() - pan_from.x(), now.y() - pan_from.y(), WWIDTH, WHEIGHT));
    pan_from = now;
}

void key(int ch)
{
    if (ch == KEY_UNDO || ch == KEY_REDO) {
        if (void (*edit)() = ch == KEY_UNDO ? host.undo : host.redo)
            edit();
        return;
    }
    // Without a host the camera keys have nothing to move.
    float unused[6] = {};
    const CameraRefs none = {&unused[0], &unused[1], &unused[2], &unused[3], &unused[4], &unused[5]};
    switch (texwin_key(ch, ob.triangle_count, host.camera.x ? host.camera : none)) {
    case TexwinKeyEffect::SetTriangleSlider:
        if (host.triangle_changed)
            host.triangle_changed();
        break;
    case TexwinKeyEffect::SetCornerSlider:
        if (host.corner_changed)
            host.corner_changed();
        break;
    case TexwinKeyEffect::None:
        break;
    }
}
}  // namespace

void ReakcjaWin()
{
    if (!win) {
        button_held = false;
        panning = false;
        return;
    }
    WinMessage message;
    bool taken = win->take_message(&message);
    // A pan takes the buttons that started it and ended it: they neither pick nor end a pick.
    if (taken && message.clas == IDCMP_MOUSEBUTTONS) {
        const bool pan_press = message.code == MIDDLEDOWN ||
                               (message.code == SELECTDOWN && (message.qualifier & QUALIFIER_SPACE) && !panning);
        if (pan_press) {
            panning = true;
            pan_from = message.position;
            taken = false;
        } else if (panning && (message.code == MIDDLEUP || message.code == SELECTUP)) {
            follow_pan();
            panning = false;
            taken = false;
        }
    }
    // What the select mode takes ends a held pick, as any message does, and picks nothing.
    if (taken && uv_edit_message(message)) {
        taken = false;
        clas = 0;
        code = 0;
    }
    // The other buttons are nothing of the picking.
    if (taken && message.clas == IDCMP_MOUSEBUTTONS && message.code != SELECTDOWN && message.code != SELECTUP)
        taken = false;
    if (taken && message.clas == IDCMP_RAWKEY) {
        view_message(message);
        taken = false;
    }
    if (panning)
        follow_pan();
    else
        uv_edit_follow();
    if (taken) {
        clas = message.clas;
        code = message.code;
        if (clas == IDCMP_MOUSEBUTTONS) {
            button_held = code == SELECTDOWN;
        } else if (clas == IDCMP_VANILLAKEY) {
            button_held = false;
            key(code);
        }
        // A press opens a step of the history, its release closes it: every pick of one press
        // is one step.
        if (clas == IDCMP_MOUSEBUTTONS && code == SELECTDOWN)
            edit_history.begin_pick();
        if (clas == IDCMP_MOUSEBUTTONS && code == SELECTUP) {
            edit_history.end_edit(ob, current_selection());
            if (host.edited)
                host.edited();
        }
    }
    if (clas == 0)
        button_held = false;
    // The pick follows the pointer as it is now, not where the press was reported, and
    // repeats every poll until the window's next message. The window's ticks, which come ten
    // times a second while it is active, go on with the pick while the button is held: a drag
    // lasts until the button is let go.
    const bool held_pick = clas == IDCMP_MOUSEBUTTONS && code == SELECTDOWN;
    const bool ticking_pick = clas == IDCMP_INTUITICKS && button_held;
    if (win && (held_pick || ticking_pick)) {
        // A release still waiting ends the drag where the button was let go: the pointer may
        // have moved on since.
        QPoint at = win->pointer();
        win->pending_release(&at);
        pick(at);
    }
}
