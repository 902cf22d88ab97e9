// Export Object: PLY and STL through assimp's exporters; OBJ, plain text, by the program's own
// text writer straight into the file (assimp's builds the whole text in memory, slowly); glTF
// 2.0 by a writer of its own (assimp's cannot put the data inside a .gltf, and lists extensions
// the file does not use).
#include "mesh/object_export.h"

#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/safe_file.h"
#include "base/save.h"
#include "mesh/handedness.h"
#include "mesh/text_numbers.h"

namespace {

namespace fs = std::filesystem;

bool fail(std::string* detail, std::string text)
{
    if (detail)
        *detail = std::move(text);
    return false;
}

// False, with the reason in *detail, when the safe save of path could not start.
bool opened(const SafeFile& file, const std::string& path, std::string* detail)
{
    if (file.stream())
        return true;
    return fail(detail, path + ": " + (file.reason().empty() ? std::string(strerror(errno)) : file.reason()));
}

// Commits the safe save of path; false, with the reason in *detail, when it failed.
bool committed(SafeFile& file, const std::string& path, std::string* detail)
{
    if (file.commit())
        return true;
    return fail(detail, path + ": " + (file.reason().empty() ? std::string("cannot write") : file.reason()));
}

// Writes bytes to path through a safe save.
bool write_file(const std::string& path, const std::string& bytes, std::string* detail)
{
    const SaveResult saved = save_file(path.c_str(), [&](FILE* f) { fwrite(bytes.data(), 1, bytes.size(), f); });
    return saved.written || fail(detail, saved.detail);
}

// The files of one export in memory, side files first, so that a failure before the last
// write leaves the main file as it was.
struct Files {
    std::vector<std::pair<std::string, std::string>> side;
    std::pair<std::string, std::string> main;
};

bool write_files(const Files& files, std::string* detail)
{
    for (const auto& [path, bytes] : files.side)
        if (!write_file(path, bytes, detail))
            return false;
    return write_file(files.main.first, files.main.second, detail);
}

// ---- The object's vertices: one per distinct pair of point and (u, v) ----

struct Vertices {
    std::vector<uint32_t> point;  // the point of each vertex
    std::vector<UV> uv;           // its (u, v); empty when the object has none
    std::vector<uint32_t> index;  // 3 per triangle
    // With several sets of coordinates (make_vertices_of_sets), each vertex's (u, v) in every
    // set, in the object's order of sets.
    std::vector<std::vector<UV>> sets;
};

uint32_t bits(float f)
{
    uint32_t b;
    memcpy(&b, &f, sizeof b);
    return b;
}

Vertices make_vertices(const MeshObject& o)
{
    Vertices v;
    const bool uvs = o.triangle_uvs != nullptr;
    struct Key {
        uint32_t point, u, v;
    };
    const size_t corners = size_t(o.triangle_count) * 3;
    size_t capacity = 16;
    while (capacity < 2 * corners)
        capacity <<= 1;
    constexpr uint32_t kEmpty = UINT32_MAX;
    std::vector<uint32_t> slots(capacity, kEmpty);
    std::vector<Key> keys;
    v.index.reserve(corners);
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = static_cast<uint32_t>(o.triangles[t].vertex[k]);
            const UV c = uvs ? o.triangle_uvs[t].corner[k] : UV{0, 0};
            const Key key{p, bits(c.u), bits(c.v)};
            uint64_t h = (uint64_t(key.point) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(key.u) << 32 | key.v);
            h *= 0xD6E8FEB86659FD93ull;
            size_t at = (h ^ (h >> 32)) & (capacity - 1);
            while (true) {
                const uint32_t s = slots[at];
                if (s == kEmpty) {
                    slots[at] = static_cast<uint32_t>(keys.size());
                    keys.push_back(key);
                    v.point.push_back(p);
                    if (uvs)
                        v.uv.push_back(c);
                    v.index.push_back(slots[at]);
                    break;
                }
                if (keys[s].point == key.point && keys[s].u == key.u && keys[s].v == key.v) {
                    v.index.push_back(s);
                    break;
                }
                at = (at + 1) & (capacity - 1);
            }
        }
    return v;
}

// A vertex for each distinct point with its corners' (u, v) in every set of the object, for
// the formats that keep every set.
Vertices make_vertices_of_sets(const MeshObject& o)
{
    const uint32_t count = uv_set_total(o);
    if (count < 2)
        return make_vertices(o);
    Vertices v;
    v.sets.resize(count);
    std::unordered_map<std::string, uint32_t> seen;
    std::string key;
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        for (int k = 0; k < 3; ++k) {
            const uint32_t p = static_cast<uint32_t>(o.triangles[t].vertex[k]);
            key.assign(reinterpret_cast<const char*>(&p), sizeof p);
            for (uint32_t s = 0; s < count; ++s) {
                const UV c = uv_set_corners(o, s)[t].corner[k];
                const uint32_t b[2] = {bits(c.u), bits(c.v)};
                key.append(reinterpret_cast<const char*>(b), sizeof b);
            }
            const auto [at, added] = seen.emplace(key, static_cast<uint32_t>(v.point.size()));
            if (added) {
                v.point.push_back(p);
                for (uint32_t s = 0; s < count; ++s)
                    v.sets[s].push_back(uv_set_corners(o, s)[t].corner[k]);
            }
            v.index.push_back(at->second);
        }
    v.uv = v.sets[0];
    return v;
}

// The texture as the exported file names it: relative to the file's folder where the two
// share a root, else absolute.
std::string texture_reference(const char* texture, const char* path)
{
    std::error_code ec;
    const fs::path picture = fs::absolute(texture, ec).lexically_normal();
    const fs::path folder = fs::absolute(path, ec).parent_path().lexically_normal();
    const fs::path relative = picture.lexically_relative(folder);
    return (relative.empty() ? picture : relative).generic_string();
}

bool check_object(const MeshObject& o, std::string* detail)
{
    if (o.point_count == 0 || !o.points)
        return fail(detail, "There is no object to export");
    if (o.triangle_count == 0 || !o.triangles)
        return fail(detail, "The object has no triangles");
    if (!indices_in_range(o))
        return fail(detail, "A triangle names a point the object does not have");
    for (uint32_t i = 0; i < o.point_count; ++i)
        if (!std::isfinite(o.points[i].x) || !std::isfinite(o.points[i].y) || !std::isfinite(o.points[i].z))
            return fail(detail, "Point " + std::to_string(i) + " has a coordinate that is not a finite number");
    return true;
}

// ---- Wavefront OBJ ----

// Numbers 64-bit keys in the order they are first seen: a key seen before gets its number
// again. Open addressing in a table kept at most half full.
class FirstSeen {
public:
    // The key's number; a new one (the count of keys so far) when added is set.
    uint32_t number(uint64_t key, bool& added)
    {
        if (2 * (keys_.size() + 1) > slots_.size())
            grow();
        const size_t mask = slots_.size() - 1;
        for (size_t at = slot_of(key) & mask;; at = (at + 1) & mask) {
            const uint32_t s = slots_[at];
            if (s == 0) {
                keys_.push_back(key);
                slots_[at] = static_cast<uint32_t>(keys_.size());
                added = true;
                return static_cast<uint32_t>(keys_.size() - 1);
            }
            if (keys_[s - 1] == key) {
                added = false;
                return s - 1;
            }
        }
    }

private:
    static size_t slot_of(uint64_t key)
    {
        const uint64_t h = key * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h ^ (h >> 29));
    }
    void grow()
    {
        std::vector<uint32_t> slots(slots_.empty() ? 1024 : 2 * slots_.size(), 0);
        const size_t mask = slots.size() - 1;
        for (uint32_t i = 0; i < keys_.size(); ++i) {
            size_t at = slot_of(keys_[i]) & mask;
            while (slots[at] != 0)
                at = (at + 1) & mask;
            slots[at] = i + 1;
        }
        slots_ = std::move(slots);
    }

    std::vector<uint32_t> slots_;  // a key's number + 1; 0 for a free slot
    std::vector<uint64_t> keys_;
};

// The .obj, and the .mtl beside it naming the texture: a "v" for every point the triangles
// use, in the record's order; a "vt" for every distinct (u, v), v turned upward; one face of
// "v/vt" pairs (or bare "v" without coordinates) per triangle, in the record's corner order.
// The numbers are written in their shortest text that reads back exactly.
bool export_obj(const char* path, const MeshObject& o, const std::string& texture, std::string* detail)
{
    const bool uvs = o.triangle_uvs != nullptr;
    const size_t corners = size_t(o.triangle_count) * 3;

    // The number each point the triangles use takes among the "v" lines, from 1.
    std::vector<uint32_t> point_number(o.point_count, 0);
    for (uint32_t t = 0; t < o.triangle_count; ++t)
        for (int k = 0; k < 3; ++k)
            point_number[o.triangles[t].vertex[k]] = 1;
    uint32_t points_used = 0;
    for (uint32_t& n : point_number)
        if (n)
            n = ++points_used;

    // Each corner's "vt" number, from 1; (u, v) pairs compared bit for bit, both of them. Most
    // corners at a point carry the pair its last corner had, which is looked up without the
    // table.
    std::vector<uint32_t> corner_uv;
    std::vector<UV> uv_lines;
    if (uvs) {
        corner_uv.resize(corners);
        FirstSeen seen;
        std::vector<uint64_t> last_pair(o.point_count);
        std::vector<uint32_t> last_number(o.point_count, 0);
        for (uint32_t t = 0; t < o.triangle_count; ++t)
            for (int k = 0; k < 3; ++k) {
                const UV c = o.triangle_uvs[t].corner[k];
                const uint64_t pair = uint64_t(bits(c.u)) << 32 | bits(c.v);
                const uint32_t p = static_cast<uint32_t>(o.triangles[t].vertex[k]);
                if (last_number[p] == 0 || last_pair[p] != pair) {
                    bool added = false;
                    last_number[p] = seen.number(pair, added) + 1;
                    last_pair[p] = pair;
                    if (added)
                        uv_lines.push_back(c);
                }
                corner_uv[size_t(t) * 3 + k] = last_number[p];
            }
    }

    // The .mtl is written to its temporary file first and put in place only after the .obj,
    // so that an .obj that cannot be written leaves both files as they were.
    const std::string material_path = texture.empty() ? std::string() : fs::path(path).replace_extension(".mtl").string();
    std::unique_ptr<SafeFile> material;
    if (!texture.empty()) {
        material = std::make_unique<SafeFile>(material_path.c_str());
        if (!opened(*material, material_path, detail))
            return false;
        const std::string text = "newmtl Polyskin\nillum 1\nmap_Kd " + texture + "\n";
        fwrite(text.data(), 1, text.size(), material->stream());
    }

    SafeFile file(path);
    if (!opened(file, path, detail))
        return false;
    {
        TextOut out(file.stream());
        out.text("# Polyskin\n");
        if (material)
            out.text("mtllib ").text(fs::path(material_path).filename().string().c_str()).ch('\n');
        for (uint32_t i = 0; i < o.point_count; ++i)
            if (point_number[i]) {
                const Point3f& p = o.points[i];
                out.text("v ", 2).shortest(p.x).ch(' ').shortest(p.y).ch(' ').shortest(p.z).ch('\n');
            }
        for (const UV& c : uv_lines)
            out.text("vt ", 3).shortest(c.u).ch(' ').shortest(1.0f - c.v).ch('\n');
        out.text("g Polyskin\n");
        if (material)
            out.text("usemtl Polyskin\n");
        for (uint32_t t = 0; t < o.triangle_count; ++t) {
            out.ch('f');
            for (int k = 0; k < 3; ++k) {
                out.ch(' ').integer(point_number[o.triangles[t].vertex[k]]);
                if (uvs)
                    out.ch('/').integer(corner_uv[size_t(t) * 3 + k]);
            }
            out.ch('\n');
        }
    }
    if (!committed(file, path, detail))
        return false;
    return !material || committed(*material, material_path, detail);
}

// ---- Through assimp: PLY, STL ----

// Keeps what an exporter writes in memory, by the name it opened.
class MemoryStream : public Assimp::IOStream {
public:
    explicit MemoryStream(std::string& bytes) : bytes_(bytes) {}
    size_t Read(void*, size_t, size_t) override { return 0; }
    size_t Write(const void* buffer, size_t size, size_t count) override
    {
        bytes_.append(static_cast<const char*>(buffer), size * count);
        return count;
    }
    aiReturn Seek(size_t offset, aiOrigin origin) override { return aiReturn_FAILURE; }
    size_t Tell() const override { return bytes_.size(); }
    size_t FileSize() const override { return bytes_.size(); }
    void Flush() override {}

private:
    std::string& bytes_;
};

class MemoryFiles : public Assimp::IOSystem {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> order;

    bool Exists(const char* file) const override { return files.count(file) != 0; }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override
    {
        if (!file || !mode || mode[0] != 'w')
            return nullptr;
        if (!files.count(file))
            order.emplace_back(file);
        std::string& bytes = files[file];
        bytes.clear();
        return new MemoryStream(bytes);
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }
};

// The object as an assimp scene of one mesh, with v turned upward as assimp has it.
std::unique_ptr<aiScene> make_scene(const MeshObject& o, const Vertices& v, const std::string& texture)
{
    auto scene = std::make_unique<aiScene>();
    scene->mRootNode = new aiNode("Polyskin");
    scene->mRootNode->mNumMeshes = 1;
    scene->mRootNode->mMeshes = new unsigned[1]{0};
    scene->mNumMaterials = 1;
    scene->mMaterials = new aiMaterial*[1]{new aiMaterial};
    const aiString name("Polyskin");
    scene->mMaterials[0]->AddProperty(&name, AI_MATKEY_NAME);
    if (!texture.empty()) {
        const aiString file(texture);
        scene->mMaterials[0]->AddProperty(&file, AI_MATKEY_TEXTURE_DIFFUSE(0));
    }
    scene->mNumMeshes = 1;
    scene->mMeshes = new aiMesh*[1]{new aiMesh};
    aiMesh& mesh = *scene->mMeshes[0];
    mesh.mName = "Polyskin";
    mesh.mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
    mesh.mMaterialIndex = 0;
    const unsigned n = static_cast<unsigned>(v.point.size());
    mesh.mNumVertices = n;
    mesh.mVertices = new aiVector3D[n];
    for (unsigned i = 0; i < n; ++i) {
        const Point3f& p = o.points[v.point[i]];
        mesh.mVertices[i] = aiVector3D(p.x, p.y, p.z);
    }
    if (!v.uv.empty()) {
        mesh.mNumUVComponents[0] = 2;
        mesh.mTextureCoords[0] = new aiVector3D[n];
        for (unsigned i = 0; i < n; ++i)
            mesh.mTextureCoords[0][i] = aiVector3D(v.uv[i].u, 1.0f - v.uv[i].v, 0.0f);
    }
    mesh.mNumFaces = o.triangle_count;
    mesh.mFaces = new aiFace[o.triangle_count];
    for (uint32_t t = 0; t < o.triangle_count; ++t) {
        aiFace& face = mesh.mFaces[t];
        face.mNumIndices = 3;
        face.mIndices = new unsigned[3];
        for (int k = 0; k < 3; ++k)
            face.mIndices[k] = v.index[size_t(t) * 3 + k];
    }
    return scene;
}

bool export_through_assimp(const char* path, const MeshObject& o, ExportFormat format, const std::string& texture,
                           std::string* detail)
{
    const char* id = format == ExportFormat::Ply ? "plyb" : "stlb";
    const Vertices v = make_vertices(o);
    const std::unique_ptr<aiScene> scene = make_scene(o, v, texture);
    Assimp::Exporter exporter;
    auto* files = new MemoryFiles;
    exporter.SetIOHandler(files);  // the exporter owns it
    if (exporter.Export(scene.get(), id, path) != aiReturn_SUCCESS) {
        const char* error = exporter.GetErrorString();
        return fail(detail, std::string("assimp could not export the object") + (error && *error ? ": " : "") +
                                (error ? error : ""));
    }
    Files out;
    for (const std::string& name : files->order) {
        if (name == path)
            out.main = {name, files->files[name]};
        else
            out.side.emplace_back(name, files->files[name]);
    }
    if (out.main.first.empty())
        return fail(detail, "assimp wrote no file");
    return write_files(out, detail);
}

// ---- glTF 2.0 ----

void put_u32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void put_f32(std::string& out, float value)
{
    put_u32(out, bits(value));
}

std::string base64(const std::string& data)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < data.size(); i += 3) {
        const uint32_t n = uint32_t(uint8_t(data[i])) << 16 | uint32_t(uint8_t(data[i + 1])) << 8 | uint8_t(data[i + 2]);
        out += digits[n >> 18];
        out += digits[(n >> 12) & 63];
        out += digits[(n >> 6) & 63];
        out += digits[n & 63];
    }
    if (i + 1 == data.size()) {
        const uint32_t n = uint32_t(uint8_t(data[i])) << 16;
        out += digits[n >> 18];
        out += digits[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        const uint32_t n = uint32_t(uint8_t(data[i])) << 16 | uint32_t(uint8_t(data[i + 1])) << 8;
        out += digits[n >> 18];
        out += digits[(n >> 12) & 63];
        out += digits[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

// A relative reference as a URI: every byte but the unreserved ones and "/" percent-encoded.
std::string uri_of(const std::string& reference)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : reference) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            out += static_cast<char>(c);
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string number(float value)
{
    char text[32];
    snprintf(text, sizeof text, "%.9g", value);
    return text;
}

bool export_gltf(const char* path, const MeshObject& o, ExportFormat format, const std::string& texture,
                 std::string* detail)
{
    Vertices v = make_vertices_of_sets(o);
    const size_t n = v.point.size();
    const bool uvs = !v.uv.empty();
    // TEXCOORD_n for set n of the object.
    if (v.sets.empty() && uvs)
        v.sets.push_back(v.uv);
    const size_t sets = v.sets.size();
    // A texture needs coordinates to be drawn with.
    const bool material = uvs && !texture.empty();

    // The buffer: positions, then texture coordinates (glTF's v runs downward, as the record's),
    // then the indices; every part a multiple of 4 bytes long.
    std::string bin;
    const uint64_t size = uint64_t(n) * 12 + uint64_t(n) * 8 * sets + uint64_t(v.index.size()) * 4;
    if (size > 0xFFFFFFFFull - 1024)
        return fail(detail, "The object is too large for glTF");
    bin.reserve(size);
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t p : v.point) {
        const float c[3] = {o.points[p].x, o.points[p].y, o.points[p].z};
        for (int a = 0; a < 3; ++a) {
            put_f32(bin, c[a]);
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    const size_t uv_offset = bin.size();
    for (const std::vector<UV>& set : v.sets)
        for (const UV& c : set) {
            put_f32(bin, c.u);
            put_f32(bin, c.v);
        }
    const size_t index_offset = bin.size();
    for (uint32_t i : v.index)
        put_u32(bin, i);

    std::string buffer;
    std::string bin_path;
    if (format == ExportFormat::Gltf)
        buffer = "{\"byteLength\":" + std::to_string(bin.size()) + ",\"uri\":\"data:application/octet-stream;base64," +
                 base64(bin) + "\"}";
    else if (format == ExportFormat::GltfSplit) {
        // The .bin's name goes into the file as a URI, where a blank would have to be written
        // as %20, which assimp does not decode; a name of plain characters needs no encoding.
        std::string stem = fs::path(path).stem().string();
        for (char& ch : stem)
            if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '-' && ch != '_' && ch != '.')
                ch = '_';
        bin_path = (fs::path(path).parent_path() / (stem + ".bin")).string();
        buffer = "{\"byteLength\":" + std::to_string(bin.size()) + ",\"uri\":\"" +
                 uri_of(fs::path(bin_path).filename().string()) + "\"}";
    } else
        buffer = "{\"byteLength\":" + std::to_string(bin.size()) + "}";

    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Polyskin\"},\"scene\":0,"
                       "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"name\":\"Polyskin\",\"mesh\":0}],";
    json += "\"meshes\":[{\"name\":\"Polyskin\",\"primitives\":[{\"attributes\":{\"POSITION\":0";
    for (size_t s = 0; s < sets; ++s)
        json += ",\"TEXCOORD_" + std::to_string(s) + "\":" + std::to_string(s + 1);
    const std::string indices = std::to_string(sets + 1);
    json += "},\"indices\":" + indices + ",\"mode\":4" + (material ? ",\"material\":0" : "") + "}]}],";
    json += "\"buffers\":[" + buffer + "],";
    json += "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" + std::to_string(uv_offset) +
            ",\"target\":34962}";
    for (size_t s = 0; s < sets; ++s)
        json += ",{\"buffer\":0,\"byteOffset\":" + std::to_string(uv_offset + s * n * 8) +
                ",\"byteLength\":" + std::to_string(n * 8) + ",\"target\":34962}";
    json += ",{\"buffer\":0,\"byteOffset\":" + std::to_string(index_offset) +
            ",\"byteLength\":" + std::to_string(bin.size() - index_offset) + ",\"target\":34963}],";
    json += "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" + std::to_string(n) +
            ",\"type\":\"VEC3\",\"min\":[" + number(lo[0]) + "," + number(lo[1]) + "," + number(lo[2]) + "],\"max\":[" +
            number(hi[0]) + "," + number(hi[1]) + "," + number(hi[2]) + "]}";
    for (size_t s = 0; s < sets; ++s)
        json += ",{\"bufferView\":" + std::to_string(s + 1) + ",\"componentType\":5126,\"count\":" +
                std::to_string(n) + ",\"type\":\"VEC2\"}";
    json += ",{\"bufferView\":" + indices +
            ",\"componentType\":5125,\"count\":" + std::to_string(v.index.size()) + ",\"type\":\"SCALAR\"}]";
    if (material)
        json += ",\"images\":[{\"uri\":\"" + uri_of(texture) +
                "\"}],\"textures\":[{\"source\":0}],\"materials\":[{\"name\":\"Polyskin\",\"pbrMetallicRoughness\":{"
                "\"baseColorTexture\":{\"index\":0},\"metallicFactor\":0}}]";
    json += "}";

    Files files;
    if (format == ExportFormat::Glb) {
        while (json.size() % 4)
            json += ' ';
        std::string glb;
        put_u32(glb, 0x46546C67);  // "glTF"
        put_u32(glb, 2);
        put_u32(glb, static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
        put_u32(glb, static_cast<uint32_t>(json.size()));
        put_u32(glb, 0x4E4F534A);  // "JSON"
        glb += json;
        put_u32(glb, static_cast<uint32_t>(bin.size()));
        put_u32(glb, 0x004E4942);  // "BIN"
        glb += bin;
        files.main = {path, std::move(glb)};
    } else {
        if (format == ExportFormat::GltfSplit)
            files.side.emplace_back(bin_path, std::move(bin));
        files.main = {path, std::move(json)};
    }
    return write_files(files, detail);
}

}  // namespace

int export_object(const char* path, const MeshObject& record, ExportFormat format, const char* texture,
                  std::string* detail)
{
    if (!path || !*path)
        return fail(detail, "No file name"), 1;
    // Every format written here is right-handed: a LightWave object goes out mirrored in z, as
    // other programs' LightWave readers turn it.
    const InHandedness right_handed(record, Handedness::Right);
    if (!right_handed.ok())
        return fail(detail, "Not enough memory to mirror the object"), 1;
    const MeshObject& object = right_handed.get();
    bool ok = false;
    try {
        if (check_object(object, detail)) {
            const std::string reference = texture && *texture ? texture_reference(texture, path) : std::string();
            if (format == ExportFormat::Obj)
                ok = export_obj(path, object, reference, detail);
            else if (format == ExportFormat::Gltf || format == ExportFormat::GltfSplit || format == ExportFormat::Glb)
                ok = export_gltf(path, object, format, reference, detail);
            else
                ok = export_through_assimp(path, object, format, reference, detail);
        }
    } catch (const std::exception& e) {
        ok = fail(detail, std::string("The export failed: ") + e.what());
    } catch (...) {
        ok = fail(detail, "The export failed");
    }
    return ok ? 0 : 1;
}
