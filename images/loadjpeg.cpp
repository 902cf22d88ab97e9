// JPEG pictures through libjpeg, decoded from one buffer that holds the whole file.
#include "images.h"

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg's standard manager with an exit that returns to the loader instead of ending
// the program. libjpeg has written its message by then.
struct JpegErrorManager {
    jpeg_error_mgr standard;
    jmp_buf escape;
};

[[noreturn]] void exit_to_loader(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->escape, 1);
}

// Counts the blocks the scans read so far go over, for the limits on scans.
struct ScanMonitor {
    jpeg_progress_mgr pub;
    int counted_scans;
    uint64_t block_visits;
    uint64_t blocks;  // of all components
    bool refused;     // by the limits on size or scans
};

// Called by libjpeg while it reads the scans; ends the decode at the scan too many.
void check_scans(j_common_ptr cinfo)
{
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    auto* monitor = reinterpret_cast<ScanMonitor*>(cinfo->progress);
    if (decompress->input_scan_number > monitor->counted_scans) {
        monitor->counted_scans = decompress->input_scan_number;
        for (int i = 0; i < decompress->comps_in_scan; ++i) {
            const jpeg_component_info* component = decompress->cur_comp_info[i];
            monitor->block_visits += uint64_t(component->width_in_blocks) * component->height_in_blocks;
        }
    }
    if (!jpeg_scans_allowed(decompress->input_scan_number, monitor->block_visits, monitor->blocks)) {
        monitor->refused = true;
        longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->escape, 1);
    }
}

}  // namespace

struct JpegReader {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    int32_t width;
    int32_t height;
    unsigned char* file_data;
    long file_length;
    unsigned char* line;
    int32_t components;
    bool started;  // jpeg_start_decompress has returned
    ScanMonitor progress;
};

namespace jpeg_memory {

namespace {

struct MemorySource {
    jpeg_source_mgr pub;
    const JOCTET* data;
    size_t length;
    JOCTET* end_marker;  // 2 bytes
};

void init_source(j_decompress_ptr cinfo)
{
    MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
    src->pub.next_input_byte = src->data;
    src->pub.bytes_in_buffer = src->length;
}

// The whole file was one buffer, so running out means the file ended early. An end-of-image
// marker lets libjpeg finish the picture with what it has.
boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
    src->end_marker[0] = 0xFF;
    src->end_marker[1] = JPEG_EOI;
    src->pub.next_input_byte = src->end_marker;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    jpeg_source_mgr* src = cinfo->src;
    while (count > long(src->bytes_in_buffer)) {
        count -= long(src->bytes_in_buffer);
        fill_input_buffer(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= size_t(count);
}

void term_source(j_decompress_ptr) {}

}  // namespace

void jpeg_mem_src(jpeg_decompress_struct* cinfo, const unsigned char* data, long length)
{
    if (!cinfo->src) {
        MemorySource* src = static_cast<MemorySource*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(MemorySource)));
        src->end_marker = static_cast<JOCTET*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, 2));
        cinfo->src = &src->pub;
    } else if (cinfo->src->init_source != init_source) {
        // Another kind of source owns the record; ours would not fit in it.
        ERREXIT(cinfo, JERR_BUFFER_SIZE);
    }
    MemorySource* src = reinterpret_cast<MemorySource*>(cinfo->src);
    src->data = data;
    src->length = length > 0 ? size_t(length) : 0;
    src->pub.next_input_byte = nullptr;
    src->pub.bytes_in_buffer = 0;
    src->pub.init_source = init_source;
    src->pub.fill_input_buffer = fill_input_buffer;
    src->pub.skip_input_data = skip_input_data;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = term_source;
}

}  // namespace jpeg_memory

int check_jpeg(const char* path)
{
    FILE* file = open_regular_file(path);
    if (!file)
        return 0;
    fclose(file);
    return 1;
}

namespace {

// Reads the header and starts the decompression of the reader's file data. False when
// libjpeg gave up (its message is written) or the picture is refused.
bool start_decompress(JpegReader* reader)
{
    jpeg_decompress_struct& cinfo = reader->cinfo;
    cinfo.err = jpeg_std_error(&reader->err.standard);
    reader->err.standard.error_exit = exit_to_loader;
    if (setjmp(reader->err.escape))
        return false;
    jpeg_create_decompress(&cinfo);
    reader->progress.pub.progress_monitor = check_scans;
    cinfo.progress = &reader->progress.pub;
    jpeg_memory::jpeg_mem_src(&cinfo, reader->file_data, reader->file_length);
    jpeg_read_header(&cinfo, TRUE);
    reader->width = int32_t(cinfo.image_width);
    reader->height = int32_t(cinfo.image_height);
    reader->components = cinfo.num_components;
    if (!jpeg_size_allowed(cinfo.image_width, cinfo.image_height, cinfo.arith_code, reader->file_length)) {
        reader->progress.refused = true;
        return false;
    }
    for (int i = 0; i < cinfo.num_components; ++i)
        reader->progress.blocks += uint64_t(cinfo.comp_info[i].width_in_blocks) * cinfo.comp_info[i].height_in_blocks;

    cinfo.err->trace_level = 0;
    cinfo.dither_mode = JDITHER_NONE;
    cinfo.dct_method = JDCT_IFAST;
    // Grey pictures come out as grey RGB; CMYK ones as CMYK, converted row by row.
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
    case JCS_YCbCr:
    case JCS_RGB:
        cinfo.out_color_space = JCS_RGB;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo.out_color_space = JCS_CMYK;
        break;
    default:
        printf("Colour space of JPEG picture is not supported!\n");
        return false;
    }
    jpeg_start_decompress(&cinfo);
    reader->started = true;
    return true;
}

// jpeg_open, also telling whether the limits refused the picture.
// A reader of the malloc'ed data, which it takes over (and frees, also when it fails).
JpegReader* reader_of(unsigned char* data, long length, bool* refused)
{
    JpegReader* reader = static_cast<JpegReader*>(calloc(1, sizeof(JpegReader)));
    if (!reader) {
        free(data);
        return nullptr;
    }
    reader->file_data = data;
    reader->file_length = length;
    if (!start_decompress(reader)) {
        *refused = reader->progress.refused;
        jpeg_close(reader);
        return nullptr;
    }
    const jpeg_decompress_struct& cinfo = reader->cinfo;
    reader->line = static_cast<unsigned char*>(calloc(size_t(cinfo.output_width) * cinfo.output_components, 1));
    if (!reader->line) {
        jpeg_close(reader);
        return nullptr;
    }
    return reader;
}

JpegReader* open_reader(const char* path, bool* refused)
{
    long length = 0;
    unsigned char* data = OpenFile(path, &length);
    return data ? reader_of(data, length, refused) : nullptr;
}

}  // namespace

JpegReader* jpeg_open(const char* path)
{
    bool refused = false;
    return open_reader(path, &refused);
}

void jpeg_close(JpegReader* reader)
{
    if (!reader)
        return;
    jpeg_decompress_struct& cinfo = reader->cinfo;
    // A picture read to its last row is finished; anything else is abandoned with it. An
    // error while finishing only skips the finish.
    if (reader->started && cinfo.output_scanline >= cinfo.output_height) {
        if (!setjmp(reader->err.escape))
            jpeg_finish_decompress(&cinfo);
    }
    jpeg_destroy_decompress(&cinfo);
    free(reader->file_data);
    free(reader->line);
    free(reader);
}

void RGB24_RGB24(const unsigned char* source, unsigned char* destination, int count)
{
    if (count > 0)
        memcpy(destination, source, size_t(count) * 3);
}

namespace {

// libjpeg's CMYK comes as Adobe writes it, inverted: 255 is no ink.
void CMYK32_RGB24(const unsigned char* source, unsigned char* destination, int count)
{
    for (int i = 0; i < count; ++i, source += 4, destination += 3) {
        const unsigned k = source[3];
        destination[0] = uint8_t((source[0] * k + 127) / 255);
        destination[1] = uint8_t((source[1] * k + 127) / 255);
        destination[2] = uint8_t((source[2] * k + 127) / 255);
    }
}

// Decodes the picture of an opened reader, which it closes.
unsigned char* decode_reader(JpegReader* reader, bool* refused)
{
    if (!reader)
        return nullptr;
    w = reader->width;
    h = reader->height;
    const size_t row_bytes = size_t(reader->width) * 3;
    // Kept in memory across the longjmp that a broken stream takes back to the setjmp below.
    unsigned char* volatile picture = static_cast<unsigned char*>(calloc(row_bytes * reader->height, 1));
    if (!picture) {
        jpeg_close(reader);
        return nullptr;
    }

    jpeg_decompress_struct& cinfo = reader->cinfo;
    if (setjmp(reader->err.escape)) {
        *refused = reader->progress.refused;
        free(picture);
        jpeg_close(reader);
        return nullptr;
    }
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    while (cinfo.output_scanline < cinfo.output_height) {
        const JDIMENSION y = cinfo.output_scanline;
        JSAMPROW row = reader->line;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            // The memory source never suspends, so no row means a broken stream.
            free(picture);
            jpeg_close(reader);
            return nullptr;
        }
        if (cmyk)
            CMYK32_RGB24(reader->line, picture + y * row_bytes, reader->width);
        else
            RGB24_RGB24(reader->line, picture + y * row_bytes, reader->width);
    }
    jpeg_close(reader);
    d = 3;
    return picture;
}

unsigned char* decode_picture(const char* path, bool* refused)
{
    if (!check_jpeg(path))
        return nullptr;
    return decode_reader(open_reader(path, refused), refused);
}

}  // namespace

unsigned char* decode_jpeg(const unsigned char* data, size_t size, bool* refused)
{
    bool refused_here = false;
    unsigned char* copy = size && size <= size_t(LONG_MAX) ? static_cast<unsigned char*>(malloc(size)) : nullptr;
    unsigned char* picture = nullptr;
    if (copy) {
        memcpy(copy, data, size);
        picture = decode_reader(reader_of(copy, long(size), &refused_here), &refused_here);
    }
    if (refused)
        *refused = refused_here;
    return picture;
}

unsigned char* LoadPictureJPEG24(const char* path, bool* refused)
{
    bool refused_here = false;
    unsigned char* picture = decode_picture(path, &refused_here);
    if (refused)
        *refused = refused_here;
    return picture;
}
