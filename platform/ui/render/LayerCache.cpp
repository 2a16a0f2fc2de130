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

void LayerCache::add(const std::shared_ptr<KeptPixels>& layer) {
    layer->cached = true;
    order_.push_front(layer);
    byHash_.emplace(layer->hash, order_.begin());
    bytes_ += layer->bytes();
    while (bytes_ > mostBytes && !order_.empty()) {
        forget(std::prev(order_.end()));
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

void LayerCache::forget(Order::iterator it) {
    auto [from, to] = byHash_.equal_range((*it)->hash);
    for (auto entry = from; entry != to; ++entry) {
        if (entry->second == it) {
            byHash_.erase(entry);
            break;
        }
    }
    bytes_ -= (*it)->bytes();
    (*it)->cached = false;
    order_.erase(it);
}

void LayerCache::clear() {
    for (const std::shared_ptr<KeptPixels>& layer : order_) {
        layer->cached = false;
    }
    byHash_.clear();
    order_.clear();
    bytes_ = 0;
}

} // namespace marlet::platform::ui
