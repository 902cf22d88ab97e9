// Placeholder until the grid projection and bounds land.
#include "editing.h"

// Every function here ignores its arguments and returns zero, false, None or nothing, so objects
// and buffers stay untouched, no pick is accepted and no key acts.
int siatka(unsigned, int, MeshObject&) { return 0; }
int check_minmax(const MeshObject&) { return 0; }
void bounds_text(char*, size_t, const MeshObject&, int, float, bool) {}
void perform_scale(MeshObject&, float, float, float) {}
Mark mark_from_uv(float, float, int, int) { return {0, 0}; }
bool pick_accepted(int, int, int, int) { return false; }
UV uv_from_pick(int, int, int, int) { return {0, 0}; }
TexwinKeyEffect texwin_key(int, uint32_t, const CameraRefs&) { return TexwinKeyEffect::None; }
