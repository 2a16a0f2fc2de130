#pragma once

#include "platform/ui/DrawingRecord.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// Gradient fills drawn lately, as the pixels they give, by the record of what drew them (where they
// fall on the device included): a glow drawn over and over (a stage's, under a scene that plays on
// it) is composited from its pixels instead of being shaded anew in every frame's damage. The
// pixels are the fill's: shaded into a clear image, each is the gradient's colour at its coverage,
// which compositing it puts over what lies below as the fill would. Per thread, like the drawing;
// the fills hold up to a budget of bytes, the least recently used leaving first.
class KeptFills {
public:
    static constexpr std::size_t mostBytes = 64u << 20;

    static KeptFills& current();

    KeptFills() = default;
    ~KeptFills();
    KeptFills(const KeptFills&) = delete;
    KeptFills& operator=(const KeptFills&) = delete;

    // Composites through `cr`, within its clip, the pixels of the fill `record` records, which lie
    // within `reach` (device pixels): those kept, or those `shade` gives when it fills a clear image
    // of them through a context of `cr`'s transform.
    void composite(cairo_t* cr, DrawingRecord record, const DeviceBox& reach,
                   const std::function<void(cairo_t*)>& shade);
    void clear();
    // How many fills were shaded since the cache was made.
    std::uint64_t shaded() const { return shaded_; }

private:
    struct Kept {
        DrawingRecord record;
        std::uint64_t hash;
        cairo_surface_t* image;
    };

    cairo_surface_t* find(const DrawingRecord& record);
    void add(DrawingRecord record, cairo_surface_t* image);

    std::list<Kept> kept_; // the most recently used first
    std::size_t bytes_ = 0;
    std::uint64_t shaded_ = 0;
};

} // namespace marlet::platform::ui
