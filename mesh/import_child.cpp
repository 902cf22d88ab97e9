// The import in a child process: fork, limits, the record handed back through a memory file.
#include "mesh/import_child.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mesh/assimp_import.h"

namespace {

// Runs a model import in a forked copy of the program and rebuilds its result from the bytes left
// in an anonymous memory file. load_assimp_isolated creates the file and forks; run_child loads
// the model, writes a Header and the variable-length parts after it, and tells the outcome by its
// exit status. The parent polls meanwhile, and after status 0 or 1 it maps the file and has
// take_result check and copy it into a fresh MeshObject. The writes in run_child and the reads in
// take_result follow one order, so they must change together. The settings below are plain globals
// without a lock, read when a load runs.
ImportLimits chosen_limits;
ImportWait wait_hook = nullptr;
// Set in the parent, but called in the child, which inherits the pointer through fork; what the
// hook changes in memory stays in the child.
ImportChildHook child_hook = nullptr;

// The child's exit statuses beside 0 (read) and 1 (refused, with the reason).
constexpr int kExitRefused = 1;
constexpr int kExitNoMemory = 3;
// The parent has a message of its own for status 3, while this one comes out as "ended with status
// 4".
constexpr int kExitCannotReport = 4;

// Sanitizer runtimes reserve terabytes of address space for their shadow memory: an address
// space limit would stop the child before it starts.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitAddressSpace = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLimitAddressSpace = false;
#else
constexpr bool kLimitAddressSpace = true;
#endif
#else
constexpr bool kLimitAddressSpace = true;
#endif

// What the child writes at the start of the memory file; the strings and, after a read, the
// points, triangles and corners follow.
struct Header {
    // The struct travels as raw memory, which works because writer and reader are the same program
    // image with one layout and byte order.
    char magic[8];
    uint32_t read;
    uint32_t points, triangles;
    uint32_t uv_channels, polygons_split, polygons_skipped, polygons_self_crossing, has_uvs;
    uint32_t right_handed;
    uint32_t format_length, detail_length;
    // Named sets: their count (0 for one unnamed set), the active one and the bytes of their
    // names, which follow the corners (each a 32-bit length and its bytes), and then the
    // corners of every set but the active one.
    uint32_t uv_sets, active_uv_set, names_length;
};
const char kMagic[8] = {'P', 'S', 'I', 'M', 'P', 'O', 'R', 'T'};

// Repeats write until every byte is out, since one call may take only part of a large block. A
// size of 0 succeeds without touching data, so empty strings and arrays need no special case. A
// write that returns 0 counts as a failure, or the loop could spin forever.
bool write_all(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

[[noreturn]] void out_of_memory()
{
    _exit(kExitNoMemory);
}

// Must end in _exit: returning would let the copy carry on as a second parent, and a plain exit
// would run the parent's exit handlers and flush its copied stdio buffers.
[[noreturn]] void run_child(int fd, const char* path, const ImportLimits& limits)
{
    // The child leaves the parent's signal handlers (a save's clean-up, a sanitizer's report)
    // behind: its crash is a signal the parent reads.
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        signal(sig, SIG_DFL);
    if (kLimitAddressSpace) {
        const rlimit as = {limits.address_space, limits.address_space};
        setrlimit(RLIMIT_AS, &as);
    }
    // The soft limit sends SIGXCPU; the hard one a second later kills what ignores it.
    const rlimit cpu = {limits.cpu_seconds, limits.cpu_seconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    // A failed operator new ends the child at once with its own status, instead of throwing an
    // exception that the importer might catch or that would look like a crash.
    std::set_new_handler(out_of_memory);
    if (child_hook)
        child_hook();

    MeshObject loaded;
    LoadReport found;
    const bool read = load_assimp(loaded, path, &found) == 0;
    // The format is a pointer, worthless in another process, so its text is sent. The test also
    // keeps a null pointer out of std::string.
    const std::string format = read && found.format ? found.format : "";
    Header h{};
    memcpy(h.magic, kMagic, sizeof kMagic);
    h.read = read;
    h.points = read ? loaded.point_count : 0;
    h.triangles = read ? loaded.triangle_count : 0;
    h.uv_channels = found.uv_channels;
    h.polygons_split = found.polygons_split;
    h.polygons_skipped = found.polygons_skipped;
    h.polygons_self_crossing = found.polygons_self_crossing;
    h.has_uvs = found.has_uvs;
    h.right_handed = loaded.handedness == Handedness::Right;
    h.format_length = static_cast<uint32_t>(format.size());
    h.detail_length = static_cast<uint32_t>(found.detail.size());
    std::string names;
    // Without named sets the three set fields stay 0 and names stays empty, so the later writes
    // for them add nothing.
    if (read && loaded.uv_sets) {
        h.uv_sets = loaded.uv_set_count;
        h.active_uv_set = loaded.active_uv_set;
        for (uint32_t i = 0; i < loaded.uv_set_count; ++i) {
            const std::string name = uv_set_name(loaded, i);
            const uint32_t length = static_cast<uint32_t>(name.size());
            names.append(reinterpret_cast<const char*>(&length), sizeof length);
            names += name;
        }
        h.names_length = static_cast<uint32_t>(names.size());
    }
    // The detail goes out for a refused file too, as it holds the reason the parent reports.
    bool sent = write_all(fd, &h, sizeof h) && write_all(fd, format.data(), format.size()) &&
                write_all(fd, found.detail.data(), found.detail.size());
    if (read && sent) {
        sent = write_all(fd, loaded.points, sizeof(Point3f) * h.points) &&
               write_all(fd, loaded.triangles, sizeof(MeshTriangle) * h.triangles);
        // A record always carries corners here: the import gives (0, 0) without a set. One
        // write for them all (a write per triangle cost a second at a million).
        if (sent && loaded.triangle_uvs) {
            sent = write_all(fd, loaded.triangle_uvs, sizeof(TriangleUV) * h.triangles);
        } else if (sent) {
            const std::vector<TriangleUV> zeros(h.triangles);
            sent = write_all(fd, zeros.data(), sizeof(TriangleUV) * h.triangles);
        }
        sent = sent && write_all(fd, names.data(), names.size());
        // The active set is left out because its corners went out above as triangle_uvs; the
        // reader puts them back in its slot.
        for (uint32_t i = 0; sent && i < h.uv_sets; ++i)
            if (i != h.active_uv_set)
                sent = write_all(fd, loaded.uv_sets[i].uvs, sizeof(TriangleUV) * h.triangles);
    }
    // A failed write outranks the import's own result, since the parent must not read a partial
    // record.
    _exit(!sent ? kExitCannotReport : read ? 0 : kExitRefused);
}

// Whole GiB are printed as such, anything else in MiB rounded down: 3 << 30 gives "3 GiB", one and
// a half GiB gives "1536 MiB".
std::string gib(uint64_t bytes)
{
    if (bytes % (uint64_t(1) << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    return std::to_string(bytes >> 20) + " MiB";
}

// Takes what the child wrote: the report, and after a read the record, every count checked
// against the bytes there are and every index against the points. False with the reason.
bool take_result(const unsigned char* data, size_t size, MeshObject& loaded, LoadReport& found, bool& read,
                 std::string& why)
{
    Header h;
    if (size < sizeof h) {
        why = "the importer crashed (it ended without a result)";
        return false;
    }
    memcpy(&h, data, sizeof h);
    // Summed in 64 bits, so that lengths near the 32-bit limit cannot wrap round to a small total
    // that passes the size test.
    uint64_t need = uint64_t(sizeof h) + h.format_length + h.detail_length;
    if (memcmp(h.magic, kMagic, sizeof kMagic) != 0 || need > size || h.format_length > 64) {
        why = "the importer's result is damaged";
        return false;
    }
    const unsigned char* p = data + sizeof h;
    const std::string format(reinterpret_cast<const char*>(p), h.format_length);
    p += h.format_length;
    found.detail.assign(reinterpret_cast<const char*>(p), h.detail_length);
    p += h.detail_length;
    read = h.read != 0;
    // A refusal is a valid result: true is returned with read false and only found.detail filled
    // in.
    if (!read)
        return true;
    // The counts are capped before they size an allocation.
    if (h.points > kMaxAssimpPoints || h.triangles > kMaxAssimpTriangles) {
        why = "the importer's result is damaged";
        return false;
    }
    need += uint64_t(h.points) * sizeof(Point3f) + uint64_t(h.triangles) * (sizeof(MeshTriangle) + sizeof(TriangleUV));
    // With no named sets the active number is not looked at; otherwise it must be below the count,
    // because it selects a slot further down.
    if (h.uv_sets > kMaxAssimpUVSets || (h.uv_sets && h.active_uv_set >= h.uv_sets)) {
        why = "the importer's result is damaged";
        return false;
    }
    need += h.names_length;
    // The active set is already counted with the triangles, so 3 sets over 100 triangles add 2 *
    // 100 TriangleUV.
    if (h.uv_sets)
        need += uint64_t(h.uv_sets - 1) * h.triangles * sizeof(TriangleUV);
    // The size must match exactly. This one test covers the array copies below, which have no
    // bounds checks of their own.
    if (need != size) {
        why = "the importer's result is damaged";
        return false;
    }
    loaded.point_count = h.points;
    loaded.triangle_count = h.triangles;
    loaded.handedness = h.right_handed ? Handedness::Right : Handedness::Left;
    // At least one element is requested, since malloc(0) may return null, which the test below
    // would take for lack of memory.
    loaded.points = static_cast<Point3f*>(malloc(sizeof(Point3f) * (h.points ? h.points : 1)));
    loaded.triangles = static_cast<MeshTriangle*>(malloc(sizeof(MeshTriangle) * (h.triangles ? h.triangles : 1)));
    loaded.triangle_uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * (h.triangles ? h.triangles : 1)));
    // Normals are not in the file; they are computed here once the indices have been checked.
    loaded.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * (h.triangles ? h.triangles : 1)));
    // Arrays that were obtained stay in loaded, and the caller releases them with CloseObj on
    // every false return.
    if (!loaded.points || !loaded.triangles || !loaded.triangle_uvs || !loaded.normals) {
        why = "not enough memory for the object";
        return false;
    }
    memcpy(loaded.points, p, sizeof(Point3f) * h.points);
    p += sizeof(Point3f) * h.points;
    memcpy(loaded.triangles, p, sizeof(MeshTriangle) * h.triangles);
    p += sizeof(MeshTriangle) * h.triangles;
    memcpy(loaded.triangle_uvs, p, sizeof(TriangleUV) * h.triangles);
    p += sizeof(TriangleUV) * h.triangles;
    if (h.uv_sets) {
        // The names, each inside the bytes announced for them, then the other sets' corners.
        std::vector<NamedUVs> sets(h.uv_sets);
        const unsigned char* names_end = p + h.names_length;
        for (NamedUVs& set : sets) {
            uint32_t length;
            if (names_end - p < static_cast<ptrdiff_t>(sizeof length)) {
                why = "the importer's result is damaged";
                return false;
            }
            memcpy(&length, p, sizeof length);
            p += sizeof length;
            // The length is compared with the bytes left rather than added to p, so a huge value
            // cannot move the pointer out of the buffer.
            if (static_cast<uint64_t>(names_end - p) < length) {
                why = "the importer's result is damaged";
                return false;
            }
            set.name.assign(reinterpret_cast<const char*>(p), length);
            p += length;
        }
        if (p != names_end) {
            why = "the importer's result is damaged";
            return false;
        }
        for (uint32_t i = 0; i < h.uv_sets; ++i) {
            if (i == h.active_uv_set) {
                // Shares the array copied above instead of making another, so until the handover
                // two pointers name it.
                sets[i].uvs = loaded.triangle_uvs;
                continue;
            }
            sets[i].uvs = static_cast<TriangleUV*>(malloc(sizeof(TriangleUV) * (h.triangles ? h.triangles : 1)));
            if (!sets[i].uvs) {
                // Frees only the arrays that sets alone holds; the active one still belongs to
                // loaded and would otherwise be freed twice. Slots not yet reached are null, which
                // free accepts.
                for (NamedUVs& set : sets)
                    if (set.uvs != loaded.triangle_uvs)
                        free(set.uvs);
                why = "not enough memory for the object";
                return false;
            }
            memcpy(sets[i].uvs, p, sizeof(TriangleUV) * h.triangles);
            p += sizeof(TriangleUV) * h.triangles;
        }
        // The array is now passed on through sets, so the record's direct pointer to it is dropped
        // first.
        loaded.triangle_uvs = nullptr;
        if (!attach_uv_sets(loaded, sets, h.active_uv_set)) {
            why = "not enough memory for the object";
            return false;
        }
    }
    // Must come before compute_normals, which works from these indices. The sign is tested before
    // the cast, and with 0 points any triangle fails.
    for (uint32_t t = 0; t < h.triangles; ++t)
        for (int32_t v : loaded.triangles[t].vertex)
            if (v < 0 || static_cast<uint32_t>(v) >= h.points) {
                why = "the importer's result names a point it does not have";
                return false;
            }
    compute_normals(loaded);
    // The local string dies with this call, so the report gets a pointer to a lasting name
    // instead.
    found.format = interned_format_name(format);
    found.points = h.points;
    found.triangles = h.triangles;
    found.uv_channels = h.uv_channels;
    found.polygons_split = h.polygons_split;
    found.polygons_skipped = h.polygons_skipped;
    found.polygons_self_crossing = h.polygons_self_crossing;
    found.has_uvs = h.has_uvs != 0;
    return true;
}

// The monotonic clock does not jump when the system time is set. The nanosecond part may be
// negative: from 1.9 s to 3.1 s it is 2 - 0.8 = 1.2.
double seconds_since(const timespec& start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec - start.tv_sec) + double(now.tv_nsec - start.tv_nsec) * 1e-9;
}

// Empties the record and resets the report before storing the reason, so detail must not refer to
// the report's own string.
int fail(MeshObject& object, LoadReport* report, const std::string& detail)
{
    CloseObj(object);
    if (report) {
        *report = LoadReport{};
        report->detail = detail;
    }
    return 1;
}

}  // namespace

ImportLimits default_import_limits()
{
    ImportLimits limits;
    limits.address_space = uint64_t(4) << 30;
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    // A machine with 6 GiB gets 3 GiB, one with 16 GiB keeps 4. When sysconf fails with -1 the 4
    // GiB stand.
    if (pages > 0 && page > 0 && uint64_t(pages) * uint64_t(page) / 2 < limits.address_space)
        limits.address_space = uint64_t(pages) * uint64_t(page) / 2;
    limits.cpu_seconds = 60;
    return limits;
}

void set_import_limits(const ImportLimits& limits)
{
    chosen_limits = limits;
}

// Each call refills one static object, so a kept reference changes with the next call;
// load_assimp_isolated takes a copy.
const ImportLimits& import_limits()
{
    static ImportLimits limits;
    const ImportLimits defaults = default_import_limits();
    limits.address_space = chosen_limits.address_space ? chosen_limits.address_space : defaults.address_space;
    limits.cpu_seconds = chosen_limits.cpu_seconds ? chosen_limits.cpu_seconds : defaults.cpu_seconds;
    return limits;
}

void set_import_wait(ImportWait wait)
{
    wait_hook = wait;
}

void set_import_child_hook(ImportChildHook hook)
{
    child_hook = hook;
}

int load_assimp_isolated(MeshObject& object, const char* path, LoadReport* report)
{
    const ImportLimits limits = import_limits();
    const int fd = memfd_create("polyskin-import", MFD_CLOEXEC);
    if (fd < 0)
        return fail(object, report, std::string("Cannot start the importer: ") + strerror(errno));
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        close(fd);
        return fail(object, report, std::string("Cannot start the importer: ") + strerror(error));
    }
    if (child == 0)
        run_child(fd, path, limits);

    // The child's processor time is limited; the wall clock too, for an importer that sleeps or
    // waits.
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    // With the default 60 s of processor time this allows 125 s on the clock.
    const double wall_limit = 2.0 * limits.cpu_seconds + 5.0;
    bool cancelled = false, too_long = false;
    int status = 0;
    long pause_ns = 1000 * 1000;
    for (;;) {
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child)
            break;
        if (done < 0 && errno != EINTR) {
            // The child cannot be waited for, for instance because it was reaped elsewhere. The
            // value -1 is neither a normal exit nor a signal, so it ends in the "ended with
            // status" message.
            status = -1;
            break;
        }
        // After a kill the loop goes on only to reap the child; the hook is not asked again.
        if (!cancelled && !too_long) {
            if (wait_hook && !wait_hook()) {
                cancelled = true;
                kill(child, SIGKILL);
            } else if (seconds_since(start) > wall_limit) {
                too_long = true;
                kill(child, SIGKILL);
            }
        }
        // Short pauses first, so that a quick import is not held up by the poll.
        const timespec pause = {0, pause_ns};
        nanosleep(&pause, nullptr);
        // The pauses run 1, 2, 4, 8, 16 and then 20 ms, which is also the longest gap between
        // calls of the wait hook.
        pause_ns = std::min<long>(pause_ns * 2, 20 * 1000 * 1000);
    }

    const std::string limit_text = "the importer took more than " + std::to_string(limits.cpu_seconds) + " s";
    std::string why;
    // The parent's own kills are tested first, since both end the child with SIGKILL and would
    // otherwise be reported as a crash with signal 9.
    if (cancelled)
        why = "the import was cancelled";
    else if (too_long || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU))
        why = limit_text;
    else if (WIFSIGNALED(status))
        why = "the importer crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    else if (WIFEXITED(status) && WEXITSTATUS(status) == kExitNoMemory)
        why = "the importer needed more than " + gib(limits.address_space);
    else if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kExitRefused))
        why = "the importer ended with status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : status);
    if (!why.empty()) {
        close(fd);
        return fail(object, report, why);
    }

    struct stat st;
    void* map = MAP_FAILED;
    // An importer that calls exit itself can leave status 0 or 1 with an empty file; mmap refuses
    // a length of 0, so map stays MAP_FAILED and the load fails below.
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        map = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    // The mapping outlives the descriptor.
    close(fd);
    if (map == MAP_FAILED)
        return fail(object, report, "the importer crashed (it ended without a result)");
    MeshObject loaded;
    LoadReport found;
    bool read = false;
    const bool taken = take_result(static_cast<const unsigned char*>(map), static_cast<size_t>(st.st_size), loaded,
                                   found, read, why);
    // take_result has copied what it keeps, so nothing points into the mapping any more.
    munmap(map, static_cast<size_t>(st.st_size));
    if (!taken) {
        CloseObj(loaded);
        return fail(object, report, why);
    }
    if (!read) {
        CloseObj(loaded);
        return fail(object, report, found.detail);
    }
    // The caller's record is filled only here, after every check has passed.
    finish_load(object, loaded, true);
    if (report)
        *report = std::move(found);
    return 0;
}
