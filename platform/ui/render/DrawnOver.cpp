/*
 * Saves the pixels a drawing is about to overwrite, and later exchanges them with what replaced
 * them. Rows or a whole image have to be kept before the drawing writes there, since what is kept
 * first stands. For one place it holds either row ranges that do not overlap or one whole image,
 * and keeping the whole absorbs the ranges. Swapping works in place, so a second swap with the
 * same images brings back the state before the first.
 */
#include "platform/ui/render/DrawnOver.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <utility>

namespace marlet::platform::ui {
namespace {

unsigned char* rowOf(cairo_surface_t* image, int y) {
    return cairo_image_surface_get_data(image) +
           static_cast<std::size_t>(y) * static_cast<std::size_t>(cairo_image_surface_get_stride(image));
}

// Swaps `bytes` with as many at `at`, a row at a time through `row`.
void swapBytes(unsigned char* at, std::vector<unsigned char>& bytes, std::vector<unsigned char>& row,
               std::size_t stride) {
    row.resize(stride);
    // The bytes are whole rows, padding included, so the image must still have the stride they
    // were copied with.
    for (std::size_t from = 0; from < bytes.size(); from += stride) {
        std::memcpy(row.data(), at + from, stride);
        std::memcpy(at + from, bytes.data() + from, stride);
        std::memcpy(bytes.data() + from, row.data(), stride);
    }
}

bool inBands(const Damage& rows, int y) {
    return std::ranges::any_of(rows.bands(), [y](const Damage::Band& b) { return y >= b.y0 && y < b.y1; });
}

} // namespace

DrawnOver::~DrawnOver() {
    for (const Kept& kept : kept_) {
        if (kept.whole) {
            cairo_surface_destroy(kept.whole);
        }
    }
}

// Leaves the other with no entries, so its destructor does not release the images taken from it.
DrawnOver::DrawnOver(DrawnOver&& other) noexcept
    : record_(std::move(other.record_)), kept_(std::exchange(other.kept_, {})) {}

// The other object gets this one's images and releases them when it is destroyed.
DrawnOver& DrawnOver::operator=(DrawnOver&& other) noexcept {
    std::swap(record_, other.record_);
    std::swap(kept_, other.kept_);
    return *this;
}

bool DrawnOver::holds(std::size_t place, int y) const {
    return std::ranges::any_of(kept_, [&](const Kept& kept) {
        return kept.place == place && (kept.whole || (y >= kept.y0 && y < kept.y1));
    });
}

bool DrawnOver::holdsWhole(std::size_t place) const {
    return std::ranges::any_of(kept_, [&](const Kept& kept) { return kept.place == place && kept.whole; });
}

cairo_surface_t* DrawnOver::releaseWhole(std::size_t place) {
    const auto found =
        std::ranges::find_if(kept_, [&](const Kept& kept) { return kept.place == place && kept.whole; });
    if (found == kept_.end()) {
        return nullptr;
    }
    cairo_surface_t* whole = std::exchange(found->whole, nullptr);
    // Erasing an entry releases no surface, so the reference passes to the caller.
    kept_.erase(found);
    return whole;
}

int DrawnOver::rowsWith(std::size_t place, const Damage& rows, int height) const {
    int all = 0;
    for (int y = 0; y < height; ++y) {
        // A row both asked for and held counts once: bands 2 to 5 with rows 4 to 7 held give 5.
        // With the image held whole, the result is `height`.
        all += inBands(rows, y) || holds(place, y) ? 1 : 0;
    }
    return all;
}

void DrawnOver::keepRows(std::size_t place, cairo_surface_t* image, const Damage& rows) {
    if (holdsWhole(place)) {
        return;
    }
    cairo_surface_flush(image);
    const int height = cairo_image_surface_get_height(image);
    const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(image));
    for (const Damage::Band& band : rows.bands()) {
        // Splits the band round rows already held: band 2 to 9 with 4 to 6 held adds 2 to 4 and 6
        // to 9. Entries added here count as held for later bands, so overlapping bands store
        // nothing twice.
        for (int y = std::max(band.y0, 0), end = std::min(band.y1, height); y < end;) {
            if (holds(place, y)) {
                ++y;
                continue;
            }
            int to = y + 1;
            while (to < end && !holds(place, to)) {
                ++to;
            }
            const unsigned char* from = rowOf(image, y);
            kept_.push_back(
                {place, y, to,
                 std::vector<unsigned char>(from, from + static_cast<std::size_t>(to - y) * stride)});
            y = to;
        }
    }
}

void DrawnOver::keepWhole(std::size_t place, cairo_surface_t* before) {
    if (holdsWhole(place)) {
        // The reference is taken over in this case too, so the caller must not use it as its own
        // afterwards.
        cairo_surface_destroy(before);
        return;
    }
    cairo_surface_flush(before);
    // Rows kept earlier are older than the pixels in `before`, so they are written over it before
    // their entries go. It must have the size and stride of the image they came from.
    std::erase_if(kept_, [&](const Kept& kept) {
        if (kept.place != place) {
            return false;
        }
        std::memcpy(rowOf(before, kept.y0), kept.bytes.data(), kept.bytes.size());
        return true;
    });
    cairo_surface_mark_dirty(before);
    kept_.push_back({.place = place, .whole = before});
}

void DrawnOver::swapWith(DrawingRecord& record, const ImageAt& imageAt) {
    std::vector<unsigned char> row;
    for (Kept& kept : kept_) {
        cairo_surface_t*& image = imageAt(kept.place);
        if (kept.whole) {
            // Exchanges the pointers and their references through the caller's own variable,
            // copying no pixels.
            std::swap(image, kept.whole);
            continue;
        }
        cairo_surface_flush(image);
        swapBytes(rowOf(image, kept.y0), kept.bytes, row,
                  static_cast<std::size_t>(cairo_image_surface_get_stride(image)));
        cairo_surface_mark_dirty(image);
    }
    std::swap(record_, record);
}

} // namespace marlet::platform::ui
