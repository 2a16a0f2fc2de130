#include "platform/ui/render/Blur.hpp"

#include "platform/runtime/ParallelBands.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace marlet::platform::ui {
namespace {

// About this many bytes make a band of rows or columns worth handing to another thread
// (ParallelBands): a small mask is blurred on the caller's alone.
constexpr int bandBytes = 16384;

// How many lines (rows or columns) of `lineBytes` each make a band: a whole number of `multiple`s.
int bandOf(int lineBytes, int multiple = 1) {
    const int lines = std::max(1, bandBytes / std::max(lineBytes, 1));
    return (lines + multiple - 1) / multiple * multiple;
}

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

// The least blur worth doing at a reduced size: below it the three boxes grow too coarse.
constexpr double leastReducedSigma = 4.5;

// The factor (a power of two) by which an image blurred by `sigma` can be reduced.
int reductionFor(double sigma) {
    int factor = 1;
    while (sigma / (2 * factor) >= leastReducedSigma) {
        factor *= 2;
    }
    return factor;
}

// Each sample of `small` is the rounded mean of a block of `factor` by `factor` samples of the A8
// image; blocks past the right or bottom edge repeat its last column or row.
void reduceInto(const std::uint8_t* data, int width, int height, int stride, int factor, std::uint8_t* small,
                int smallWidth, int smallHeight, int smallStride) {
    int area = factor * factor;
    int wholeBlocks = width / factor;
    ParallelBands::forEach(0, smallHeight, bandOf(width * factor), [&](int fromRow, int toRow) {
        std::vector<int> sums(static_cast<std::size_t>(smallWidth));
        for (int j = fromRow; j < toRow; ++j) {
            std::fill(sums.begin(), sums.end(), 0);
            for (int dy = 0; dy < factor; ++dy) {
                const std::uint8_t* row =
                    data + static_cast<std::ptrdiff_t>(std::min(j * factor + dy, height - 1)) * stride;
                for (int i = 0; i < wholeBlocks; ++i) {
                    const std::uint8_t* block = row + i * factor;
                    int sum = 0;
                    for (int dx = 0; dx < factor; ++dx) {
                        sum += block[dx];
                    }
                    sums[static_cast<std::size_t>(i)] += sum;
                }
                for (int i = wholeBlocks; i < smallWidth; ++i) {
                    for (int dx = 0; dx < factor; ++dx) {
                        sums[static_cast<std::size_t>(i)] += row[std::min(i * factor + dx, width - 1)];
                    }
                }
            }
            std::uint8_t* out = small + static_cast<std::ptrdiff_t>(j) * smallStride;
            for (int i = 0; i < smallWidth; ++i) {
                out[i] = static_cast<std::uint8_t>((sums[static_cast<std::size_t>(i)] + area / 2) / area);
            }
        }
    });
}

// Where a sample of the full image falls between two samples of the reduced one: their indices and
// the weight of the second in 256ths. Sample i of the reduced image sits at the centre of its block.
struct Between {
    int first, second, weight;
};

std::vector<Between> betweens(int count, int smallCount, int factor) {
    std::vector<Between> at(static_cast<std::size_t>(count));
    for (int x = 0; x < count; ++x) {
        double u = (x + 0.5) / factor - 0.5;
        int first = static_cast<int>(std::floor(u));
        int weight = static_cast<int>(std::lround((u - first) * 256));
        at[static_cast<std::size_t>(x)] = {std::clamp(first, 0, smallCount - 1),
                                           std::clamp(first + 1, 0, smallCount - 1), weight};
    }
    return at;
}

// Fills rows `y0` up to `y1` of the A8 image (of `height` rows, `data` holding them from `dataFirst`
// on) from the reduced one, of `smallHeight` rows, by bilinear interpolation; `small` holds its rows
// from `smallFirst` on.
void enlargeFrom(const std::uint8_t* small, int smallFirst, int smallWidth, int smallHeight, int smallStride,
                 int factor, std::uint8_t* data, int dataFirst, int width, int height, int stride, int y0,
                 int y1) {
    std::vector<Between> columns = betweens(width, smallWidth, factor);
    std::vector<Between> rows = betweens(height, smallHeight, factor);
    ParallelBands::forEach(y0, y1, bandOf(width), [&](int fromRow, int toRow) {
        std::vector<int> blended(static_cast<std::size_t>(smallWidth));
        for (int y = fromRow; y < toRow; ++y) {
            const Between& r = rows[static_cast<std::size_t>(y)];
            const std::uint8_t* upper = small + static_cast<std::ptrdiff_t>(r.first - smallFirst) * smallStride;
            const std::uint8_t* lower = small + static_cast<std::ptrdiff_t>(r.second - smallFirst) * smallStride;
            for (int i = 0; i < smallWidth; ++i) {
                blended[static_cast<std::size_t>(i)] = upper[i] * (256 - r.weight) + lower[i] * r.weight;
            }
            std::uint8_t* out = data + static_cast<std::ptrdiff_t>(y - dataFirst) * stride;
            for (int x = 0; x < width; ++x) {
                const Between& c = columns[static_cast<std::size_t>(x)];
                int value = blended[static_cast<std::size_t>(c.first)] * (256 - c.weight) +
                            blended[static_cast<std::size_t>(c.second)] * c.weight;
                out[x] = static_cast<std::uint8_t>((value + 32768) >> 16);
            }
        }
    });
}

// How far the blur's three boxes reach in all, each way: a row (or column) of the blur depends on
// the samples this many away from it and no further.
int boxesReach(double sigma) {
    if (!blurMovesPixels(sigma)) {
        return 0;
    }
    int reach = 0;
    for (int box : boxes(sigma)) {
        reach += (box - 1) / 2;
    }
    return reach;
}

// An A8 image of its own holding rows `from` up to `to` of another, at the same stride.
struct RowsCopy {
    std::vector<std::uint8_t> bytes;
    cairo_surface_t* surface;

    RowsCopy(const std::uint8_t* data, int width, int stride, int from, int to)
        : bytes(data + static_cast<std::ptrdiff_t>(from) * stride,
                data + static_cast<std::ptrdiff_t>(to) * stride),
          surface(
              cairo_image_surface_create_for_data(bytes.data(), CAIRO_FORMAT_A8, width, to - from, stride)) {}
    ~RowsCopy() { cairo_surface_destroy(surface); }
    RowsCopy(const RowsCopy&) = delete;
    RowsCopy& operator=(const RowsCopy&) = delete;
};

} // namespace

bool blurMovesPixels(double sigma) {
    if (sigma < 0.3) {
        return false;
    }
    const std::vector<int> sizes = boxes(sigma);
    return std::any_of(sizes.begin(), sizes.end(), [](int box) { return box > 1; });
}

void gaussianBlur(cairo_surface_t* image, double sigma) {
    if (!blurMovesPixels(sigma)) {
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
    const int rowBytes = width * channels;
    for (int box : boxes(sigma)) {
        if (box == 1) {
            continue; // each sample is its own mean
        }
        int radius = (box - 1) / 2;
        std::vector<std::uint8_t> means = boxMeans(box);
        ParallelBands::forEach(0, height, bandOf(rowBytes), [&](int fromRow, int toRow) {
            std::vector<std::uint8_t> source;
            for (int y = fromRow; y < toRow; ++y) {
                std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
                if (channels == 1) {
                    blurRow<1>(row, width, radius, means.data(), source);
                } else {
                    blurRow<4>(row, width, radius, means.data(), source);
                }
            }
        });
        // Columns are blurred apart from each other: a band of them at a time, a cache line's worth.
        ParallelBands::forEach(0, rowBytes, bandOf(height, 64), [&](int from, int to) {
            std::vector<int> sums;
            std::vector<std::uint8_t> ring;
            blurColumns(data + from, to - from, height, stride, radius, means.data(), sums, ring);
        });
    }
    cairo_surface_mark_dirty(image);
}

int reducedBlurFactor(double sigma) {
    return reductionFor(sigma);
}

void reducedGaussianBlur(cairo_surface_t* image, double sigma) {
    int factor = reductionFor(sigma);
    int width = cairo_image_surface_get_width(image);
    int height = cairo_image_surface_get_height(image);
    if (factor == 1 || width <= 0 || height <= 0) {
        gaussianBlur(image, sigma);
        return;
    }
    cairo_surface_flush(image);
    std::uint8_t* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    int smallWidth = (width + factor - 1) / factor;
    int smallHeight = (height + factor - 1) / factor;
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_A8, smallWidth, smallHeight);
    std::uint8_t* smallData = cairo_image_surface_get_data(small);
    int smallStride = cairo_image_surface_get_stride(small);
    reduceInto(data, width, height, stride, factor, smallData, smallWidth, smallHeight, smallStride);
    cairo_surface_mark_dirty(small);
    gaussianBlur(small, sigma / factor);
    cairo_surface_flush(small);
    enlargeFrom(smallData, 0, smallWidth, smallHeight, smallStride, factor, data, 0, width, height, stride, 0,
                height);
    cairo_surface_destroy(small);
    cairo_surface_mark_dirty(image);
}

int reducedBlurReach(double sigma) {
    const int factor = reductionFor(sigma);
    if (factor == 1) {
        return boxesReach(sigma);
    }
    // A reduced row covers `factor` rows, and a row enlarged again takes two reduced rows.
    return (boxesReach(sigma / factor) + 3) * factor;
}

BlurSourceRows reducedBlurSourceRows(double sigma, int height, int y0, int y1) {
    const int factor = reductionFor(sigma);
    if (factor == 1) {
        const int reach = boxesReach(sigma);
        return {std::max(0, y0 - reach), std::min(height, y1 + reach)};
    }
    const int smallHeight = (height + factor - 1) / factor;
    const std::vector<Between> rows = betweens(height, smallHeight, factor);
    const int reach = boxesReach(sigma / factor);
    const int smallFrom = std::max(0, rows[static_cast<std::size_t>(y0)].first - reach);
    const int smallTo = std::min(smallHeight, rows[static_cast<std::size_t>(y1 - 1)].second + 1 + reach);
    return {smallFrom * factor, std::min(height, smallTo * factor)};
}

// Each box pass repeats the rows at either end of what it blurs. Rows far enough inside a window of
// the image are blurred from their own neighbourhood alone, as in the whole image, whether the
// window's ends are the image's or not: so the rows asked for are blurred in a copy of the rows they
// reach, which begins on a reduced row's first row.
void reducedGaussianBlurRows(const std::uint8_t* data, int width, int height, int stride, double sigma,
                             int y0, int y1, std::uint8_t* out, int firstRow) {
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height);
    if (width <= 0 || y0 >= y1) {
        return;
    }
    const BlurSourceRows source = reducedBlurSourceRows(sigma, height, y0, y1);
    const std::uint8_t* sourceData = data + static_cast<std::ptrdiff_t>(source.from - firstRow) * stride;
    const int factor = reductionFor(sigma);
    if (factor == 1) {
        RowsCopy window(sourceData, width, stride, 0, source.to - source.from);
        gaussianBlur(window.surface, sigma);
        cairo_surface_flush(window.surface);
        std::memcpy(out + static_cast<std::ptrdiff_t>(y0 - firstRow) * stride,
                    window.bytes.data() + static_cast<std::ptrdiff_t>(y0 - source.from) * stride,
                    static_cast<std::size_t>(y1 - y0) * static_cast<std::size_t>(stride));
        return;
    }
    const int smallWidth = (width + factor - 1) / factor;
    const int smallHeight = (height + factor - 1) / factor;
    const int smallFrom = source.from / factor, smallTo = (source.to + factor - 1) / factor;
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_A8, smallWidth, smallTo - smallFrom);
    std::uint8_t* smallData = cairo_image_surface_get_data(small);
    const int smallStride = cairo_image_surface_get_stride(small);
    reduceInto(sourceData, width, source.to - source.from, stride, factor, smallData, smallWidth,
               smallTo - smallFrom, smallStride);
    cairo_surface_mark_dirty(small);
    gaussianBlur(small, sigma / factor);
    cairo_surface_flush(small);
    enlargeFrom(smallData, smallFrom, smallWidth, smallHeight, smallStride, factor, out, firstRow, width,
                height, stride, y0, y1);
    cairo_surface_destroy(small);
}

} // namespace marlet::platform::ui
