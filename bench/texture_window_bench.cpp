// The texture window's drawing at drawing areas of 256, 530 and 1000 pixels square: Redraw
// (the picture copy plus the outline, run after every pick) and a new size (the last picture
// stretched again into the new bitmap). Runs on Qt's offscreen platform unless told otherwise.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <cstdlib>
#include <string>

#include "editing/editing.h"
#include "texwin/texture_window.h"

namespace {

void setup_window(int side)
{
    static int argc = 1;
    static char name[] = "texture_window_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    (void)app;
    static const std::string picture = [] {
        QImage img(1024, 768, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x & 255, y & 255, (x ^ y) & 255));
        const std::string path = QDir::temp().filePath("texture_window_bench.png").toStdString();
        img.save(QString::fromStdString(path));
        return path;
    }();
    WWIDTH = WHEIGHT = side;
    alloc_backing_bitmap(side, side);
    Init_Window();
    load_preview_texture(picture.c_str());
    wybrany_trojkat[0] = {side / 4, side / 4};
    wybrany_trojkat[1] = {3 * side / 4, side / 4};
    wybrany_trojkat[2] = {side / 2, 3 * side / 4};
}

void BM_Redraw(benchmark::State& state)
{
    setup_window(static_cast<int>(state.range(0)));
    for (auto _ : state)
        Redraw();
    close_texture_window();
}
BENCHMARK(BM_Redraw)->Arg(256)->Arg(530)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_NewSize(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    setup_window(side);
    int k = 0;
    for (auto _ : state)
        texture_window_new_size(side - (++k & 1), side);
    close_texture_window();
}
BENCHMARK(BM_NewSize)->Arg(256)->Arg(530)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
