// Peak memory and time of loading one large texture picture as TexInitPPC does, short of the
// GL upload: the readers in turn (read_texture_picture), the texture window's preview of the
// same pixels, and their release. The peak is the growth of the resident set over what it was
// before the load, in MiB ("peak_MiB") and as a multiple of the decoded picture of width x
// height x bytes a pixel ("peak_per_picture"). The GL upload adds the driver's own copy of the
// texture to that peak (4 bytes a pixel on Mesa).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include <jpeglib.h>

#include "images/images.h"
#include "tests/jpeg_encode.h"
#include "tests/png_builder.h"
#include "texwin/texture_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

std::string temp_path(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / ("polyskin_texmem_" + std::to_string(getpid()) + "_" + name))
        .string();
}

void write_file(const std::string& path, const Bytes& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A photo-like picture of the given components: smooth gradients with some texture.
Bytes picture(int width, int height, int components)
{
    Bytes pixels(size_t(width) * height * components);
    uint8_t* p = pixels.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                *p++ = uint8_t(c == 0 ? x * 255 / width : c == 1 ? y * 255 / height : ((x * 7 + y * 13) >> c) & 0xFF);
    return pixels;
}

void put_big_endian(Bytes& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

std::string make_sun_raster(int side, int bytes)
{
    Bytes file;
    for (uint32_t field : {0x59A66A95u, uint32_t(side), uint32_t(side), uint32_t(bytes * 8),
                           uint32_t(side * side * bytes), 1u, 0u, 0u})
        put_big_endian(file, field);
    const Bytes pixels = picture(side, side, bytes);
    file.insert(file.end(), pixels.begin(), pixels.end());
    const std::string path = temp_path("large.ras");
    write_file(path, file);
    return path;
}

std::string make_jpeg(int side, J_COLOR_SPACE space, int components, bool progressive)
{
    const std::string path = temp_path("large.jpg");
    write_file(path, encode_jpeg(side, side, space, components, picture(side, side, components), 90, progressive));
    return path;
}

std::string make_png(int side)
{
    const std::string path = temp_path("large.png");
    const uint8_t colour[3] = {10, 200, 30}, last[3] = {250, 1, 2};
    write_flat_png(path, uint32_t(side), uint32_t(side), colour, last);
    return path;
}

// A field of /proc/self/status in KiB.
long status_kib(const char* field)
{
    FILE* f = fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    long value = -1;
    const size_t n = strlen(field);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, field, n) == 0 && line[n] == ':') {
            value = strtol(line + n + 1, nullptr, 10);
            break;
        }
    fclose(f);
    return value;
}

// Gives freed memory back and starts the peak afresh from the resident set as it is.
void reset_peak()
{
    malloc_trim(0);
    FILE* f = fopen("/proc/self/clear_refs", "w");
    if (f) {
        fputs("5", f);
        fclose(f);
    }
}

void BM_LoadLargeTexture(benchmark::State& state, std::string (*make)())
{
    static bool bitmap_ready = alloc_backing_bitmap(530, 530);
    (void)bitmap_ready;
    const std::string path = make();
    double peak_mib = 0, picture_mib = 0;
    for (auto _ : state) {
        state.PauseTiming();
        reset_peak();
        const long before = status_kib("VmRSS");
        state.ResumeTiming();

        unsigned char* pixels = read_texture_picture(path.c_str());
        if (pixels)
            show_preview_picture(pixels, w, h, d);
        free(pixels);

        state.PauseTiming();
        if (!pixels)
            state.SkipWithError("the picture was not read");
        peak_mib = double(status_kib("VmHWM") - before) / 1024;
        picture_mib = double(w) * h * d / (1024 * 1024);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak_mib;
    state.counters["picture_MiB"] = picture_mib;
    state.counters["peak_per_picture"] = peak_mib / picture_mib;
    std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(BM_LoadLargeTexture, sun_raster_8192, [] { return make_sun_raster(8192, 3); })
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLargeTexture, sun_raster_32_bits_8192, [] { return make_sun_raster(8192, 4); })
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLargeTexture, jpeg_baseline_8192, [] { return make_jpeg(8192, JCS_RGB, 3, false); })
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLargeTexture, jpeg_progressive_5792, [] { return make_jpeg(5792, JCS_RGB, 3, true); })
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLargeTexture, jpeg_progressive_cmyk_5792, [] { return make_jpeg(5792, JCS_CMYK, 4, true); })
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadLargeTexture, png_8192, [] { return make_png(8192); })
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
