// Reading objects through assimp into the one record.
#include "mesh/assimp_import.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/commonMetaData.h>
#include <assimp/importerdesc.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <fcntl.h>
#include <sys/mman.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/text.h"
#include "mesh/triangulate.h"

namespace {

bool side_files_anywhere = false;

// Refuses to open anything but a regular file within the size limit. An import opens the
// files its input names (material libraries, buffers, textures); a name such as /dev/stdin or
// a FIFO would block it, and /dev/zero would feed it without end. Unless side files may lie
// anywhere, a file is opened only inside the model's folder or below it: a glTF buffer named
// /etc/passwd or ../../x must not be read into the object. The first refused name is kept,
// since an importer may go on without the file.
class CheckedIOSystem : public Assimp::DefaultIOSystem {
public:
    explicit CheckedIOSystem(std::string folder) : folder_(std::move(folder)) {}
    bool Exists(const char* file) const override { return openable(file); }
    Assimp::IOStream* Open(const char* file, const char* mode) override
    {
        if (!mode || mode[0] != 'r' || !openable(file))
            return nullptr;
        return DefaultIOSystem::Open(file, mode);
    }
    const std::string& outside() const { return outside_; }

private:
    bool openable(const char* file) const
    {
        struct stat st;
        if (!file || stat(file, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxAssimpFileBytes)
            return false;
        if (folder_.empty() || side_files_anywhere)
            return true;
        std::error_code ec;
        const std::filesystem::path real = std::filesystem::canonical(file, ec);
        const std::string r = real.string();
        const bool inside = !ec && r.size() > folder_.size() && r.compare(0, folder_.size(), folder_) == 0 &&
                            (folder_.back() == '/' || r[folder_.size()] == '/');
        if (!inside && outside_.empty())
            outside_ = file;
        return inside;
    }

    std::string folder_;  // canonical; empty: any place (a file read from memory)
    mutable std::string outside_;
};

// The canonical folder of the file at path, or empty when it cannot be found.
std::string folder_of(const char* path)
{
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? std::string() : real.parent_path().string();
}

std::string uppercase(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The extension of a path without its dot, lowercase; empty when it has none.
std::string extension_of(const char* path)
{
    const char* slash = strrchr(path, '/');
    const char* dot = strrchr(slash ? slash + 1 : path, '.');
    return dot && dot[1] ? ascii_lowercase(dot + 1) : std::string();
}

// A short name of the importer that read the scene, such as "OBJ", "GLB" or "PLY": the file's
// own extension when that importer claims it, else the importer's first extension.
// The name of the importer that read the scene ("Wavefront Object Importer"), or empty.
std::string reader_of(const aiScene& scene)
{
    aiString reader;
    if (scene.mMetaData && scene.mMetaData->Get(AI_METADATA_SOURCE_FORMAT, reader))
        return reader.C_Str();
    return {};
}

const char* format_id(const Assimp::Importer& importer, const std::string& reader, const std::string& extension)
{
    if (!reader.empty()) {
        for (size_t i = 0; i < importer.GetImporterCount(); ++i) {
            const aiImporterDesc* desc = importer.GetImporterInfo(i);
            if (!desc || !desc->mName || !desc->mFileExtensions || reader != desc->mName)
                continue;
            std::string first;
            const char* p = desc->mFileExtensions;
            while (*p) {
                const char* end = p;
                while (*end && *end != ' ')
                    ++end;
                const std::string one(p, end);
                if (first.empty())
                    first = one;
                if (one == extension)
                    return interned_format_name(uppercase(one));
                p = *end ? end + 1 : end;
            }
            if (!first.empty())
                return interned_format_name(uppercase(first));
        }
    }
    return interned_format_name(extension.empty() ? std::string("ASSIMP") : uppercase(extension));
}

// Exact positions as hash keys: the three bit patterns, with -0 taken as +0 so that the two
// zeros, which compare equal, join.
struct PositionKey {
    uint32_t x, y, z;
    bool operator==(const PositionKey&) const = default;
};

uint32_t key_bits(float f)
{
    if (f == 0.0f)
        f = 0.0f;
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    return bits;
}

PositionKey key_of(const aiVector3D& p)
{
    return {key_bits(p.x), key_bits(p.y), key_bits(p.z)};
}

uint64_t hash_of(const PositionKey& k)
{
    uint64_t h = (uint64_t(k.x) << 32 | k.y) * 0x9E3779B97F4A7C15ull;
    h ^= (h >> 29) ^ (uint64_t(k.z) * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    return h ^ (h >> 32);
}

// One mesh's vertices joined by exact position: point_of[vertex] is the vertex's point within
// the mesh, first[point] the first vertex at that position.
struct JoinedMesh {
    std::vector<uint32_t> point_of;
    std::vector<uint32_t> first;
    uint32_t triangles = 0;
    // 3 vertices per triangle, kept only for a mesh with polygons to cut; the triangles of
    // any other mesh are its faces of 3 corners.
    std::vector<uint32_t> corners;
    bool cut = false;
    bool joined = false;
};

// Open addressing over a table of at least twice the vertex count: one pass, linear time.
void join_by_position(const aiMesh& mesh, JoinedMesh& out)
{
    const uint32_t n = mesh.mNumVertices;
    constexpr uint32_t kEmpty = UINT32_MAX;
    size_t capacity = 16;
    while (capacity < 2 * size_t(n))
        capacity <<= 1;
    std::vector<uint32_t> slots(capacity, kEmpty);
    out.point_of.resize(n);
    out.first.clear();
    for (uint32_t i = 0; i < n; ++i) {
        const PositionKey key = key_of(mesh.mVertices[i]);
        size_t at = hash_of(key) & (capacity - 1);
        while (true) {
            const uint32_t point = slots[at];
            if (point == kEmpty) {
                slots[at] = static_cast<uint32_t>(out.first.size());
                out.point_of[i] = slots[at];
                out.first.push_back(i);
                break;
            }
            if (key_of(mesh.mVertices[out.first[point]]) == key) {
                out.point_of[i] = point;
                break;
            }
            at = (at + 1) & (capacity - 1);
        }
    }
    out.joined = true;
}

// A mesh as a node shows it: the product of the transforms from the root down.
struct Instance {
    unsigned mesh;
    aiMatrix4x4 transform;
};

// root goes before every node's own transform.
bool collect_instances(const aiScene& scene, const aiMatrix4x4& root, std::vector<Instance>& instances,
                       std::string& detail)
{
    std::vector<bool> shown(scene.mNumMeshes, false);
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending;
    if (scene.mRootNode)
        pending.emplace_back(scene.mRootNode, root * scene.mRootNode->mTransformation);
    // A walk of its own rather than recursion: node trees may be deep.
    while (!pending.empty()) {
        const auto [node, transform] = pending.back();
        pending.pop_back();
        for (unsigned i = 0; i < node->mNumMeshes; ++i) {
            const unsigned m = node->mMeshes[i];
            if (m >= scene.mNumMeshes || !scene.mMeshes[m]) {
                detail = "A node names a mesh the scene does not have";
                return false;
            }
            instances.push_back({m, transform});
            shown[m] = true;
        }
        for (unsigned c = node->mNumChildren; c-- > 0;)
            if (const aiNode* child = node->mChildren[c])
                pending.emplace_back(child, transform * child->mTransformation);
    }
    // A mesh no node shows is still part of the file: it comes in untransformed.
    for (unsigned m = 0; m < scene.mNumMeshes; ++m)
        if (!shown[m] && scene.mMeshes[m])
            instances.push_back({m, root});
    return true;
}

void* allocate(size_t count, size_t size)
{
    return count ? calloc(count, size) : nullptr;
}

// Splits the mesh's faces into triangles of vertex numbers and counts what the report says
// about them. Returns false with the reason in detail when a face names a vertex the mesh
// does not have.
bool mesh_triangles(const aiMesh& mesh, Triangulator& triangulator, JoinedMesh& out, LoadReport& found,
                    std::string& detail)
{
    for (unsigned f = 0; mesh.mFaces && f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const unsigned n = face.mNumIndices;
        if (n < 3) {
            ++found.polygons_skipped;
            continue;
        }
        for (unsigned k = 0; k < n; ++k)
            if (face.mIndices[k] >= mesh.mNumVertices) {
                detail = "A face names a vertex its mesh does not have";
                return false;
            }
        out.triangles += n - 2;
        if (n > 3) {
            ++found.polygons_split;
            out.cut = true;
        }
    }
    if (!out.cut)
        return true;
    // assimp's own triangulation cuts some concave polygons wrongly (an L of six corners comes
    // out with overlapping triangles), so polygons are cut by the program's own.
    std::vector<Point3f> corners;
    std::vector<uint32_t> order, cut;
    out.corners.reserve(size_t(out.triangles) * 3);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        const unsigned n = face.mNumIndices;
        if (n == 3)
            out.corners.insert(out.corners.end(), face.mIndices, face.mIndices + 3);
        if (n <= 3)
            continue;
        corners.resize(n);
        order.resize(n);
        for (unsigned k = 0; k < n; ++k) {
            const aiVector3D& v = mesh.mVertices[face.mIndices[k]];
            corners[k] = {v.x, v.y, v.z};
            order[k] = k;
        }
        cut.resize(3 * size_t(n - 2));
        const uint32_t made = triangulator.split(corners.data(), order.data(), n, cut.data());
        found.polygons_self_crossing += triangulator.crossed();
        for (size_t i = 0; i < 3 * size_t(made); ++i)
            out.corners.push_back(face.mIndices[cut[i]]);
    }
    return true;
}

// Fills loaded from the scene. Returns false with the reason in detail.
bool scene_to_record(const aiScene& scene, const aiMatrix4x4& root, MeshObject& loaded, LoadReport& found,
                     std::string& detail)
{
    std::vector<Instance> instances;
    if (!collect_instances(scene, root, instances, detail))
        return false;

    std::vector<JoinedMesh> joined(scene.mNumMeshes);
    Triangulator triangulator;
    uint64_t points = 0, triangles = 0;
    for (const Instance& instance : instances) {
        const aiMesh& mesh = *scene.mMeshes[instance.mesh];
        JoinedMesh& j = joined[instance.mesh];
        if (!j.joined) {
            if (mesh.mNumVertices && !mesh.mVertices) {
                detail = "A mesh has no vertex positions";
                return false;
            }
            join_by_position(mesh, j);
            if (!mesh_triangles(mesh, triangulator, j, found, detail))
                return false;
            found.uv_channels = std::max(found.uv_channels, mesh.GetNumUVChannels());
            found.has_uvs = found.uv_channels > 0;
        }
        points += j.first.size();
        triangles += j.triangles;
        if (points > kMaxAssimpPoints || triangles > kMaxAssimpTriangles) {
            detail = "The object has more than " + std::to_string(kMaxAssimpPoints) + " points or triangles";
            return false;
        }
    }
    if (points == 0) {
        detail = "The file holds no points";
        return false;
    }

    loaded.point_count = static_cast<uint32_t>(points);
    loaded.triangle_count = static_cast<uint32_t>(triangles);
    loaded.points = static_cast<Point3f*>(allocate(points, sizeof(Point3f)));
    loaded.triangles = static_cast<MeshTriangle*>(allocate(triangles, sizeof(MeshTriangle)));
    loaded.triangle_uvs = static_cast<TriangleUV*>(allocate(triangles, sizeof(TriangleUV)));
    loaded.normals = static_cast<Point3f*>(allocate(triangles, sizeof(Point3f)));
    if (!loaded.points || (triangles && (!loaded.triangles || !loaded.triangle_uvs || !loaded.normals))) {
        detail = "Not enough memory for the object";
        return false;
    }

    // Every UV channel is a set: channel 0 is triangle_uvs, the others come beside it, named
    // as the file names them or "UV1", "UV2", ...; a mesh without a channel has (0, 0) there.
    const uint32_t channels = std::min(found.uv_channels, kMaxAssimpUVSets);
    std::vector<NamedUVs> sets(channels > 1 ? channels : 0);
    for (uint32_t c = 0; c < sets.size(); ++c) {
        sets[c].name = "UV" + std::to_string(c);
        for (const Instance& instance : instances) {
            const aiMesh& mesh = *scene.mMeshes[instance.mesh];
            if (mesh.HasTextureCoordsName(c) && mesh.GetTextureCoordsName(c)->length) {
                sets[c].name = mesh.GetTextureCoordsName(c)->C_Str();
                break;
            }
        }
        sets[c].uvs = c == 0 ? loaded.triangle_uvs : static_cast<TriangleUV*>(allocate(triangles, sizeof(TriangleUV)));
        if (triangles && !sets[c].uvs) {
            for (uint32_t i = 1; i < c; ++i)
                free(sets[i].uvs);
            detail = "Not enough memory for the object";
            return false;
        }
    }

    uint32_t point_base = 0, t = 0;
    for (const Instance& instance : instances) {
        const aiMesh& mesh = *scene.mMeshes[instance.mesh];
        const JoinedMesh& j = joined[instance.mesh];
        const bool identity = instance.transform.IsIdentity();
        for (size_t p = 0; p < j.first.size(); ++p) {
            aiVector3D v = mesh.mVertices[j.first[p]];
            if (!identity)
                v = instance.transform * v;
            loaded.points[point_base + p] = {v.x, v.y, v.z};
        }
        // A mirroring transform turns the faces inside out; the corners in reverse order keep
        // their normals pointing the way the file meant.
        const bool mirrored = !identity && instance.transform.Determinant() < 0;
        const aiVector3D* uvs = mesh.mTextureCoords[0];
        auto add = [&](const unsigned* vertices) {
            for (int k = 0; k < 3; ++k) {
                const int corner = mirrored ? 2 - k : k;
                const unsigned vertex = vertices[k];
                loaded.triangles[t].vertex[corner] = static_cast<int32_t>(point_base + j.point_of[vertex]);
                if (uvs)
                    loaded.triangle_uvs[t].corner[corner] = {uvs[vertex].x, 1.0f - uvs[vertex].y};
                for (uint32_t c = 1; c < sets.size(); ++c)
                    if (const aiVector3D* more = mesh.mTextureCoords[c])
                        sets[c].uvs[t].corner[corner] = {more[vertex].x, 1.0f - more[vertex].y};
            }
            ++t;
        };
        if (j.cut)
            for (size_t c = 0; c < j.corners.size(); c += 3)
                add(&j.corners[c]);
        else
            for (unsigned f = 0; mesh.mFaces && f < mesh.mNumFaces; ++f)
                if (mesh.mFaces[f].mNumIndices == 3)
                    add(mesh.mFaces[f].mIndices);
        point_base += static_cast<uint32_t>(j.first.size());
    }
    compute_normals(loaded);
    if (!sets.empty()) {
        loaded.triangle_uvs = nullptr;
        if (!attach_uv_sets(loaded, sets, 0)) {
            detail = "Not enough memory for the object";
            return false;
        }
    }
    found.points = loaded.point_count;
    found.triangles = loaded.triangle_count;
    return true;
}

// Turns the scene an importer read into the record.
bool take_scene(Assimp::Importer& importer, const aiScene* scene, const std::string& extension,
                MeshObject& loaded, LoadReport& found, std::string& detail)
{
    if (!scene) {
        const char* error = importer.GetErrorString();
        detail = error && *error ? error : "assimp could not read the file";
        return false;
    }
    const std::string reader = reader_of(*scene);
    found.format = format_id(importer, reader, extension);
    // assimp gives right-handed coordinates. It turns LightWave's left-handed ones around (z
    // negated, each face's corners reversed); turning them back gives the object as the
    // program's own LightWave readers do, left-handed.
    aiMatrix4x4 root;
    loaded.handedness = Handedness::Right;
    if (reader == "LightWave/Modo Object Importer") {
        aiMatrix4x4::Scaling(aiVector3D(1, 1, -1), root);
        loaded.handedness = Handedness::Left;
    }
    return scene_to_record(*scene, root, loaded, found, detail);
}

// Runs one import with every exception caught and hands the result over as the readers do:
// on failure the record ends empty.
int run_import(MeshObject& object, LoadReport* report, const std::string& extension, const std::string& folder,
               const std::function<const aiScene*(Assimp::Importer&)>& read)
{
    MeshObject loaded;
    LoadReport found;
    std::string detail;
    bool ok = false;
    try {
        Assimp::Importer importer;
        auto* files = new CheckedIOSystem(folder);
        importer.SetIOHandler(files);
        ok = take_scene(importer, read(importer), extension, loaded, found, detail);
        if (!files->outside().empty()) {
            ok = false;
            detail = "the file names a side file outside its folder: " + files->outside();
        }
    } catch (const std::exception& e) {
        detail = std::string("assimp failed: ") + e.what();
        ok = false;
    } catch (...) {
        detail = "assimp failed";
        ok = false;
    }
    finish_load(object, loaded, ok);
    if (report) {
        if (ok)
            *report = std::move(found);
        else {
            *report = LoadReport{};
            report->detail = std::move(detail);
        }
    }
    return ok ? 0 : 1;
}

// Inputs on which assimp itself is known to fail badly, with the reason; empty for the rest.
std::string known_fault(const unsigned char* data, size_t size)
{
    // assimp's PLY reader loops forever on a header that has no "end_header" line: a line
    // that begins with that word, followed by a blank or the end of the line (a NUL ends a line
    // for it too). It takes the magic word and the header's words in any case.
    size_t at = 0;
    while (at < size && std::isspace(data[at]))
        ++at;
    if (size - at >= 3 && strncasecmp(reinterpret_cast<const char*>(data + at), "ply", 3) == 0) {
        static const char kEnd[] = "end_header";
        constexpr size_t kLength = sizeof kEnd - 1;
        bool ended = false;
        while (at < size && !ended) {
            const void* newline = memchr(data + at, '\n', size - at);
            const size_t end = newline ? static_cast<const unsigned char*>(newline) - data : size;
            ended = end - at >= kLength && strncasecmp(reinterpret_cast<const char*>(data + at), kEnd, kLength) == 0 &&
                    (at + kLength == size || strchr(" \t\r\n\f", data[at + kLength]));
            at = end + 1;
        }
        if (!ended)
            return "A PLY header without an end_header line";
    }
    return {};
}

// known_fault for a file, looked at through a read-only mapping.
std::string known_fault(const char* path, size_t size)
{
    const int fd = open(path, O_RDONLY);
    if (fd < 0)
        return std::string("Cannot open ") + path + ": " + strerror(errno);
    void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (map == MAP_FAILED)
        return std::string("Cannot read ") + path + ": " + strerror(errno);
    std::string fault = known_fault(static_cast<const unsigned char*>(map), size);
    munmap(map, size);
    return fault;
}

int refuse(MeshObject& object, LoadReport* report, std::string detail)
{
    CloseObj(object);
    if (report) {
        *report = LoadReport{};
        report->detail = std::move(detail);
    }
    return 1;
}

}  // namespace

int load_assimp(MeshObject& object, const char* path, LoadReport* report)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return refuse(object, report, std::string("Cannot open ") + (path ? path : "(no name)") + ": " + strerror(errno));
    if (!S_ISREG(st.st_mode))
        return refuse(object, report, std::string(path) + " is not a regular file");
    if (st.st_size == 0)
        return refuse(object, report, std::string(path) + " is empty");
    if (st.st_size > kMaxAssimpFileBytes)
        return refuse(object, report,
                      std::string(path) + " is larger than " + std::to_string(kMaxAssimpFileBytes >> 20) + " MiB");
    std::string fault = known_fault(path, static_cast<size_t>(st.st_size));
    if (!fault.empty())
        return refuse(object, report, std::move(fault));
    return run_import(object, report, extension_of(path), folder_of(path),
                      [path](Assimp::Importer& importer) { return importer.ReadFile(path, 0); });
}

int load_assimp_memory(MeshObject& object, const void* data, size_t size, const char* hint, LoadReport* report)
{
    if (!data || size == 0)
        return refuse(object, report, "The file is empty");
    if (size > static_cast<unsigned long long>(kMaxAssimpFileBytes))
        return refuse(object, report, "The file is larger than " + std::to_string(kMaxAssimpFileBytes >> 20) + " MiB");
    std::string fault = known_fault(static_cast<const unsigned char*>(data), size);
    if (!fault.empty())
        return refuse(object, report, std::move(fault));
    const std::string extension = ascii_lowercase(hint ? hint : "");
    return run_import(object, report, extension, std::string(), [&](Assimp::Importer& importer) {
        return importer.ReadFileFromMemory(data, size, 0, extension.c_str());
    });
}

const char* interned_format_name(const std::string& name)
{
    static std::set<std::string> names;
    return names.insert(name).first->c_str();
}

void set_side_files_anywhere(bool anywhere)
{
    side_files_anywhere = anywhere;
}

bool side_files_may_lie_anywhere()
{
    return side_files_anywhere;
}

std::vector<std::string> object_name_filters()
{
    // The formats people bring most, in this order, then the program's own MOBJ, then the rest
    // of what assimp reads.
    static const char* const common[] = {"lwo", "obj", "gltf", "glb", "fbx", "ply", "stl", "dae", "3ds"};
    static const char* const own[] = {"lwo", "mobj", "mbj"};
    std::set<std::string> readable;
    try {
        Assimp::Importer importer;
        std::string list;
        importer.GetExtensionList(list);  // "*.3ds;*.obj;..."
        size_t at = 0;
        while (at < list.size()) {
            size_t end = list.find(';', at);
            if (end == std::string::npos)
                end = list.size();
            std::string pattern = list.substr(at, end - at);
            if (pattern.rfind("*.", 0) == 0 && pattern.size() > 2)
                readable.insert(ascii_lowercase(pattern.substr(2)));
            at = end + 1;
        }
    } catch (...) {
    }
    std::vector<std::string> order;
    auto add = [&order](const std::string& e) {
        if (std::find(order.begin(), order.end(), e) == order.end())
            order.push_back(e);
    };
    for (const char* e : common)
        if (readable.count(e))
            add(e);
    for (const char* e : own)
        add(e);
    for (const std::string& e : readable)
        add(e);
    std::string objects = "3D objects (";
    for (size_t i = 0; i < order.size(); ++i)
        objects += (i ? " *." : "*.") + order[i];
    objects += ")";
    return {objects, "All files (*)"};
}
