// Objects in every format assimp reads (OBJ, glTF, FBX, PLY, STL, Collada, 3DS and more),
// tried after the program's own readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh.h"

// Files (and the files they name, such as an OBJ's material library) larger than this are
// refused before assimp reads them: assimp's OBJ reader needs about four times the file's size,
// and this still takes an OBJ of several million triangles.
constexpr long long kMaxAssimpFileBytes = 512LL << 20;
// An object of more points or triangles than this is refused: the record's indices are 32-bit
// signed, and a small file that instances one mesh from many nodes must not make it huge.
constexpr uint32_t kMaxAssimpPoints = 1u << 25;
constexpr uint32_t kMaxAssimpTriangles = 1u << 25;
// assimp keeps at most this many texture coordinate channels in a mesh.
constexpr uint32_t kMaxAssimpUVSets = 8;

// Reads the file at path through assimp into the record: every mesh of the scene, each with
// the transforms of the nodes that show it, triangulated, into one record. Points that assimp
// split only because their texture coordinates or normals differ are joined again by exact
// position within each mesh; every corner keeps its (u, v) of each UV channel, with v turned
// into 1 - v, or (0, 0) without one: the first channel is triangle_uvs, and a file of several
// channels gives one set each, named as the file names them or "UV0", "UV1", ... Normals are computed as the other readers do.
// The record is right-handed, but for a LightWave file, which comes in left-handed with its
// points and corners as the program's own LightWave readers give them.
// The file must be a regular file of at most kMaxAssimpFileBytes. Returns 0 on success and 1
// on failure; a failed load leaves the record empty. With a report, a success fills it (format,
// counts, uv_channels) and a failure puts the reason, assimp's own text where it has one, into
// report->detail.
int load_assimp(MeshObject& object, const char* path, LoadReport* report = nullptr);

// The same from the size bytes at data; hint is the file's extension without the dot ("obj",
// "ply", "stl"), by which assimp chooses its importer before it looks at the contents. Files
// the data names (a material library, buffers) are looked for in the working directory.
int load_assimp_memory(MeshObject& object, const void* data, size_t size, const char* hint,
                       LoadReport* report = nullptr);

// A format name that lives as long as the program, as LoadReport::format must: the same text
// gives the same pointer.
const char* interned_format_name(const std::string& name);

// Whether an import may read side files (material libraries, buffers, images) outside the
// model's folder; off by default, when such a name ends the load with "the file names a side
// file outside its folder: PATH".
void set_side_files_anywhere(bool anywhere);
bool side_files_may_lie_anywhere();

// The name filters of the Load Object dialog: "3D objects (*.lwo *.obj ...)" with the common
// formats first and then every other extension assimp reads, and "All files (*)".
std::vector<std::string> object_name_filters();
