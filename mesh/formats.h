// The object formats: one row each, with its name, extensions, recogniser, reader and writer.
// Everything that picks a format (Load Object and the command line, the batch tool, the save
// and export commands, the fuzz targets) walks this table.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "mesh/mesh.h"

// What a writer may need beside the object.
struct SaveOptions {
    const char* name = "";          // the object name the text and C++ formats carry
    Scale3 scale;                   // the factors the text and C++ writers multiply the points by
    const char* texture = nullptr;  // the picture the object wears, which the exports name
};

struct ObjectFormat {
    const char* name;  // "LWO2"; the load report's format
    // The file name extensions, lower case with their dot, the one a writer adds first.
    std::vector<const char*> extensions;
    // True when a file beginning with these bytes is this format's. For an IFF file the bytes
    // are the whole file, else at least its first kDetectBytes.
    bool (*detect)(const unsigned char* bytes, size_t size) = nullptr;
    // Reads a whole file's bytes into the record; false after the reader's messages, the
    // record empty.
    bool (*parse)(MeshObject& object, const unsigned char* bytes, size_t size, LoadReport* report) = nullptr;
    // Reads by path, for formats whose files name other files (assimp's); false with the
    // reason in report->detail.
    bool (*load)(MeshObject& object, const char* path, LoadReport* report) = nullptr;
    // Writes the object; null for a format that is only read.
    SaveResult (*write)(const char* path, const MeshObject& object, const SaveOptions& options) = nullptr;
    // Load Object and the command line try the format (in table order); a format they leave
    // out is read by a command of its own ("Load ASCII object").
    bool loaded_by_load_object = false;
    // Its own save shows "File saved properly!"; the others tell the status line.
    bool confirms_save = false;
    // The file carries the object's name (SaveOptions::name), which a save checks first.
    bool takes_name = false;
    // The Export Object requester's name filter, for the formats it offers.
    const char* export_filter = nullptr;
};

// How many first bytes of a file are enough for every recogniser of a file that is not IFF.
constexpr size_t kDetectBytes = 4096;

// Every format, readers in the order Load Object tries them (the own formats, then assimp).
const std::vector<ObjectFormat>& object_formats();

// The rows of the formats that have commands of their own on the panel: "S_ave LW6 Object",
// "Sa_ve Mobj Object", "Load ASCII object" and "Save ASC_II Object", "Sav_e C++ Object".
const ObjectFormat& lwo2_format();
const ObjectFormat& mobj_format();
const ObjectFormat& text_format();
const ObjectFormat& cpp_format();

// The row of that name, or null.
const ObjectFormat* object_format_named(const char* name);

// The first row with a writer whose extensions hold path's extension (any case), or null.
const ObjectFormat* writer_for_path(const char* path);

// The rows that Export Object offers, in the order of its name filters.
std::vector<const ObjectFormat*> export_formats();
// Export Object's name filters, in the order of export_formats().
std::vector<std::string> export_name_filters();
// The export format in which to write path: the one its extension names; when that extension
// is the chosen filter's too (.gltf has two), or names no export format, the chosen filter's.
// Null when neither names one.
const ObjectFormat* export_format_for(const char* filter, const char* path);

// The row whose own reader reads the file at path by its extension, for a format that Load
// Object leaves out (the text format's .ascii, .asc, .txt); null for every other name.
const ObjectFormat* own_command_format_for(const char* path);

// True when every corner of the record stands where a file's (0, 0) puts it: (0, 0), or
// (0, 1) where the format counts v upward. A file with coordinates that are all zero
// carries no layout.
bool uvs_all_zero(const MeshObject& object);
