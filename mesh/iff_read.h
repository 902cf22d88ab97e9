// Loading an IFF FORM into memory, and the steps the LightWave readers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mesh.h"

// The texts a reader prints when the file is not IFF, when the buffer cannot be had and
// when the FORM contents cannot be read.
struct FormMessages {
    const char* not_iff;
    const char* no_memory;
    const char* cannot_read;
};

// How a reader recognises its files.
struct FormType {
    const char* type;       // the FORM type, the first 4 bytes of the contents
    uint32_t search_bytes;  // how many bytes of the contents is_type and signature need
    // For contents of no known FORM type: true when they are the reader's all the same. May
    // tell the user why not (the MOBJ reader does).
    bool (*is_type)(const unsigned char* buf, uint32_t size);
    // The same test without a word to the user, for choosing the reader.
    bool (*signature)(const unsigned char* buf, uint32_t size);
};

// Reads the contents of one FORM (its size bytes after the 8-byte header) into the empty
// record; false after a message when they are not a good object.
using FormContentsReader = bool (*)(MeshObject& object, const unsigned char* contents, uint32_t size,
                                    LoadReport* report);

// True when the file whose first size bytes are given is an IFF FORM of the reader's type,
// or of a type no reader knows whose first search_bytes the reader's signature takes.
bool form_claims(const unsigned char* bytes, size_t size, const FormType& type);

// Reads the object of one FORM type from a whole file's bytes into the record. A FORM of
// another known type (LWOB, LWO2, LWO3, MOBJ) is left silently to its reader; a FORM of an unknown
// type is left when is_type, run on the first search_bytes of the contents, says so. What is
// not IFF, or is cut short, gets the reader's message on standard output. A FORM size larger
// than the rest of the file is refused before anything is allocated, and a size of 0 counts as
// a failed allocation. Returns true on success (report, when given, filled); a failed read
// leaves the record empty.
bool parse_form_object(MeshObject& object, const unsigned char* bytes, size_t size, const FormMessages& messages,
                       const FormType& type, FormContentsReader read, LoadReport* report);

// parse_form_object on the whole file at path, read through open_regular_file ("Cannot open
// file!\n" when that fails). Returns 0 on success and 1 on failure, as the readers do.
int load_form_file(MeshObject& object, const char* path, const FormMessages& messages, const FormType& type,
                   FormContentsReader read, LoadReport* report);

// Walks the chunks of FORM contents from offset start by their sizes (tag, size, data and a
// pad byte after odd data) and stores where each chunk's tag stands. True when the walk ends
// exactly at the end of the contents (the last pad byte may be missing); false for contents
// whose chunks do not add up, which the readers then scan for tags instead.
bool walk_chunks(const unsigned char* buf, uint32_t size, uint32_t start, std::vector<uint32_t>& chunks);

// True when the 4 bytes at p are the tag.
inline bool tag_is(const unsigned char* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

// The announced data size of the chunk whose tag stands at pos (pos + 8 <= buffer size).
inline uint32_t chunk_size(const unsigned char* buf, uint32_t pos)
{
    return GetLong(buf + pos + 4);
}

// True when a chunk whose tag stands at pos has its 8-byte header and all of its announced
// data inside a buffer of size bytes.
inline bool chunk_fits(const unsigned char* buf, uint32_t pos, uint32_t size)
{
    return size >= 8 && pos <= size - 8 && chunk_size(buf, pos) <= size - 8 - pos;
}

// realloc for the large arrays of a loaded object: blocks of many megabytes are asked to
// live in huge pages, each fresh 4 KiB page costing a fault when it is first written.
void* realloc_large(void* block, size_t bytes);

// Prints the message for a chunk whose announced data runs past the end of the file.
void report_chunk_overrun(const unsigned char* tag);

// Replaces the object's points with count points read from data (x, y, z as big-endian
// floats, 12 bytes each). A count of 0 counts as a failed allocation: prints "Cannot allocate
// memory for Points!\n" and returns false with no points left.
bool replace_points(MeshObject& object, const unsigned char* data, uint32_t count);

// Releases the triangles with their normals and texture coordinates; triangle_count becomes
// 0. A later POLS chunk replaces what an earlier one loaded.
void drop_triangles(MeshObject& object);

// Ends the reading of a POLS chunk: refuses triangles that name a point the object lacks
// ("Polygon refers to a point that does not exist!\n"), then computes the normals into a new
// array ("Cannot allocate memory for Normals!\n" when none can be had or there is no
// triangle). Returns false after a message.
bool finish_polygons(MeshObject& object);
