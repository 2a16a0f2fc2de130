#include "platform/ui/render/LayerCache.hpp"

namespace marlet::platform::ui {
namespace {

thread_local bool cacheEnded = false;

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
    if (layer->bytes() > mostBytes) {
        return; // it would send every other layer away, then itself
    }
    layer->cached = true;
    const std::uint64_t hash = layer->hash;
    byHash_.emplace(hash, order_.emplace(order_.begin(), std::move(layer)));
    trim();
}

// A layer a view still holds costs the cache nothing: letting it go frees no memory, and only loses
// it to the views drawn next. So the budget is of the layers the cache alone keeps alive, and those
// go, the least recently used first.
void LayerCache::trim() {
    std::size_t alone = 0;
    for (const std::shared_ptr<KeptPixels>& layer : order_) {
        if (layer.use_count() == 1) {
            alone += layer->bytes();
        }
    }
    for (auto it = order_.end(); alone > mostBytes && it != order_.begin();) {
        --it;
        if (it->use_count() == 1) {
            alone -= (*it)->bytes();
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
}

} // namespace marlet::platform::ui
