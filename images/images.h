// Texture pictures: Sun Raster, JPEG through libjpeg, whole-file loading, the system's
// picture decoders, and the three texture slots of the 3D view.
#pragma once

#include <cstdio>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/whole_file.h"

// Size of the last picture read: width, height, bytes per pixel (640, 480, 16 at start).
extern int32_t w, h, d;

// Pictures of more pixels than this (8192 x 8192) are refused by the JPEG layer and the
// picture decoders before their pixels are allocated.
constexpr uint64_t kMaxPicturePixels = uint64_t(1) << 26;

// ---- The checker picture ----

// The built-in picture of the view mode "Checker": kDensityCheckerSize pixels square,
// kDensityCheckerCells x kDensityCheckerCells squares in two greys (the top-left one light),
// each with a red bar from its top-left corner along its top edge (u) and a green one down its
// left edge (v). Packed RGB, rows top first.
constexpr int kDensityCheckerSize = 256;
constexpr int kDensityCheckerCells = 8;
constexpr unsigned char kDensityCheckerLight = 200, kDensityCheckerDark = 90;
std::vector<unsigned char> make_density_checker();

// ---- Sun Raster ----

// objviewer's variant also says "This is not picture SunRaster!" on a wrong magic.
enum class SunRasterVariant { Polyskin, Viewer };

// Reads a 24- or 32-bit Sun Raster file into a new malloc'ed RGB(A) buffer, top row first,
// and sets w, h, d. Returns null when the file is not a readable Sun Raster picture.
unsigned char* LoadSunRasterPPC(const char* path, SunRasterVariant variant = SunRasterVariant::Polyskin);
// The same from an open stream, which it closes (a file, or bytes in memory through fmemopen).
unsigned char* read_sun_raster(FILE* file, SunRasterVariant variant = SunRasterVariant::Polyskin);

// ---- JPEG ----

struct JpegReader;
// 1 if the file can be opened for reading, else 0.
int check_jpeg(const char* path);
// A reader whose decompression has started, or null.
JpegReader* jpeg_open(const char* path);
// Releases a reader and everything it owns; null does nothing.
void jpeg_close(JpegReader* reader);
// Decodes a JPEG file into a new malloc'ed RGB buffer and sets w, h, d = 3; null on failure.
// *refused (when given) tells whether the file was refused as costing more than any picture
// of its size, in which case no other reader should be given it.
unsigned char* LoadPictureJPEG24(const char* path, bool* refused = nullptr);
// The same from size bytes of a JPEG file in memory.
unsigned char* decode_jpeg(const unsigned char* data, size_t size, bool* refused = nullptr);
// Copies count 3-byte pixels unchanged.
void RGB24_RGB24(const unsigned char* source, unsigned char* destination, int count);

// The limits on JPEG pictures. Each returns false after saying why on standard output.
// Size: at most kMaxPicturePixels, and for a Huffman-coded file no more pixels than its bytes
// could describe.
bool jpeg_size_allowed(uint32_t width, uint32_t height, bool arithmetic, long file_length);
// Scans: block_visits is the number of 8 x 8 blocks the scans so far have gone over, blocks
// the number the picture has (all components).
bool jpeg_scans_allowed(int scans, uint64_t block_visits, uint64_t blocks);
// Applies both limits to a JPEG file in memory by walking its markers, without decoding it;
// true for data that is not JPEG or that the limits do not refuse.
bool jpeg_data_within_limits(const unsigned char* data, size_t length);

struct jpeg_decompress_struct;
namespace jpeg_memory {
// Feeds a decompression object from data[0, length), which must outlive the decode. Past
// the end libjpeg reads an end-of-image marker, so a file cut short still gives a picture.
// Kept out of the global namespace, where libjpeg has a memory source of the same name.
void jpeg_mem_src(jpeg_decompress_struct* cinfo, const unsigned char* data, long length);
}  // namespace jpeg_memory

// ---- The system's picture decoders (Qt's image readers) ----

// Reads any picture Qt can read into a new malloc'ed width x height x 3 RGB buffer, stores it
// in *buffer, sets *width, *height and d = 3. Returns 0 on success, 1 on failure. A file cut
// short fails ("Picture file is cut short!"); *refused (when given) tells whether the file was
// refused as costing more than any picture of its size (too many pixels, or a JPEG beyond the
// JPEG layer's limits).
int LoadDTPictureTRUE24(const char* path, unsigned char** buffer, int32_t* width, int32_t* height,
                        bool* refused = nullptr);
// False when a BMP or GIF file in memory ends before the data of its (first) picture does,
// which Qt's readers would decode anyway; true for anything else.
bool picture_data_complete(const unsigned char* data, size_t length);

// Which reader took a picture.
enum class PictureReader { NoReader, SunRaster, Jpeg, Decoders };
// Reads a picture file with the first reader that takes it: Sun Raster, JPEG, then the
// picture decoders; sets w, h, d and *reader (when given). A file a reader refused as costing
// more than any picture of its size is not handed to the next. Returns a new malloc'ed
// buffer, or null.
unsigned char* read_texture_picture(const char* path, PictureReader* reader = nullptr);

// ---- Texture slots (needs a GL context) ----

// Where texture loading shows each picture it has read (the texture window's preview):
// width x height packed pixels of 3 or 4 bytes, rows top first, valid during the call only.
// Null shows them nowhere.
using TexturePreview = void (*)(const unsigned char* pixels, int width, int height, int bytes_per_pixel);
void set_texture_preview(TexturePreview show);
// Loads a picture (Sun Raster, JPEG, then the picture decoders) into texture slot 0, 1 or 2
// and shows it in the preview. Returns 1 when uploaded, 0 otherwise.
int TexInitPPC(const char* path, int slot);
// The same for several slots at once: the picture is read once and uploaded into each.
int load_texture_slots(const char* path, const int* slot_list, int count);
// Uploads width x height packed pixels of 3 (RGB) or 4 (RGBA) bytes into texture slot 0, 1 or
// 2 with linear filtering and enables 2D texturing; the slot stays bound. The caller keeps
// the pixels.
void upload_texture(int slot, const unsigned char* pixels, int width, int height, int bytes_per_pixel);
// How many uploads upload_texture made so far: a picture that changed shows as a new count.
uint64_t texture_uploads();
