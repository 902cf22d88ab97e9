// The UV layout of 1,000,000 triangles: the whole picture at 512 x 512 (goal: under 100 ms), at
// the default 2048 and the largest 8192, and the edges laid faintly over a window's picture.
#include <benchmark/benchmark.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "images/uv_layout.h"

namespace {

// A closed tube of 1000 x 500 quads, two triangles each, laid out as a cylinder's projection
// would lay it: small triangles covering the whole picture, the seam between u 1 and 0.
const std::vector<TriangleUV>& layout()
{
    static const std::vector<TriangleUV> made = [] {
        constexpr int columns = 1000, rows = 500;
        std::vector<TriangleUV> uvs;
        uvs.reserve(2 * columns * rows);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < columns; ++i) {
                // A little waviness, so that the edges are not all on a lattice.
                auto at = [](int c, int r) {
                    const float u = static_cast<float>(c) / columns, v = static_cast<float>(r) / rows;
                    return UV{u + 0.0004f * std::sin(40.0f * v), v + 0.0006f * std::cos(30.0f * u)};
                };
                const UV a = at(i, j), b = at(i + 1, j), c = at(i, j + 1), d = at(i + 1, j + 1);
                uvs.push_back({{a, b, d}});
                uvs.push_back({{a, d, c}});
            }
        return uvs;
    }();
    return made;
}

void BM_LayoutPicture(benchmark::State& state)
{
    const std::vector<TriangleUV>& uvs = layout();
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QImage image = uv_layout_image(uvs.data(), static_cast<uint32_t>(uvs.size()), size, nullptr, kUvLayoutLine);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(uvs.size()));
    state.SetLabel(size == 512 ? "goal: under 100 ms" : "no goal set");
}
BENCHMARK(BM_LayoutPicture)->Arg(512)->Arg(2048)->Arg(8192)->Unit(benchmark::kMillisecond);

// What the texture window does once per change: the edges, faint, over its 512 x 512 picture.
void BM_LayoutOverWindowPicture(benchmark::State& state)
{
    const std::vector<TriangleUV>& uvs = layout();
    QImage picture(520, 547, QImage::Format_RGB32);
    picture.fill(0xff336699);
    const QRect area(3, 22, 512, 512);
    for (auto _ : state) {
        draw_uv_edges(picture, area, {5, 20, 512, 512}, uvs.data(), static_cast<uint32_t>(uvs.size()), 0x60ffffff);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(uvs.size()));
    state.SetLabel("goal: under 100 ms");
}
BENCHMARK(BM_LayoutOverWindowPicture)->Unit(benchmark::kMillisecond);

void BM_LayoutOverTexture(benchmark::State& state)
{
    const std::vector<TriangleUV>& uvs = layout();
    QImage texture(1024, 1024, QImage::Format_RGB32);
    texture.fill(0xff336699);
    for (auto _ : state) {
        QImage image = uv_layout_image(uvs.data(), static_cast<uint32_t>(uvs.size()), 2048, &texture,
                                       kUvLayoutLineOverTexture);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetLabel("no goal set");
}
BENCHMARK(BM_LayoutOverTexture)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
