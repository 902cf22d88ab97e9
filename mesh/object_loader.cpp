// The one object loader: the readers of Load Object and of the command line, in their order.
#include "mesh.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/error.h"
#include "base/stdout_tee.h"
#include "mesh/assimp_import.h"

namespace {

// What the report says beside the counts after assimp read a file: whether the texture
// coordinates came from the first of several sets, or there were none.
std::string uv_note(uint32_t channels)
{
    if (channels == 0)
        return "The file has no texture coordinates: every corner is (0, 0).";
    if (channels > 1)
        return "The file has " + std::to_string(channels) + " sets of texture coordinates: the first is used.";
    return {};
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
        reason = "not an LWOB, LWO2 or MOBJ object; assimp: " + assimp_reason;
    std::string detail = std::string(path) + ": " + reason;
    if (!readers_said.empty())
        detail += "\n" + readers_said;
    return detail;
}

int load_object(MeshObject& object, const char* path, LoadReport* report)
{
    // Each reader works on a record of its own, so that a file no reader takes leaves the
    // current object as it was.
    MeshObject loaded;
    // What the own readers print is kept for the message, and still printed.
    StdoutTee said;
    const char* format = "LWOB";
    // The LightWave readers fill in what they split and passed over.
    bool read = LoadLWObj(loaded, path, report) != 1;
    if (!read) {
        CloseObj(loaded);
        format = "LWO2";
        read = LoadLW6Obj(loaded, path, report) != 1;
    }
    if (!read) {
        CloseObj(loaded);
        format = "MOBJ";
        read = LoadMOBJObject(path, loaded) != 1;
    }
    if (!read) {
        // Every other format assimp reads: OBJ, glTF, FBX, PLY, STL, Collada, 3DS, ...
        CloseObj(loaded);
        LoadReport found;
        if (load_assimp(loaded, path, &found) == 0) {
            found.detail = uv_note(found.uv_channels);
            finish_load(object, loaded, true);
            if (report)
                *report = std::move(found);
            return 0;
        }
        const std::string detail = load_failure_detail(path, found.detail, said.text());
        Error("Format do not reconized!\n", detail);
        if (report)
            report->detail = detail;
        return 1;
    }
    if (report) {
        report->format = format;
        report->points = loaded.point_count;
        report->triangles = loaded.triangle_count;
    }
    finish_load(object, loaded, true);
    return 0;
}
