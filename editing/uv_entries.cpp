// The entries of "put coords of texture by" and what each runs.
#include "uv_entries.h"

#include <cstring>

#include "editing.h"
#include "unwrap.h"
#include "uv_projection.h"

// constexpr, so that the rows below take the labels as constants.
constexpr const char* textur[7] = {"by X up->down", "by X down->up", "by Y up->down", "by Y down->up",
                                   "by Z up->down", "by Z down->up", nullptr};

namespace {

// The panel always projects onto 100 x 100 cells; the batch tool lets the number be chosen.
constexpr UvOption kGridOptions[] = {{"--grid", nullptr, 1, kMaxGridDivisions, 100, true}};

// Run functions read their options by position in the entry's table; option[0] is the single row
// of kGridOptions.
uint32_t grid(int variant, MeshObject& object, const UvEntryInput& input)
{
    return static_cast<uint32_t>(
        siatka(static_cast<unsigned>(variant), static_cast<int>(input.option[0]), object, input.scale));
}

uint32_t cylindrical(int axis, MeshObject& object, const UvEntryInput& input)
{
    return project_cylindrical(object, axis, input.scale);
}

uint32_t spherical(int axis, MeshObject& object, const UvEntryInput& input)
{
    return project_spherical(object, axis, input.scale);
}

uint32_t box(int, MeshObject& object, const UvEntryInput& input)
{
    return project_box(object, input.scale);
}

// The unwrap's options, as the panel shows them beside the list and the batch tool takes them.
constexpr UvOption kUnwrapOptions[] = {
    {"--angle", "angle limit", kUnwrapMinAngle, kUnwrapMaxAngle, kUnwrapDefaultAngle, false},
    {"--margin", "margin in pixels", 0, kUnwrapMaxMargin, kUnwrapDefaultMargin, true},
    {"--size", "texture size", kUnwrapMinSize, kUnwrapMaxSize, kUnwrapDefaultSize, true},
};
// Without an angle row the margin is option[0] and the size option[1], one place earlier than in
// kUnwrapOptions. A row added or moved here needs the same change in pack_run's indices.
constexpr UvOption kPackOptions[] = {
    {"--margin", "margin in pixels", 0, kUnwrapMaxMargin, kUnwrapDefaultMargin, true},
    {"--size", "texture size", kUnwrapMinSize, kUnwrapMaxSize, kUnwrapDefaultSize, true},
};

// The unwraps give the number of charts, kUvEntryFailed when the charts do not fit, or
// kUvEntryCancelled.
uint32_t charts_or_failed(int charts)
{
    // This test must come before the one for negative numbers: kUnwrapCancelled is -2 and would
    // otherwise be reported as a failure.
    if (charts == kUnwrapCancelled)
        return kUvEntryCancelled;
    return charts < 0 ? kUvEntryFailed : static_cast<uint32_t>(charts);
}

// variant 1 keeps the charts of today's coordinates.
uint32_t unwrap_run(int variant, MeshObject& object, const UvEntryInput& input)
{
    UnwrapOptions options;
    options.angle = static_cast<float>(input.option[0]);
    options.margin = static_cast<int>(input.option[1]);
    options.size = static_cast<int>(input.option[2]);
    options.keep_charts = variant == 1;
    // May be null, as UnwrapOptions allows. threads is not set and stays 0, one per core.
    options.control = input.control;
    return charts_or_failed(unwrap(object, options));
}

uint32_t pack_run(int, MeshObject& object, const UvEntryInput& input)
{
    UnwrapOptions options;
    options.margin = static_cast<int>(input.option[0]);
    options.size = static_cast<int>(input.option[1]);
    options.control = input.control;
    return charts_or_failed(pack_uv(object, options));
}

// The variant means whatever the row's run function takes it for: a direction for grid, an axis
// for cylindrical and spherical, the choice to keep charts for unwrap_run, and nothing for box and
// pack_run. The null that ends textur has no row, so find_uv_entry can compare each label without
// testing it.
constexpr UvEntry kEntries[] = {
    {textur[0], 0, grid, kGridOptions},
    {textur[1], 1, grid, kGridOptions},
    {textur[2], 2, grid, kGridOptions},
    {textur[3], 3, grid, kGridOptions},
    {textur[4], 4, grid, kGridOptions},
    {textur[5], 5, grid, kGridOptions},
    {"cylindrical about X", kAxisX, cylindrical, {}},
    {"cylindrical about Y", kAxisY, cylindrical, {}},
    {"cylindrical about Z", kAxisZ, cylindrical, {}},
    {"spherical about X", kAxisX, spherical, {}},
    {"spherical about Y", kAxisY, spherical, {}},
    {"spherical about Z", kAxisZ, spherical, {}},
    {"box (six sides)", 0, box, {}},
    {"unwrap (automatic)", 0, unwrap_run, kUnwrapOptions, true},
    {"unwrap (keep charts)", 1, unwrap_run, kUnwrapOptions, true},
    {"pack charts", 0, pack_run, kPackOptions, true},
};

// Evaluated while compiling. standard_input writes input.option by table position without a bounds
// check, so a table longer than kMaxUvOptions would run past its end.
constexpr bool options_fit()
{
    for (const UvEntry& e : kEntries)
        if (e.options.size() > kMaxUvOptions)
            return false;
    return true;
}
static_assert(options_fit(), "an entry takes more options than UvEntryInput holds");

}  // namespace

// run_uv_entry takes a position in this table, so a row inserted in the middle shifts the numbers
// after it; looking up by label is not affected.
const std::span<const UvEntry> uv_entries = kEntries;

// The match is exact, case included, and a null label finds nothing. The result points into the
// constant table, so it stays valid and is not to be freed.
const UvEntry* find_uv_entry(const char* label)
{
    for (const UvEntry& e : kEntries)
        if (label && std::strcmp(e.label, label) == 0)
            return &e;
    return nullptr;
}

// Fills only as many options as the entry has: "unwrap (automatic)" gets 66, 2 and 1024, "pack
// charts" gets 2 and 1024.
UvEntryInput standard_input(const UvEntry& entry, const Scale3& scale)
{
    UvEntryInput input;
    input.scale = scale;
    for (size_t i = 0; i < entry.options.size(); ++i)
        input.option[i] = entry.options[i].standard;
    return input;
}

// A number past the table runs nothing and gives 0. The unwrap and pack entries can also return
// kUvEntryFailed or kUvEntryCancelled, so compare the result with those before using it as a
// count.
uint32_t run_uv_entry(unsigned entry, MeshObject& object, const Scale3& scale)
{
    if (entry >= uv_entries.size())
        return 0;
    const UvEntry& e = uv_entries[entry];
    return e.run(e.variant, object, standard_input(e, scale));
}
