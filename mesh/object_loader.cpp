// The one object loader: the readers of Load Object and of the command line, in their order.
#include "mesh.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "base/stdout_tee.h"
#include "base/whole_file.h"
#include "mesh/formats.h"

namespace {

// What the report says beside the counts after assimp read a file: how many sets of texture
// coordinates came, or that there were none.
std::string uv_note(uint32_t channels)
{
    if (channels == 0)
        return "The file has no texture coordinates: every corner is (0, 0).";
    if (channels > 1)
        return "The file has " + std::to_string(channels) + " sets of texture coordinates: the first is shown.";
    return {};
}

// The own formats Load Object reads, as the user reads them: "LWOB, LWO2 or MOBJ".
std::string own_format_names()
{
    std::vector<const char*> names;
    for (const ObjectFormat& format : object_formats())
        if (format.loaded_by_load_object && format.parse)
            names.push_back(format.name);
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

}  // namespace

// Why no reader took the file, for the message box's detail: the path and the system's
// reason when the file cannot be read at all, or that it is none of the own formats and why
// assimp refused it, followed by what the own readers printed about it (a LightWave chunk
// that runs past the end, ...).
static std::string load_failure_detail(const char* path, const std::string& assimp_reason,
                                       const std::string& readers_said)
{
    struct stat st;
    std::string reason;
    if (stat(path, &st) != 0)
        reason = strerror(errno);
    else if (!S_ISREG(st.st_mode))
        reason = "not a regular file";
    else if (access(path, R_OK) != 0)
        reason = strerror(errno);
    else
        reason = "not an " + own_format_names() + " object; assimp: " + assimp_reason;
    std::string detail = std::string(path) + ": " + reason;
    if (!readers_said.empty())
        detail += "\n" + readers_said;
    return detail;
}

// Reads what the recognisers need: the first kDetectBytes of the file, and the whole of an IFF
// file, which only the own readers take and which they read whole anyway.
static bool read_for_detection(const char* path, FileBytes& file)
{
    if (!file.read(path, kDetectBytes))
        return false;
    const bool iff = file.size() >= 4 && memcmp(file.data(), "FORM", 4) == 0;
    return !iff || file.read_rest();
}

int load_object(MeshObject& object, const char* path, LoadReport* report)
{
    // Each reader works on a record of its own, so that a file no reader takes leaves the
    // current object as it was.
    MeshObject loaded;
    // What the own readers print is kept for the message, and still printed.
    StdoutTee said;
    FileBytes file;
    std::string assimp_reason;
    if (!read_for_detection(path, file)) {
        fputs("Cannot open file!\n", stdout);
    } else {
        // Only the readers whose recogniser claims the file run, in the table's order; one that
        // refuses what it claimed leaves the file to the next (an LWO2 to assimp).
        for (const ObjectFormat& format : object_formats()) {
            if (!format.loaded_by_load_object)
                continue;
            LoadReport found;
            bool read = false;
            if (format.parse) {
                if (!format.detect(file.data(), file.size()))
                    continue;
                read = format.parse(loaded, file.data(), file.size(), &found);
                found.format = format.name;
            } else if (format.load) {
                read = format.load(loaded, path, &found);
                if (read)
                    found.detail = uv_note(found.uv_channels);
                else
                    assimp_reason = found.detail;
            }
            if (!read) {
                CloseObj(loaded);
                continue;
            }
            found.points = loaded.point_count;
            found.triangles = loaded.triangle_count;
            finish_load(object, loaded, true);
            if (report)
                *report = std::move(found);
            return 0;
        }
    }
    const std::string detail = load_failure_detail(path, assimp_reason, said.text());
    Error("Format do not reconized!\n", detail);
    if (report)
        report->detail = detail;
    return 1;
}
