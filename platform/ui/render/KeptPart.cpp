#include "platform/ui/render/KeptPart.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/render/KeptPixels.hpp"
#include "platform/ui/render/LayerCache.hpp"

#include <algorithm>
#include <cairo.h>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace marlet::platform::ui {

namespace {

// The layer's images in one order, their places: the image, its stages, its masks.
cairo_surface_t*& imageAt(KeptPixels& layer, std::size_t place) {
    if (place == 0) {
        return layer.image;
    }
    return place <= layer.stages.size() ? layer.stages[place - 1]
                                        : layer.masks[place - 1 - layer.stages.size()];
}

std::size_t placeOf(const KeptPixels& layer, cairo_surface_t* image) {
    if (image == layer.image) {
        return 0;
    }
    const auto stage = std::ranges::find(layer.stages, image);
    if (stage != layer.stages.end()) {
        return 1 + static_cast<std::size_t>(stage - layer.stages.begin());
    }
    return 1 + layer.stages.size() +
           static_cast<std::size_t>(std::ranges::find(layer.masks, image) - layer.masks.begin());
}

} // namespace

// A page shown again, a window opened again finds it.
KeptPart::~KeptPart() {
    giveUp();
}

void KeptPart::giveUp() {
    keep(nullptr);
}

// The cache's budget holds from the moment a layer is let go, not only once the next one comes. What was
// drawn over belongs to the layer that goes.
void KeptPart::keep(std::shared_ptr<KeptPixels> layer) {
    if (layer == kept_) {
        return;
    }
    forgetBefore();
    std::shared_ptr<KeptPixels> before = std::exchange(kept_, std::move(layer));
    previous_ = std::exchange(keepsPrevious_, false) ? before : nullptr;
    if (before && LayerCache::exists()) {
        LayerCache::current().letGo(std::move(before));
    }
}

// What it drew over belongs to the layer that goes; the layers it gave way from stay as they were.
void KeptPart::discard() {
    forgetBefore();
    std::shared_ptr<KeptPixels> layer = std::exchange(kept_, nullptr);
    if (layer && layer->cached && LayerCache::exists()) {
        LayerCache::current().letGo(std::move(layer));
    }
}

bool KeptPart::holdsAlone() const {
    return kept_ && kept_.use_count() == (kept_->cached ? 2 : 1);
}

cairo_surface_t* KeptPart::copyToDrawInto(cairo_surface_t* image) {
    LayerCache& cache = LayerCache::current();
    const std::uint64_t made = cache.imagesMade();
    cairo_surface_t* copy = cache.copyOf(image);
    imagesMade_ += static_cast<int>(cache.imagesMade() - made);
    return copy;
}

// Each frame of a drawing changed in part keeps the frame before: the images it kept whole are the size
// the next frame keeps whole again.
void KeptPart::forgetBefore() {
    if (before_ && kept_ && LayerCache::exists()) {
        for (std::size_t place = 0; place < 1 + kept_->stages.size() + kept_->masks.size(); ++place) {
            if (cairo_surface_t* whole = before_->releaseWhole(place)) {
                LayerCache::current().spare(whole);
            }
        }
    }
    before_.reset();
}

void KeptPart::RedrawFrom::draws(DrawingRecord now) {
    if (inPlace_) {
        // Its own again: no longer one given way from, nor listed under the record it held.
        KeptPart& part = *inPlace_;
        LayerCache::current().remove(layer);
        if (!part.givenWay_.empty() && part.givenWay_.back().lock() == layer) {
            part.givenWay_.pop_back();
        }
        part.forgetBefore();
        part.before_.emplace(std::move(layer->record));
        drawn = &part.before_->record();
    } else if (givenWayFrom_) {
        givenWayFrom_->keepsPrevious_ = true;
    }
    layer->record = std::move(now);
    layer->hash = layer->record.hash();
}

// An image another holds too (a blurred mask the thread keeps) is kept as it is, the layer drawing into
// a copy of it; one written over past half its rows is kept whole, a copy of it as it was: putting either
// back is a swap of images.
void KeptPart::RedrawFrom::writes(cairo_surface_t*& image, const Damage& rows) const {
    if (!inPlace_ || !inPlace_->before_) {
        // One no one else holds is its own: drawn into as it is.
        if (cairo_surface_get_reference_count(image) > 1) {
            cairo_surface_t* shared = image;
            image = owner_->copyToDrawInto(shared);
            cairo_surface_destroy(shared);
        }
        return;
    }
    DrawnOver& over = *inPlace_->before_;
    const std::size_t place = placeOf(*layer, image);
    if (over.holdsWhole(place)) {
        return;
    }
    if (cairo_surface_get_reference_count(image) > 1) {
        cairo_surface_t* shared = image;
        image = owner_->copyToDrawInto(shared);
        over.keepWhole(place, shared);
    } else if (const int height = cairo_image_surface_get_height(image);
               2 * over.rowsWith(place, rows, height) > height) {
        over.keepWhole(place, owner_->copyToDrawInto(image));
    } else {
        over.keepRows(place, image, rows);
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
    if (before_ && before_->record() == record && holdsAlone()) {
        cache.remove(kept_);
        before_->swapWith(kept_->record,
                          [this](std::size_t place) -> cairo_surface_t*& { return imageAt(*kept_, place); });
        kept_->hash = kept_->record.hash();
        return Held::found;
    }
    if (previous_ && previous_->record == record) {
        keepsPrevious_ = true;
        keep(previous_);
        return Held::found;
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

std::shared_ptr<KeptPixels> KeptPart::RedrawFrom::takeLeaving() {
    return inPlace_ || givenWayFrom_ ? nullptr : std::move(layer);
}

namespace {

// Whether `image` is of the format and size asked, and no one else holds it.
bool fitsAlone(cairo_surface_t* image, int format, int width, int height) {
    return image && cairo_surface_get_reference_count(image) == 1 &&
           cairo_image_surface_get_format(image) == static_cast<cairo_format_t>(format) &&
           cairo_image_surface_get_width(image) == width && cairo_image_surface_get_height(image) == height;
}

// The image taken from the layer, cleared, one of its pixels one of the device's.
cairo_surface_t* takenCleared(KeptPixels& layer) {
    cairo_surface_t* image = std::exchange(layer.image, nullptr);
    cairo_surface_set_device_scale(image, 1, 1);
    clearImage(image);
    return image;
}

} // namespace

// The kept layer so drawn into is what the drawing anew replaces: kept in the cache, it would hold a
// second set of the drawing's images for a step the drawing left.
cairo_surface_t* KeptPart::imageToDrawAnew(std::shared_ptr<KeptPixels>& leaving, int format, int width,
                                           int height) {
    if (leaving && leaving.use_count() == 1 && fitsAlone(leaving->image, format, width, height)) {
        cairo_surface_t* image = takenCleared(*leaving);
        leaving.reset();
        return image;
    }
    if (holdsAlone() && fitsAlone(kept_->image, format, width, height)) {
        LayerCache::current().remove(kept_);
        std::erase_if(givenWay_,
                      [this](const std::weak_ptr<KeptPixels>& given) { return given.lock() == kept_; });
        forgetBefore();
        cairo_surface_t* image = takenCleared(*kept_);
        kept_.reset();
        return image;
    }
    LayerCache& cache = LayerCache::current();
    const std::uint64_t made = cache.imagesMade();
    cairo_surface_t* image = cache.image(format, width, height);
    imagesMade_ += static_cast<int>(cache.imagesMade() - made);
    return image;
}

// The one of the two that changes fewer rows is drawn into. The kept layer is drawn into in place where
// the change leaves most of its rows as they were; where it changes most of them, a copy is drawn into
// and the layer given way from stays in the cache, as one drawn anew would, for a view that goes
// round a few drawings (tabs) to find, and with the part as the drawing before.
std::optional<KeptPart::RedrawFrom> KeptPart::toRedraw(const DrawingRecord& now, std::size_t contentBegin,
                                                       std::shared_ptr<KeptPixels>& leaving,
                                                       bool (*usable)(const KeptPixels&)) {
    auto drawsAlike = [&](const std::shared_ptr<KeptPixels>& layer) {
        return layer && layer->contentBegin == contentBegin && now.sameStart(layer->record, contentBegin) &&
               usable(*layer);
    };
    auto changedRows = [&](const KeptPixels& layer) {
        Damage damage = Damage::between(layer.record, now);
        damage.widenToWhole(now);
        return damage.rows(std::numeric_limits<int>::max());
    };
    const bool fromKept = drawsAlike(kept_);
    if (drawsAlike(leaving) && (!fromKept || changedRows(*leaving) <= changedRows(*kept_))) {
        const DrawingRecord* drawn = &leaving->record;
        return RedrawFrom{std::exchange(leaving, nullptr), drawn, this, nullptr};
    }
    // Else drawn anew, or into a copy of the kept layer: a layer drawn alike that it gave way from, or
    // holds as the drawing before, and no view holds (a scene that goes round its steps) is drawn into
    // instead, and the kept one becomes the drawing before.
    std::shared_ptr<KeptPixels> alike;
    auto consider = [&](std::shared_ptr<KeptPixels> layer, long holders) {
        // Held by the cache and here alone.
        if (layer && layer != kept_ && layer.use_count() == holders + (layer->cached ? 1 : 0) &&
            drawsAlike(layer) && (!alike || changedRows(*layer) < changedRows(*alike))) {
            alike = std::move(layer);
        }
    };
    for (const std::weak_ptr<KeptPixels>& given : givenWay_) {
        consider(given.lock(), 1);
    }
    consider(previous_, 2);
    cairo_surface_t* drawing = fromKept && kept_->stages.empty() ? kept_->image
                               : fromKept                        ? kept_->stages.front()
                                                                 : nullptr;
    if (fromKept && holdsAlone() && 2 * changedRows(*kept_) <= cairo_image_surface_get_height(drawing)) {
        return RedrawFrom{kept_, &kept_->record, this, this};
    }
    if (alike) {
        LayerCache::current().remove(alike);
        std::erase_if(givenWay_,
                      [&alike](const std::weak_ptr<KeptPixels>& given) { return given.lock() == alike; });
        if (alike == previous_) {
            previous_.reset();
        }
        keepsPrevious_ = true;
        const DrawingRecord* drawn = &alike->record;
        return RedrawFrom{std::move(alike), drawn, this, nullptr};
    }
    if (!fromKept) {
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
                      &kept_->record, this, nullptr, this};
}

} // namespace marlet::platform::ui
