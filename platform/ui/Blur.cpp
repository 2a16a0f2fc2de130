#include "platform/ui/Blur.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The rounded mean of every window sum a box of odd `width` can hold (samples are at most 255): the
// sums are whole and the width odd, so no mean falls on a half and (2 sum + w) / 2w rounds exactly.
std::vector<std::uint8_t> boxMeans(int width) {
    std::vector<std::uint8_t> means(static_cast<std::size_t>(255 * width + 1));
    for (std::size_t sum = 0; sum < means.size(); ++sum) {
        means[sum] = static_cast<std::uint8_t>((2 * sum + static_cast<std::size_t>(width)) /
                                               (2 * static_cast<std::size_t>(width)));
    }
    return means;
}

// One box pass along a row of `count` pixels of `Channels` interleaved samples, all channels at once;
// samples past either end repeat the end pixel.
template <int Channels>
void blurRow(std::uint8_t* row, int count, int radius, const std::uint8_t* means,
             std::vector<std::uint8_t>& source) {
    source.assign(row, row + static_cast<std::size_t>(count) * Channels);
    const std::uint8_t* in = source.data();
    auto at = [&](int i, int c) { return static_cast<int>(in[std::clamp(i, 0, count - 1) * Channels + c]); };
    int sum[Channels] = {};
    for (int c = 0; c < Channels; ++c) {
        for (int i = -radius; i <= radius; ++i) {
            sum[c] += at(i, c);
        }
    }
    auto clampedStep = [&](int i) {
        for (int c = 0; c < Channels; ++c) {
            row[i * Channels + c] = means[sum[c]];
            sum[c] += at(i + radius + 1, c) - at(i - radius, c);
        }
    };
    // Pixels whose window reaches neither end read without clamping.
    int interiorBegin = std::min(radius, count);
    int interiorEnd = std::max(interiorBegin, count - radius - 1);
    int i = 0;
    for (; i < interiorBegin; ++i) {
        clampedStep(i);
    }
    for (; i < interiorEnd; ++i) {
        const std::uint8_t* entering = in + (i + radius + 1) * Channels;
        const std::uint8_t* leaving = in + (i - radius) * Channels;
        for (int c = 0; c < Channels; ++c) {
            row[i * Channels + c] = means[sum[c]];
            sum[c] += entering[c] - leaving[c];
        }
    }
    for (; i < count; ++i) {
        clampedStep(i);
    }
}

// One box pass down every column at once: a running sum per sample of a row, moved a row at a time,
// so the image is read row by row. Rows past either end repeat the end row. A ring keeps the last
// radius + 1 rows as they were before this pass overwrote them.
void blurColumns(std::uint8_t* data, int rowBytes, int height, int stride, int radius,
                 const std::uint8_t* means, std::vector<int>& sums, std::vector<std::uint8_t>& ring) {
    auto rowAt = [&](int y) {
        return data + static_cast<std::ptrdiff_t>(std::clamp(y, 0, height - 1)) * stride;
    };
    auto width = static_cast<std::size_t>(rowBytes);
    sums.assign(width, 0);
    for (int y = -radius; y <= radius; ++y) {
        const std::uint8_t* row = rowAt(y);
        for (std::size_t j = 0; j < width; ++j) {
            sums[j] += row[j];
        }
    }
    int kept = radius + 1;
    ring.resize(static_cast<std::size_t>(kept) * width);
    auto keptRow = [&](int y) { return ring.data() + static_cast<std::size_t>(y % kept) * width; };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = rowAt(y);
        std::memcpy(keptRow(y), row, width);
        for (std::size_t j = 0; j < width; ++j) {
            row[j] = means[sums[j]];
        }
        if (y + 1 == height) {
            break;
        }
        const std::uint8_t* entering = rowAt(y + radius + 1);
        const std::uint8_t* leaving = keptRow(std::max(y - radius, 0));
        for (std::size_t j = 0; j < width; ++j) {
            sums[j] += entering[j] - leaving[j];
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
    if (width <= 0 || height <= 0) {
        return; // no edge sample to repeat
    }
    std::vector<std::uint8_t> source;
    std::vector<int> sums;
    std::vector<std::uint8_t> ring;
    for (int box : boxes(sigma)) {
        int radius = (box - 1) / 2;
        std::vector<std::uint8_t> means = boxMeans(box);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            if (channels == 1) {
                blurRow<1>(row, width, radius, means.data(), source);
            } else {
                blurRow<4>(row, width, radius, means.data(), source);
            }
        }
        blurColumns(data, width * channels, height, stride, radius, means.data(), sums, ring);
    }
    cairo_surface_mark_dirty(image);
}

} // namespace marlet::platform::ui
