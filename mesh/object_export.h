// "Export Object": the object in the formats other tools read, chosen by name filter or
// extension: Wavefront OBJ, glTF 2.0 (.gltf, with the data inside or beside it, and .glb),
// PLY and STL.
#pragma once

#include <string>
#include <vector>

#include "mesh/mesh.h"

enum class ExportFormat {
    Obj,        // .obj, and a .mtl naming the texture when there is one
    Gltf,       // .gltf with its data inside, base64-encoded
    GltfSplit,  // .gltf with its data in a .bin file beside it
    Glb,        // binary glTF
    Ply,        // binary little-endian PLY with s, t per vertex
    Stl,        // binary STL
};

// One format the Export Object dialog offers: its name filter and the extension it writes.
struct ExportType {
    ExportFormat format;
    const char* filter;
    const char* extension;  // without the dot
};

// Every format, in the order the dialog offers them.
const std::vector<ExportType>& export_types();

// The name filters of the Export Object dialog, in the order of export_types().
std::vector<std::string> export_name_filters();

// The format in which to write path: the one its extension names; when that extension is
// the chosen filter's too (.gltf has two), or names no format, the chosen filter's. False
// when neither names one.
bool export_format_for(const char* filter, const char* path, ExportFormat& format);

// Writes the object to path in the given format, in the right-handed coordinates of these
// formats: points and triangles go as they are, a left-handed (LightWave) object's mirrored in
// z with each triangle's corners reversed. Each corner has its (u, v) where the object has them,
// v turned so that every reader of the format (assimp among them) sees the picture as Polyskin
// shows it. texture, when given and not empty, is the picture the object wears: OBJ's material
// file, PLY's TextureFile comment and glTF's image name it, relative to the file's folder where
// it can. Every file goes through a safe save: a failed export leaves the files it would have
// replaced as they were. Returns 0 on success and 1 on failure, with the reason in *detail.
int export_object(const char* path, const MeshObject& object, ExportFormat format, const char* texture = nullptr,
                  std::string* detail = nullptr);
