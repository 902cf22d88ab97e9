// What the control panel shows of the program's state, decided in one place.
#pragma once

// What a bounds text of the Scale window shows: nothing yet (the text the window was built
// with), the object as it was loaded (two values after a text load, three after the others),
// or three values at its axis's scale factor (after that axis's slider or "Perform scale").
enum class BoundsShown { Nothing, AsLoaded, Scaled };
extern BoundsShown bounds_shown[3];

// The form of the bounds texts of the object now in ob: two values after a text load, three
// after the other loads.
extern bool bounds_two_values;

// An object came into ob by a load (or by undo or redo of one): its extreme points are found
// and every bounds text shows it as loaded, in two values when two_values.
void bounds_after_load(bool two_values);

// Brings what the panel shows up to date with the program's state: the triangle slider's
// range (the object's last triangle; an object without triangles keeps the range) and value
// (wyb_trojkat, kept inside the object first), the corner slider (set only when it shows
// another corner than rog, so that its start value stays until a corner changes), the scale
// sliders from the factors, the three bounds texts, and the Edit menu's Undo and Redo from the
// history. Only what differs is set, and the gadgets' actions do not run for it. Every change
// of the object, the selection, the factors or the history calls it.
void show_state();
