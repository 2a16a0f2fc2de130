#include "platform/ui/render/ShadowPatches.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/render/Blur.hpp"

#include <algorithm>
#include <array>
#include <cairo.h>
#include <cmath>
#include <cstring>

namespace marlet::platform::ui {
namespace {

// One axis of a shadow's mask: where it starts on the device, how long it is, and how the patch's
// shorter mask stands for it, a pixel along the straight edges repeated; and where the outline lies.
struct MaskAxis : NinePatchAxis {
    double lo = 0;   // the outline's first edge, from the mask's first pixel
    double size = 0; // the patch's outline's length
};

// `cornerLo` and `cornerHi` are how far the corners at either end reach along the edges; a mask is
// stretched by a multiple of the blur's reduction, so that the patch's pixels past the stretch are
// blurred as the whole mask's are, and only where the pixels `kernel` either side of the repeated one
// lie along the straight edges.
MaskAxis axisWithin(int origin, int length, double lo, double hi, double cornerLo, double cornerHi,
                    int kernel, int period, bool stretches) {
    MaskAxis axis;
    axis.origin = origin;
    axis.length = length;
    axis.lo = lo - axis.origin;
    axis.size = hi - lo;
    const double least = cornerLo + cornerHi + 2.0 * kernel + 2;
    if (stretches && axis.size >= least + period) {
        axis.stretch = period * static_cast<int>(std::floor((axis.size - least) / period));
        axis.split = static_cast<int>(std::floor(axis.lo + cornerLo + kernel + 1));
        axis.size -= axis.stretch;
    }
    return axis;
}

MaskAxis axisOf(double lo, double hi, double reach, double cornerLo, double cornerHi, int kernel, int period,
                bool stretches) {
    const int origin = static_cast<int>(std::floor(lo - reach));
    return axisWithin(origin, static_cast<int>(std::ceil(hi + reach)) - origin, lo, hi, cornerLo, cornerHi,
                      kernel, period, stretches);
}

// A rounded rectangle's corners as Path::addRoundedRect turns them within a rectangle of `width` by
// `height`: each radius as reduced to fit, and how far along the edges the corner reaches.
struct PatchCorners {
    std::array<double, 4> radii{}; // top left, top right, bottom right, bottom left
    std::array<double, 4> reaches{};
    bool operator==(const PatchCorners&) const = default;
};

PatchCorners cornersOf(const Outline& outline, double width, double height) {
    PatchCorners corners;
    if (outline.kind != Outline::Kind::roundedRectangle) {
        return corners;
    }
    const double half = std::min(width, height) / 2;
    const std::array<double, 4> given{outline.radii.topLeft, outline.radii.topRight,
                                      outline.radii.bottomRight, outline.radii.bottomLeft};
    for (std::size_t i = 0; i < 4; ++i) {
        const double r = std::clamp(given[i], 0.0, half);
        const double smoothing =
            outline.style == CornerStyle::continuous && r > 0 ? std::clamp(half / r - 1, 0.0, 0.6) : 0;
        corners.radii[i] = r;
        corners.reaches[i] = (1 + smoothing) * r;
    }
    return corners;
}

struct MaskGeometry {
    MaskAxis x, y;
};

MaskGeometry geometryOf(const Outline& outline, double sigma, double reach) {
    const int period = reducedBlurFactor(sigma);
    const int kernel = static_cast<int>(std::ceil(3 * sigma)) + 3 * period + 2;
    const Rect& r = outline.rect;
    const PatchCorners corners = cornersOf(outline, r.size.width, r.size.height);
    const auto& e = corners.reaches;
    auto axes = [&](bool stretches) {
        return MaskGeometry{axisOf(r.minX(), r.maxX(), reach, std::max(e[0], e[3]), std::max(e[1], e[2]),
                                   kernel, period, stretches),
                            axisOf(r.minY(), r.maxY(), reach, std::max(e[0], e[1]), std::max(e[3], e[2]),
                                   kernel, period, stretches)};
    };
    // An ellipse has no straight edge; a smaller patch must turn its corners as the outline does.
    MaskGeometry g = axes(outline.kind != Outline::Kind::ellipse);
    if ((g.x.stretch > 0 || g.y.stretch > 0) && cornersOf(outline, g.x.size, g.y.size) != corners) {
        g = axes(false);
    }
    return g;
}

// A stack's patch: its axes over the frame and every value its fields are made from, from the
// frame's corner and in the patch's pixels.
struct StackGeometry {
    MaskAxis x, y;
    std::vector<double> key;
};

// Where a mask box's edge falls in the patch, from the frame's corner.
double inPatch(const MaskAxis& axis, double edge) {
    const double at = edge - axis.origin;
    return at > axis.split + axis.stretch ? at - axis.stretch : at;
}

// Each level's corners spread as far as its blur's kernel and its offset reach, one after another, so
// the repeated pixel lies that far from either corner: the fields along it are those of a straight edge.
StackGeometry stackGeometryOf(const TranslucentFill& fill, std::span<const FillShadowLevel> levels,
                              const DeviceBox& frame) {
    const Outline& outline = fill.outline;
    int period = 1, kernelX = 0, kernelY = 0;
    for (const FillShadowLevel& level : levels) {
        const int factor = reducedBlurFactor(level.sigma);
        const int kernel = static_cast<int>(std::ceil(3 * level.sigma)) + 3 * factor + 2;
        period = std::max(period, factor);
        kernelX += kernel + static_cast<int>(std::ceil(std::abs(level.offset.x)));
        kernelY += kernel + static_cast<int>(std::ceil(std::abs(level.offset.y)));
    }
    const Rect& r = outline.rect;
    const PatchCorners corners = cornersOf(outline, r.size.width, r.size.height);
    const auto& e = corners.reaches;
    const int x0 = static_cast<int>(frame.x0), y0 = static_cast<int>(frame.y0);
    const int width = static_cast<int>(frame.x1) - x0, height = static_cast<int>(frame.y1) - y0;
    auto axes = [&](bool stretches) {
        return StackGeometry{axisWithin(x0, width, r.minX(), r.maxX(), std::max(e[0], e[3]),
                                        std::max(e[1], e[2]), kernelX, period, stretches),
                             axisWithin(y0, height, r.minY(), r.maxY(), std::max(e[0], e[1]),
                                        std::max(e[3], e[2]), kernelY, period, stretches),
                             {}};
    };
    // A mask box must begin before the repeated pixel and end past the repeated ones.
    auto boxesSpan = [&](const StackGeometry& g) {
        auto spans = [](const NinePatchAxis& axis, double from, double to) {
            return axis.stretch == 0 ||
                   (from - axis.origin <= axis.split && to - axis.origin > axis.split + axis.stretch);
        };
        return std::ranges::all_of(levels, [&](const FillShadowLevel& level) {
            return spans(g.x, level.mask.x0, level.mask.x1) && spans(g.y, level.mask.y0, level.mask.y1);
        });
    };
    // The edge's strokes keep their insets from the fill's edges, and must turn their corners alike.
    auto edgesTurnAlike = [&](const StackGeometry& g) {
        return std::ranges::all_of(fill.edges, [&](const EdgeStroke& e) {
            const double w = e.outline.rect.size.width - (r.size.width - g.x.size);
            const double h = e.outline.rect.size.height - (r.size.height - g.y.size);
            return w > 0 && h > 0 &&
                   cornersOf(e.outline, w, h) ==
                       cornersOf(e.outline, e.outline.rect.size.width, e.outline.rect.size.height);
        });
    };
    StackGeometry g = axes(outline.kind != Outline::Kind::ellipse);
    if ((g.x.stretch > 0 || g.y.stretch > 0) &&
        (cornersOf(outline, g.x.size, g.y.size) != corners || !boxesSpan(g) || !edgesTurnAlike(g))) {
        g = axes(false);
    }
    g.key = {static_cast<double>(outline.kind),
             static_cast<double>(outline.style),
             outline.radii.topLeft,
             outline.radii.topRight,
             outline.radii.bottomRight,
             outline.radii.bottomLeft,
             fill.alpha,
             g.x.lo,
             g.y.lo,
             g.x.size,
             g.y.size,
             static_cast<double>(g.x.patchLength()),
             static_cast<double>(g.y.patchLength())};
    for (const EdgeStroke& e : fill.edges) {
        for (double value :
             {e.outline.rect.minX() - r.minX(), e.outline.rect.minY() - r.minY(),
              r.maxX() - e.outline.rect.maxX(), r.maxY() - e.outline.rect.maxY(), e.outline.radii.topLeft,
              e.outline.radii.topRight, e.outline.radii.bottomRight, e.outline.radii.bottomLeft,
              static_cast<double>(e.outline.style), e.width, e.scale, e.alpha, static_cast<double>(e.cap),
              static_cast<double>(e.join), e.miterLimit}) {
            g.key.push_back(value);
        }
    }
    g.key.push_back(static_cast<double>(fill.edges.size()));
    for (const FillShadowLevel& level : levels) {
        for (double value : {level.sigma, level.alpha, level.offset.x, level.offset.y, level.mask.x0 - x0,
                             level.mask.y0 - y0, inPatch(g.x, level.mask.x1), inPatch(g.y, level.mask.y1)}) {
            g.key.push_back(value);
        }
    }
    return g;
}

// A point of a path on the grid the canvas gives the rasteriser (onDeviceGrid).
double onGrid(double value) {
    constexpr double steps = 1048576.0;
    return std::nearbyint(value * steps) / steps;
}

// Puts `outline`'s kind of shape over `rect` (the mask's pixels) as `cr`'s path, on the rasteriser's grid.
void addOutlinePath(cairo_t* cr, const Outline& outline, const Rect& rect) {
    Path path;
    switch (outline.kind) {
    case Outline::Kind::rectangle:
        path.addRect(rect);
        break;
    case Outline::Kind::roundedRectangle:
        path.addRoundedRect(rect, outline.radii, outline.style);
        break;
    case Outline::Kind::ellipse:
        path.addEllipse(rect);
        break;
    }
    cairo_new_path(cr);
    for (const Path::Element& e : path.elements()) {
        const auto& p = e.points;
        switch (e.verb) {
        case Path::Verb::move:
            cairo_move_to(cr, onGrid(p[0].x), onGrid(p[0].y));
            break;
        case Path::Verb::line:
            cairo_line_to(cr, onGrid(p[0].x), onGrid(p[0].y));
            break;
        case Path::Verb::cubic:
            cairo_curve_to(cr, onGrid(p[0].x), onGrid(p[0].y), onGrid(p[1].x), onGrid(p[1].y), onGrid(p[2].x),
                           onGrid(p[2].y));
            break;
        case Path::Verb::quad: // the outlines are made of lines and cubic curves alone
        case Path::Verb::close:
            cairo_close_path(cr);
            break;
        }
    }
}

// Fills `outline`'s kind of shape over `rect` (the mask's pixels) into the mask at `alpha`.
void fillInto(cairo_surface_t* mask, const Outline& outline, const Rect& rect, double alpha) {
    cairo_t* cr = cairo_create(mask);
    addOutlinePath(cr, outline, rect);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
}

// Strokes `edge`'s outline over `rect` (the mask's pixels) into the mask, with a pen of its width in
// points at its scale, as the canvas strokes it.
void strokeInto(cairo_surface_t* mask, const EdgeStroke& edge, const Rect& rect) {
    cairo_t* cr = cairo_create(mask);
    addOutlinePath(cr, edge.outline, rect);
    cairo_scale(cr, edge.scale, edge.scale);
    cairo_set_source_rgba(cr, 0, 0, 0, edge.alpha);
    cairo_set_line_width(cr, edge.width);
    cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(edge.cap));
    cairo_set_line_join(cr, static_cast<cairo_line_join_t>(edge.join));
    cairo_set_miter_limit(cr, edge.miterLimit);
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
}

// The patch's outline filled into a mask of its size, in the mask's pixels.
cairo_surface_t* sharpMask(const Outline& outline, const MaskGeometry& g) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, g.x.patchLength(), g.y.patchLength());
    fillInto(mask, outline, {{g.x.lo, g.y.lo}, {g.x.size, g.y.size}}, 1);
    return mask;
}

bool wholePixels(double value) {
    return value == std::floor(value);
}

// Copies an A8 image into a field of `width` columns at (x, y).
void putInto(std::vector<std::uint8_t>& field, int width, cairo_surface_t* image, int x, int y) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int height = static_cast<int>(field.size()) / std::max(width, 1);
    for (int row = std::max(0, -y); row < h && y + row < height; ++row) {
        const int from = std::max(0, -x), to = std::min(w, width - x);
        if (from < to) {
            std::memcpy(field.data() + static_cast<std::ptrdiff_t>(y + row) * width + x + from,
                        data + static_cast<std::ptrdiff_t>(row) * stride + from,
                        static_cast<std::size_t>(to - from));
        }
    }
}

} // namespace

// A stack's fields at the patch's size, one byte a pixel, row after row.
struct FillStackFields {
    std::vector<double> key;
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> casts; // what each level is cast by, the fill alone first
    std::vector<std::vector<std::uint8_t>> masks; // each level's blurred mask, 0 outside its box

    std::size_t bytes() const {
        return static_cast<std::size_t>(width) * height * (casts.size() + masks.size());
    }
};

namespace {

// The fields as KeptLayer composites the stack over a drawing of the fill alone, in A8 images of the
// patch's size: each level's mask blurred from what the one before composites, and the shadow in the
// level's alpha under that.
std::shared_ptr<FillStackFields>
stackFields(const TranslucentFill& fill, std::span<const FillShadowLevel> levels, const StackGeometry& g) {
    const Outline& outline = fill.outline;
    auto fields = std::make_shared<FillStackFields>();
    fields->key = g.key;
    const int width = fields->width = g.x.patchLength();
    const int height = fields->height = g.y.patchLength();
    const auto size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    cairo_surface_t* cast = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    fillInto(cast, outline, {{g.x.lo, g.y.lo}, {g.x.size, g.y.size}}, fill.alpha);
    const Rect& r = outline.rect;
    for (const EdgeStroke& e : fill.edges) {
        const Rect& er = e.outline.rect;
        const double left = er.minX() - r.minX(), top = er.minY() - r.minY();
        strokeInto(cast, e,
                   {{g.x.lo + left, g.y.lo + top},
                    {g.x.size - left - (r.maxX() - er.maxX()), g.y.size - top - (r.maxY() - er.maxY())}});
    }
    putInto(fields->casts.emplace_back(size), width, cast, 0, 0);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const FillShadowLevel& level = levels[i];
        const int mx = static_cast<int>(level.mask.x0) - g.x.origin,
                  my = static_cast<int>(level.mask.y0) - g.y.origin;
        const int mw = static_cast<int>(inPatch(g.x, level.mask.x1)) - mx;
        const int mh = static_cast<int>(inPatch(g.y, level.mask.y1)) - my;
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, mw, mh);
        cairo_t* cr = cairo_create(mask);
        cairo_set_source_surface(cr, cast, -mx, -my);
        cairo_paint(cr);
        cairo_destroy(cr);
        reducedGaussianBlur(mask, level.sigma);
        std::vector<std::uint8_t>& maskField = fields->masks.emplace_back(size);
        putInto(maskField, width, mask, mx, my);
        if (i + 1 < levels.size()) {
            cairo_surface_t* next = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
            cr = cairo_create(next);
            cairo_set_source_rgba(cr, 0, 0, 0, level.alpha);
            cairo_mask_surface(cr, mask, mx + level.offset.x, my + level.offset.y);
            cairo_set_source_surface(cr, cast, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_flush(next);
            cairo_surface_destroy(cast);
            cast = next;
            putInto(fields->casts.emplace_back(size), width, cast, 0, 0);
        }
        cairo_surface_destroy(mask);
    }
    cairo_surface_destroy(cast);
    return fields;
}

} // namespace

FillStack::FillStack(std::shared_ptr<const FillStackFields> fields, NinePatchAxis x, NinePatchAxis y)
    : fields_(std::move(fields)), x_(x), y_(y) {}

void FillStack::readCast(std::size_t level, int y, int x0, int x1, std::uint8_t* out) const {
    readRow(fields_->casts[level], y, x0, x1, out);
}

void FillStack::readMask(std::size_t level, int y, int x0, int x1, std::uint8_t* out) const {
    readRow(fields_->masks[level], y, x0, x1, out);
}

// The patch's row for the device's, its first columns as they are, the repeated one spread, the
// last ones moved back.
void FillStack::readRow(const std::vector<std::uint8_t>& field, int y, int x0, int x1,
                        std::uint8_t* out) const {
    if (x1 <= x0) {
        return;
    }
    const int row = y - y_.origin;
    if (row < 0 || row >= y_.length) {
        std::memset(out, 0, static_cast<std::size_t>(x1 - x0));
        return;
    }
    const std::uint8_t* from =
        field.data() + static_cast<std::ptrdiff_t>(y_.patchPixel(row)) * fields_->width;
    for (int x = x0; x < x1;) {
        const int i = x - x_.origin;
        std::uint8_t* to = out + (x - x0);
        int end; // the device column where this run of like pixels ends
        if (i < 0) {
            end = std::min(x1, x_.origin);
            std::memset(to, 0, static_cast<std::size_t>(end - x));
        } else if (i >= x_.length) {
            end = x1;
            std::memset(to, 0, static_cast<std::size_t>(end - x));
        } else if (i <= x_.split) {
            end = std::min(x1, x_.origin + x_.split + 1);
            std::memcpy(to, from + i, static_cast<std::size_t>(end - x));
        } else if (i <= x_.split + x_.stretch) {
            end = std::min(x1, x_.origin + x_.split + x_.stretch + 1);
            std::memset(to, from[x_.split], static_cast<std::size_t>(end - x));
        } else {
            end = std::min(x1, x_.origin + x_.length);
            std::memcpy(to, from + i - x_.stretch, static_cast<std::size_t>(end - x));
        }
        x = end;
    }
}

struct ShadowPatches::Patch {
    Outline::Kind kind;
    CornerStyle style;
    CornerRadii radii;
    double sigma, reach, x, y, width, height;
    int pixelsWide, pixelsHigh;
    cairo_surface_t* mask;
    std::uint64_t used; // when it was last used

    bool fits(const Outline& o, double s, double r, const MaskGeometry& g) const {
        return kind == o.kind && style == o.style && radii == o.radii && sigma == s && reach == r &&
               x == g.x.lo && y == g.y.lo && width == g.x.size && height == g.y.size &&
               pixelsWide == g.x.patchLength() && pixelsHigh == g.y.patchLength();
    }
};

ShadowPatches& ShadowPatches::current() {
    thread_local ShadowPatches patches;
    return patches;
}

ShadowPatches::~ShadowPatches() {
    clear();
}

void ShadowPatches::clear() {
    for (Patch& patch : patches_) {
        cairo_surface_destroy(patch.mask);
    }
    patches_.clear();
    stacks_.clear();
    bytes_ = 0;
}

void ShadowPatches::trim() {
    while (bytes_ > mostBytes && patches_.size() + stacks_.size() > 1) {
        // The least recently used of either kind leaves.
        if (stacks_.empty() || (!patches_.empty() && patches_.back().used < stacks_.back().used)) {
            bytes_ -= bytesOfImage(patches_.back().mask);
            cairo_surface_destroy(patches_.back().mask);
            patches_.pop_back();
        } else {
            bytes_ -= stacks_.back().fields->bytes();
            stacks_.pop_back();
        }
    }
}

FillStack ShadowPatches::stackFor(const TranslucentFill& fill, std::span<const FillShadowLevel> levels,
                                  const DeviceBox& frame) {
    const StackGeometry g = stackGeometryOf(fill, levels, frame);
    auto found =
        std::ranges::find_if(stacks_, [&](const Stack& stack) { return stack.fields->key == g.key; });
    if (found != stacks_.end()) {
        stacks_.splice(stacks_.begin(), stacks_, found);
        stacks_.front().used = ++uses_;
    } else {
        stacks_.push_front({stackFields(fill, levels, g), ++uses_});
        ++built_;
        bytes_ += stacks_.front().fields->bytes();
        trim();
    }
    return FillStack(stacks_.front().fields, g.x, g.y);
}

DeviceBox ShadowPatches::extent(const Outline& outline, double reach, Point offset) {
    const double x0 = std::floor(outline.rect.minX() - reach), y0 = std::floor(outline.rect.minY() - reach);
    const double x1 = std::ceil(outline.rect.maxX() + reach), y1 = std::ceil(outline.rect.maxY() + reach);
    // A mask moved by part of a pixel is sampled between its pixels, one more pixel each way.
    return DeviceBox{x0, y0, x1, y1}.moved(offset.x, offset.y).grown(1);
}

const ShadowPatches::Patch& ShadowPatches::patchFor(const Outline& outline, double sigma, double reach) {
    const MaskGeometry g = geometryOf(outline, sigma, reach);
    for (auto it = patches_.begin(); it != patches_.end(); ++it) {
        if (it->fits(outline, sigma, reach, g)) {
            patches_.splice(patches_.begin(), patches_, it);
            patches_.front().used = ++uses_;
            return patches_.front();
        }
    }
    cairo_surface_t* mask = sharpMask(outline, g);
    reducedGaussianBlur(mask, sigma);
    ++built_;
    patches_.push_front({outline.kind, outline.style, outline.radii, sigma, reach, g.x.lo, g.y.lo, g.x.size,
                         g.y.size, g.x.patchLength(), g.y.patchLength(), mask, ++uses_});
    bytes_ += bytesOfImage(mask);
    trim();
    return patches_.front();
}

// The mask is put together from the patch where the clip lets it show (all of it when it lies across
// pixels, which are then sampled between) and composited once, as one mask of the whole would be.
void ShadowPatches::draw(cairo_t* cr, const Outline& outline, double sigma, double reach, Point offset,
                         const Rgba& color) {
    const Patch& patch = patchFor(outline, sigma, reach);
    const MaskGeometry g = geometryOf(outline, sigma, reach);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    const double left = g.x.origin + offset.x, top = g.y.origin + offset.y;
    int c0 = 0, c1 = g.x.length, r0 = 0, r1 = g.y.length;
    if (wholePixels(offset.x) && wholePixels(offset.y)) {
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        c0 = std::max(c0, static_cast<int>(std::floor(x0 - left)));
        c1 = std::min(c1, static_cast<int>(std::ceil(x1 - left)));
        r0 = std::max(r0, static_cast<int>(std::floor(y0 - top)));
        r1 = std::min(r1, static_cast<int>(std::ceil(y1 - top)));
    }
    if (c0 >= c1 || r0 >= r1) {
        cairo_restore(cr);
        return;
    }
    cairo_surface_t* part = cairo_image_surface_create(CAIRO_FORMAT_A8, c1 - c0, r1 - r0);
    unsigned char* out = cairo_image_surface_get_data(part);
    const int outStride = cairo_image_surface_get_stride(part);
    const unsigned char* in = cairo_image_surface_get_data(patch.mask);
    const int inStride = cairo_image_surface_get_stride(patch.mask);
    const int split = g.x.split, stretch = g.x.stretch;
    for (int row = r0; row < r1; ++row) {
        const unsigned char* from = in + static_cast<std::ptrdiff_t>(g.y.patchPixel(row)) * inStride;
        unsigned char* to = out + static_cast<std::ptrdiff_t>(row - r0) * outStride - c0;
        const int leftEnd = std::min(c1, split + 1);
        const int middleEnd = std::min(c1, split + stretch + 1);
        if (c0 < leftEnd) {
            std::memcpy(to + c0, from + c0, static_cast<std::size_t>(leftEnd - c0));
        }
        if (std::max(c0, leftEnd) < middleEnd) {
            std::memset(to + std::max(c0, leftEnd), from[split],
                        static_cast<std::size_t>(middleEnd - std::max(c0, leftEnd)));
        }
        if (std::max(c0, middleEnd) < c1) {
            const int start = std::max(c0, middleEnd);
            std::memcpy(to + start, from + start - stretch, static_cast<std::size_t>(c1 - start));
        }
    }
    cairo_surface_mark_dirty(part);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_mask_surface(cr, part, left + c0, top + r0);
    cairo_surface_destroy(part);
    cairo_restore(cr);
}

} // namespace marlet::platform::ui
