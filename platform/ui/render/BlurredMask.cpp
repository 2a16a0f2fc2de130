#include "platform/ui/render/BlurredMask.hpp"

#include "platform/ui/render/Blur.hpp"

#include <cairo.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <list>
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

// A hash of a mask's bytes, eight at a time in four lanes that do not wait on each other: a window's
// masks run to megabytes, and the kept copy settles any two that hash alike.
std::size_t hashOfBytes(const std::uint8_t* data, std::size_t size) {
    constexpr std::uint64_t odd = 0x9E3779B97F4A7C15ull;
    std::uint64_t lanes[4] = {size, odd, ~size, ~odd};
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, data + i + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * odd;
            lanes[lane] ^= lanes[lane] >> 31;
        }
    }
    std::uint64_t hash = lanes[0];
    for (int lane = 1; lane < 4; ++lane) {
        hash = (hash ^ lanes[lane]) * odd;
    }
    for (; i < size; ++i) {
        hash = (hash ^ data[i]) * odd;
    }
    return static_cast<std::size_t>(hash ^ (hash >> 29));
}

// The mask kept last of the size, scale and sigma of `key`: a view drawn again with part of it
// changed (a scene that plays) blurs again only the rows that part reaches.
const KeptMask* lastOfItsKind(const KeptMasks& kept, const KeptMask& key, cairo_surface_t* mask) {
    for (const KeptMask& each : kept.masks) {
        if (each.width == key.width && each.height == key.height && each.stride == key.stride &&
            each.scaleX == key.scaleX && each.scaleY == key.scaleY && each.sigma == key.sigma) {
            return each.blurred == mask ? nullptr : &each;
        }
    }
    return nullptr;
}

// Blurs `mask`, whose pixels `key` holds, from the blur of `before`: its rows as they were, and anew
// those within reach of a row that differs; whole when that is every row.
void blurAgain(cairo_surface_t* mask, const KeptMask& key, const KeptMask& before) {
    const auto rowBytes = static_cast<std::size_t>(key.stride);
    int first = 0;
    while (first < key.height && std::memcmp(key.source.data() + first * rowBytes,
                                             before.source.data() + first * rowBytes, rowBytes) == 0) {
        ++first;
    }
    int last = key.height - 1;
    while (last > first && std::memcmp(key.source.data() + last * rowBytes,
                                       before.source.data() + last * rowBytes, rowBytes) == 0) {
        --last;
    }
    const int reach = reducedBlurReach(key.sigma);
    if (first - reach <= 0 && last + 1 + reach >= key.height) {
        reducedGaussianBlur(mask, key.sigma);
        return;
    }
    cairo_surface_flush(before.blurred);
    std::uint8_t* data = cairo_image_surface_get_data(mask);
    std::memcpy(data, cairo_image_surface_get_data(before.blurred), key.source.size());
    reducedGaussianBlurRows(key.source.data(), key.width, key.height, key.stride, key.sigma, first - reach,
                            last + 1 + reach, data);
    cairo_surface_mark_dirty(mask);
}

KeptMasks& keptMasks() {
    thread_local KeptMasks kept;
    return kept;
}

} // namespace

cairo_surface_t* blurredMask(cairo_surface_t* mask, double sigma) {
    KeptMasks& kept = keptMasks();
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
    key.hash = hashOfBytes(data, size);
    for (auto it = kept.masks.begin(); it != kept.masks.end(); ++it) {
        if (it->hash == key.hash && it->width == key.width && it->height == key.height &&
            it->stride == key.stride && it->scaleX == key.scaleX && it->scaleY == key.scaleY &&
            it->sigma == key.sigma && std::memcmp(it->source.data(), data, size) == 0) {
            kept.masks.splice(kept.masks.begin(), kept.masks, it);
            return cairo_surface_reference(it->blurred);
        }
    }
    key.source.assign(data, data + size);
    if (const KeptMask* before = lastOfItsKind(kept, key, mask)) {
        blurAgain(mask, key, *before);
    } else {
        reducedGaussianBlur(mask, sigma);
    }
    key.blurred = cairo_surface_reference(mask);
    kept.bytes += 2 * size;
    kept.masks.push_front(std::move(key));
    while (kept.bytes > mostKeptMaskBytes && kept.masks.size() > 1) {
        KeptMask& last = kept.masks.back();
        kept.bytes -= 2 * last.source.size();
        cairo_surface_destroy(last.blurred);
        kept.masks.pop_back();
    }
    return cairo_surface_reference(mask);
}

void releaseBlurredMasks() {
    KeptMasks& kept = keptMasks();
    for (KeptMask& mask : kept.masks) {
        cairo_surface_destroy(mask.blurred);
    }
    kept.masks.clear();
    kept.bytes = 0;
}

std::size_t blurredMaskBytes() {
    return keptMasks().bytes;
}

} // namespace marlet::platform::ui
