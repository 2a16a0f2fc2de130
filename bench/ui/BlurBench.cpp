// The Gaussian blur of a window-sized layer at 2× (1800 by 3440 pixels, sigma 20 pixels), ARGB and A8,
// against copying the same surface's bytes once (the baseline).
#include "platform/ui/render/Blur.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// At ARGB32's four bytes a pixel these dimensions come to about 24.8 MB, at A8's one byte to about
// 6.2 MB. Each blur shares them with its copy baseline, so their times compare directly.
constexpr int blurBenchWidth = 1800;
constexpr int blurBenchHeight = 3440;
constexpr double blurBenchSigma = 20;

// A surface with a few hard edges for the blur to soften.
cairo_surface_t* blurBenchSurface(cairo_format_t format) {
    // The caller owns the returned surface and must destroy it.
    cairo_surface_t* image = cairo_image_surface_create(format, blurBenchWidth, blurBenchHeight);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgba(cr, 0.2, 0.4, 0.6, 1);
    // Each rectangle starts 160 pixels below the last and is 120 high, so none overlap. The last
    // one, i = 19, spans x 1560 to 1860 and is clipped at the right edge of 1800.
    for (int i = 0; i < 20; ++i) {
        cairo_rectangle(cr, 40 + i * 80, 60 + i * 160, 300, 120);
    }
    cairo_fill(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels are reached directly through the data pointer, as
    // both loops below do.
    cairo_surface_flush(image);
    return image;
}

void blurBenchCopy(benchmark::State& state, cairo_format_t format) {
    cairo_surface_t* image = blurBenchSurface(format);
    // The stride, not the width, gives a row's real length in memory, any padding included.
    auto bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(image)) * blurBenchHeight;
    std::vector<std::uint8_t> copy(bytes);
    for (auto _ : state) {
        std::memcpy(copy.data(), cairo_image_surface_get_data(image), bytes);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    cairo_surface_destroy(image);
}

void blurBenchBlur(benchmark::State& state, cairo_format_t format) {
    cairo_surface_t* image = blurBenchSurface(format);
    for (auto _ : state) {
        // The surface is not redrawn between iterations, so whatever one pass leaves in it is the
        // input of the next.
        marlet::platform::ui::gaussianBlur(image, blurBenchSigma);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(image));
        benchmark::ClobberMemory();
    }
    cairo_surface_destroy(image);
}

} // namespace

static void BM_BlurCopyArgbBaseline(benchmark::State& state) {
    blurBenchCopy(state, CAIRO_FORMAT_ARGB32);
}
BENCHMARK(BM_BlurCopyArgbBaseline)->Unit(benchmark::kMillisecond);

static void BM_BlurArgb(benchmark::State& state) {
    blurBenchBlur(state, CAIRO_FORMAT_ARGB32);
}
BENCHMARK(BM_BlurArgb)->Unit(benchmark::kMillisecond);

static void BM_BlurCopyA8Baseline(benchmark::State& state) {
    blurBenchCopy(state, CAIRO_FORMAT_A8);
}
BENCHMARK(BM_BlurCopyA8Baseline)->Unit(benchmark::kMillisecond);

static void BM_BlurA8(benchmark::State& state) {
    blurBenchBlur(state, CAIRO_FORMAT_A8);
}
BENCHMARK(BM_BlurA8)->Unit(benchmark::kMillisecond);
