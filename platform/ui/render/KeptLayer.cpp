#include "platform/ui/render/KeptLayer.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/render/BandDrawing.hpp"
#include "platform/ui/render/Blur.hpp"
#include "platform/ui/render/BlurredMask.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/Damage.hpp"
#include "platform/ui/render/DevicePixels.hpp"
#include "platform/ui/render/DrawingStop.hpp"
#include "platform/ui/render/KeptPixels.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/render/LayerTiles.hpp"
#include "platform/ui/render/OpaqueArea.hpp"
#include "platform/ui/render/ShadowLevel.hpp"
#include "platform/ui/render/SplitShadows.hpp"

#include <algorithm>
#include <bit>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace marlet::platform::ui {
namespace {

thread_local std::uint64_t layersBuilt = 0;
thread_local std::uint64_t maskRowsBlurred = 0;

// A clear image of a format and size for a layer to keep (KeptPart::imageToDrawAnew).
using LayerImage = std::function<cairo_surface_t*(int format, int width, int height)>;

// Past this a layer would hold more memory than a frame saves: such drawings are made each frame.
constexpr double mostLayerPixels = 16.0 * 1024 * 1024;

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

bool tooLarge(std::span<const ShadowLevel> levels) {
    return std::ranges::any_of(levels, [](const ShadowLevel& level) {
        return tooLargeForLayer(level.content) || tooLargeForLayer(level.mask) ||
               tooLargeForLayer(level.shown);
    });
}

// What a shadowed drawing's record holds before its content: its shadows and their boxes, from the
// innermost content box's corner.
std::vector<std::uint64_t> headerOf(std::span<const ShadowLevel> levels, const cairo_matrix_t& m) {
    std::vector<std::uint64_t> header;
    auto add = [&header](double value) { header.push_back(std::bit_cast<std::uint64_t>(value)); };
    for (double value : {1.0, static_cast<double>(levels.size()), m.xx, m.yy}) {
        add(value);
    }
    const PixelBox& inner = levels.back().content;
    for (const ShadowLevel& level : levels) {
        const KeptLayer::Shadow& shadow = level.shadow;
        for (double value : {shadow.color.r, shadow.color.g, shadow.color.b, shadow.color.a, shadow.radius,
                             shadow.offset.x, shadow.offset.y}) {
            add(value);
        }
        for (const PixelBox* box : {&level.content, &level.mask, &level.shown}) {
            add(box->x - inner.x);
            add(box->y - inner.y);
            header.push_back(static_cast<std::uint64_t>(box->width));
            header.push_back(static_cast<std::uint64_t>(box->height));
        }
    }
    return header;
}

// The bands moved down by `by` rows, within the rows from 0 up to `height`.
Damage movedBy(const Damage& damage, int by, int height) {
    Damage moved;
    for (const Damage::Band& band : damage.bands()) {
        moved.add(Damage::Band{std::max(band.y0 + by, 0), std::min(band.y1 + by, height)});
    }
    return moved;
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
    const auto [y0, y1] = level.maskRowsSampled(m, band.y0, band.y1);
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

// An image's rows in a damage's bands as they were, to tell which rows a drawing changed the alpha of:
// only from there can the shadow it casts change. The rows are kept as their bytes, copied whole, and a
// row whose bytes stayed is not looked into.
class AlphaRows {
public:
    AlphaRows(cairo_surface_t* image, const Damage& rows) : width_(cairo_image_surface_get_width(image)) {
        cairo_surface_flush(image);
        const int height = cairo_image_surface_get_height(image);
        for (const Damage::Band& band : rows.bands()) {
            for (int y = std::max(band.y0, 0); y < std::min(band.y1, height); ++y) {
                rows_.push_back(y);
            }
        }
        // Left uninitialised: every row is copied in.
        pixels_.reset(new std::uint32_t[rows_.size() * static_cast<std::size_t>(width_)]);
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            std::memcpy(pixels_.get() + i * static_cast<std::size_t>(width_), row(image, rows_[i]),
                        rowBytes());
        }
    }
    // The rows whose alpha `image` no longer holds.
    Damage changedIn(cairo_surface_t* image) const {
        cairo_surface_flush(image);
        Damage changed;
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const std::uint32_t* before = pixels_.get() + i * static_cast<std::size_t>(width_);
            const std::uint32_t* now = row(image, rows_[i]);
            if (std::memcmp(before, now, rowBytes()) != 0 && alphaDiffers(before, now)) {
                changed.add(Damage::Band{rows_[i], rows_[i] + 1});
            }
        }
        return changed;
    }

private:
    static const std::uint32_t* row(cairo_surface_t* image, int y) {
        return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                      static_cast<std::ptrdiff_t>(y) *
                                                          cairo_image_surface_get_stride(image));
    }
    std::size_t rowBytes() const { return static_cast<std::size_t>(width_) * sizeof(std::uint32_t); }
    bool alphaDiffers(const std::uint32_t* before, const std::uint32_t* now) const {
        std::uint32_t differs = 0;
        for (int x = 0; x < width_; ++x) {
            differs |= (before[x] ^ now[x]) & 0xFF000000u;
        }
        return differs != 0;
    }

    int width_;
    std::vector<int> rows_;
    std::unique_ptr<std::uint32_t[]> pixels_; // the rows' pixels, one after another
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

bool keepsStages(const KeptPixels& layer) {
    return !layer.stages.empty();
}

bool keepsAnything(const KeptPixels&) {
    return true;
}

// An opaque layer keeps no alpha to draw into in part.
bool keepsTranslucent(const KeptPixels& layer) {
    return !layer.opaque;
}

// An offset in whole device pixels, if it is one.
std::optional<int> wholePixelsIn(double value) {
    const double whole = std::round(value);
    return std::abs(value - whole) < 1e-9 ? std::optional<int>(static_cast<int>(whole)) : std::nullopt;
}

// The levels as SplitShadows composites them, the innermost first, from the frame's corner (the
// outermost's shown box); none when the scale differs either way or an offset falls within a pixel.
std::optional<std::vector<SplitLevel>> splitLevelsOf(const cairo_matrix_t& m,
                                                     std::span<const ShadowLevel> levels) {
    if (m.xx != m.yy) {
        return std::nullopt;
    }
    const PixelBox& frame = levels.front().shown;
    std::vector<SplitLevel> split;
    for (auto it = levels.rbegin(); it != levels.rend(); ++it) {
        const std::optional<int> x = wholePixelsIn(it->shadow.offset.x * m.xx);
        const std::optional<int> y = wholePixelsIn(it->shadow.offset.y * m.yy);
        if (!x || !y) {
            return std::nullopt;
        }
        const double left = it->mask.x - frame.x, top = it->mask.y - frame.y;
        split.push_back({it->shadow.color,
                         it->sigma(m),
                         *x,
                         *y,
                         {left, top, left + it->mask.width, top + it->mask.height}});
    }
    return split;
}

bool splitPays(const TranslucentFill& fill, const cairo_matrix_t& m, std::span<const ShadowLevel> levels) {
    const ShadowLevel& innermost = levels.back();
    const PixelBox& mask = innermost.mask;
    return SplitShadows::pays(fill, {mask.x, mask.y, mask.x + mask.width, mask.y + mask.height},
                              innermost.sigma(m));
}

// The layer's image of the shadowed drawing, as a layer built anew with its stages makes it: the
// content drawn as a layer draws it, each level composited over it from its fill's masks.
cairo_surface_t* drawSplit(const Canvas& canvas, const cairo_matrix_t& m, std::span<const ShadowLevel> levels,
                           const TranslucentFill& fill, std::span<const SplitLevel> split,
                           const KeptLayer::Content& content, const LayerImage& kept) {
    const PixelBox& frame = levels.front().shown;
    const PixelBox& inner = levels.back().content;
    return SplitShadows::current().draw(
        {frame.x, frame.y, frame.x + frame.width, frame.y + frame.height},
        {inner.x, inner.y, inner.x + inner.width, inner.y + inner.height}, fill, split,
        [&](cairo_surface_t* image) { drawLayerContent(cairo_create(image), canvas, m, inner, content); },
        [&](int width, int height) { return kept(CAIRO_FORMAT_ARGB32, width, height); });
}

// A clear ARGB image of `width` by `height` to compose a stage in: one the layer keeps for a stage kept,
// else one of the images kept for the thread (`scratch` holds it in use), so that a drawing that keeps
// no stage faults no fresh pages in for them.
cairo_surface_t* clearStage(int width, int height, std::deque<SplitShadows::Stage>* scratch,
                            const LayerImage& kept) {
    if (!scratch) {
        return kept(CAIRO_FORMAT_ARGB32, width, height);
    }
    return cairo_surface_reference(scratch->emplace_back(width, height, CAIRO_FORMAT_ARGB32).cleared());
}

// The shadowed drawing of `levels` over `content`, drawn anew into the images `kept` gives, with the
// stages and masks it was composited from when `keepsStages`, else with its image alone, the stages
// composed in images kept for the thread; none when the drawing stopped (DrawingStop) in its content or
// between its levels, what it blurred by then kept with the blurred masks.
std::shared_ptr<KeptPixels> drawnWithStages(const Canvas& canvas, const cairo_matrix_t& m,
                                            std::span<const ShadowLevel> levels, DrawingRecord now,
                                            std::size_t contentBegin, const KeptLayer::Content& content,
                                            bool keepsStages, const LayerImage& kept) {
    std::deque<SplitShadows::Stage> scratch;
    std::deque<SplitShadows::Stage>* const composedIn = keepsStages ? nullptr : &scratch;
    const PixelBox& inner = levels.back().content;
    std::vector<cairo_surface_t*> stages{clearStage(inner.width, inner.height, composedIn, kept)};
    drawLayerContent(cairo_create(stages.front()), canvas, m, inner, content);
    std::vector<cairo_surface_t*> masks;
    const auto dropAll = [&] {
        for (auto* surfaces : {&stages, &masks}) {
            for (cairo_surface_t* surface : *surfaces) {
                cairo_surface_destroy(surface);
            }
            surfaces->clear();
        }
    };
    PixelBox sourceBox = inner;
    cairo_surface_t* image = nullptr;
    for (std::size_t i = levels.size(); i-- > 0;) {
        if (DrawingStop::stopsHere()) {
            dropAll();
            return nullptr;
        }
        image = i > 0 ? clearStage(levels[i].shown.width, levels[i].shown.height, composedIn, kept)
                      : kept(CAIRO_FORMAT_ARGB32, levels[i].shown.width, levels[i].shown.height);
        masks.push_back(blurredWhole(stages.back(), sourceBox, m, levels[i]));
        compositeShadowed(image, stages.back(), sourceBox, m, levels[i], std::nullopt, masks.back());
        if (i > 0) {
            stages.push_back(image);
            sourceBox = levels[i].shown;
        }
    }
    cairo_surface_set_device_scale(image, m.xx, m.yy);
    if (!keepsStages) {
        dropAll();
    }
    return std::make_shared<KeptPixels>(std::move(now), contentBegin, image, std::move(stages),
                                        std::move(masks));
}

} // namespace

void KeptLayer::discard() {
    whole_.discard();
    for (auto& [place, tile] : tiles_) {
        tile.discard();
    }
    tiles_.clear();
}

std::uint64_t KeptLayer::built() {
    return layersBuilt;
}

std::uint64_t KeptLayer::maskRowsBlurredAgain() {
    return maskRowsBlurred;
}

bool KeptLayer::keepsOpaque() const {
    return whole_.pixels() && whole_.pixels()->opaque;
}

bool KeptLayer::drawWithShadows(Canvas& canvas, std::span<const Shadow> shadows, const Content& content,
                                const std::optional<TranslucentFill>& fill, const std::optional<Rect>& seen) {
    cairo_t* cr = canvas.cairo();
    std::optional<cairo_matrix_t> m = axisAligned(cr);
    if (!m) {
        return false;
    }
    const std::vector<ShadowLevel> levels = levelsOf(*m, shadows);
    const ShadowLevel& outermost = levels.front();
    const PixelBox& inner = levels.back().content;
    std::optional<LayerTiles> tiles;
    if (seen) {
        tiles = LayerTiles::of(outermost.shown, seen->minY() * m->yy + m->y0, seen->maxY() * m->yy + m->y0);
    }
    if (!tiles && tooLarge(levels)) {
        return false;
    }
    if (!layerMeetsClip(cr, *m, outermost.shown)) {
        return true;
    }
    const std::vector<std::uint64_t> header = headerOf(levels, *m);
    DrawingRecord now;
    for (std::uint64_t value : header) {
        now.add(value);
    }
    recordLayerContent(now, canvas, *m, inner, content);
    const Shadow& shadow = outermost.shadow;
    const Rect reach = Canvas::shadowExtent(shadow.bounds, shadow.radius, shadow.offset);
    if (!tiles) {
        tiles_.clear();
        drawShadowed(whole_, canvas, *m, levels, inner, std::move(now), header.size(), content, fill);
        if (DrawingStop::stopped()) {
            return true; // the drawing gives the layer up (TreeDrawing)
        }
        compositeKept(canvas, whole_.pixels()->image, *m, outermost.shown, reach);
        return true;
    }
    whole_.giveUp();
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const LayerTiles::Range drawn = tiles->meeting(y0 * m->yy + m->y0, y1 * m->yy + m->y0);
    std::vector<std::vector<ShadowLevel>> cuts;
    for (int tile = drawn.first; tile < drawn.last; ++tile) {
        cuts.push_back(tiles->cut(levels, *m, tile, now));
        if (tooLarge(cuts.back())) {
            return false;
        }
    }
    std::erase_if(tiles_, [&](const auto& held) {
        return !tiles->kept().holds(held.first) && !drawn.holds(held.first);
    });
    for (int tile = drawn.first; tile < drawn.last; ++tile) {
        const std::vector<ShadowLevel>& cut = cuts[static_cast<std::size_t>(tile - drawn.first)];
        std::vector<std::uint64_t> start = header;
        for (const PixelBox* box : {&cut.front().shown, &cut.back().content}) {
            start.push_back(std::bit_cast<std::uint64_t>(box->y - inner.y));
            start.push_back(static_cast<std::uint64_t>(box->height));
        }
        KeptPart& part = tiles_[tile];
        // A tile is drawn with its stages: the split lays its fill's masks over whole mask boxes, which
        // a tile cuts, and a long list's rows leave little of them to the fill alone.
        drawShadowed(part, canvas, *m, cut, inner, now.withStart(start, header.size()), start.size(), content,
                     std::nullopt);
        if (DrawingStop::stopped()) {
            return true;
        }
        compositeKept(canvas, part.pixels()->image, *m, cut.front().shown, reach);
    }
    return true;
}

// The layer that left the cache goes with the drawing before it; a copy of the kept one's pixels holds
// its images too, so it goes before they are drawn into.
std::function<cairo_surface_t*(int, int, int)>
KeptLayer::drawnAnewIn(KeptPart& part, std::optional<KeptPart::RedrawFrom>& from,
                       std::shared_ptr<KeptPixels>& leaving) {
    if (from) {
        if (std::shared_ptr<KeptPixels> left = from->takeLeaving()) {
            leaving = std::move(left);
        }
        from.reset();
    }
    return [&part, &leaving](int format, int width, int height) {
        return part.imageToDrawAnew(leaving, format, width, height);
    };
}

void KeptLayer::drawShadowed(KeptPart& part, Canvas& canvas, const cairo_matrix_t& m,
                             std::span<const ShadowLevel> levels, const PixelBox& recordedFrom,
                             DrawingRecord now, std::size_t contentBegin, const Content& content,
                             const std::optional<TranslucentFill>& fill) {
    std::shared_ptr<KeptPixels> leaving;
    const KeptPart::Held held = part.holds(now, leaving);
    if (held == KeptPart::Held::found) {
        ++redraws_;
    }
    if (held != KeptPart::Held::no) {
        return;
    }
    // What the part makes for this drawing, however it ends.
    struct Made {
        KeptPart& part;
        int& made;
        const int before = part.imagesMade();
        ~Made() { made += part.imagesMade() - before; }
    } const counted{part, imagesMade_};
    const PixelBox& inner = levels.back().content;
    // The record's rows are the drawing's, from its own corner; a tile's content box is cut from it.
    const int fromRecord = static_cast<int>(recordedFrom.y - inner.y);
    std::optional<KeptPart::RedrawFrom> from = part.toRedraw(now, contentBegin, leaving, keepsStages);
    if (!from) {
        from = part.toRedraw(now, contentBegin, leaving, keepsAnything);
    }
    Damage changed;
    if (from) {
        Damage whole = Damage::between(*from->drawn, now);
        whole.widenToWhole(now);
        changed = movedBy(whole, fromRecord, inner.height);
        if (changed.isEmpty()) {
            // What changed lies outside the part: its pixels stay, held for the new drawing.
            from->draws(std::move(now));
            part.keep(std::move(from->layer));
            return;
        }
    }
    if (from && keepsStages(*from->layer)) {
        // Only the content changed, and each stage of it was kept: the content's changed rows are
        // drawn again, and at each shadow out from it the rows they reach composited again.
        KeptPixels& layer = *from->layer;
        from->draws(std::move(now));
        cairo_surface_t*& drawing = layer.stages.front();
        from->writes(drawing, changed);
        const AlphaRows contentBefore(drawing, changed);
        redrawDamage(drawing, canvas, m, inner, std::nullopt, changed, content);
        Damage alphaChanged = contentBefore.changedIn(drawing);
        PixelBox sourceBox = inner;
        for (std::size_t i = levels.size(); i-- > 0;) {
            const std::size_t stage = levels.size() - 1 - i;
            cairo_surface_t*& target = i > 0 ? layer.stages[stage + 1] : layer.image;
            // Where the source's alpha stayed, so did its shadow: only the source's own rows change.
            Damage reblurred = shownRows(alphaChanged, sourceBox, levels[i], m);
            Damage rows = movedInto(changed, sourceBox, levels[i]);
            for (const Damage::Band& band : reblurred.bands()) {
                rows.add(band);
            }
            from->writes(target, rows);
            if (!reblurred.isEmpty()) {
                cairo_surface_t*& mask = layer.masks[stage];
                Damage maskRows;
                for (const Damage::Band& band : reblurred.bands()) {
                    const auto [y0, y1] = levels[i].maskRowsSampled(m, band.y0, band.y1);
                    maskRows.add(Damage::Band{y0, y1});
                }
                from->writes(mask, maskRows);
                for (const Damage::Band& band : reblurred.bands()) {
                    blurBandInto(mask, layer.stages[stage], sourceBox, m, levels[i], band);
                }
            }
            const std::optional<AlphaRows> targetBefore =
                i > 0 ? std::optional<AlphaRows>(std::in_place, target, rows) : std::nullopt;
            compositeShadowed(target, layer.stages[stage], sourceBox, m, levels[i], rows, layer.masks[stage]);
            if (targetBefore) {
                alphaChanged = targetBefore->changedIn(target);
            }
            changed = std::move(rows);
            sourceBox = levels[i].shown;
        }
        part.keep(std::move(from->layer));
        ++redrawsInPart_;
    } else if (const std::shared_ptr<KeptPixels>& kept = part.pixels();
               kept && kept->contentBegin == contentBegin && now.sameStart(kept->record, contentBegin)) {
        // A drawing whose content changes keeps its stages, to draw the next change in part.
        std::shared_ptr<KeptPixels> drawn = drawnWithStages(canvas, m, levels, std::move(now), contentBegin,
                                                            content, true, drawnAnewIn(part, from, leaving));
        if (!drawn) {
            return; // stopped: the drawing gives the layer up
        }
        part.keep(std::move(drawn));
    } else if (std::optional<std::vector<SplitLevel>> split;
               fill && splitPays(*fill, m, levels) && (split = splitLevelsOf(m, levels))) {
        // Drawn anew with no change of content to follow: only the layer's image is kept, made from its
        // fill's masks (SplitShadows).
        cairo_surface_t* image =
            drawSplit(canvas, m, levels, *fill, *split, content, drawnAnewIn(part, from, leaving));
        cairo_surface_set_device_scale(image, m.xx, m.yy);
        part.keep(std::make_shared<KeptPixels>(std::move(now), contentBegin, image));
    } else {
        std::shared_ptr<KeptPixels> drawn = drawnWithStages(canvas, m, levels, std::move(now), contentBegin,
                                                            content, false, drawnAnewIn(part, from, leaving));
        if (!drawn) {
            return; // stopped: the drawing gives the layer up
        }
        part.keep(std::move(drawn));
    }
    ++redraws_;
    ++layersBuilt;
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
    tiles_.clear();
    std::shared_ptr<KeptPixels> leaving;
    const KeptPart::Held held = whole_.holds(now, leaving);
    if (held == KeptPart::Held::found) {
        ++redraws_;
    } else if (held == KeptPart::Held::no) {
        const double sigma = radius / 2 * std::sqrt(m->xx * m->yy);
        // Unblurred, what was drawn before stays where the drawing did not change.
        std::optional<KeptPart::RedrawFrom> from;
        if (!blurMovesPixels(sigma)) {
            from = whole_.toRedraw(now, contentBegin, leaving, keepsTranslucent);
        }
        if (from) {
            Damage damage = Damage::between(*from->drawn, now);
            damage.widenToWhole(now);
            KeptPixels& layer = *from->layer;
            from->draws(std::move(now));
            from->writes(layer.image, damage);
            redrawDamage(layer.image, canvas, *m, box, inside, damage, content);
            whole_.keep(std::move(from->layer));
            ++redrawsInPart_;
        } else {
            cairo_surface_t* image = drawIntoLayer(canvas, *m, box, inside, content);
            gaussianBlur(image, sigma);
            const std::optional<KeptPixels::Area> opaque = opaqueArea(image);
            if (opaque) {
                image = asOpaque(image);
            }
            cairo_surface_set_device_scale(image, m->xx, m->yy);
            auto kept = std::make_shared<KeptPixels>(std::move(now), contentBegin, image);
            kept->opaque = opaque;
            whole_.keep(std::move(kept));
        }
        ++redraws_;
        ++layersBuilt;
    }
    const KeptPixels& kept = *whole_.pixels();
    if (const std::optional<KeptPixels::Area>& opaque = kept.opaque) {
        const PixelBox area{box.x + opaque->x, box.y + opaque->y, opaque->width, opaque->height};
        shown = {area.userOrigin(*m), {opaque->width / m->xx, opaque->height / m->yy}};
    }
    compositeKept(canvas, kept.image, *m, box, shown);
    return true;
}

} // namespace marlet::platform::ui
