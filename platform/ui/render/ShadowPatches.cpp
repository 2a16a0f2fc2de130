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
// shorter mask stands for it, a pixel along the straight edges repeated.
struct MaskAxis {
    int origin = 0;  // the device pixel of the mask's first one
    int length = 0;  // the mask's pixels
    double lo = 0;   // the outline's first edge, from the mask's first pixel
    double size = 0; // the patch's outline's length
    int split = 0;   // the patch's pixel that is repeated
    int stretch = 0; // how many pixels more the mask has than the patch's

    int patchLength() const { return length - stretch; }
    // The pixel of the patch that stands for pixel `i` of the mask.
    int patchPixel(int i) const { return i <= split ? i : i <= split + stretch ? split : i - stretch; }
};

// `cornerLo` and `cornerHi` are how far the corners at either end reach along the edges; a mask is
// stretched by a multiple of the blur's reduction, so that the patch's pixels past the stretch are
// blurred as the whole mask's are, and only where the pixels `kernel` either side of the repeated one
// lie along the straight edges.
MaskAxis axisOf(double lo, double hi, double reach, double cornerLo, double cornerHi, int kernel, int period,
                bool stretches) {
    MaskAxis axis;
    axis.origin = static_cast<int>(std::floor(lo - reach));
    axis.length = static_cast<int>(std::ceil(hi + reach)) - axis.origin;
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

// A point of a path on the grid the canvas gives the rasteriser (onDeviceGrid).
double onGrid(double value) {
    constexpr double steps = 1048576.0;
    return std::nearbyint(value * steps) / steps;
}

// The patch's outline filled into a mask of its size, in the mask's pixels.
cairo_surface_t* sharpMask(const Outline& outline, const MaskGeometry& g) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, g.x.patchLength(), g.y.patchLength());
    const Rect rect{{g.x.lo, g.y.lo}, {g.x.size, g.y.size}};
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
    cairo_t* cr = cairo_create(mask);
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
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(mask);
    return mask;
}

bool wholePixels(double value) {
    return value == std::floor(value);
}

} // namespace

struct ShadowPatches::Patch {
    Outline::Kind kind;
    CornerStyle style;
    CornerRadii radii;
    double sigma, reach, x, y, width, height;
    int pixelsWide, pixelsHigh;
    cairo_surface_t* mask;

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
    bytes_ = 0;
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
            return patches_.front();
        }
    }
    cairo_surface_t* mask = sharpMask(outline, g);
    reducedGaussianBlur(mask, sigma);
    ++built_;
    patches_.push_front({outline.kind, outline.style, outline.radii, sigma, reach, g.x.lo, g.y.lo, g.x.size,
                         g.y.size, g.x.patchLength(), g.y.patchLength(), mask});
    bytes_ += bytesOfImage(mask);
    while (bytes_ > mostBytes && patches_.size() > 1) {
        bytes_ -= bytesOfImage(patches_.back().mask);
        cairo_surface_destroy(patches_.back().mask);
        patches_.pop_back();
    }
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
