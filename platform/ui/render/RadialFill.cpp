#include "platform/ui/render/RadialFill.hpp"

#include "platform/runtime/ParallelBands.hpp"
#include "platform/ui/render/BandDrawing.hpp"

#include <algorithm>
#include <bit>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace marlet::platform::ui {
namespace {

// The pixels shaded lately, each gradient's kept by everything its colours depend on (its circles,
// stops, transform, extents and columns): a glow drawn again, whole or in a band of a later frame,
// composites them without shading them again. Rows are shaded as a fill first needs them.
struct Shaded {
    std::vector<std::uint64_t> key;
    PixelRect area, shown;
    std::unique_ptr<std::uint32_t[]> pixels; // the shown rows, across the area's columns
    std::vector<bool> rowShaded;
    std::uint64_t lastUsed = 0;

    std::size_t bytes() const {
        return static_cast<std::size_t>(area.x1 - area.x0) * static_cast<std::size_t>(shown.y1 - shown.y0) *
               4;
    }
};

// A few gradients' worth: the glows of a window or two.
constexpr std::size_t mostShaded = 6;
constexpr std::size_t mostShadedBytes = 24u << 20;

struct ShadedGradients {
    std::vector<Shaded> kept;
    std::uint64_t uses = 0;
};

ShadedGradients& shadedGradients() {
    thread_local ShadedGradients gradients;
    return gradients;
}

template <class T> void addBits(std::vector<std::uint64_t>& key, T value) {
    if constexpr (std::is_same_v<T, double>) {
        key.push_back(std::bit_cast<std::uint64_t>(value));
    } else {
        key.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
    }
}

std::vector<std::uint64_t> keyOf(const RadialShading::Gradient& gradient, const cairo_matrix_t& fromPixels,
                                 const PixelRect& area, const PixelRect& shown) {
    std::vector<std::uint64_t> key;
    for (double v : {fromPixels.xx, fromPixels.yx, fromPixels.xy, fromPixels.yy, fromPixels.x0, fromPixels.y0,
                     gradient.start.center.x, gradient.start.center.y, gradient.start.radius,
                     gradient.end.center.x, gradient.end.center.y, gradient.end.radius}) {
        addBits(key, v);
    }
    for (int v : {area.x0, area.y0, area.x1, area.y1, shown.x0, shown.y0, shown.x1, shown.y1}) {
        addBits(key, v);
    }
    for (const RadialShading::Stop& stop : gradient.stops) {
        for (double v : {stop.location, stop.color.r, stop.color.g, stop.color.b, stop.color.a}) {
            addBits(key, v);
        }
    }
    return key;
}

// The kept pixels of a gradient, found or made room for, the least lately used let go first.
Shaded& shadedFor(std::vector<std::uint64_t> key, const PixelRect& area, const PixelRect& shown) {
    ShadedGradients& gradients = shadedGradients();
    const std::uint64_t now = ++gradients.uses;
    for (Shaded& shaded : gradients.kept) {
        if (shaded.key == key) {
            shaded.lastUsed = now;
            return shaded;
        }
    }
    Shaded fresh{std::move(key), area, shown, nullptr, {}, now};
    std::size_t bytes = fresh.bytes();
    for (const Shaded& shaded : gradients.kept) {
        bytes += shaded.bytes();
    }
    while (!gradients.kept.empty() && (gradients.kept.size() >= mostShaded || bytes > mostShadedBytes)) {
        auto oldest = std::ranges::min_element(gradients.kept, {}, &Shaded::lastUsed);
        bytes -= oldest->bytes();
        gradients.kept.erase(oldest);
    }
    fresh.pixels = std::make_unique_for_overwrite<std::uint32_t[]>(fresh.bytes() / 4);
    fresh.rowShaded.assign(static_cast<std::size_t>(shown.y1 - shown.y0), false);
    gradients.kept.push_back(std::move(fresh));
    return gradients.kept.back();
}

// Rows `top` to `bottom` (within the shown ones) of the gradient's pixels, shaded where they were not,
// on the threads that come for them (ParallelBands): each row is shaded alone.
const std::uint32_t* shadedRows(Shaded& shaded, RadialShading& shading, int top, int bottom) {
    const int columns = shaded.area.x1 - shaded.area.x0;
    const PixelRect& shown = shaded.shown;
    std::vector<int> unshaded;
    for (int y = top; y < bottom; ++y) {
        if (!shaded.rowShaded[static_cast<std::size_t>(y - shown.y0)]) {
            unshaded.push_back(y);
        }
    }
    shading.prepareFor(static_cast<std::int64_t>(unshaded.size()) * (shown.x1 - shown.x0));
    ParallelBands::forEach(0, static_cast<int>(unshaded.size()), 16, [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            const int y = unshaded[static_cast<std::size_t>(k)];
            std::uint32_t* row =
                shaded.pixels.get() + static_cast<std::size_t>(y - shown.y0) * static_cast<std::size_t>(columns);
            std::fill(row, row + (shown.x0 - shaded.area.x0), 0u);
            shading.shade(shown.x0, y, shown.x1 - shown.x0, row + (shown.x0 - shaded.area.x0));
            std::fill(row + (shown.x1 - shaded.area.x0), row + columns, 0u);
        }
    });
    for (const int y : unshaded) {
        shaded.rowShaded[static_cast<std::size_t>(y - shown.y0)] = true;
    }
    return shaded.pixels.get() + static_cast<std::size_t>(top - shown.y0) * static_cast<std::size_t>(columns);
}

PixelRect roundedOut(double x0, double y0, double x1, double y1) {
    return {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
            static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
}

// A clip as Cairo bounds a fill by it, in device space: its extents in whole pixels, and the
// rectangle it cuts a shape's outline to (its one rectangle, or those extents).
struct FillClip {
    DeviceBox cut;
    PixelRect extents;
};

FillClip fillClipOf(cairo_t* cr) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    FillClip clip{{x0, y0, x1, y1}, roundedOut(x0, y0, x1, y1)};
    cairo_rectangle_list_t* rectangles = cairo_copy_clip_rectangle_list(cr);
    if (rectangles->status == CAIRO_STATUS_SUCCESS && rectangles->num_rectangles == 1) {
        const cairo_rectangle_t& r = rectangles->rectangles[0];
        clip.cut = {r.x, r.y, r.x + r.width, r.y + r.height};
    }
    cairo_rectangle_list_destroy(rectangles);
    cairo_restore(cr);
    return clip;
}

// A closed outline's points between the rows `top` and `bottom`, the outline cut there.
std::vector<Point> betweenRows(const std::vector<Point>& outline, double top, double bottom) {
    std::vector<Point> points = outline;
    for (const bool below : {false, true}) {
        const double edge = below ? bottom : top;
        auto inside = [&](Point p) { return below ? p.y <= edge : p.y >= edge; };
        std::vector<Point> kept;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point a = points[i], b = points[(i + 1) % points.size()];
            const auto crossing = [&] { return Point{a.x + (edge - a.y) / (b.y - a.y) * (b.x - a.x), edge}; };
            if (inside(a)) {
                kept.push_back(a);
                if (!inside(b)) {
                    kept.push_back(crossing());
                }
            } else if (inside(b)) {
                kept.push_back(crossing());
            }
        }
        points = std::move(kept);
    }
    return points;
}

// The pixels Cairo composites a fill of `cr`'s current path in under `clip`: the path's extents and
// those of the outline it rasterises (cut to the clip's rows and held to its columns, where the path
// reaches past the clip), each in whole pixels, within the clip's.
PixelRect fillExtents(cairo_t* cr, const FillClip& clip) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    const PixelRect mask = roundedOut(x0, y0, x1, y1);
    const bool cut = mask.intersected(clip.extents) != mask;
    const DeviceBox limits = cut ? clip.cut : DeviceBox::everywhere();
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    cairo_restore(cr);
    DeviceBox outline{1e300, 1e300, -1e300, -1e300};
    std::vector<Point> subpath;
    auto addSubpath = [&] {
        for (const Point& p : betweenRows(subpath, limits.y0, limits.y1)) {
            outline = {std::min(outline.x0, p.x), std::min(outline.y0, p.y), std::max(outline.x1, p.x),
                       std::max(outline.y1, p.y)};
        }
        subpath.clear();
    };
    for (int i = 0; i < flat->num_data; i += flat->data[i].header.length) {
        if (flat->data[i].header.type == CAIRO_PATH_MOVE_TO) {
            addSubpath();
        }
        for (int j = 1; j < flat->data[i].header.length; ++j) {
            subpath.push_back({flat->data[i + j].point.x, flat->data[i + j].point.y});
        }
    }
    addSubpath();
    cairo_path_destroy(flat);
    if (outline.x0 > outline.x1 || outline.y0 > outline.y1) {
        return {}; // no outline between the clip's rows
    }
    outline.x0 = std::max(outline.x0, limits.x0);
    outline.x1 = std::min(outline.x1, limits.x1);
    return roundedOut(outline.x0, outline.y0, outline.x1, outline.y1)
        .intersected(mask)
        .intersected(clip.extents);
}

} // namespace

void releaseShadedGradients() {
    shadedGradients() = {};
}

std::size_t shadedGradientBytes() {
    std::size_t bytes = 0;
    for (const Shaded& shaded : shadedGradients().kept) {
        bytes += shaded.bytes();
    }
    return bytes;
}

void fillRadialGradient(cairo_t* cr, const RadialShading::Gradient& gradient, const BandDrawing* bands) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    FillClip whole;
    if (bands) {
        cairo_t* wholly = cairo_create(target);
        bands->clipAsWhole(wholly);
        whole = fillClipOf(wholly);
        cairo_destroy(wholly);
    } else {
        whole = fillClipOf(cr);
    }
    const PixelRect extents = fillExtents(cr, whole);
    const bool over = cairo_get_operator(cr) == CAIRO_OPERATOR_OVER;
    // Cairo's pattern matrix: from the target's pixels through its device transform and the user
    // transform to the gradient's space.
    double offsetX, offsetY, scaleX, scaleY;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    cairo_matrix_t toDevice, fromPixels;
    cairo_get_matrix(cr, &fromPixels);
    cairo_matrix_invert(&fromPixels);
    cairo_matrix_init(&toDevice, scaleX, 0, 0, scaleY, offsetX, offsetY);
    if (scaleX != 1 || scaleY != 1 || offsetX != 0 || offsetY != 0) {
        cairo_matrix_t fromTarget = toDevice;
        cairo_matrix_invert(&fromTarget);
        cairo_matrix_multiply(&fromPixels, &fromTarget, &fromPixels);
    }
    auto inPixels = [&](const PixelRect& r) {
        return roundedOut(r.x0 * scaleX + offsetX, r.y0 * scaleY + offsetY, r.x1 * scaleX + offsetX,
                          r.y1 * scaleY + offsetY);
    };
    const PixelRect area = inPixels(extents);
    RadialShading shading(gradient, fromPixels, area);
    const PixelRect shown = over ? area.intersected(shading.paintedArea()) : area;
    if (extents.isEmpty() || shown.isEmpty() || (over && shading.isClear())) {
        cairo_new_path(cr);
        return;
    }
    // The image spans all the fill's columns, so the outline is cut only across its rows, as a band
    // cuts it; pixels where nothing shows are clear.
    Shaded& shaded = shadedFor(keyOf(gradient, fromPixels, area, shown), area, shown);
    // Over a target Cairo knows to be clear (a group just pushed, a layer just made) it composites a
    // gradient as pixman does over anything, but a picture through rounding of its own: the target is
    // taken as drawn on, as it is once the fill is done.
    cairo_surface_mark_dirty(target);
    const int columns = area.x1 - area.x0;
    auto fillRows = [&](int top, int bottom) {
        top = std::max(top, shown.y0);
        bottom = std::min(bottom, shown.y1);
        if (top >= bottom) {
            return;
        }
        const std::uint32_t* pixels = shadedRows(shaded, shading, top, bottom);
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels)), CAIRO_FORMAT_ARGB32,
            columns, bottom - top, columns * 4);
        cairo_pattern_t* source = cairo_pattern_create_for_surface(image);
        cairo_matrix_t toImage = toDevice;
        toImage.x0 -= area.x0;
        toImage.y0 -= top;
        cairo_pattern_set_matrix(source, &toImage);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source(cr, source);
        cairo_fill_preserve(cr);
        cairo_restore(cr);
        cairo_pattern_destroy(source);
        cairo_surface_destroy(image);
    };
    if (!bands) {
        fillRows(shown.y0, shown.y1);
        cairo_new_path(cr);
        return;
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    for (const PixelRect& band : bands->bands()) {
        if (band.y1 <= shown.y0 || band.y0 >= shown.y1) {
            continue;
        }
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, band.x0, band.y0, band.x1 - band.x0, band.y1 - band.y0);
        cairo_clip(cr);
        cairo_append_path(cr, path);
        fillRows(band.y0, band.y1);
        cairo_restore(cr);
    }
    cairo_path_destroy(path);
    cairo_new_path(cr);
    cairo_restore(cr);
}

} // namespace marlet::platform::ui
