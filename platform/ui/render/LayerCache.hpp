#pragma once

#include "platform/ui/render/KeptPixels.hpp"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace marlet::platform::ui {

// The layers drawn lately, by what drew them: a view drawn again where no layer of its own was kept
// (a page shown again, another window, a card like one drawn before) takes the pixels drawn then; a
// tile of a tall drawing is found by its place in it too, its rows being part of what drew it. A layer
// a view draws into is its own: one taken from here that another view holds too is copied as it is first
// drawn into, and one no other view holds is drawn into in place (KeptPart). The cache takes a
// layer once it outlives the frame that drew it, or as its view goes. Per thread, like the drawing; the
// layers no view holds keep up to a budget of pixels, theirs and those of the images their drawings drew
// that nothing else holds, the least recently used leaving first (one a view holds stays, to be found by
// the others). It is also where the layers' images come from: an image a layer's drawing no longer
// needs (what a drawing in part kept of the frame before) waits here to be drawn into by the next image
// of its format and size a layer makes or copies, within a budget of its own, and goes with the layers.
class LayerCache {
public:
    static constexpr std::size_t mostBytes = 64u << 20;
    // Two of the largest window's layer images at twice the scale.
    static constexpr std::size_t mostSpareBytes = 16u << 20;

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
    // What it alone keeps alive, in bytes: the layers no view holds, the images their drawings drew
    // that nothing else holds, and the spare images.
    std::size_t bytes() const;
    // Takes `image`, which a layer's drawing no longer needs, to draw the next image of its format and
    // size into, if no one else holds it and the spare images' budget has room; else lets it go.
    void spare(cairo_surface_t* image);
    // A clear image of `format` (a cairo_format_t), `width` by `height`, for a layer: a spare one
    // cleared, or a new one.
    cairo_surface_t* image(int format, int width, int height);
    // A copy of `image` for a layer, in a spare image of its format and size or a new one.
    cairo_surface_t* copyOf(cairo_surface_t* image);
    // How many images `image` and `copyOf` made anew since the cache was made, and the bytes of the
    // spare images it holds.
    std::uint64_t imagesMade() const { return imagesMade_; }
    std::size_t spareBytes() const;
    // How many layers were found since the cache was made, and how many it holds.
    std::uint64_t reuses() const { return reuses_; }
    std::size_t size() const { return order_.size(); }

private:
    using Order = std::list<std::shared_ptr<KeptPixels>>; // the most recently used first

    void trim();
    // Answers the layer after it.
    Order::iterator forget(Order::iterator it);

    // A spare image of the format and size, taken from the spares; none when none is.
    cairo_surface_t* takeSpare(int format, int width, int height);

    Order order_;
    std::unordered_multimap<std::uint64_t, Order::iterator> byHash_;
    std::uint64_t reuses_ = 0;
    std::vector<cairo_surface_t*> spares_; // the latest last
    std::uint64_t imagesMade_ = 0;
};

} // namespace marlet::platform::ui
