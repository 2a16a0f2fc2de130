#include "platform/ui/render/LayerCache.hpp"

#include "platform/ui/Bitmap.hpp"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace marlet::platform::ui {
namespace {

thread_local bool cacheEnded = false;

// The bytes of the images the layer's drawing drew that nothing but its record holds.
std::size_t drawnAlone(const KeptPixels& layer) {
    std::unordered_map<cairo_surface_t*, unsigned> references;
    for (cairo_surface_t* image : layer.record.surfaces()) {
        ++references[image];
    }
    std::size_t bytes = 0;
    for (const auto& [image, count] : references) {
        if (cairo_surface_get_reference_count(image) == count) {
            bytes += bytesOfImage(image);
        }
    }
    return bytes;
}

struct Drawn {
    long references = 0; // from the records of the layers no view holds
    bool alone = false;  // nothing else holds it
};
using DrawnImages = std::unordered_map<cairo_surface_t*, Drawn>;

// What the cache alone keeps alive of `layers`: the layers no view holds, and the images their
// drawings drew that nothing else holds (each once, in `drawn`).
std::size_t aloneIn(const std::list<std::shared_ptr<KeptPixels>>& layers, DrawnImages& drawn) {
    std::size_t alone = 0;
    for (const std::shared_ptr<KeptPixels>& layer : layers) {
        if (layer.use_count() == 1) {
            alone += layer->bytes();
            for (cairo_surface_t* image : layer->record.surfaces()) {
                ++drawn[image].references;
            }
        }
    }
    for (auto& [image, use] : drawn) {
        use.alone = cairo_surface_get_reference_count(image) == use.references;
        if (use.alone) {
            alone += bytesOfImage(image);
        }
    }
    return alone;
}

} // namespace

LayerCache& LayerCache::current() {
    thread_local LayerCache cache;
    return cache;
}

bool LayerCache::exists() {
    return !cacheEnded;
}

LayerCache::~LayerCache() {
    clear();
    cacheEnded = true;
}

std::shared_ptr<KeptPixels> LayerCache::find(const DrawingRecord& record) {
    const std::uint64_t hash = record.hash();
    auto [from, to] = byHash_.equal_range(hash);
    for (auto it = from; it != to; ++it) {
        Order::iterator at = it->second;
        if ((*at)->record == record) {
            order_.splice(order_.begin(), order_, at);
            ++reuses_;
            return *at;
        }
    }
    return nullptr;
}

void LayerCache::add(std::shared_ptr<KeptPixels> layer) {
    if (layer->bytes() + drawnAlone(*layer) > mostBytes) {
        return; // it would send every other layer away, then itself
    }
    layer->cached = true;
    const std::uint64_t hash = layer->hash;
    byHash_.emplace(hash, order_.emplace(order_.begin(), std::move(layer)));
    trim();
}

void LayerCache::letGo(std::shared_ptr<KeptPixels> layer) {
    if (!layer->cached) {
        add(std::move(layer));
        return;
    }
    const bool lastOtherHolder = layer.use_count() == 2; // this one and the cache's
    layer.reset();
    if (lastOtherHolder) {
        trim();
    }
}

std::size_t LayerCache::bytes() const {
    DrawnImages drawn;
    return aloneIn(order_, drawn) + spareBytes();
}

// A layer a view still holds costs the cache nothing: letting it go frees no memory, and only loses
// it to the views drawn next. So the budget is of what the cache alone keeps alive; the layers no view
// holds go, the least recently used first.
void LayerCache::trim() {
    // Everything counted, each image once per record that drew it: at most what the cache keeps alive.
    std::size_t most = 0;
    for (const std::shared_ptr<KeptPixels>& layer : order_) {
        most += layer->bytes();
        for (cairo_surface_t* image : layer->record.surfaces()) {
            most += bytesOfImage(image);
        }
    }
    if (most <= mostBytes) {
        return;
    }
    DrawnImages drawn;
    std::size_t alone = aloneIn(order_, drawn);
    for (auto it = order_.end(); alone > mostBytes && it != order_.begin();) {
        --it;
        if (it->use_count() == 1) {
            alone -= (*it)->bytes();
            for (cairo_surface_t* image : (*it)->record.surfaces()) {
                Drawn& use = drawn[image];
                if (--use.references == 0 && use.alone) {
                    alone -= bytesOfImage(image);
                }
            }
            it = forget(it);
        }
    }
}

void LayerCache::remove(const std::shared_ptr<KeptPixels>& layer) {
    if (!layer->cached) {
        return;
    }
    auto [from, to] = byHash_.equal_range(layer->hash);
    for (auto entry = from; entry != to; ++entry) {
        if (*entry->second == layer) {
            forget(entry->second);
            return;
        }
    }
}

LayerCache::Order::iterator LayerCache::forget(Order::iterator it) {
    auto [from, to] = byHash_.equal_range((*it)->hash);
    for (auto entry = from; entry != to; ++entry) {
        if (entry->second == it) {
            byHash_.erase(entry);
            break;
        }
    }
    (*it)->cached = false;
    return order_.erase(it);
}

void LayerCache::clear() {
    for (const std::shared_ptr<KeptPixels>& layer : order_) {
        layer->cached = false;
    }
    byHash_.clear();
    order_.clear();
    for (cairo_surface_t* image : std::exchange(spares_, {})) {
        cairo_surface_destroy(image);
    }
}

std::size_t LayerCache::spareBytes() const {
    return std::accumulate(spares_.begin(), spares_.end(), std::size_t{0},
                           [](std::size_t sum, cairo_surface_t* image) { return sum + bytesOfImage(image); });
}

// The oldest spare images go first to make room for a newer one.
void LayerCache::spare(cairo_surface_t* image) {
    const std::size_t bytes = bytesOfImage(image);
    if (cairo_surface_get_reference_count(image) != 1 || bytes > mostSpareBytes) {
        cairo_surface_destroy(image);
        return;
    }
    std::size_t held = spareBytes();
    while (held + bytes > mostSpareBytes) {
        held -= bytesOfImage(spares_.front());
        cairo_surface_destroy(spares_.front());
        spares_.erase(spares_.begin());
    }
    spares_.push_back(image);
}

cairo_surface_t* LayerCache::takeSpare(int format, int width, int height) {
    const auto it = std::find_if(spares_.rbegin(), spares_.rend(), [&](cairo_surface_t* spare) {
        return cairo_image_surface_get_format(spare) == static_cast<cairo_format_t>(format) &&
               cairo_image_surface_get_width(spare) == width &&
               cairo_image_surface_get_height(spare) == height;
    });
    if (it == spares_.rend()) {
        return nullptr;
    }
    cairo_surface_t* spare = *it;
    spares_.erase(std::next(it).base());
    cairo_surface_set_device_scale(spare, 1, 1);
    return spare;
}

cairo_surface_t* LayerCache::image(int format, int width, int height) {
    cairo_surface_t* spare = takeSpare(format, width, height);
    if (!spare) {
        ++imagesMade_;
        return cairo_image_surface_create(static_cast<cairo_format_t>(format), width, height);
    }
    clearImage(spare);
    return spare;
}

cairo_surface_t* LayerCache::copyOf(cairo_surface_t* image) {
    const int format = cairo_image_surface_get_format(image);
    const int width = cairo_image_surface_get_width(image);
    const int height = cairo_image_surface_get_height(image);
    cairo_surface_t* spare = takeSpare(format, width, height);
    if (!spare || cairo_image_surface_get_stride(spare) != cairo_image_surface_get_stride(image)) {
        if (spare) {
            cairo_surface_destroy(spare);
        }
        ++imagesMade_;
        return copyOfImage(image);
    }
    cairo_surface_flush(image);
    cairo_surface_flush(spare);
    std::memcpy(cairo_image_surface_get_data(spare), cairo_image_surface_get_data(image),
                static_cast<std::size_t>(cairo_image_surface_get_stride(image)) *
                    static_cast<std::size_t>(height));
    cairo_surface_mark_dirty(spare);
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(image, &scaleX, &scaleY);
    cairo_surface_set_device_scale(spare, scaleX, scaleY);
    return spare;
}

} // namespace marlet::platform::ui
