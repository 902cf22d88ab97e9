// The entries of "put coords of texture by": one row per entry, in the order of the panel's
// list, each with the options it takes. The panel fills its list from this table and "Put
// coords" runs the chosen row; polyskin-batch project finds a row by its label and reads the
// row's options from its command line. No GUI here.
#pragma once

#include <cstdint>
#include <span>

#include "mesh/mesh.h"

// A number an entry takes besides the object and the scale.
struct UvOption {
    const char* flag;   // the batch tool's option that sets it: "--grid"
    const char* label;  // the panel's text beside the list; null where the panel keeps the standard
    double min, max;    // the values it accepts
    double standard;    // its value unless set
    bool whole;         // whole numbers only
};

// The most options one entry takes.
inline constexpr int kMaxUvOptions = 4;

struct UnwrapControl;

// What an entry runs with: the factors the points are multiplied by (the view's scale), a value
// for each of the entry's options, in the order of its options, and for the unwraps a control
// another thread follows and cancels the run through (may be null).
struct UvEntryInput {
    Scale3 scale;
    double option[kMaxUvOptions] = {};
    UnwrapControl* control = nullptr;
};

struct UvEntry {
    const char* label;  // the list's text
    int variant;        // handed to run: the grid's variant, the projection's axis
    // Gives the object's corners their coordinates. Returns what the entry's function returns:
    // the projections the number of triangles given coordinates, the grid siatka's 0.
    uint32_t (*run)(int variant, MeshObject& object, const UvEntryInput& input);
    std::span<const UvOption> options;  // at most kMaxUvOptions
    // After it the status line shows the layout's charts, stretch and packing (the unwraps).
    bool reports_layout = false;
};

// What an unwrap entry's run returns when the charts do not fit the picture with their margins.
inline constexpr uint32_t kUvEntryFailed = UINT32_MAX;
// What an unwrap entry's run returns when its control's cancel was set; nothing changed.
inline constexpr uint32_t kUvEntryCancelled = UINT32_MAX - 1;

// Every entry, in the list's order: the six grid variants (labelled by textur), then the
// cylindrical, spherical and box projections, then "unwrap (automatic)", "unwrap (keep
// charts)" and "pack charts".
extern const std::span<const UvEntry> uv_entries;

// The entry whose label is label, or null.
const UvEntry* find_uv_entry(const char* label);

// The input that runs entry with the scale and every option at its standard value.
UvEntryInput standard_input(const UvEntry& entry, const Scale3& scale);

// Runs entry number `entry` of uv_entries on the object with its options at their standard
// values, as "Put coords" does. Returns what the entry's run returns; a number past the table
// changes nothing (0).
uint32_t run_uv_entry(unsigned entry, MeshObject& object, const Scale3& scale);
