#pragma once

#include "platform/ui/render/KeptPixels.hpp"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace marlet::platform::ui {

// The layers drawn lately, by what drew them: a view drawn again where no layer of its own was kept
// (a page shown again, another window, a card like one drawn before) takes the pixels drawn then; a
// tile of a tall drawing is found by its place in it too, its rows being part of what drew it. A layer
// a view draws into is its own: one taken from here that another view holds too is copied as it is first
// drawn into, and one no other view holds is drawn into in place (KeptPart). The cache takes a
// layer once it outlives the frame that drew it, or as its view goes. Per thread, like the drawing; the
// layers no view holds keep up to a budget of pixels, theirs and those of the images their drawings drew
// that nothing else holds, the least recently used leaving first (one a view holds stays, to be found by
// the others).
class LayerCache {
public:
    static constexpr std::size_t mostBytes = 64u << 20;

    static LayerCache& current();
    // Whether the thread's cache is still there (not when its thread ends).
    static bool exists();

    LayerCache() = default;
    ~LayerCache();
    LayerCache(const LayerCache&) = delete;
    LayerCache& operator=(const LayerCache&) = delete;

    // The layer drawn from the same record, if one is kept.
    std::shared_ptr<KeptPixels> find(const DrawingRecord& record);
    // Takes the layer, unless it alone is past the budget.
    void add(std::shared_ptr<KeptPixels> layer);
    // A view lets go of its layer: the cache takes one it does not hold yet, and one it holds counts in
    // its budget from the moment no one else does, so the budget holds after any release (a window
    // closed, a page let go), not only once the next layer comes.
    void letGo(std::shared_ptr<KeptPixels> layer);
    // Lets the layer go, if the cache holds it.
    void remove(const std::shared_ptr<KeptPixels>& layer);
    void clear();
    // What it alone keeps alive, in bytes: the layers no view holds, and the images their drawings drew
    // that nothing else holds.
    std::size_t bytes() const;
    // How many layers were found since the cache was made, and how many it holds.
    std::uint64_t reuses() const { return reuses_; }
    std::size_t size() const { return order_.size(); }

private:
    using Order = std::list<std::shared_ptr<KeptPixels>>; // the most recently used first

    void trim();
    // Answers the layer after it.
    Order::iterator forget(Order::iterator it);

    Order order_;
    std::unordered_multimap<std::uint64_t, Order::iterator> byHash_;
    std::uint64_t reuses_ = 0;
};

} // namespace marlet::platform::ui
