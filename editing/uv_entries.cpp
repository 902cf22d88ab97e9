// The projections and the unwraps as the entries of the projection list name them.
#include "unwrap.h"
#include "uv_projection.h"

const char* const uv_projection_entries[8] = {
    "cylindrical about X", "cylindrical about Y", "cylindrical about Z", "spherical about X",
    "spherical about Y",   "spherical about Z",   "box (six sides)",     nullptr,
};

uint32_t project_entry(unsigned entry, MeshObject& object, const AxisScale& scale)
{
    switch (entry) {
    case 0: case 1: case 2: return project_cylindrical(object, static_cast<int>(entry), scale);
    case 3: case 4: case 5: return project_spherical(object, static_cast<int>(entry) - 3, scale);
    case 6: return project_box(object, scale);
    default: return 0;
    }
}

const char* const unwrap_entries[4] = {"unwrap (automatic)", "unwrap (keep charts)", "pack charts", nullptr};

int unwrap_entry(unsigned entry, MeshObject& object, UnwrapOptions options)
{
    options.keep_charts = entry == 1;
    switch (entry) {
    case 0: case 1: return unwrap(object, options);
    case 2: return pack_uv(object, options);
    default: return -1;
    }
}
