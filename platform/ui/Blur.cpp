#include "platform/ui/Blur.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace marlet::platform::ui {
namespace {

// Box widths whose three passes approximate the Gaussian.
std::vector<int> boxes(double sigma) {
    double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    int upper = lower + 2;
    double m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4));
    std::vector<int> sizes;
    for (int i = 0; i < 3; ++i) {
        sizes.push_back(i < m ? lower : upper);
    }
    return sizes;
}

// One box pass over `count` samples `step` apart, for each of `channels` interleaved channels.
void boxPass(std::uint8_t* line, int count, int step, int channels, int radius, std::vector<int>& scratch) {
    scratch.assign(static_cast<std::size_t>(count * channels), 0);
    double width = 2 * radius + 1;
    for (int c = 0; c < channels; ++c) {
        auto at = [&](int i) { return static_cast<int>(line[std::clamp(i, 0, count - 1) * step + c]); };
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            sum += at(i);
        }
        for (int i = 0; i < count; ++i) {
            scratch[static_cast<std::size_t>(i * channels + c)] = static_cast<int>(std::lround(sum / width));
            sum += at(i + radius + 1) - at(i - radius);
        }
        for (int i = 0; i < count; ++i) {
            line[i * step + c] =
                static_cast<std::uint8_t>(scratch[static_cast<std::size_t>(i * channels + c)]);
        }
    }
}

} // namespace

void gaussianBlur(cairo_surface_t* image, double sigma) {
    if (sigma < 0.3) {
        return;
    }
    cairo_surface_flush(image);
    std::uint8_t* data = cairo_image_surface_get_data(image);
    int width = cairo_image_surface_get_width(image);
    int height = cairo_image_surface_get_height(image);
    int stride = cairo_image_surface_get_stride(image);
    int channels = cairo_image_surface_get_format(image) == CAIRO_FORMAT_A8 ? 1 : 4;
    std::vector<int> scratch;
    for (int box : boxes(sigma)) {
        int radius = (box - 1) / 2;
        for (int y = 0; y < height; ++y) {
            boxPass(data + y * stride, width, channels, channels, radius, scratch);
        }
        for (int x = 0; x < width; ++x) {
            boxPass(data + x * channels, height, stride, channels, radius, scratch);
        }
    }
    cairo_surface_mark_dirty(image);
}

} // namespace marlet::platform::ui
