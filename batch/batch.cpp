// The batch commands: info, convert, project, layout, scale, unwrap and pack, over the program's
// own readers, writers and editing.
#include "batch.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

#include "base/error.h"
#include "base/text.h"
#include "editing/editing.h"
#include "editing/unwrap.h"
#include "editing/uv_entries.h"
#include "images/images.h"
#include "base/stdout_tee.h"
#include "base/whole_file.h"
#include "mesh/assimp_import.h"
#include "mesh/formats.h"
#include "mesh/mesh.h"
#include "images/uv_layout.h"

#ifndef POLYSKIN_VERSION
// Used when the build defines no version; --version then prints "polyskin-batch 0".
#define POLYSKIN_VERSION "0"
#endif

namespace {

// Printed with fputs, so nothing in it is taken as a format. The limits and defaults are plain
// text, separate from the constants that the option checks use, so a changed constant needs a
// change here too.
const char usage[] =
    "usage: polyskin-batch COMMAND ...\n"
    "  info FILE                          format, points, triangles, bounds, UVs\n"
    "  info --uv-stats FILE               the layout's statistics: charts, stretch, angle error,\n"
    "                                     flipped, overlap, packing, texel density\n"
    "  convert IN OUT                     save IN in the format of OUT's extension\n"
    "  project --by LABEL [--grid N] IN OUT\n"
    "                                     \"Put coords\" with the projection LABEL: an entry\n"
    "                                     of \"put coords of texture by\" (\"by X up->down\", ...,\n"
    "                                     \"cylindrical about Y\", ...); grid entries on N x N (100)\n"
    "  layout IN OUT.png [--size N] [--texture PICTURE]\n"
    "                                     the UV layout as a PNG, N x N (512 to 8192, 2048),\n"
    "                                     transparent or over the texture\n"
    "  scale [--x P] [--y P] [--z P] IN OUT\n"
    "                                     \"Perform scale\" by P per cent per axis (100)\n"
    "  unwrap [--angle A] [--margin PX] [--size N] [--keep-charts] IN OUT\n"
    "                                     automatic unwrap: charts within A degrees (66), or the\n"
    "                                     current ones, flattened and packed into an N x N picture\n"
    "                                     (1024) with PX pixels around each chart (2)\n"
    "  pack [--margin PX] [--size N] IN OUT\n"
    "                                     packs the current charts again without flattening them\n"
    "  --uv-set NAME                      with project, unwrap, pack and layout: the UV set to\n"
    "                                     edit or draw (\"Texture\" names an unnamed one);\n"
    "                                     project and unwrap make a new set of an unknown NAME\n"
    "  --allow-outside-files              with any command: an imported object may read its side\n"
    "                                     files (material library, buffers) outside its folder\n";

// The usage text with the formats written by extension, as the table of formats has them.
void print_usage(FILE* to)
{
    fputs(usage, to);
    std::string line = "Written by extension:";
    for (const ObjectFormat& f : object_formats()) {
        // A format is listed only when writer_for_path picks it for its own first extension, tried
        // on a made-up name of "x" plus that extension. A format that loses its first extension to
        // another writer is left out.
        if (!f.write || writer_for_path((std::string("x") + f.extensions.front()).c_str()) != &f)
            continue;
        std::string names;
        for (const char* e : f.extensions)
            names += (names.empty() ? "" : "/") + std::string(e);
        line += " " + names + " (" + f.name + ")";
    }
    fprintf(to, "%s.\nRead: whatever \"Load Object\" reads, and the text format by its extensions.\n", line.c_str());
}

// One line for a message and its detail: the detail's lines joined, in brackets.
std::string one_line(const char* text, const std::string& detail)
{
    std::string m = text ? text : "";
    while (!m.empty() && m.back() == '\n')
        m.pop_back();
    std::string d = detail;
    while (!d.empty() && d.back() == '\n')
        d.pop_back();
    // Trailing newlines are gone by now, so no separator is left hanging: the message "Failed!\n"
    // with the detail "a\nb\n" becomes "Failed! (a; b)".
    for (size_t at; (at = d.find('\n')) != std::string::npos;)
        d.replace(at, 1, "; ");
    if (!d.empty())
        m += " (" + d + ")";
    return m;
}

void print_line(const std::string& line)
{
    // The line is an argument and not the format, so a per cent sign in a path is printed as it
    // stands.
    fprintf(stderr, "polyskin-batch: %s\n", line.c_str());
}

// The readers' and the loader's messages, each on one line of standard error.
void print_message(const char* text)
{
    print_line(one_line(text, ""));
}

void print_message_with_detail(const char* text, const char* detail)
{
    print_line(one_line(text, detail ? detail : ""));
}

// Keeps what the readers print on standard output while it lives, away from standard output
// (which carries only the command's own lines) and from standard error: a failed load names
// it in its one message.
class ReadersQuiet {
public:
    // Works on the file descriptor and not on the stream, so text written past stdio is silenced
    // as well.
    ReadersQuiet()
    {
        // Text already waiting in the buffer belongs to the real output; without this flush it
        // would end up in /dev/null.
        fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            close(null);
        }
    }
    ~ReadersQuiet()
    {
        // What the readers left in the buffer must go while the descriptor still points to
        // /dev/null, or it would appear on the real output later.
        fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, STDOUT_FILENO);
            close(saved_);
        }
    }
    ReadersQuiet(const ReadersQuiet&) = delete;
    ReadersQuiet& operator=(const ReadersQuiet&) = delete;

private:
    // A duplicate of the original standard output, owned by this object until the destructor has
    // put it back; -1 when there is none.
    int saved_ = -1;
};

// Loads path into ob: a format that "Load Object" leaves out by its own reader when the
// extension names it (the text format), the object loader otherwise.
bool load(const char* path, LoadReport& report)
{
    // The commands share the global ob: load fills it, the editing calls change it, save writes
    // it, and run_batch closes it at the end.
    CloseObj(ob);
    if (const ObjectFormat* own = own_command_format_for(path)) {
        std::string said;
        bool ok = false;
        {
            // The order matters: locals are destroyed in reverse, so the tee flushes its text and
            // restores stdout while the descriptor is still silenced. The tee keeps its copy
            // although what it passes on is thrown away.
            ReadersQuiet quiet;
            StdoutTee tee;
            FileBytes file;
            if (!file.read(path))
                said = strerror(errno);
            else
                ok = own->parse(ob, file.data(), file.size(), &report);
            // After a failed read this follows the system's reason; after a failed parse it is the
            // whole explanation. It has to be fetched before the block ends and the tee is gone.
            said += tee.text();
        }
        if (!ok) {
            print_line(one_line((std::string("Cannot read ") + path + " as a text object!").c_str(), said));
            return false;
        }
        // The report is completed here from the format table and from ob, so that print_info can
        // use it the same way after either loader.
        report.format = own->name;
        report.points = ob.point_count;
        report.triangles = ob.triangle_count;
        return true;
    }
    // load_object returns 0 for success, the reverse of this function's bool. Its messages reach
    // standard error through the sinks that run_batch sets.
    ReadersQuiet quiet;
    return load_object(ob, path, &report) == 0;
}

// The object name the text and C++ formats carry: the file's stem.
std::string object_name(const char* path)
{
    // Only the last extension goes, and the folders with it: "models/box.v2.obj" gives "box.v2".
    return std::filesystem::path(path).stem().string();
}

bool save(const char* path)
{
    const ObjectFormat* format = writer_for_path(path);
    if (!format) {
        print_line(std::string("no writer for the extension of ") + path);
        return false;
    }
    // options.name only points into this string, so it has to live until the write is done.
    const std::string name = object_name(path);
    SaveOptions options;
    options.name = name.c_str();
    options.scale = {scalex, scaley, scalez};
    const SaveResult result = format->write(path, ob, options);
    if (!result.written)
        print_line(one_line(result.message, result.detail));
    return result.written;
}

// What the file says of texture coordinates: none, all at (0, 0), or a layout.
const char* uvs_found(const LoadReport& report)
{
    // The array alone is not enough: the report must also say that the file brought coordinates.
    if (!ob.triangle_uvs || !report.has_uvs)
        return "no";
    return uvs_all_zero(ob) ? "all zero" : "yes";
}

int print_info(const char* path)
{
    LoadReport report;
    if (!load(path, report))
        return 1;
    printf("file: %s\n", path);
    printf("format: %s\n", report.format);
    printf("points: %u\n", ob.point_count);
    printf("triangles: %u\n", ob.triangle_count);
    // The bounds of the finite points; the others are counted apart, so that no bound is NaN.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    uint32_t finite = 0;
    for (uint32_t i = 0; i < ob.point_count; ++i) {
        // One coordinate that is infinite or NaN drops the whole point, so the three axes are
        // measured over the same points.
        const float p[3] = {ob.points[i].x, ob.points[i].y, ob.points[i].z};
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            continue;
        for (int a = 0; a < 3; ++a) {
            // While finite is 0 the point sets both bounds, so the starting zeros never count.
            // With x values NaN, 5 and 7 the first is skipped, 5 sets both and 7 raises hi, giving
            // 5 to 7 and not 0 to 7.
            lo[a] = finite == 0 || p[a] < lo[a] ? p[a] : lo[a];
            hi[a] = finite == 0 || p[a] > hi[a] ? p[a] : hi[a];
        }
        ++finite;
    }
    // Without a single finite point there are no bounds, and the lines are left out rather than
    // printed as zeros.
    if (finite > 0)
        for (int a = 0; a < 3; ++a)
            printf("bounds %c: %f %f\n", "xyz"[a], lo[a], hi[a]);
    if (finite < ob.point_count)
        printf("points not finite: %u\n", ob.point_count - finite);
    printf("uvs: %s\n", uvs_found(report));
    // Each set by name, the active one marked.
    if (uv_set_total(ob) > 1)
        for (uint32_t i = 0; i < uv_set_total(ob); ++i)
            printf("uv set %u: %s%s\n", i, uv_set_name(ob, i), i == active_uv_set(ob) ? " (active)" : "");
    if (report.polygons_split || report.polygons_skipped)
        printf("polygons split: %u\npolygons skipped: %u\n", report.polygons_split, report.polygons_skipped);
    if (report.polygons_self_crossing)
        printf("polygons crossing themselves: %u\n", report.polygons_self_crossing);
    return 0;
}

// Reads "--name value" pairs into the options; false on an unknown or incomplete one.
struct Options {
    // Kept in command line order. A flag without a value is stored with an empty one, so its
    // presence is asked by comparing get() with null.
    std::vector<std::pair<std::string, std::string>> values;
    // Pointers into argv, not copies. The commands rely on the order: paths[0] is IN and paths[1]
    // is OUT.
    std::vector<const char*> paths;
    // The first match wins, so "--size 512 --size 1024" gives 512. The pointer refers to a string
    // in values and holds only while values is unchanged.
    const char* get(const char* name) const
    {
        for (const auto& v : values)
            if (v.first == name)
                return v.second.c_str();
        return nullptr;
    }
};

bool read_options(int argc, char** argv, int first, const std::vector<std::string>& known, Options& out,
                  const std::vector<std::string>& flags = {})
{
    for (int i = first; i < argc; ++i) {
        // Flags are tested first because they also start with "--" and would otherwise be reported
        // as unknown options.
        if (std::find(flags.begin(), flags.end(), argv[i]) != flags.end()) {
            out.values.emplace_back(argv[i], "");
        } else if (strncmp(argv[i], "--", 2) == 0) {
            bool found = false;
            for (const std::string& k : known)
                found = found || k == argv[i];
            if (!found || i + 1 >= argc) {
                fprintf(stderr, "polyskin-batch: %s %s\n", found ? "missing value after" : "unknown option", argv[i]);
                return false;
            }
            // The next argument is taken whatever it looks like, which lets negative numbers
            // through to the range checks. In "--size --margin 4", "--margin" becomes the value of
            // --size and 4 is counted as a path.
            out.values.emplace_back(argv[i], argv[i + 1]);
            ++i;
        } else {
            // Whatever does not start with two dashes is a path, "-x" included, and paths may
            // stand between options. The caller checks how many there are.
            out.paths.push_back(argv[i]);
        }
    }
    return true;
}

// A whole number from text, within lo..hi; false otherwise.
bool number(const char* text, long lo, long hi, long& value)
{
    char* end = nullptr;
    // The value is stored even when the result is false, so callers must not use it then. "12px"
    // stops at the p and is refused; a number too large is clamped by strtol and then fails the
    // range, unless that clamp value is itself the limit.
    value = strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= lo && value <= hi;
}

// The flags of the entries' options, every one once: what project takes besides --by.
std::vector<std::string> option_flags()
{
    // Several entries may share a flag, hence the search before each one is added. The order is
    // that of the table.
    std::vector<std::string> flags;
    for (const UvEntry& entry : uv_entries)
        for (const UvOption& option : entry.options)
            if (std::find(flags.begin(), flags.end(), option.flag) == flags.end())
                flags.emplace_back(option.flag);
    return flags;
}

// The first option in the table named flag, or null.
const UvOption* first_option(const std::string& flag)
{
    for (const UvEntry& entry : uv_entries)
        for (const UvOption& option : entry.options)
            if (flag == option.flag)
                return &option;
    return nullptr;
}

// A value of option from text; false, with the option's range on standard error, otherwise.
bool option_value(const UvOption& option, const char* text, double& value)
{
    bool ok;
    // A whole option goes through number(), so "2.5" is refused and not rounded. The table keeps
    // its limits as doubles, which is why they are cast here.
    if (option.whole) {
        long whole = 0;
        ok = number(text, static_cast<long>(option.min), static_cast<long>(option.max), whole);
        value = static_cast<double>(whole);
    } else {
        char* end = nullptr;
        value = strtod(text, &end);
        // strtod also reads "nan", but NaN fails both comparisons and is refused with the values
        // out of range.
        ok = end != text && *end == '\0' && value >= option.min && value <= option.max;
    }
    // The limits are doubles in either case; %.0f prints those of a whole option without decimals
    // or an exponent.
    if (!ok)
        fprintf(stderr, option.whole ? "polyskin-batch: %s takes %.0f to %.0f\n" : "polyskin-batch: %s takes %g to %g\n",
                option.flag, option.min, option.max);
    return ok;
}

bool read_project_options(int argc, char** argv, Options& out)
{
    // The flags come from the table of entries, so an option added there is accepted here without
    // a change.
    std::vector<std::string> known = option_flags();
    known.insert(known.begin(), {"--by", "--uv-set"});
    return read_options(argc, argv, 2, known, out);
}

// A finite number from text, within lo..hi; false otherwise.
bool real(const char* text, double lo, double hi, double& value)
{
    char* end = nullptr;
    value = strtod(text, &end);
    // strtod reads "inf" and "nan", and gives infinity for 1e999; isfinite turns them down
    // whatever the limits are.
    return end != text && *end == '\0' && std::isfinite(value) && value >= lo && value <= hi;
}

// Reads --angle, --margin and --size into the options; false after a message.
bool unwrap_options(const Options& o, UnwrapOptions& options)
{
    // Starting from the values already in options keeps its defaults for whatever is not given.
    // Nothing is stored until all three have passed, so a refused value leaves options as it was.
    double angle = options.angle;
    long margin = options.margin, size = options.size;
    if (const char* v = o.get("--angle"); v && !real(v, kUnwrapMinAngle, kUnwrapMaxAngle, angle)) {
        fprintf(stderr, "polyskin-batch: --angle takes %g to %g (degrees)\n", double(kUnwrapMinAngle),
                double(kUnwrapMaxAngle));
        return false;
    }
    if (const char* v = o.get("--size"); v && !number(v, kUnwrapMinSize, kUnwrapMaxSize, size)) {
        fprintf(stderr, "polyskin-batch: --size takes %d to %d (pixels)\n", kUnwrapMinSize, kUnwrapMaxSize);
        return false;
    }
    if (const char* v = o.get("--margin"); v && !number(v, 0, kUnwrapMaxMargin, margin)) {
        fprintf(stderr, "polyskin-batch: --margin takes 0 to %d (pixels)\n", kUnwrapMaxMargin);
        return false;
    }
    options.angle = float(angle);
    options.margin = int(margin);
    options.size = int(size);
    // Only unwrap accepts this flag; for pack, read_options has refused it already and the value
    // is false.
    options.keep_charts = o.get("--keep-charts") != nullptr;
    // Asked last because it judges the complete set of options, after each has passed its own
    // range. An empty text means they are accepted.
    if (const std::string error = unwrap_options_error(options); !error.empty()) {
        fprintf(stderr, "polyskin-batch: %s\n", error.c_str());
        return false;
    }
    return true;
}

// Makes the set --uv-set names the active one, after the load of path. An unknown name is an
// error naming the sets there are, unless create is set: a new set of that name is added then,
// every corner at (0, 0). Without --uv-set the active set stays. False after a message.
bool choose_uv_set(const Options& o, const char* path, bool create)
{
    const char* name = o.get("--uv-set");
    if (!name)
        return true;
    // An index equal to the number of sets means not found; it is also the place where a new set
    // is appended.
    uint32_t i = find_uv_set(ob, name);
    // The panel shows the one unnamed set as "Texture".
    if (i == uv_set_total(ob) && strcmp(name, "Texture") == 0)
        i = find_uv_set(ob, "");
    // An empty name never makes a set; if no set has that name, it falls through to the error
    // below.
    if (i == uv_set_total(ob) && create && *name) {
        UVSet set;
        set.name = strdup(name);
        // At least one element is asked for, because calloc of nothing may return null and would
        // be taken for a lack of memory.
        set.uvs = static_cast<TriangleUV*>(calloc(ob.triangle_count ? ob.triangle_count : 1, sizeof(TriangleUV)));
        if (!set.name || !set.uvs || !insert_uv_set(ob, i, set)) {
            // The set's two blocks are freed only when they did not get into ob. free ignores
            // null, so one branch serves a failure of either allocation or of the insertion.
            free(set.name);
            free(set.uvs);
            fprintf(stderr, "polyskin-batch: not enough memory for the texture coordinates\n");
            return false;
        }
    }
    // After an insertion this no longer holds: with two sets an unknown name gives i = 2, and the
    // total is then 3, so i names the new set.
    if (i == uv_set_total(ob)) {
        std::string sets;
        // The first name follows a space and the later ones a comma, as in: "A", "Texture". A set
        // without a name is listed by the word that --uv-set accepts for it.
        for (uint32_t k = 0; k < uv_set_total(ob); ++k)
            sets += std::string(k ? ", \"" : " \"") + (*uv_set_name(ob, k) ? uv_set_name(ob, k) : "Texture") + "\"";
        fprintf(stderr, "polyskin-batch: %s has no UV set \"%s\"; its sets:%s\n", path, name,
                sets.empty() ? " none" : sets.c_str());
        return false;
    }
    select_uv_set(ob, i);
    return true;
}

// unwrap (pack false) or pack (pack true) from IN to OUT.
int run_unwrap(const Options& o, bool pack)
{
    UnwrapOptions options;
    // The options are checked before the file is read: a wrong one ends with status 2, while a
    // failure to load, fit or save ends with 1.
    if (!unwrap_options(o, options))
        return 2;
    LoadReport report;
    // The set can be chosen only once ob is loaded, hence the order of the two calls. unwrap may
    // create the named set; pack may not, as a new set would hold nothing to pack.
    if (!load(o.paths[0], report) || !choose_uv_set(o, o.paths[0], !pack))
        return 1;
    if (pack && (!ob.triangle_uvs || !report.has_uvs)) {
        fprintf(stderr, "polyskin-batch: %s has no texture coordinates to pack\n", o.paths[0]);
        return 1;
    }
    // Only unwrap gets here without the array, since pack has returned above. An object without
    // triangles keeps its null pointer, so that an empty calloc is not mistaken for a failure.
    if (!ob.triangle_uvs && ob.triangle_count > 0) {
        ob.triangle_uvs = static_cast<TriangleUV*>(calloc(ob.triangle_count, sizeof(TriangleUV)));
        if (!ob.triangle_uvs) {
            fprintf(stderr, "polyskin-batch: not enough memory for the texture coordinates\n");
            return 1;
        }
    }
    // A negative result means the charts did not fit. The command then ends before save, so OUT is
    // not written.
    if ((pack ? pack_uv(ob, options) : unwrap(ob, options)) < 0) {
        fprintf(stderr, "polyskin-batch: the charts do not fit a %d x %d picture with %d pixels around each\n",
                options.size, options.size, options.margin);
        return 1;
    }
    return save(o.paths[1]) ? 0 : 1;
}

int print_uv_stats(const char* path)
{
    LoadReport report;
    if (!load(path, report))
        return 1;
    printf("file: %s\n", path);
    printf("triangles: %u\n", ob.triangle_count);
    // An object without coordinates is a valid answer and not a failure, so the status is 0 and
    // the statistics are left out.
    if (!ob.triangle_uvs || !report.has_uvs) {
        printf("uvs: no\n");
        return 0;
    }
    const UvStats s = uv_stats(ob);
    printf("charts: %u\n", s.charts);
    printf("l2 stretch: %.4f\n", s.l2_stretch);
    printf("linf stretch: %.4f\n", s.linf_stretch);
    printf("angle error: %.3f\n", s.angle_error);
    printf("flipped: %u\n", s.flipped);
    printf("zero area: %u\n", s.zero_area);
    printf("overlap: %.6f\n", s.overlap);
    printf("packing: %.4f\n", s.packing);
    printf("texel density variation: %.4f\n", s.density_variation);
    printf("texel density at 1024: %.3f\n", s.texel_density);
    return 0;
}

// All options are checked before IN is loaded, so a mistake on the command line ends with status 2
// before the object is read; later failures give 1.
int run_project(const Options& o)
{
    // The entries of the panel's list, grid entries first.
    const UvEntry* entry = find_uv_entry(o.get("--by"));
    if (!entry) {
        fprintf(stderr, "polyskin-batch: --by takes one of:");
        // The labels are quoted because they contain spaces and have to reach --by as one
        // argument.
        for (const UvEntry& e : uv_entries)
            fprintf(stderr, " \"%s\"", e.label);
        fprintf(stderr, "\n");
        return 2;
    }
    // The scale of a fresh panel: the points as they are. An option the entry does not take
    // (--grid with a projection) is checked as the entry that takes it checks it, then unused.
    UvEntryInput input = standard_input(*entry, Scale3{});
    for (const std::string& flag : option_flags()) {
        const char* text = o.get(flag.c_str());
        if (!text)
            continue;
        // Ends as the option's index in the entry, or as options.size() when the entry does not
        // take the flag. input.option runs parallel to entry->options, so the same index stores
        // the value below.
        size_t own = 0;
        while (own < entry->options.size() && flag != entry->options[own].flag)
            ++own;
        const bool takes = own < entry->options.size();
        // The entry's own option comes first, because entries sharing a flag may differ in its
        // range.
        const UvOption* option = takes ? &entry->options[own] : first_option(flag);
        double value = 0;
        if (!option || !option_value(*option, text, value))
            return 2;
        if (takes)
            input.option[own] = value;
    }
    LoadReport report;
    if (!load(o.paths[0], report) || !choose_uv_set(o, o.paths[0], true))
        return 1;
    entry->run(entry->variant, ob, input);
    return save(o.paths[1]) ? 0 : 1;
}

int run_layout(const Options& o)
{
    long size = kUvLayoutDefaultSize;
    if (const char* v = o.get("--size"); v && !number(v, kUvLayoutMinSize, kUvLayoutMaxSize, size)) {
        fprintf(stderr, "polyskin-batch: --size takes %d to %d\n", kUvLayoutMinSize, kUvLayoutMaxSize);
        return 2;
    }
    // Stays null without --texture, which is what the drawing below goes by.
    QImage texture;
    if (const char* picture = o.get("--texture")) {
        unsigned char* pixels = nullptr;
        {
            ReadersQuiet quiet;
            pixels = read_texture_picture(picture);
        }
        // read_texture_picture returns the pixels and leaves the width, height and bytes per pixel
        // in the globals w, h and d. Only 3 and 4 bytes have a matching QImage format below.
        if (!pixels || (d != 3 && d != 4)) {
            free(pixels);
            fprintf(stderr, "polyskin-batch: cannot read the texture %s\n", picture);
            return 1;
        }
        // The view uses the buffer without copying it. Rows are packed, so their length is given:
        // a row of 5 RGB pixels has 15 bytes, while QImage would otherwise expect rows aligned to
        // 4 bytes, here 16.
        const QImage view(pixels, w, h, w * d, d == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
        // The conversion to another format gives texture pixels of its own, so the buffer can be
        // freed next; view must not be used after that.
        texture = view.convertToFormat(QImage::Format_RGB32);
        free(pixels);
    }
    LoadReport report;
    if (!load(o.paths[0], report) || !choose_uv_set(o, o.paths[0], false))
        return 1;
    if (!ob.triangle_uvs) {
        fprintf(stderr, "polyskin-batch: %s has no texture coordinates\n", o.paths[0]);
        return 1;
    }
    const QImage image = uv_layout_image(ob.triangle_uvs, ob.triangle_count, static_cast<int>(size),
                                         texture.isNull() ? nullptr : &texture,
                                         texture.isNull() ? kUvLayoutLine : kUvLayoutLineOverTexture);
    std::string error;
    // A null image is never passed to save_uv_layout; error is then empty and the message ends
    // after the path.
    if (image.isNull() || !save_uv_layout(image, o.paths[1], &error)) {
        fprintf(stderr, "polyskin-batch: cannot write %s%s%s\n", o.paths[1], error.empty() ? "" : ": ", error.c_str());
        return 1;
    }
    return 0;
}

int run_scale(const Options& o)
{
    // An axis that is not given keeps 100, a factor of 1; "--x 150" gives 1.5. The lower limit of
    // 1 keeps an axis from being flattened to 0.
    long percent[3] = {100, 100, 100};
    const char* names[3] = {"--x", "--y", "--z"};
    for (int a = 0; a < 3; ++a)
        if (const char* v = o.get(names[a]); v && !number(v, 1, 400, percent[a])) {
            fprintf(stderr, "polyskin-batch: %s takes 1 to 400 (per cent)\n", names[a]);
            return 2;
        }
    LoadReport report;
    if (!load(o.paths[0], report))
        return 1;
    // The Scale window's sliders give the factors as whole per cents.
    perform_scale(ob, {static_cast<float>(percent[0]) / 100.0f, static_cast<float>(percent[1]) / 100.0f,
                       static_cast<float>(percent[2]) / 100.0f});
    return save(o.paths[1]) ? 0 : 1;
}

}  // namespace

// Removes the option common to the commands, then picks the command by its name and number of
// arguments. Returns 0 for success, 1 when the work failed and 2 for a wrong command line.
int run_batch(int argc, char** argv)
{
    // Set before any command runs, so that whatever is reported through Error becomes a line on
    // standard error and leaves standard output to the results.
    set_error_sink(print_message);
    set_error_detail_sink(print_message_with_detail);
    // --allow-outside-files, anywhere on the line, lets imports read side files anywhere.
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        // Taking the flag out first keeps the exact counts below valid: "convert
        // --allow-outside-files a b" arrives with argc 5 and goes on with 4, as convert expects.
        // Index 0 is the program's name and is always kept.
        if (i > 0 && strcmp(argv[i], "--allow-outside-files") == 0)
            set_side_files_anywhere(true);
        else
            args.push_back(argv[i]);
    }
    argc = static_cast<int>(args.size());
    // Keeps the convention that argv[argc] is null; the entry is added after argc was taken and is
    // not counted. args has to live as long as argv, which points into it.
    args.push_back(nullptr);
    argv = args.data();
    if (argc < 2) {
        print_usage(stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "help") {
        // Help that was asked for goes to standard output with status 0; the same text after a
        // mistake goes to standard error with status 2.
        print_usage(stdout);
        return 0;
    }
    if (command == "--version") {
        printf("polyskin-batch %s\n", POLYSKIN_VERSION);
        return 0;
    }
    Options o;
    // Stays 2 when no branch below runs a command. A failed read_options makes its own branch
    // false, and as no other branch has that command's name, the usage text follows the specific
    // message.
    int status = 2;
    if (command == "info" && argc == 3) {
        status = print_info(argv[2]);
    } else if (command == "info" && argc == 4 && strcmp(argv[2], "--uv-stats") == 0) {
        status = print_uv_stats(argv[3]);
    } else if (command == "convert" && argc == 4) {
        LoadReport report;
        status = !load(argv[2], report) ? 1 : save(argv[3]) ? 0 : 1;
    } else if (command == "project" && read_project_options(argc, argv, o) && o.paths.size() == 2) {
        status = run_project(o);
    } else if (command == "layout" && read_options(argc, argv, 2, {"--size", "--texture", "--uv-set"}, o) && o.paths.size() == 2) {
        status = run_layout(o);
    } else if (command == "scale" && read_options(argc, argv, 2, {"--x", "--y", "--z"}, o) && o.paths.size() == 2) {
        status = run_scale(o);
    } else if (command == "unwrap" &&
               read_options(argc, argv, 2, {"--angle", "--margin", "--size", "--uv-set"}, o, {"--keep-charts"}) &&
               o.paths.size() == 2) {
        status = run_unwrap(o, false);
    } else if (command == "pack" && read_options(argc, argv, 2, {"--margin", "--size", "--uv-set"}, o) && o.paths.size() == 2) {
        status = run_unwrap(o, true);
    } else {
        print_usage(stderr);
    }
    // Reached after a failed command too, so a partly loaded object is closed as well. The earlier
    // returns have loaded nothing.
    CloseObj(ob);
    return status;
}
