// Reading 1024 x 1024 texture pictures: Sun Raster stored plainly, with padded rows and run-length
// encoded; JPEG through LoadPictureJPEG24 (fast integer DCT, whole file in memory) against a
// plain libjpeg decode with its default DCT.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

#include "images/images.h"
#include "tests/jpeg_encode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The process id in the name keeps two benchmark processes apart. Within one process the same name
// gives the same path, so a second call overwrites the first file. The caller removes the file.
std::string write_temp(const std::string& name, const Bytes& bytes)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / ("polyskin_bench_" + std::to_string(getpid()) + "_" + name)).string();
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

void put_big_endian(Bytes& out, uint32_t value)
{
    // Highest byte first whatever the machine's own byte order: 1024 goes out as 00 00 04 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

// A photo-like picture: smooth gradients with some texture.
Bytes picture_rgb(int width, int height)
{
    Bytes pixels;
    pixels.reserve(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The products are divided as ints, so at width 1024 the last column gives 1023 * 255
            // / 1024 = 254.
            pixels.push_back(uint8_t(x * 255 / width));
            pixels.push_back(uint8_t(y * 255 / height));
            pixels.push_back(uint8_t((x * 7 + y * 13) & 0xFF));
        }
    return pixels;
}

Bytes sun_raster(int width, int height, uint32_t type)
{
    const Bytes rgb = picture_rgb(width, height);
    // Each stored row takes an even number of bytes: width 1023 gives 3069, padded to 3070, while
    // width 1024 gives 3072 and needs no padding.
    const size_t row = size_t(width) * 3, padded = row + (row & 1);
    Bytes rows;
    for (int y = 0; y < height; ++y) {
        rows.insert(rows.end(), rgb.begin() + y * row, rgb.begin() + (y + 1) * row);
        if (padded > row)
            rows.push_back(0);
    }
    Bytes data;
    if (type == 2) {  // runs of equal bytes, as a simple encoder makes them
        for (size_t i = 0; i < rows.size();) {
            size_t run = 1;
            // The cap of 256 keeps run - 1 within the one count byte. A longer stretch continues
            // as a new run.
            while (i + run < rows.size() && rows[i + run] == rows[i] && run < 256)
                ++run;
            // 0x80 is the escape byte, so it can't be stored bare, even once. Other bytes are
            // escaped from three on, because a pair costs two bytes plain and three escaped.
            if (run > 2 || rows[i] == 0x80) {
                data.insert(data.end(), {0x80, uint8_t(run - 1)});
                // A single 0x80 becomes 80 00 with no value byte; any other run carries its value.
                // The top row starts with five zeros, written as 80 04 00.
                if (run > 1 || rows[i] != 0x80)
                    data.push_back(rows[i]);
            } else {
                data.insert(data.end(), rows.begin() + i, rows.begin() + i + run);
            }
            i += run;
        }
    } else {
        data = rows;
    }
    Bytes file;
    // The header holds the length of the data as stored, so it can only be written once the rows
    // are encoded.
    for (uint32_t field : {0x59A66A95u, uint32_t(width), uint32_t(height), 24u, uint32_t(data.size()), type, 0u, 0u})
        put_big_endian(file, field);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

Bytes jpeg_file(int width, int height)
{
    return encode_jpeg(width, height, JCS_RGB, 3, picture_rgb(width, height), 90);
}

// Building and writing the file stay outside the timed loop; freeing the pixels is inside it.
void BM_SunRaster(benchmark::State& state, int width, uint32_t type)
{
    const std::string path = write_temp("pic.ras", sun_raster(width, 1024, type));
    for (auto _ : state) {
        unsigned char* pixels = LoadSunRasterPPC(path.c_str());
        benchmark::DoNotOptimize(pixels);
        free(pixels);
    }
    // Counts decoded pixel bytes, without row padding and regardless of the encoded size, so the
    // three variants' rates compare directly.
    state.SetBytesProcessed(state.iterations() * int64_t(width) * 1024 * 3);
    std::filesystem::remove(path);
}
BENCHMARK_CAPTURE(BM_SunRaster, plain_1024, 1024, 1u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SunRaster, padded_rows_1023, 1023, 1u)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SunRaster, run_length_1024, 1024, 2u)->Unit(benchmark::kMillisecond);

void BM_LoadPictureJPEG24(benchmark::State& state)
{
    const std::string path = write_temp("pic.jpg", jpeg_file(1024, 1024));
    for (auto _ : state) {
        unsigned char* pixels = LoadPictureJPEG24(path.c_str());
        benchmark::DoNotOptimize(pixels);
        free(pixels);
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 3);
    std::filesystem::remove(path);
}
BENCHMARK(BM_LoadPictureJPEG24)->Unit(benchmark::kMillisecond);

// The same picture decoded from memory by libjpeg alone, with the fast integer DCT that the
// loader uses and with libjpeg's default (the accurate integer DCT).
void BM_LibjpegDecode(benchmark::State& state, J_DCT_METHOD method)
{
    // The encoded file and the output buffer are made once, so the loop times neither a file read
    // nor the allocation of the picture.
    const Bytes file = jpeg_file(1024, 1024);
    Bytes picture(1024 * 1024 * 3);
    for (auto _ : state) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr err;
        // The error manager must be in place before jpeg_create_decompress, which may already
        // report through it. The standard one exits the program on a fatal error.
        cinfo.err = jpeg_std_error(&err);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, file.data(), file.size());
        jpeg_read_header(&cinfo, TRUE);
        // Set between the two calls: jpeg_read_header fills in the defaults, and
        // jpeg_start_decompress acts on the settings.
        cinfo.dct_method = method;
        cinfo.dither_mode = JDITHER_NONE;
        jpeg_start_decompress(&cinfo);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = picture.data() + size_t(cinfo.output_scanline) * 1024 * 3;
            // Each call advances output_scanline, which both picks the next row and ends the loop.
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(picture.data());
    }
    state.SetBytesProcessed(state.iterations() * 1024 * 1024 * 3);
}
BENCHMARK_CAPTURE(BM_LibjpegDecode, fast_integer_dct, JDCT_IFAST)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibjpegDecode, default_dct, JDCT_ISLOW)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
