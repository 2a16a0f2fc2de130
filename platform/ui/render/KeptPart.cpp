#include "platform/ui/render/KeptPart.hpp"

#include "platform/ui/render/KeptPixels.hpp"
#include "platform/ui/render/LayerCache.hpp"

#include <cairo.h>
#include <utility>
#include <vector>

namespace marlet::platform::ui {

// A page shown again, a window opened again finds it.
KeptPart::~KeptPart() {
    giveUp();
}

void KeptPart::giveUp() {
    keep(nullptr);
}

// The cache's budget holds from the moment a layer is let go, not only once the next one comes.
void KeptPart::keep(std::shared_ptr<KeptPixels> layer) {
    std::shared_ptr<KeptPixels> before = std::exchange(kept_, std::move(layer));
    if (before && LayerCache::exists()) {
        LayerCache::current().letGo(std::move(before));
    }
}

// The cache takes a layer once it outlives its frame: held again, or given way from (a page shown
// again finds it). Only the last `mostGivenWay` given-way layers stay there, so a scene that plays
// pushes out no others; the one that leaves comes back in `leaving` unless another holds it.
KeptPart::Held KeptPart::holds(const DrawingRecord& record, std::shared_ptr<KeptPixels>& leaving) {
    LayerCache& cache = LayerCache::current();
    if (kept_ && kept_->record == record) {
        if (!kept_->cached) {
            cache.add(kept_);
        }
        return Held::kept;
    }
    if (kept_ && !kept_->cached) {
        cache.add(kept_);
        givenWay_.push_back(kept_);
        if (givenWay_.size() > mostGivenWay) {
            if (std::shared_ptr<KeptPixels> oldest = givenWay_.front().lock()) {
                cache.remove(oldest);
                if (oldest.use_count() == 1) {
                    leaving = std::move(oldest);
                }
            }
            givenWay_.pop_front();
        }
    }
    if (std::shared_ptr<KeptPixels> found = cache.find(record)) {
        keep(std::move(found));
        return Held::found;
    }
    return Held::no;
}

std::optional<KeptPart::RedrawFrom> KeptPart::toRedraw(const DrawingRecord& now, std::size_t contentBegin,
                                                       std::shared_ptr<KeptPixels>& leaving,
                                                       bool (*usable)(const KeptPixels&)) const {
    auto drawsAlike = [&](const std::shared_ptr<KeptPixels>& layer) {
        return layer && layer->contentBegin == contentBegin && now.sameStart(layer->record, contentBegin) &&
               usable(*layer);
    };
    if (drawsAlike(leaving)) {
        const DrawingRecord* drawn = &leaving->record;
        return RedrawFrom{std::exchange(leaving, nullptr), drawn};
    }
    if (!drawsAlike(kept_)) {
        return std::nullopt;
    }
    std::vector<cairo_surface_t*> stages;
    for (cairo_surface_t* stage : kept_->stages) {
        stages.push_back(cairo_surface_reference(stage));
    }
    std::vector<cairo_surface_t*> masks;
    for (cairo_surface_t* mask : kept_->masks) {
        masks.push_back(cairo_surface_reference(mask));
    }
    return RedrawFrom{std::make_shared<KeptPixels>(DrawingRecord(), contentBegin,
                                                   cairo_surface_reference(kept_->image), std::move(stages),
                                                   std::move(masks)),
                      &kept_->record};
}

} // namespace marlet::platform::ui
