// "Export Object": the object in the formats other tools read: Wavefront OBJ, glTF 2.0 (.gltf,
// with the data inside or beside it, and .glb), PLY and STL. mesh/formats.h has their rows.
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
