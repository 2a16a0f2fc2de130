#include "platform/ui/render/KeptLayer.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/render/BandDrawing.hpp"
#include "platform/ui/render/Blur.hpp"
#include "platform/ui/render/BlurredMask.hpp"
#include "platform/ui/render/Damage.hpp"
#include "platform/ui/render/DevicePixels.hpp"
#include "platform/ui/render/KeptPixels.hpp"
#include "platform/ui/render/LayerCache.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace marlet::platform::ui {
namespace {

thread_local std::uint64_t layersBuilt = 0;
thread_local std::uint64_t maskRowsBlurred = 0;

// Past this a layer would hold more memory than a frame saves: such drawings are made each frame.
constexpr double mostLayerPixels = 16.0 * 1024 * 1024;

// A rectangle grown to whole device pixels, in device pixels.
struct PixelBox {
    double x, y;
    int width, height;

    // Its top-left corner in the user space of `m`.
    Point userOrigin(const cairo_matrix_t& m) const { return {(x - m.x0) / m.xx, (y - m.y0) / m.yy}; }
};

PixelBox pixelBox(const cairo_matrix_t& m, const Rect& r) {
    double x0 = std::floor(r.minX() * m.xx + m.x0), y0 = std::floor(r.minY() * m.yy + m.y0);
    double x1 = std::ceil(r.maxX() * m.xx + m.x0), y1 = std::ceil(r.maxY() * m.yy + m.y0);
    return {x0, y0, static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

// Whether any pixel of `box` lies inside the context's clip.
bool layerMeetsClip(cairo_t* cr, const cairo_matrix_t& m, const PixelBox& box) {
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return x0 * m.xx + m.x0 < box.x + box.width && x1 * m.xx + m.x0 > box.x &&
           y0 * m.yy + m.y0 < box.y + box.height && y1 * m.yy + m.y0 > box.y;
}

// The transform of `m` with the device's origin moved to the box's top-left pixel.
cairo_matrix_t layerMatrix(const cairo_matrix_t& m, const PixelBox& box) {
    cairo_matrix_t local = m;
    local.x0 -= box.x;
    local.y0 -= box.y;
    return local;
}

// What `content` draws, from the box's top-left pixel.
void recordLayerContent(DrawingRecord& record, const Canvas& canvas, const cairo_matrix_t& m,
                        const PixelBox& box, const KeptLayer::Content& content) {
    thread_local cairo_surface_t* nowhere = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(nowhere);
    cairo_matrix_t local = layerMatrix(m, box);
    cairo_set_matrix(cr, &local);
    Canvas recording(cr, canvas.scale(), record);
    recording.setEnvironment(canvas.environment());
    recording.recordAsLayerContent();
    content(recording);
    cairo_destroy(cr);
}

// Draws `content` through `cr`, whose device is the image of the box (one of its pixels one of the
// device's), and lets `cr` go.
void drawLayerContent(cairo_t* cr, const Canvas& canvas, const cairo_matrix_t& m, const PixelBox& box,
                      const KeptLayer::Content& content, BandDrawing* bands = nullptr) {
    cairo_matrix_t local = layerMatrix(m, box);
    cairo_set_matrix(cr, &local);
    Canvas layer(cr, canvas.scale());
    layer.setEnvironment(canvas.environment());
    if (bands) {
        layer.drawInBands(*bands);
    }
    content(layer);
    cairo_destroy(cr);
}

// A new image of the box with `content` drawn into it, inside `clip`; one pixel of it is one of the
// device's until the caller gives it the device's scale.
cairo_surface_t* drawIntoLayer(const Canvas& canvas, const cairo_matrix_t& m, const PixelBox& box,
                               const std::optional<PixelBox>& clip, const KeptLayer::Content& content) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.width, box.height);
    cairo_t* cr = cairo_create(image);
    if (clip) {
        cairo_rectangle(cr, clip->x - box.x, clip->y - box.y, clip->width, clip->height);
        cairo_clip(cr);
    }
    drawLayerContent(cr, canvas, m, box, content);
    cairo_surface_flush(image);
    return image;
}

void recordLayerBox(DrawingRecord& record, const PixelBox& box, const PixelBox& from) {
    record.add(box.x - from.x);
    record.add(box.y - from.y);
    record.add(static_cast<std::uint64_t>(box.width));
    record.add(static_cast<std::uint64_t>(box.height));
}

bool tooLargeForLayer(const PixelBox& box) {
    return box.width <= 0 || box.height <= 0 ||
           static_cast<double>(box.width) * static_cast<double>(box.height) > mostLayerPixels;
}

// The area that the image's drawn pixels fill when they are all opaque and fill a rectangle, the
// rest clear; none when a pixel is translucent or the drawn pixels leave a gap.
std::optional<KeptPixels::Area> opaqueArea(cairo_surface_t* image) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    std::optional<KeptPixels::Area> area;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t alpha = row[x] >> 24;
            if (alpha != 0 && alpha != 0xFF) {
                return std::nullopt;
            }
            if (alpha == 0xFF) {
                first = first < 0 ? x : first;
                if (last >= 0 && last != x - 1) {
                    return std::nullopt; // a gap in the row
                }
                last = x;
            }
        }
        if (first < 0) {
            continue; // a clear row: above or below the area, or a gap a later row shows
        }
        if (!area) {
            area = KeptPixels::Area{first, y, last - first + 1, 1};
        } else if (first != area->x || last - first + 1 != area->width || y != area->y + area->height) {
            return std::nullopt;
        } else {
            ++area->height;
        }
    }
    return area;
}

// The same pixels in the same memory, taken as opaque.
cairo_surface_t* asOpaque(cairo_surface_t* image) {
    static cairo_user_data_key_t ownerKey;
    cairo_surface_t* opaque = cairo_image_surface_create_for_data(
        cairo_image_surface_get_data(image), CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(image),
        cairo_image_surface_get_height(image), cairo_image_surface_get_stride(image));
    cairo_surface_set_user_data(opaque, &ownerKey, image, [](void* owner) {
        cairo_surface_destroy(static_cast<cairo_surface_t*>(owner));
    });
    return opaque;
}

// The kept image, its top-left pixel at the box's, inside the clip and the effect's reach.
void compositeKept(Canvas& canvas, cairo_surface_t* image, const cairo_matrix_t& m, const PixelBox& box,
                   const Rect& reach) {
    cairo_t* cr = canvas.cairo();
    canvas.save();
    canvas.clipTo(reach);
    Point at = box.userOrigin(m);
    cairo_set_source_surface(cr, image, at.x, at.y);
    cairo_paint(cr);
    canvas.restore();
}

// Draws `content` again into `image` (from the box's top-left pixel) in the damage's rows inside `clip`,
// the rest kept, as drawIntoLayer would have drawn all of it.
void redrawDamage(cairo_surface_t* image, const Canvas& canvas, const cairo_matrix_t& m, const PixelBox& box,
                  const std::optional<PixelBox>& clip, const Damage& damage,
                  const KeptLayer::Content& content) {
    const PixelBox inside = clip.value_or(box);
    const double x0 = inside.x - box.x, y0 = inside.y - box.y;
    damage.redraw(image, static_cast<int>(x0), inside.width, [&](cairo_t* cr) {
        cairo_rectangle(cr, x0, y0, inside.width, inside.height);
        cairo_clip(cr);
        std::optional<DeviceBox> whole;
        if (clip) {
            whole = DeviceBox{x0, y0, x0 + inside.width, y0 + inside.height};
        }
        BandDrawing bands(cr, whole);
        drawLayerContent(cairo_reference(cr), canvas, m, box, content, &bands);
    });
}

// A shadow of a stack with its boxes in device pixels: what it is cast by (the drawing inside it and
// where the offset moves it), its mask (that drawing grown by the blur's spread) and what it shows
// (both).
struct ShadowLevel {
    KeptLayer::Shadow shadow;
    PixelBox content, mask, shown;

    double sigma(const cairo_matrix_t& m) const { return shadow.radius / 2 * std::sqrt(m.xx * m.yy); }
};

std::vector<ShadowLevel> levelsOf(const cairo_matrix_t& m, std::span<const KeptLayer::Shadow> shadows) {
    std::vector<ShadowLevel> levels;
    for (const KeptLayer::Shadow& shadow : shadows) {
        const Rect& bounds = shadow.bounds;
        const double spread = Canvas::spreadOf(shadow.radius);
        levels.push_back({shadow,
                          pixelBox(m, unite(ui::offset(bounds, shadow.offset.x, shadow.offset.y), bounds)),
                          pixelBox(m, inset(bounds, -spread, -spread)),
                          pixelBox(m, Canvas::shadowExtent(bounds, shadow.radius, shadow.offset))});
    }
    return levels;
}

// The rows of a level's shown box that a change of its source (of `sourceBox`) in `changed` can
// change: the source's own, and the shadow's, moved by the offset and as far as the blur carries a
// change, a row more either way for an offset within a pixel.
Damage shownRows(const Damage& changed, const PixelBox& sourceBox, const ShadowLevel& level,
                 const cairo_matrix_t& m) {
    const int moved = static_cast<int>(sourceBox.y - level.shown.y);
    const double shift = level.shadow.offset.y * m.yy;
    const int reach = reducedBlurReach(level.sigma(m)) + 1;
    Damage rows;
    for (const Damage::Band& band : changed.bands()) {
        rows.add(Damage::Band{band.y0 + moved, band.y1 + moved});
        rows.add(Damage::Band{band.y0 + moved + static_cast<int>(std::floor(shift)) - reach,
                              band.y1 + moved + static_cast<int>(std::ceil(shift)) + reach});
    }
    return rows;
}

// The level's mask drawn from `source` (an image of `sourceBox`) in its rows from `from` up to `to`,
// one of its pixels one of the device's.
cairo_surface_t* sharpMaskRows(cairo_surface_t* source, const PixelBox& sourceBox, const ShadowLevel& level,
                               int from, int to) {
    cairo_surface_t* sharp = cairo_image_surface_create(CAIRO_FORMAT_A8, level.mask.width, to - from);
    cairo_t* toMask = cairo_create(sharp);
    cairo_set_source_surface(toMask, source, sourceBox.x - level.mask.x, sourceBox.y - level.mask.y - from);
    cairo_paint(toMask);
    cairo_destroy(toMask);
    return sharp;
}

// The level's mask drawn from `source` (an image of `sourceBox`) and blurred, whole, at the device's
// scale.
cairo_surface_t* blurredWhole(cairo_surface_t* source, const PixelBox& sourceBox, const cairo_matrix_t& m,
                              const ShadowLevel& level) {
    cairo_surface_t* sharp = sharpMaskRows(source, sourceBox, level, 0, level.mask.height);
    cairo_surface_set_device_scale(sharp, m.xx, m.yy);
    cairo_surface_t* blurred = blurredMask(sharp, level.sigma(m));
    cairo_surface_destroy(sharp);
    return blurred;
}

// The level's rows of its blurred mask that `band` of its shown box samples, blurred again from the
// rows of `source` they reach into `kept` (the level's blurred mask, whole, that no one else holds):
// the same pixels as those of the whole mask blurred anew. A drawing changed in part (a scene that
// plays) blurs a few rows a frame.
void blurBandInto(cairo_surface_t* kept, cairo_surface_t* source, const PixelBox& sourceBox,
                  const cairo_matrix_t& m, const ShadowLevel& level, const Damage::Band& band) {
    // A row of the shown box samples the mask's row the offset moved there, and the one above it for
    // an offset within a pixel.
    const int moved = static_cast<int>(level.shown.y - level.mask.y);
    const double shift = level.shadow.offset.y * m.yy;
    const int y0 = std::max(0, band.y0 + moved - static_cast<int>(std::ceil(shift)));
    const int y1 = std::min(level.mask.height, band.y1 + moved - static_cast<int>(std::floor(shift)));
    if (y0 >= y1) {
        return; // the band lies beyond the shadow
    }
    const double sigma = level.sigma(m);
    const BlurSourceRows rows = reducedBlurSourceRows(sigma, level.mask.height, y0, y1);
    maskRowsBlurred += static_cast<std::uint64_t>(y1 - y0);
    cairo_surface_t* sharp = sharpMaskRows(source, sourceBox, level, rows.from, rows.to);
    cairo_surface_flush(sharp);
    cairo_surface_flush(kept);
    const int stride = cairo_image_surface_get_stride(sharp);
    std::uint8_t* data = cairo_image_surface_get_data(sharp);
    reducedGaussianBlurRows(data, level.mask.width, level.mask.height, stride, sigma, y0, y1, data,
                            rows.from);
    std::uint8_t* into = cairo_image_surface_get_data(kept);
    const int keptStride = cairo_image_surface_get_stride(kept);
    for (int y = y0; y < y1; ++y) {
        std::memcpy(into + static_cast<std::ptrdiff_t>(y) * keptStride,
                    data + static_cast<std::ptrdiff_t>(y - rows.from) * stride,
                    static_cast<std::size_t>(level.mask.width));
    }
    cairo_surface_mark_dirty(kept);
    cairo_surface_destroy(sharp);
}

// Masks `c` (the level's shown box) by the level's blurred mask.
void maskBy(cairo_t* c, cairo_surface_t* blurred, const cairo_matrix_t& m, const ShadowLevel& level) {
    const Point at = level.mask.userOrigin(m);
    cairo_mask_surface(c, blurred, at.x + level.shadow.offset.x, at.y + level.shadow.offset.y);
}

// Composites into `layer` (the level's shown box's image, empty or as drawn before) the shadow of
// `source` (an image of `sourceBox` within the level's content box, one of its pixels one of the
// device's) through `blurred` (its blurred mask) and `source` over it, as Canvas::drawWithShadow does:
// everywhere, or only in `rows`, cleared first.
void compositeShadowed(cairo_surface_t* layer, cairo_surface_t* source, const PixelBox& sourceBox,
                       const cairo_matrix_t& m, const ShadowLevel& level, const std::optional<Damage>& rows,
                       cairo_surface_t* blurred) {
    double scaleX = 1, scaleY = 1;
    cairo_surface_get_device_scale(layer, &scaleX, &scaleY);
    cairo_surface_set_device_scale(layer, 1, 1);
    cairo_t* c = cairo_create(layer);
    if (rows) {
        for (const Damage::Band& band : rows->bands()) {
            cairo_rectangle(c, 0, band.y0, level.shown.width, band.y1 - band.y0);
        }
        cairo_clip(c);
        cairo_set_operator(c, CAIRO_OPERATOR_CLEAR);
        cairo_paint(c);
        cairo_set_operator(c, CAIRO_OPERATOR_OVER);
    }
    cairo_matrix_t local = layerMatrix(m, level.shown);
    cairo_set_matrix(c, &local);
    const Rgba& color = level.shadow.color;
    if (color.a > 0) {
        cairo_set_source_rgba(c, color.r, color.g, color.b, color.a);
        maskBy(c, blurred, m, level);
    }
    cairo_surface_set_device_scale(source, m.xx, m.yy);
    Point at = sourceBox.userOrigin(m);
    cairo_set_source_surface(c, source, at.x, at.y);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_set_device_scale(source, 1, 1);
    cairo_surface_flush(layer);
    cairo_surface_set_device_scale(layer, scaleX, scaleY);
}

// The alpha of an image's rows in a damage's bands, as they were, to tell which rows a drawing
// changed the alpha of: only from there can the shadow it casts change.
class AlphaRows {
public:
    AlphaRows(cairo_surface_t* image, const Damage& rows) {
        cairo_surface_flush(image);
        for (const Damage::Band& band : rows.bands()) {
            for (int y = std::max(band.y0, 0); y < std::min(band.y1, cairo_image_surface_get_height(image));
                 ++y) {
                rows_.push_back(y);
                read(image, y, alpha_);
            }
        }
    }
    // The rows whose alpha `image` no longer holds.
    Damage changedIn(cairo_surface_t* image) const {
        cairo_surface_flush(image);
        const auto width = static_cast<std::size_t>(cairo_image_surface_get_width(image));
        std::vector<std::uint8_t> now;
        Damage changed;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            now.clear();
            read(image, rows_[i], now);
            if (!std::equal(now.begin(), now.end(),
                            alpha_.begin() + static_cast<std::ptrdiff_t>(i * width))) {
                changed.add(Damage::Band{rows_[i], rows_[i] + 1});
            }
        }
        return changed;
    }

private:
    static void read(cairo_surface_t* image, int y, std::vector<std::uint8_t>& into) {
        const int width = cairo_image_surface_get_width(image);
        const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                                 static_cast<std::ptrdiff_t>(y) *
                                                                     cairo_image_surface_get_stride(image));
        const std::size_t at = into.size();
        into.resize(at + static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            into[at + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(row[x] >> 24);
        }
    }

    std::vector<int> rows_;
    std::vector<std::uint8_t> alpha_; // the rows' alpha, one after another
};

// Bands of a source's rows moved into a level's shown box.
Damage movedInto(const Damage& changed, const PixelBox& sourceBox, const ShadowLevel& level) {
    const int moved = static_cast<int>(sourceBox.y - level.shown.y);
    Damage rows;
    for (const Damage::Band& band : changed.bands()) {
        rows.add(Damage::Band{band.y0 + moved, band.y1 + moved});
    }
    return rows;
}

// A surface to write into that no one else holds: `surface` itself, or a copy of it.
cairo_surface_t* ownedSurface(cairo_surface_t* surface) {
    if (cairo_surface_get_reference_count(surface) == 1) {
        return surface;
    }
    cairo_surface_t* copy = copyOfImage(surface);
    cairo_surface_destroy(surface);
    return copy;
}

bool keepsStages(const KeptPixels& layer) {
    return !layer.stages.empty();
}

// An opaque layer keeps no alpha to draw into in part.
bool keepsTranslucent(const KeptPixels& layer) {
    return !layer.opaque;
}

} // namespace

// The layer it holds goes to the cache with it: a page shown again, a window opened again finds it.
KeptLayer::~KeptLayer() {
    if (kept_ && LayerCache::exists()) {
        LayerCache::current().letGo(std::move(kept_));
    }
}

void KeptLayer::keep(std::shared_ptr<KeptPixels> layer) {
    std::shared_ptr<KeptPixels> before = std::exchange(kept_, std::move(layer));
    if (before && LayerCache::exists()) {
        LayerCache::current().letGo(std::move(before));
    }
}

// The cache takes a layer once it outlives its frame: held again, or given way from (a page shown
// again finds it). Only a view's last `mostGivenWay` given-way layers stay there, so a scene that
// plays pushes out no others; the one that leaves comes back in `leaving` unless another holds it.
bool KeptLayer::holds(const DrawingRecord& record, std::shared_ptr<KeptPixels>& leaving) {
    LayerCache& cache = LayerCache::current();
    if (kept_ && kept_->record == record) {
        if (!kept_->cached) {
            cache.add(kept_);
        }
        return true;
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
    std::shared_ptr<KeptPixels> found = cache.find(record);
    if (found) {
        keep(std::move(found));
        ++redraws_;
        return true;
    }
    return false;
}

std::optional<KeptLayer::RedrawFrom> KeptLayer::toRedraw(const DrawingRecord& now, std::size_t contentBegin,
                                                         std::shared_ptr<KeptPixels> leaving,
                                                         bool (*usable)(const KeptPixels&)) const {
    auto drawsAlike = [&](const std::shared_ptr<KeptPixels>& layer) {
        return layer && layer->contentBegin == contentBegin && now.sameStart(layer->record, contentBegin) &&
               usable(*layer);
    };
    if (drawsAlike(leaving)) {
        const DrawingRecord* drawn = &leaving->record;
        return RedrawFrom{std::move(leaving), drawn};
    }
    if (!drawsAlike(kept_)) {
        return std::nullopt;
    }
    std::vector<cairo_surface_t*> stages;
    for (cairo_surface_t* stage : kept_->stages) {
        stages.push_back(copyOfImage(stage));
    }
    // The masks are copied when first written to.
    std::vector<cairo_surface_t*> masks;
    for (cairo_surface_t* mask : kept_->masks) {
        masks.push_back(cairo_surface_reference(mask));
    }
    return RedrawFrom{std::make_shared<KeptPixels>(DrawingRecord(), contentBegin, copyOfImage(kept_->image),
                                                   std::move(stages), std::move(masks)),
                      &kept_->record};
}

std::uint64_t KeptLayer::built() {
    return layersBuilt;
}

std::uint64_t KeptLayer::maskRowsBlurredAgain() {
    return maskRowsBlurred;
}

bool KeptLayer::keepsOpaque() const {
    return kept_ && kept_->opaque;
}

bool KeptLayer::drawWithShadows(Canvas& canvas, std::span<const Shadow> shadows, const Content& content) {
    cairo_t* cr = canvas.cairo();
    std::optional<cairo_matrix_t> m = axisAligned(cr);
    if (!m) {
        return false;
    }
    const std::vector<ShadowLevel> levels = levelsOf(*m, shadows);
    for (const ShadowLevel& level : levels) {
        if (tooLargeForLayer(level.content) || tooLargeForLayer(level.mask) ||
            tooLargeForLayer(level.shown)) {
            return false;
        }
    }
    const ShadowLevel& outermost = levels.front();
    const PixelBox& inner = levels.back().content;
    if (!layerMeetsClip(cr, *m, outermost.shown)) {
        return true;
    }
    DrawingRecord now;
    for (double value : {1.0, static_cast<double>(levels.size()), m->xx, m->yy}) {
        now.add(value);
    }
    for (const ShadowLevel& level : levels) {
        const Shadow& shadow = level.shadow;
        for (double value : {shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a, shadow.radius,
                             shadow.offset.x, shadow.offset.y}) {
            now.add(value);
        }
        recordLayerBox(now, level.content, inner);
        recordLayerBox(now, level.mask, inner);
        recordLayerBox(now, level.shown, inner);
    }
    const std::size_t contentBegin = now.size();
    recordLayerContent(now, canvas, *m, inner, content);
    std::shared_ptr<KeptPixels> leaving;
    if (!holds(now, leaving)) {
        if (std::optional<RedrawFrom> from = toRedraw(now, contentBegin, std::move(leaving), keepsStages)) {
            // Only the content changed, and each stage of it was kept: the content's changed rows are
            // drawn again, and at each shadow out from it the rows they reach composited again.
            Damage changed = Damage::between(*from->drawn, now);
            changed.widenToWhole(now);
            KeptPixels& layer = *from->layer;
            const AlphaRows contentBefore(layer.stages.front(), changed);
            redrawDamage(layer.stages.front(), canvas, *m, inner, std::nullopt, changed, content);
            Damage alphaChanged = contentBefore.changedIn(layer.stages.front());
            PixelBox sourceBox = inner;
            for (std::size_t i = levels.size(); i-- > 0;) {
                const std::size_t stage = levels.size() - 1 - i;
                cairo_surface_t* target = i > 0 ? layer.stages[stage + 1] : layer.image;
                // Where the source's alpha stayed, so did its shadow: only the source's own rows change.
                Damage reblurred = shownRows(alphaChanged, sourceBox, levels[i], *m);
                Damage rows = movedInto(changed, sourceBox, levels[i]);
                for (const Damage::Band& band : reblurred.bands()) {
                    rows.add(band);
                }
                if (!reblurred.isEmpty()) {
                    cairo_surface_t*& mask = layer.masks[stage];
                    mask = ownedSurface(mask);
                    for (const Damage::Band& band : reblurred.bands()) {
                        blurBandInto(mask, layer.stages[stage], sourceBox, *m, levels[i], band);
                    }
                }
                const std::optional<AlphaRows> targetBefore =
                    i > 0 ? std::optional<AlphaRows>(std::in_place, target, rows) : std::nullopt;
                compositeShadowed(target, layer.stages[stage], sourceBox, *m, levels[i], rows,
                                  layer.masks[stage]);
                if (targetBefore) {
                    alphaChanged = targetBefore->changedIn(target);
                }
                changed = std::move(rows);
                sourceBox = levels[i].shown;
            }
            layer.record = std::move(now);
            layer.hash = layer.record.hash();
            keep(std::move(from->layer));
            ++redrawsInPart_;
        } else {
            std::vector<cairo_surface_t*> stages{drawIntoLayer(canvas, *m, inner, std::nullopt, content)};
            std::vector<cairo_surface_t*> masks;
            PixelBox sourceBox = inner;
            cairo_surface_t* image = nullptr;
            for (std::size_t i = levels.size(); i-- > 0;) {
                image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, levels[i].shown.width,
                                                   levels[i].shown.height);
                masks.push_back(blurredWhole(stages.back(), sourceBox, *m, levels[i]));
                compositeShadowed(image, stages.back(), sourceBox, *m, levels[i], std::nullopt, masks.back());
                if (i > 0) {
                    stages.push_back(image);
                    sourceBox = levels[i].shown;
                }
            }
            cairo_surface_set_device_scale(image, m->xx, m->yy);
            // A drawing whose content changes keeps its stages, to draw the next change in part.
            const bool contentChanged =
                kept_ && kept_->contentBegin == contentBegin && now.sameStart(kept_->record, contentBegin);
            if (!contentChanged) {
                for (auto* surfaces : {&stages, &masks}) {
                    for (cairo_surface_t* surface : *surfaces) {
                        cairo_surface_destroy(surface);
                    }
                    surfaces->clear();
                }
            }
            keep(std::make_shared<KeptPixels>(std::move(now), contentBegin, image, std::move(stages),
                                              std::move(masks)));
        }
        ++redraws_;
        ++layersBuilt;
    }
    const Shadow& shadow = outermost.shadow;
    compositeKept(canvas, kept_->image, *m, outermost.shown,
                  Canvas::shadowExtent(shadow.bounds, shadow.radius, shadow.offset));
    return true;
}

bool KeptLayer::drawBlurred(Canvas& canvas, double radius, const Rect& bounds, const Content& content) {
    cairo_t* cr = canvas.cairo();
    std::optional<cairo_matrix_t> m = axisAligned(cr);
    if (!m) {
        return false;
    }
    Rect shown = Canvas::blurExtent(bounds, radius);
    PixelBox box = pixelBox(*m, shown);
    if (tooLargeForLayer(box)) {
        return false;
    }
    if (!layerMeetsClip(cr, *m, box)) {
        return true;
    }
    PixelBox inside = pixelBox(*m, bounds);
    DrawingRecord now;
    now.add(std::uint64_t{2});
    for (double value : {radius, m->xx, m->yy}) {
        now.add(value);
    }
    recordLayerBox(now, box, box);
    recordLayerBox(now, inside, box);
    const std::size_t contentBegin = now.size();
    recordLayerContent(now, canvas, *m, box, content);
    std::shared_ptr<KeptPixels> leaving;
    if (!holds(now, leaving)) {
        const double sigma = radius / 2 * std::sqrt(m->xx * m->yy);
        // Unblurred, what was drawn before stays where the drawing did not change.
        std::optional<RedrawFrom> from;
        if (!blurMovesPixels(sigma)) {
            from = toRedraw(now, contentBegin, std::move(leaving), keepsTranslucent);
        }
        if (from) {
            Damage damage = Damage::between(*from->drawn, now);
            damage.widenToWhole(now);
            KeptPixels& layer = *from->layer;
            redrawDamage(layer.image, canvas, *m, box, inside, damage, content);
            layer.record = std::move(now);
            layer.hash = layer.record.hash();
            keep(std::move(from->layer));
            ++redrawsInPart_;
        } else {
            cairo_surface_t* image = drawIntoLayer(canvas, *m, box, inside, content);
            gaussianBlur(image, sigma);
            const std::optional<KeptPixels::Area> opaque = opaqueArea(image);
            if (opaque) {
                image = asOpaque(image);
            }
            cairo_surface_set_device_scale(image, m->xx, m->yy);
            keep(std::make_shared<KeptPixels>(std::move(now), contentBegin, image));
            kept_->opaque = opaque;
        }
        ++redraws_;
        ++layersBuilt;
    }
    if (const std::optional<KeptPixels::Area>& opaque = kept_->opaque) {
        const PixelBox area{box.x + opaque->x, box.y + opaque->y, opaque->width, opaque->height};
        shown = {area.userOrigin(*m), {opaque->width / m->xx, opaque->height / m->yy}};
    }
    compositeKept(canvas, kept_->image, *m, box, shown);
    return true;
}

} // namespace marlet::platform::ui
