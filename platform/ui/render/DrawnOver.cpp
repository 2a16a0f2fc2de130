#include "platform/ui/render/DrawnOver.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/render/KeptPixels.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <utility>

namespace marlet::platform::ui {
namespace {

// The layer's images in one order: the image, its stages, its masks.
cairo_surface_t*& imageAt(KeptPixels& layer, std::size_t at) {
    if (at == 0) {
        return layer.image;
    }
    return at <= layer.stages.size() ? layer.stages[at - 1] : layer.masks[at - 1 - layer.stages.size()];
}

std::size_t placeOf(const KeptPixels& layer, cairo_surface_t* image) {
    if (image == layer.image) {
        return 0;
    }
    const auto stage = std::ranges::find(layer.stages, image);
    if (stage != layer.stages.end()) {
        return 1 + static_cast<std::size_t>(stage - layer.stages.begin());
    }
    return 1 + layer.stages.size() +
           static_cast<std::size_t>(std::ranges::find(layer.masks, image) - layer.masks.begin());
}

unsigned char* rowOf(cairo_surface_t* image, int y) {
    return cairo_image_surface_get_data(image) +
           static_cast<std::size_t>(y) * static_cast<std::size_t>(cairo_image_surface_get_stride(image));
}

// Swaps `bytes` with as many at `at`, a row at a time through `row`.
void swapBytes(unsigned char* at, std::vector<unsigned char>& bytes, std::vector<unsigned char>& row,
               std::size_t stride) {
    row.resize(stride);
    for (std::size_t from = 0; from < bytes.size(); from += stride) {
        std::memcpy(row.data(), at + from, stride);
        std::memcpy(at + from, bytes.data() + from, stride);
        std::memcpy(bytes.data() + from, row.data(), stride);
    }
}

} // namespace

DrawnOver::~DrawnOver() {
    for (const Kept& kept : kept_) {
        if (kept.whole) {
            cairo_surface_destroy(kept.whole);
        }
    }
}

DrawnOver::DrawnOver(DrawnOver&& other) noexcept
    : record_(std::move(other.record_)), kept_(std::exchange(other.kept_, {})) {}

bool DrawnOver::holds(std::size_t image, int y) const {
    return std::ranges::any_of(kept_, [&](const Kept& kept) {
        return kept.image == image && (kept.whole || (y >= kept.y0 && y < kept.y1));
    });
}

bool DrawnOver::holdsWhole(std::size_t image) const {
    return std::ranges::any_of(kept_, [&](const Kept& kept) { return kept.image == image && kept.whole; });
}

void DrawnOver::keepWhole(std::size_t image, cairo_surface_t* surface) {
    cairo_surface_t* before = copyOfImage(surface);
    cairo_surface_flush(before);
    std::erase_if(kept_, [&](const Kept& kept) {
        if (kept.image != image) {
            return false;
        }
        std::memcpy(rowOf(before, kept.y0), kept.bytes.data(), kept.bytes.size());
        return true;
    });
    cairo_surface_mark_dirty(before);
    kept_.push_back({.image = image, .whole = before});
}

// An image another holds too (a blurred mask the thread keeps) is kept as it is, the layer drawing into
// a copy of it; one written over past half its rows is kept whole, a copy of it as it was: putting either
// back is a swap of images.
void DrawnOver::keep(const KeptPixels& layer, cairo_surface_t*& image, const Damage& rows) {
    const std::size_t at = placeOf(layer, image);
    if (holdsWhole(at)) {
        return;
    }
    if (cairo_surface_get_reference_count(image) > 1) {
        kept_.push_back({.image = at, .whole = std::exchange(image, copyOfImage(image))});
        return;
    }
    cairo_surface_flush(image);
    const int height = cairo_image_surface_get_height(image);
    int written = 0;
    for (int y = 0; y < height; ++y) {
        const bool inRows =
            std::ranges::any_of(rows.bands(), [y](const Damage::Band& b) { return y >= b.y0 && y < b.y1; });
        written += inRows || holds(at, y) ? 1 : 0;
    }
    if (2 * written > height) {
        keepWhole(at, image);
        return;
    }
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(image));
    for (const Damage::Band& band : rows.bands()) {
        for (int y = std::max(band.y0, 0), end = std::min(band.y1, height); y < end;) {
            if (holds(at, y)) {
                ++y;
                continue;
            }
            int to = y + 1;
            while (to < end && !holds(at, to)) {
                ++to;
            }
            const unsigned char* from = rowOf(image, y);
            kept_.push_back(
                {at, y, to,
                 std::vector<unsigned char>(from, from + static_cast<std::size_t>(to - y) * stride)});
            y = to;
        }
    }
}

void DrawnOver::swapWith(KeptPixels& layer) {
    std::vector<unsigned char> row;
    for (Kept& kept : kept_) {
        cairo_surface_t*& image = imageAt(layer, kept.image);
        if (kept.whole) {
            std::swap(image, kept.whole);
            continue;
        }
        cairo_surface_flush(image);
        swapBytes(rowOf(image, kept.y0), kept.bytes, row,
                  static_cast<std::size_t>(cairo_image_surface_get_stride(image)));
        cairo_surface_mark_dirty(image);
    }
    std::swap(record_, layer.record);
    layer.hash = layer.record.hash();
}

std::size_t DrawnOver::bytes() const {
    std::size_t all = 0;
    for (const Kept& kept : kept_) {
        all += kept.whole ? bytesOfImage(kept.whole) : kept.bytes.size();
    }
    return all;
}

} // namespace marlet::platform::ui
