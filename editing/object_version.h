// The count of changes of the program's object, so that what is made from it (the 3D view's
// vertex buffers, the sphere around it) is made again only when it changed.
#pragma once

#include <cstdint>

// Moves on each object_changed(); starts at 1.
extern uint64_t object_version;

// Says that the program's object changed: loaded, projected, picked, scaled for good or put
// back by undo. Every place that writes into the object calls it once it is done.
void object_changed();
