// Loading an IFF FORM into memory, and the steps the LightWave readers share.
#include "iff_read.h"

#include "base/whole_file.h"
#include "mesh.h"

#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// The FORM types of the object readers: a file of one of them is no other reader's.
const char* const known_types[] = {"LWOB", "LWO2", "MOBJ"};

// The FORM header of an open file: its size, and the 4 type bytes when the file has them.
// Prints the reader's message and returns false when the file is not IFF or cut short.
bool read_header(FILE* f, const FormMessages& messages, uint32_t& form_size, unsigned char (&type)[4], bool& has_type)
{
    unsigned char header[8];
    if (fread(header, 1, 4, f) != 4 || !tag_is(header, "FORM")) {
        fputs(messages.not_iff, stdout);
        return false;
    }
    if (fread(header + 4, 1, 4, f) != 4) {
        fputs(messages.cannot_read, stdout);
        return false;
    }
    form_size = GetLong(header + 4);
    has_type = form_size >= 4 && fread(type, 1, 4, f) == 4;
    return true;
}

// Allocates the contents' buffer after checking the FORM size against the file: a FORM that
// claims more than the file holds cannot be read, and refusing it here keeps the allocation
// bounded by the file's real size.
unsigned char* form_buffer(FILE* f, const FormMessages& messages, uint32_t form_size)
{
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 8
        || static_cast<uint64_t>(form_size) > static_cast<uint64_t>(st.st_size) - 8) {
        fputs(messages.cannot_read, stdout);
        return nullptr;
    }
    unsigned char* buf = form_size ? static_cast<unsigned char*>(malloc(form_size)) : nullptr;
    if (!buf)
        fputs(messages.no_memory, stdout);
    return buf;
}

// The contents' buffer of load_form_object. Contents larger than malloc keeps in its heap
// (32 MiB) go into memory of their own in huge pages where the system gives them: each such
// buffer is fresh memory, which costs a page fault for every 4 KiB it is read into, and for
// a file of tens of megabytes that takes longer than reading it.
class ContentBuffer {
public:
    static constexpr size_t large = size_t(32) << 20;

    ~ContentBuffer()
    {
        if (mapped_)
            munmap(data_, size_);
        else
            free(data_);
    }
    // Allocates size bytes after checking the FORM size against the file, as form_buffer.
    bool allocate(FILE* f, const FormMessages& messages, uint32_t size)
    {
        if (size < large) {
            data_ = form_buffer(f, messages, size);
            return data_ != nullptr;
        }
        struct stat st;
        if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 8
            || static_cast<uint64_t>(size) > static_cast<uint64_t>(st.st_size) - 8) {
            fputs(messages.cannot_read, stdout);
            return false;
        }
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            fputs(messages.no_memory, stdout);
            return false;
        }
        madvise(p, size, MADV_HUGEPAGE);
        data_ = static_cast<unsigned char*>(p);
        size_ = size;
        mapped_ = true;
        return true;
    }
    unsigned char* data() const { return data_; }

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
};

// Reads the contents from offset from to offset to into buf, the first 4 bytes (the type)
// being there already when has_type.
bool read_contents(FILE* f, unsigned char* buf, uint32_t from, uint32_t to)
{
    return to <= from || fread(buf + from, 1, to - from, f) == to - from;
}

}  // namespace

unsigned char* read_form(const char* path, const FormMessages& messages, uint32_t& size)
{
    size = 0;
    FILE* f = open_regular_file(path);  // a FIFO would keep the opening waiting
    if (!f) {
        fputs("Cannot open file!\n", stdout);
        return nullptr;
    }
    uint32_t form_size = 0;
    unsigned char type[4];
    bool has_type = false;
    unsigned char* buf = nullptr;
    if (read_header(f, messages, form_size, type, has_type) && (buf = form_buffer(f, messages, form_size))) {
        uint32_t have = 0;
        if (has_type) {
            std::memcpy(buf, type, 4);
            have = 4;
        }
        if (read_contents(f, buf, have, form_size)) {
            size = form_size;
        } else {
            fputs(messages.cannot_read, stdout);
            free(buf);
            buf = nullptr;
        }
    }
    fclose(f);
    return buf;
}

int load_form_object(MeshObject& object, const char* path, const FormMessages& messages, const FormType& form_type,
                     bool (*read)(MeshObject& object, const unsigned char* buf, uint32_t size, LoadReport* report),
                     LoadReport* report)
{
    FILE* f = open_regular_file(path);  // a FIFO would keep the opening waiting
    if (!f) {
        fputs("Cannot open file!\n", stdout);
        return 1;
    }
    uint32_t size = 0;
    unsigned char type[4];
    bool has_type = false;
    if (!read_header(f, messages, size, type, has_type)) {
        fclose(f);
        return 1;
    }
    // Another reader's file is left to it without reading on.
    const bool own = has_type && tag_is(type, form_type.type);
    if (has_type && !own)
        for (const char* known : known_types)
            if (tag_is(type, known)) {
                fclose(f);
                return 1;
            }
    ContentBuffer contents;
    if (!contents.allocate(f, messages, size)) {
        fclose(f);
        return 1;
    }
    unsigned char* buf = contents.data();
    uint32_t have = 0;
    if (has_type) {
        std::memcpy(buf, type, 4);
        have = 4;
    }
    bool ok = true;
    if (!own) {
        // An unknown type: the reader's own test decides, on as few bytes as it needs.
        const uint32_t probe = size < form_type.search_bytes ? size : form_type.search_bytes;
        if (!read_contents(f, buf, have, probe)) {
            fputs(messages.cannot_read, stdout);
            ok = false;
        } else if (!form_type.is_type(buf, probe)) {
            ok = false;
        }
        if (probe > have)
            have = probe;
    }
    if (ok && !read_contents(f, buf, have, size)) {
        fputs(messages.cannot_read, stdout);
        ok = false;
    }
    fclose(f);
    if (ok) {
        LoadReport found;
        ok = read(object, buf, size, &found);
        if (ok && report)
            *report = found;
    }
    if (!ok) {
        CloseObj(object);
        return 1;
    }
    return 0;
}

bool walk_chunks(const unsigned char* buf, uint32_t size, uint32_t start, std::vector<uint32_t>& chunks)
{
    chunks.clear();
    uint64_t pos = start;
    while (pos < size) {
        if (size - pos < 8)
            return false;
        chunks.push_back(static_cast<uint32_t>(pos));
        const uint64_t data = chunk_size(buf, static_cast<uint32_t>(pos));
        pos += 8 + data;
        if (pos == size)
            return true;
        pos += data & 1;
    }
    return pos == size;
}

void* realloc_large(void* block, size_t bytes)
{
    void* p = realloc(block, bytes);
    constexpr uintptr_t huge = uintptr_t(2) << 20;
    if (p && bytes >= 2 * huge) {
        // The whole huge pages inside the block; malloc serves blocks this large with memory
        // of their own, so the advice touches nothing else.
        const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + huge - 1) & ~(huge - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(huge - 1);
        if (end > start)
            madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    return p;
}

void report_chunk_overrun(const unsigned char* tag)
{
    printf("Chunk %.4s runs past the end of the file!\n", reinterpret_cast<const char*>(tag));
}

bool replace_points(MeshObject& object, const unsigned char* data, uint32_t count)
{
    free(object.points);
    object.points = count ? static_cast<Point3f*>(malloc(sizeof(Point3f) * count)) : nullptr;
    object.point_count = 0;
    if (!object.points) {
        fputs("Cannot allocate memory for Points!\n", stdout);
        return false;
    }
    object.point_count = count;
    for (uint32_t i = 0; i < count; ++i, data += 12)
        object.points[i] = {GetFloat(data), GetFloat(data + 4), GetFloat(data + 8)};
    return true;
}

void drop_triangles(MeshObject& object)
{
    free(object.triangles);
    free(object.normals);
    free(object.triangle_uvs);
    object.triangles = nullptr;
    object.normals = nullptr;
    object.triangle_uvs = nullptr;
    object.triangle_count = 0;
}

bool finish_polygons(MeshObject& object)
{
    if (!indices_in_range(object)) {
        fputs("Polygon refers to a point that does not exist!\n", stdout);
        return false;
    }
    if (object.triangle_count)
        object.normals = static_cast<Point3f*>(malloc(sizeof(Point3f) * object.triangle_count));
    if (!object.normals) {
        fputs("Cannot allocate memory for Normals!\n", stdout);
        return false;
    }
    compute_normals(object);
    return true;
}
