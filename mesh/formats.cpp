// The table of object formats.
#include "mesh/formats.h"

#include <cstring>
#include <filesystem>

#include "base/text.h"
#include "mesh/assimp_import.h"
#include "mesh/import_child.h"
#include "mesh/object_export.h"

namespace {

// assimp runs apart from the program: its crash or its hunger ends the load, not the program.
bool load_with_assimp(MeshObject& object, const char* path, LoadReport* report)
{
    // load_assimp_isolated returns 0 for success, so the comparison turns its status into the
    // true-on-success answer that the table's load pointers give.
    return load_assimp_isolated(object, path, report) == 0;
}

bool parse_text(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report)
{
    return parse_ascii(object, bytes, size, report);
}

// The options parameter is there only to fit the table's write pointer: no name, scale or texture
// reaches write_lwo2.
SaveResult save_lwo2(const char* path, const MeshObject& object, const SaveOptions&)
{
    return write_lwo2(path, object);
}

// A format that keeps one set of texture coordinates writes the active one; the note says so
// when the object has others.
SaveResult one_set(SaveResult result, const MeshObject& object)
{
    // A failed save gets no note, so its result passes through unchanged. With three sets the note
    // ends "of 3"; with one set or none there is nothing to tell.
    if (result.written && uv_set_total(object) > 1)
        result.note = "only the active UV set \"" + std::string(uv_set_name(object, active_uv_set(object))) +
                      "\" is saved, of " + std::to_string(uv_set_total(object));
    return result;
}

SaveResult save_mobj(const char* path, const MeshObject& object, const SaveOptions&)
{
    return one_set(write_mobj(path, object), object);
}

SaveResult save_text(const char* path, const MeshObject& object, const SaveOptions& options)
{
    return one_set(write_text_object(path, options.name, object, options.scale), object);
}

SaveResult save_cpp(const char* path, const MeshObject& object, const SaveOptions& options)
{
    return one_set(write_cpp_source(path, options.name, object, options.scale), object);
}

// The table holds plain function pointers, which cannot carry a format with them. Each
// instantiation is therefore a function of its own with its format built in.
template <ExportFormat format>
SaveResult save_export(const char* path, const MeshObject& object, const SaveOptions& options)
{
    SaveResult result;
    // export_object returns 0 on success and is handed result.detail to fill.
    result.written = export_object(path, object, format, options.texture, &result.detail) == 0;
    // glTF keeps every set; STL none.
    const bool keeps_one = format == ExportFormat::Obj || format == ExportFormat::Ply;
    return keeps_one ? one_set(std::move(result), object) : result;
}

// Row order matters twice: searches return the first match, and the Row enum below names the first
// seven rows by position. A row inserted before "C++" shifts those positions, so Row has to change
// with it.
std::vector<ObjectFormat> make_table()
{
    std::vector<ObjectFormat> table;
    // The reference returned points into the growing vector, and the next call may move the rows.
    // Finish filling one row before asking for another.
    auto row = [&](const char* name, std::vector<const char*> extensions) -> ObjectFormat& {
        table.push_back({});
        table.back().name = name;
        table.back().extensions = std::move(extensions);
        return table.back();
    };
    // Load Object's readers, in the order it tries them.
    ObjectFormat& lwob = row("LWOB", {".lwo", ".lw"});
    lwob.detect = detect_lwob;
    lwob.parse = parse_lwob;
    lwob.loaded_by_load_object = true;

    ObjectFormat& lwo2 = row("LWO2", {".lwo", ".lw"});
    lwo2.detect = detect_lwo2;
    lwo2.parse = parse_lwo2;
    lwo2.write = save_lwo2;
    lwo2.loaded_by_load_object = true;
    lwo2.confirms_save = true;

    // LightWave 2018 and later; only read.
    ObjectFormat& lwo3 = row("LWO3", {".lwo"});
    lwo3.detect = detect_lwo3;
    lwo3.parse = parse_lwo3;
    lwo3.loaded_by_load_object = true;

    ObjectFormat& mobj = row("MOBJ", {".mobj", ".mbj"});
    mobj.detect = detect_mobj;
    mobj.parse = parse_mobj;
    mobj.write = save_mobj;
    mobj.loaded_by_load_object = true;
    mobj.confirms_save = true;

    // Every other format assimp reads: OBJ, glTF, FBX, PLY, STL, Collada, 3DS, ...; it takes
    // whatever the own readers leave, and its files may name others beside them.
    ObjectFormat& assimp = row("assimp", {});
    // With no extensions this row never matches a search by extension. It also has no detect or
    // parse, so a caller walking the table must test those pointers before using them.
    assimp.load = load_with_assimp;
    assimp.loaded_by_load_object = true;

    // Read by "Load ASCII object" only.
    ObjectFormat& text = row("ASCII", {".ascii", ".asc", ".txt"});
    text.detect = detect_ascii;
    text.parse = parse_text;
    text.write = save_text;
    text.takes_name = true;

    ObjectFormat& cpp = row("C++", {".cpp"});
    cpp.write = save_cpp;
    cpp.takes_name = true;

    // What Export Object writes, in the order its requester offers them.
    auto exported = [&](const char* name, const char* extension, const char* filter,
                        SaveResult (*write)(const char*, const MeshObject&, const SaveOptions&)) {
        // Setting export_filter is what puts a row into export_formats(), and so into the two
        // functions built on it.
        ObjectFormat& f = row(name, {extension});
        f.write = write;
        f.confirms_save = true;
        f.export_filter = filter;
    };
    exported("OBJ", ".obj", "Wavefront OBJ (*.obj)", save_export<ExportFormat::Obj>);
    // This row and the next share .gltf. A search by extension alone stops here, so only the
    // chosen filter can select the variant with a .bin file.
    exported("glTF", ".gltf", "glTF 2.0 (*.gltf)", save_export<ExportFormat::Gltf>);
    exported("glTF+bin", ".gltf", "glTF 2.0 with a .bin file (*.gltf)", save_export<ExportFormat::GltfSplit>);
    exported("GLB", ".glb", "glTF 2.0 binary (*.glb)", save_export<ExportFormat::Glb>);
    exported("PLY", ".ply", "PLY (*.ply)", save_export<ExportFormat::Ply>);
    exported("STL", ".stl", "STL (*.stl)", save_export<ExportFormat::Stl>);
    return table;
}

// "models/Ship.OBJ" gives ".obj". A null path, or a name without an extension, gives an empty
// string.
std::string extension_of(const char* path)
{
    return path ? ascii_lowercase(std::filesystem::path(path).extension().string()) : std::string();
}

bool has_extension(const ObjectFormat& f, const std::string& extension)
{
    // The comparison is exact, so the extension must come in lower case with its dot, as
    // extension_of() returns it.
    for (const char* e : f.extensions)
        if (extension == e)
            return true;
    return false;
}

}  // namespace

const std::vector<ObjectFormat>& object_formats()
{
    // Built once, on the first call, and constant afterwards, so pointers and references to rows
    // stay valid while the program runs.
    static const std::vector<ObjectFormat> table = make_table();
    return table;
}

// The table's rows by their place: the order make_table() gives them.
enum Row { kLwob, kLwo2, kLwo3, kMobj, kAssimp, kText, kCpp };

const ObjectFormat& lwo2_format()
{
    return object_formats()[kLwo2];
}

const ObjectFormat& mobj_format()
{
    return object_formats()[kMobj];
}

const ObjectFormat& text_format()
{
    return object_formats()[kText];
}

const ObjectFormat& cpp_format()
{
    return object_formats()[kCpp];
}

const ObjectFormat* object_format_named(const char* name)
{
    // The match is case-sensitive: "glTF" finds its row, "gltf" does not. A null name matches
    // nothing.
    for (const ObjectFormat& f : object_formats())
        if (name && strcmp(f.name, name) == 0)
            return &f;
    return nullptr;
}

const ObjectFormat* writer_for_path(const char* path)
{
    const std::string extension = extension_of(path);
    // Rows that are only read are passed over: for "ship.lwo" the LWOB row has no writer, so LWO2
    // is returned.
    for (const ObjectFormat& f : object_formats())
        if (f.write && !extension.empty() && has_extension(f, extension))
            return &f;
    return nullptr;
}

std::vector<const ObjectFormat*> export_formats()
{
    std::vector<const ObjectFormat*> formats;
    for (const ObjectFormat& f : object_formats())
        if (f.export_filter)
            formats.push_back(&f);
    return formats;
}

std::vector<std::string> export_name_filters()
{
    std::vector<std::string> filters;
    for (const ObjectFormat* f : export_formats())
        filters.emplace_back(f->export_filter);
    return filters;
}

const ObjectFormat* export_format_for(const char* filter, const char* path)
{
    // The filter's row is found first but kept only if the path's extension agrees. With the OBJ
    // filter, "ship.gltf" gives the single-file glTF row; with the .bin filter it gives glTF+bin.
    // "ship.xyz" falls through to the filter's row.
    const ObjectFormat* chosen = nullptr;
    for (const ObjectFormat* f : export_formats())
        if (filter && strcmp(filter, f->export_filter) == 0)
            chosen = f;
    const std::string extension = extension_of(path);
    if (chosen && has_extension(*chosen, extension))
        return chosen;
    for (const ObjectFormat* f : export_formats())
        if (has_extension(*f, extension))
            return f;
    return chosen;
}

const ObjectFormat* own_command_format_for(const char* path)
{
    const std::string extension = extension_of(path);
    // Requiring parse keeps out the rows that only write: "ship.cpp" gives null although the C++
    // row has that extension.
    for (const ObjectFormat& f : object_formats())
        if (f.parse && !f.loaded_by_load_object && has_extension(f, extension))
            return &f;
    return nullptr;
}

bool uvs_all_zero(const MeshObject& object)
{
    // An object without coordinates or without triangles counts as all zero, which also makes
    // reading the first corner below safe from an empty array.
    if (!object.triangle_uvs || object.triangle_count == 0)
        return true;
    // The first corner sets the value that all the others must equal. If it is (0, 1), a later (0,
    // 0) makes the result false, since a mixture of the two is a real difference between corners.
    const UV first = object.triangle_uvs[0].corner[0];
    if (first.u != 0.0f || (first.v != 0.0f && first.v != 1.0f))
        return false;
    for (uint32_t t = 0; t < object.triangle_count; ++t)
        for (const UV& uv : object.triangle_uvs[t].corner)
            if (uv.u != first.u || uv.v != first.v)
                return false;
    return true;
}
