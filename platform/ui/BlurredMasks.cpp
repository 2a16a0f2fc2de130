/*
 * Blurs image masks and keeps the results per thread, so that equal pixels with the same size,
 * scale and sigma are not blurred again while their entry is kept. blurredMask hashes the mask and
 * looks for an equal entry; failing that, it blurs the mask itself and stores it. The caller must
 * draw the surface returned, since on a hit its own mask stays unblurred, and must destroy that
 * reference.
 */
#include "platform/ui/BlurredMasks.hpp"

#include "platform/ui/Blur.hpp"

#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <string_view>
#include <vector>

namespace marlet::platform::ui {
namespace {

constexpr std::size_t mostKeptMaskBytes = 48u << 20;

struct KeptMask {
    int width, height, stride;
    double scaleX, scaleY, sigma;
    std::size_t hash;
    std::vector<std::uint8_t> source;
    cairo_surface_t* blurred;
};

struct KeptMasks {
    std::list<KeptMask> masks; // the most recently used first
    std::size_t bytes = 0;

    ~KeptMasks() {
        for (KeptMask& kept : masks) {
            cairo_surface_destroy(kept.blurred);
        }
    }
};

} // namespace

cairo_surface_t* blurredMask(cairo_surface_t* mask, double sigma) {
    thread_local KeptMasks kept;
    cairo_surface_flush(mask);
    KeptMask key{cairo_image_surface_get_width(mask),
                 cairo_image_surface_get_height(mask),
                 cairo_image_surface_get_stride(mask),
                 0,
                 0,
                 sigma,
                 0,
                 {},
                 nullptr};
    cairo_surface_get_device_scale(mask, &key.scaleX, &key.scaleY);
    const std::uint8_t* data = cairo_image_surface_get_data(mask);
    auto size = static_cast<std::size_t>(key.stride) * static_cast<std::size_t>(key.height);
    key.hash = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), size));
    for (auto it = kept.masks.begin(); it != kept.masks.end(); ++it) {
        // The hash and the sizes are compared first, so bytes are read only for a likely match.
        // Equal stride and height also mean that both buffers hold `size` bytes.
        if (it->hash == key.hash && it->width == key.width && it->height == key.height &&
            it->stride == key.stride && it->scaleX == key.scaleX && it->scaleY == key.scaleY &&
            it->sigma == key.sigma && std::memcmp(it->source.data(), data, size) == 0) {
            kept.masks.splice(kept.masks.begin(), kept.masks, it);
            return cairo_surface_reference(it->blurred);
        }
    }
    // The blur below works in place, so the unblurred bytes have to be copied first for later
    // comparisons.
    key.source.assign(data, data + size);
    reducedGaussianBlur(mask, sigma);
    key.blurred = cairo_surface_reference(mask);
    kept.bytes += 2 * size;
    kept.masks.push_front(std::move(key));
    // An entry counts twice, for its source and its blurred pixels. The newest stays even when it
    // alone passes the limit, as a 30 MiB mask does by counting as 60.
    while (kept.bytes > mostKeptMaskBytes && kept.masks.size() > 1) {
        KeptMask& last = kept.masks.back();
        kept.bytes -= 2 * last.source.size();
        cairo_surface_destroy(last.blurred);
        kept.masks.pop_back();
    }
    return cairo_surface_reference(mask);
}

} // namespace marlet::platform::ui
