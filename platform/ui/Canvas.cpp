/*
 * Draws shapes, text, images and effects through a Cairo context or, when built with a
 * DrawingRecord or a SilhouetteTrace, hands the same calls to that object instead of painting. The
 * drawing methods branch on the mode first and reach the painting code last. In each mode the
 * transform lives on the Cairo context, because recorded points and device boxes are worked out
 * from it. Opacity, masks, shadows and blurs run a content callback between opening and closing a
 * group, so the callback must balance its own saves and restores.
 */
#include "platform/ui/Canvas.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Blur.hpp"
#include "platform/ui/BlurredMasks.hpp"
#include "platform/ui/DevicePixels.hpp"
#include "platform/ui/DrawingRecord.hpp"
#include "platform/ui/ShadowPatches.hpp"
#include "platform/ui/Silhouette.hpp"
#include "platform/ui/TextLayout.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>
#include <pango/pangocairo.h>

namespace marlet::platform::ui {
namespace {

// One object for the whole program, so the pointer that a new canvas keeps to it stays valid.
const Environment& defaultEnvironment() {
    static const Environment environment;
    return environment;
}

cairo_line_cap_t capOf(LineCap cap) {
    return cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
           : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                    : CAIRO_LINE_CAP_BUTT;
}

cairo_line_join_t joinOf(LineJoin join) {
    return join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
           : join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                     : CAIRO_LINE_JOIN_MITER;
}

// Colours are resolved as the pattern is built, so a pattern belongs to one environment and is
// made anew for each drawing.
void addStops(cairo_pattern_t* pattern, const Gradient& gradient, const Environment& environment) {
    for (const auto& stop : gradient.stops) {
        Rgba c = environment.resolve(stop.color);
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, c.r, c.g, c.b, c.a);
    }
}

// The part of the window (user space) that an effect's image covers: `bounds` grown by `margin`, less
// what lies more than `margin` outside the clip once moved by `shift` (every pixel the effect can
// still reach keeps its whole neighbourhood), in whole device pixels. Under a transform that only
// scales and moves, its corners fall on device pixels, so the image is painted and composited
// without resampling.
struct Area {
    double x, y, width, height;
    int pixelsWide, pixelsHigh;
    double scaleX, scaleY;
};

std::optional<Area> areaAround(cairo_t* cr, const Rect& bounds, double margin, Point shift) {
    double clipX0, clipY0, clipX1, clipY1;
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    // The effect moves its image by `shift`, so what shows at clip position p comes from p -
    // shift. With bounds 0 to 100, a clip from 50 to 200, a shift of 5 and a margin of 10, x runs
    // from max(0, 45) - 10 = 35 to min(100, 195) + 10 = 110.
    double x0 = std::max(bounds.minX(), clipX0 - shift.x) - margin;
    double y0 = std::max(bounds.minY(), clipY0 - shift.y) - margin;
    double x1 = std::min(bounds.maxX(), clipX1 - shift.x) + margin;
    double y1 = std::min(bounds.maxY(), clipY1 - shift.y) + margin;
    // The edges cross when the content lies too far from the clip to reach it: bounds that end at
    // 100 and a clip that starts at 130 with margin 10 give 120 and 110, and nothing needs
    // drawing.
    if (x0 >= x1 || y0 >= y1) {
        return std::nullopt;
    }
    if (std::optional<cairo_matrix_t> m = axisAligned(cr)) {
        Rect r = toPixels(*m, x0, y0, x1, y1);
        // The products are whole numbers but for floating-point error. Rounding turns 119.9999
        // into 120, where a plain cast would lose a column.
        return Area{r.minX(),
                    r.minY(),
                    r.size.width,
                    r.size.height,
                    static_cast<int>(std::lround(r.size.width * m->xx)),
                    static_cast<int>(std::lround(r.size.height * m->yy)),
                    m->xx,
                    m->yy};
    }
    // Under a turned or skewed transform there is no pixel grid to keep to, so one scale, the
    // device length of a unit along x, serves both directions. The lower bound keeps the scale
    // from being zero, and the image is at least one pixel each way.
    double dx = 1, dy = 0;
    cairo_user_to_device_distance(cr, &dx, &dy);
    double k = std::max(std::hypot(dx, dy), 1e-6);
    return Area{x0,
                y0,
                x1 - x0,
                y1 - y0,
                std::max(1, static_cast<int>(std::ceil((x1 - x0) * k))),
                std::max(1, static_cast<int>(std::ceil((y1 - y0) * k))),
                k,
                k};
}

// Paints `pattern` (in the window's user space) into a new image of the area.
cairo_surface_t* rasterise(cairo_pattern_t* pattern, const Area& a, cairo_format_t format) {
    cairo_surface_t* image = cairo_image_surface_create(format, a.pixelsWide, a.pixelsHigh);
    // The device scale lets the pattern be painted in user units, and the translation puts the
    // area's corner at the image's origin. At scale 2 with the area starting at x = 35, user x =
    // 36 lands on pixel 2. The caller owns the image returned.
    cairo_surface_set_device_scale(image, a.scaleX, a.scaleY);
    cairo_t* c = cairo_create(image);
    cairo_translate(c, -a.x, -a.y);
    cairo_set_source(c, pattern);
    cairo_paint(c);
    cairo_destroy(c);
    return image;
}

// Where a rectangle of `cr`'s user space falls on the device, grown by `grow` device pixels for the
// pixels an edge's antialiasing touches.
DeviceBox deviceBoxOf(cairo_t* cr, const Rect& r, double grow) {
    // All four corners are mapped, because under a rotation any of them can be the outermost.
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
    double ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    // The box starts inside out, so the first corner sets its four sides.
    DeviceBox box{1e300, 1e300, -1e300, -1e300};
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        box = {std::min(box.x0, xs[i]), std::min(box.y0, ys[i]), std::max(box.x1, xs[i]),
               std::max(box.y1, ys[i])};
    }
    return box.grown(grow);
}

// Where along a gradient's run every colour is clear from on (the stops as Cairo orders them: by
// location, stops at one location in the order given), or none when its last colour shows.
std::optional<double> clearFrom(const Gradient& gradient, const Environment& environment) {
    std::vector<Gradient::Stop> stops = gradient.stops;
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Gradient::Stop& a, const Gradient::Stop& b) { return a.location < b.location; });
    // Walks back over the clear stops at the end. For alphas 0.5, 0 and 0 at 0, 0.6 and 1 it stops
    // at index 1, so the answer is 0.6. If the last stop shows, or there are no stops, nothing is
    // trimmed and the answer is none.
    std::size_t trailing = stops.size();
    while (trailing > 0 && environment.resolve(stops[trailing - 1].color).a == 0) {
        --trailing;
    }
    if (trailing == stops.size()) {
        return std::nullopt;
    }
    // A stop may be given a location outside the run, and the caller uses the answer as a fraction
    // between the two radii.
    return std::clamp(stops[trailing].location, 0.0, 1.0);
}

// Clips `cr` to where a radial glow round `center` that fades to clear can paint, and saves `cr` first;
// answers false, having done neither, when it does not fade to clear. Under OVER, a clear source
// leaves every pixel past the glow as it was, so a large fill spares most of its pixels: only the
// square round the end circle is composited, and of it only the rows round the circle past which
// every colour is clear, and one more. Columns stay as the square has them: Pixman steps a radial
// gradient along each row from the row's first pixel, and a row started elsewhere comes out a
// little different.
bool clipToGlow(cairo_t* cr, Point center, const RadialGradient& radial, const Environment& environment) {
    // Any other operator could change pixels under a clear source, and an end circle smaller than
    // the start one would turn the measure of the reach round, so both cases go without the clip.
    const std::optional<double> from = clearFrom(radial.gradient, environment);
    if (!from || cairo_get_operator(cr) != CAIRO_OPERATOR_OVER || radial.endRadius < radial.startRadius) {
        return false;
    }
    // This save is left open when the function answers true; the caller has to restore it after
    // painting.
    cairo_save(cr);
    const double end = radial.endRadius;
    cairo_rectangle(cr, center.x - end, center.y - end, 2 * end, 2 * end);
    cairo_clip(cr);
    // With radii 10 and 110 and colours clear from 0.6 on, the glow reaches 10 + 0.6 * 100 = 70.
    const double reach = radial.startRadius + *from * (end - radial.startRadius);
    const DeviceBox rows = deviceBoxOf(cr, {{center.x - reach, center.y - reach}, {2 * reach, 2 * reach}}, 1);
    cairo_save(cr);
    // Under the identity matrix the rows can be given in whole device pixels. The columns come
    // from the clip already set, so this second clip narrows only the height.
    cairo_identity_matrix(cr);
    double x0, y0, x1, y1;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    const double top = std::floor(rows.y0);
    cairo_rectangle(cr, std::floor(x0), top, std::ceil(x1) - std::floor(x0), std::ceil(rows.y1) - top);
    // The matrix is restored before clipping, since a clip made inside the inner save would be
    // undone with it. Cairo's current path is not part of the saved state, so the rectangle
    // survives the restore.
    cairo_restore(cr);
    cairo_clip(cr);
    return true;
}

// How long a length of `cr`'s user space is on the device at most, whichever way it lies.
double deviceLength(cairo_t* cr, double length) {
    // Measures the length along both user axes and takes the longer: 10 units under a scale of 2
    // by 3 give 30.
    double ax = length, ay = 0, bx = 0, by = length;
    cairo_user_to_device_distance(cr, &ax, &ay);
    cairo_user_to_device_distance(cr, &bx, &by);
    return std::max(std::hypot(ax, ay), std::hypot(bx, by));
}

// How far a stroke reaches past its path, in user space: half its width, stretched by a miter join
// or the corner of a square cap.
double strokeReach(const StrokeStyle& style) {
    double half = style.lineWidth / 2;
    if (style.lineJoin == LineJoin::miter) {
        return half * std::max(style.miterLimit, std::sqrt(2.0));
    }
    return half * std::sqrt(2.0);
}

// The operations and values a recording canvas writes.
enum class Recorded : std::uint64_t {
    // These numbers are written into the record to tell its entries apart, so no two may share a
    // value.
    fill = 1,
    stroke,
    radialFill,
    text,
    surface,
    save,
    restore,
    clip,
    opacity,
    shadow,
    blur,
    // Closes a path, and also the content of a group, a shadow or a blur, so that what follows is
    // not taken as part of it.
    end,
    move,
    line,
    curve,
    close,
    color,
    linear,
    radial,
    mask,
    paint,
    shadowOf,
};

// Whether every pixel the paint covers whole comes out opaque.
bool opaquePaint(const Paint& paint, const Environment& environment) {
    auto opaque = [&](const Gradient& gradient) {
        return std::ranges::all_of(gradient.stops,
                                   [&](const auto& stop) { return environment.resolve(stop.color).a >= 1; });
    };
    if (const Color* color = paint.color()) {
        return environment.resolve(*color).a >= 1;
    }
    // A radial paint answers false whatever its stops are, so such a fill is not reported to the
    // trace as opaque.
    const LinearGradient* linear = paint.linear();
    return linear && opaque(linear->gradient);
}

// Answers none both for a path that carries no outline and for one whose outline has no device
// form under the present transform.
std::optional<Outline> deviceOutlineOf(cairo_t* cr, const Path& path) {
    return path.outline() ? deviceOutline(cr, *path.outline()) : std::nullopt;
}

// How far past an outline a shadow's mask reaches: as far as drawWithShadow's reaches past the
// bounds a view gives it, its frames with room for glyphs, so that a reduced blur falls on the same
// pixels.
constexpr double shadowMaskMargin = 4;

void recordOperation(DrawingRecord& record, Recorded operation) {
    record.add(static_cast<std::uint64_t>(operation));
}

// The path as Cairo takes it: quadratic curves become the cubic ones of the same shape.
template <class Move, class Line, class Curve, class Close>
void walkPath(const Path& path, Move move, Line line, Curve curve, Close close) {
    // The current point is tracked because a quadratic curve's cubic form depends on where it
    // starts.
    Point last{};
    for (const auto& e : path.elements()) {
        switch (e.verb) {
        case Path::Verb::move:
            move(e.points[0]);
            last = e.points[0];
            break;
        case Path::Verb::line:
            line(e.points[0]);
            last = e.points[0];
            break;
        case Path::Verb::quad: {
            // Each cubic control point lies two thirds of the way from an end to the quadratic's
            // control point: from (0, 0) by (3, 3) to (6, 0) they are (2, 2) and (4, 2).
            Point c = e.points[0], p = e.points[1];
            curve(Point{last.x + 2.0 / 3 * (c.x - last.x), last.y + 2.0 / 3 * (c.y - last.y)},
                  Point{p.x + 2.0 / 3 * (c.x - p.x), p.y + 2.0 / 3 * (c.y - p.y)}, p);
            last = p;
            break;
        }
        case Path::Verb::cubic:
            curve(e.points[0], e.points[1], e.points[2]);
            last = e.points[2];
            break;
        case Path::Verb::close:
            close();
            break;
        }
    }
}

} // namespace

// The canvas keeps plain pointers to the context and, in the constructors below, to the record or
// the trace, so these must outlive it.
Canvas::Canvas(cairo_t* cr, double scale) : cr_(cr), scale_(scale), environment_(&defaultEnvironment()) {}

Canvas::Canvas(cairo_t* cr, double scale, DrawingRecord& record)
    : cr_(cr), scale_(scale), environment_(&defaultEnvironment()), record_(&record) {}

Canvas::Canvas(cairo_t* cr, double scale, SilhouetteTrace& trace)
    : cr_(cr), scale_(scale), environment_(&defaultEnvironment()), trace_(&trace) {}

// The path goes to Cairo in device pixels, on the grid the recording canvas records.
void Canvas::addPath(const Path& path) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Points are mapped by hand, so Cairo's own matrix has to be the identity meanwhile or they
    // would be transformed twice.
    cairo_identity_matrix(cr_);
    cairo_new_path(cr_);
    auto on = [&](Point p) { return onDeviceGrid(m, p); };
    walkPath(
        path,
        [&](Point p) {
            Point d = on(p);
            cairo_move_to(cr_, d.x, d.y);
        },
        [&](Point p) {
            Point d = on(p);
            cairo_line_to(cr_, d.x, d.y);
        },
        [&](Point a, Point b, Point p) {
            Point da = on(a), db = on(b), dp = on(p);
            cairo_curve_to(cr_, da.x, da.y, db.x, db.y, dp.x, dp.y);
        },
        [&] { cairo_close_path(cr_); });
    // Restored before the caller sets paint or line width, which are given in user units. Cairo
    // holds the path in device space, so this does not move it.
    cairo_set_matrix(cr_, &m);
}

// Each verb is written before its points, three of them for a curve, and an end mark follows the
// last, so two paths cannot run together in the record.
void Canvas::recordPath(const Path& path) {
    walkPath(
        path,
        [&](Point p) {
            recordOperation(*record_, Recorded::move);
            record_->addPathPoint(cr_, p);
        },
        [&](Point p) {
            recordOperation(*record_, Recorded::line);
            record_->addPathPoint(cr_, p);
        },
        [&](Point a, Point b, Point p) {
            recordOperation(*record_, Recorded::curve);
            record_->addPathPoint(cr_, a);
            record_->addPathPoint(cr_, b);
            record_->addPathPoint(cr_, p);
        },
        [&] { recordOperation(*record_, Recorded::close); });
    recordOperation(*record_, Recorded::end);
}

void Canvas::recordRect(const Rect& rect) {
    record_->addPoint(cr_, rect.origin);
    record_->addPoint(cr_, {rect.maxX(), rect.maxY()});
}

// Writes resolved colours rather than the names behind them, so the same paint under another
// environment gives a different record whenever its colours differ.
void Canvas::recordPaint(const Paint& paint, const Rect& bounds) {
    auto addColor = [&](const Rgba& c) {
        record_->add(c.r);
        record_->add(c.g);
        record_->add(c.b);
        record_->add(c.a);
    };
    auto addStops = [&](const Gradient& gradient) {
        // The count goes first, so that a list of stops cannot be confused with the values written
        // after it.
        record_->add(static_cast<std::uint64_t>(gradient.stops.size()));
        for (const auto& stop : gradient.stops) {
            addColor(environment_->resolve(stop.color));
            record_->add(stop.location);
        }
    };
    if (const Color* color = paint.color()) {
        recordOperation(*record_, Recorded::color);
        addColor(environment_->resolve(*color));
    } else if (const LinearGradient* linear = paint.linear()) {
        recordOperation(*record_, Recorded::linear);
        // Gradient ends are given relative to `bounds`, so they are placed in it before being
        // written, just as setPaint places them for Cairo.
        record_->addPoint(cr_, linear->start.in(bounds));
        record_->addPoint(cr_, linear->end.in(bounds));
        addStops(linear->gradient);
    } else {
        const RadialGradient* radial = paint.radial();
        recordOperation(*record_, Recorded::radial);
        record_->addPoint(cr_, radial->center.in(bounds));
        record_->add(radial->startRadius);
        record_->add(radial->endRadius);
        addStops(radial->gradient);
    }
}

// Gradients are placed in user space, so the context must have its user matrix when this is
// called, which is why addPath puts the matrix back. A plain colour ignores `bounds`.
void Canvas::setPaint(const Paint& paint, const Rect& bounds) {
    if (const Color* color = paint.color()) {
        Rgba c = environment_->resolve(*color);
        cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a);
        return;
    }
    cairo_pattern_t* pattern;
    if (const LinearGradient* linear = paint.linear()) {
        Point a = linear->start.in(bounds), b = linear->end.in(bounds);
        pattern = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
        addStops(pattern, linear->gradient, *environment_);
    } else {
        const RadialGradient* radial = paint.radial();
        Point c = radial->center.in(bounds);
        pattern = cairo_pattern_create_radial(c.x, c.y, radial->startRadius, c.x, c.y, radial->endRadius);
        addStops(pattern, radial->gradient, *environment_);
    }
    cairo_set_source(cr_, pattern);
    // The context holds its own reference to the source, so the one from creation can be dropped
    // here.
    cairo_pattern_destroy(pattern);
}

void Canvas::fillRadial(const Path& path, const Gradient& gradient, Point startCenter, double startRadius,
                        Point endCenter, double endRadius) {
    if (trace_) {
        trace_->draw(deviceBoxOf(cr_, path.boundingRect(), 1));
        return;
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::radialFill);
        record_->addLinearPart(cr_);
        recordPath(path);
        // This writes the colour stops with default geometry; the two circles that are really used
        // follow as separate values.
        recordPaint(RadialGradient{gradient}, {});
        record_->addPoint(cr_, startCenter);
        record_->add(startRadius);
        record_->addPoint(cr_, endCenter);
        record_->add(endRadius);
        record_->endItem(deviceBoxOf(cr_, path.boundingRect(), 1));
        return;
    }
    addPath(path);
    cairo_pattern_t* pattern = cairo_pattern_create_radial(startCenter.x, startCenter.y, startRadius,
                                                           endCenter.x, endCenter.y, endRadius);
    addStops(pattern, gradient, *environment_);
    // Past the circles the nearest end colour continues, so the path is filled to its edge.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_set_source(cr_, pattern);
    cairo_pattern_destroy(pattern);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
}

void Canvas::fill(const Path& path, const Paint& paint, const Rect& bounds) {
    if (trace_) {
        // The trace gets the exact outline where there is one, whether the paint is opaque, and a
        // box one device pixel larger than the path to cover its antialiased edge.
        trace_->fill(deviceOutlineOf(cr_, path), opaquePaint(paint, *environment_),
                     deviceBoxOf(cr_, path.boundingRect(), 1));
        return;
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::fill);
        record_->addLinearPart(cr_);
        recordPath(path);
        recordPaint(paint, bounds);
        record_->endItem(deviceBoxOf(cr_, path.boundingRect(), 1));
        return;
    }
    const RadialGradient* radial = paint.radial();
    // The clip has to come before addPath, because clipping uses up the context's current path.
    const bool glow = radial && clipToGlow(cr_, radial->center.in(bounds), *radial, *environment_);
    addPath(path);
    setPaint(paint, bounds);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
    // Matches the save that clipToGlow left open, which also brings back the earlier clip.
    if (glow) {
        cairo_restore(cr_);
    }
}

void Canvas::stroke(const Path& path, const Paint& paint, const StrokeStyle& style, const Rect& bounds) {
    if (trace_) {
        const double reach = strokeReach(style);
        double half = style.lineWidth / 2, across = 0;
        cairo_user_to_device_distance(cr_, &half, &across);
        trace_->stroke(deviceOutlineOf(cr_, path), std::hypot(half, across),
                       deviceBoxOf(cr_, inset(path.boundingRect(), -reach, -reach), 1));
        return;
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::stroke);
        record_->addLinearPart(cr_);
        recordPath(path);
        recordPaint(paint, bounds);
        record_->add(style.lineWidth);
        record_->add(static_cast<std::uint64_t>(style.lineCap));
        record_->add(static_cast<std::uint64_t>(style.lineJoin));
        record_->add(style.miterLimit);
        // The number of dashes comes before their lengths, so a dash length cannot be read as the
        // phase.
        record_->add(static_cast<std::uint64_t>(style.dash.size()));
        for (double length : style.dash) {
            record_->add(length);
        }
        record_->add(style.dashPhase);
        // The box grows by the reach and not by half the width, because sharp joins and square
        // caps stick out farther than the line's sides.
        const double reach = strokeReach(style);
        record_->endItem(deviceBoxOf(cr_, inset(path.boundingRect(), -reach, -reach), 1), true);
        return;
    }
    addPath(path);
    setPaint(paint, bounds);
    cairo_set_line_width(cr_, style.lineWidth);
    cairo_set_line_cap(cr_, capOf(style.lineCap));
    cairo_set_line_join(cr_, joinOf(style.lineJoin));
    cairo_set_miter_limit(cr_, style.miterLimit);
    cairo_set_dash(cr_, style.dash.data(), static_cast<int>(style.dash.size()), style.dashPhase);
    cairo_stroke(cr_);
    // The dash pattern stays in the context until it is changed, so it is cleared for whatever
    // strokes with this context next.
    cairo_set_dash(cr_, nullptr, 0, 0);
}

void Canvas::drawText(const TextLayout& layout, Point origin, const Paint& paint, const Rect& bounds) {
    if (trace_) {
        // The box comes from the layout's drawn rectangle; `bounds` here serves just to place a
        // gradient paint.
        trace_->draw(deviceBoxOf(cr_, layout.drawnRect(origin), 1));
        return;
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::text);
        record_->addLinearPart(cr_);
        recordPaint(paint, bounds);
        // The layout's identity stands for the shaped text, so the glyphs themselves are not
        // written out.
        record_->add(layout.identity());
        record_->addPathPoint(cr_, layout.startOf(origin));
        record_->endItem(deviceBoxOf(cr_, layout.drawnRect(origin), 1));
        return;
    }
    setPaint(paint, bounds);
    layout.draw(cr_, origin);
}

void Canvas::paint(const Rgba& color) {
    if (trace_) {
        // Painting has no shape of its own and fills the whole clip, so no smaller box can be
        // given.
        trace_->draw(DeviceBox::everywhere());
        return;
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::paint);
        for (double channel : {color.r, color.g, color.b, color.a}) {
            record_->add(channel);
        }
        record_->endItem(DeviceBox::everywhere());
        return;
    }
    cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a);
    cairo_paint(cr_);
}

void Canvas::drawSurface(cairo_surface_t* surface, Point origin, double scaleX, double scaleY) {
    if (trace_) {
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        // `scaleX` and `scaleY` are user units per surface pixel: 200 pixels at 0.5 cover 100
        // units. Cairo gives a size of 0 for a surface that is not an image, and then the extent
        // is taken as unbounded.
        trace_->draw(width > 0 && height > 0
                         ? deviceBoxOf(cr_, {origin, {width * scaleX, height * scaleY}}, 1)
                         : DeviceBox::everywhere());
        return;
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::surface);
        record_->addLinearPart(cr_);
        record_->addSurface(surface);
        record_->addPoint(cr_, origin);
        record_->add(scaleX);
        record_->add(scaleY);
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        record_->endItem(width > 0 && height > 0
                             ? deviceBoxOf(cr_, {origin, {width * scaleX, height * scaleY}}, 1)
                             : DeviceBox::everywhere());
        return;
    }
    cairo_save(cr_);
    cairo_translate(cr_, origin.x, origin.y);
    cairo_scale(cr_, scaleX, scaleY);
    cairo_set_source_surface(cr_, surface, 0, 0);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

void Canvas::drawBitmap(const Bitmap& bitmap, const Rect& into, double alpha) {
    // An empty bitmap would make the scale below a division by zero, and an empty rectangle would
    // make it zero, which Cairo cannot invert.
    if (bitmap.width() <= 0 || bitmap.height() <= 0 || into.size.width <= 0 || into.size.height <= 0) {
        return;
    }
    if (trace_) {
        trace_->draw(deviceBoxOf(cr_, into, 1));
        return;
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::surface);
        record_->addLinearPart(cr_);
        record_->addSurface(bitmap.surface());
        recordRect(into);
        record_->add(alpha);
        record_->endItem(deviceBoxOf(cr_, into, 1));
        return;
    }
    cairo_save(cr_);
    // Its edge pixels continue outward and the rectangle cuts them, so the edges stay where they are
    // however far the picture is stretched.
    cairo_rectangle(cr_, into.minX(), into.minY(), into.size.width, into.size.height);
    cairo_clip(cr_);
    cairo_translate(cr_, into.minX(), into.minY());
    // Stretches the bitmap to fill the rectangle, each direction by itself: 50 pixels into 100
    // units is a scale of 2.
    cairo_scale(cr_, into.size.width / bitmap.width(), into.size.height / bitmap.height());
    cairo_set_source_surface(cr_, bitmap.surface(), 0, 0);
    // Extend and filter belong to the source pattern, and setting a surface makes a new one, so
    // both have to be set after it.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

// Cairo's state is saved in each mode, since recorded points and traced boxes depend on the
// transform that restore brings back.
void Canvas::save() {
    if (record_) {
        recordOperation(*record_, Recorded::save);
        record_->save();
    } else if (trace_) {
        trace_->save();
    }
    cairo_save(cr_);
}

void Canvas::restore() {
    if (record_) {
        recordOperation(*record_, Recorded::restore);
        record_->restore();
    } else if (trace_) {
        trace_->restore();
    }
    cairo_restore(cr_);
}

// When tracing or recording, the clip goes to that object alone and the Cairo context keeps its
// clip.
void Canvas::clip(const Path& path) {
    if (trace_) {
        trace_->clip(deviceOutlineOf(cr_, path), deviceBoxOf(cr_, path.boundingRect(), 1));
        return;
    }
    if (record_) {
        // Taken before anything is written, so the record is told where this clip's own entries
        // start.
        const std::size_t begin = record_->size();
        recordOperation(*record_, Recorded::clip);
        recordPath(path);
        record_->clip(begin, deviceBoxOf(cr_, path.boundingRect(), 1));
        return;
    }
    addPath(path);
    cairo_clip(cr_);
}

// The new transform applies to coordinates before those already in force. Nothing is written for a
// record or a trace, since later points and boxes pass through the changed matrix.
void Canvas::concat(const Transform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

// Grown to whole device pixels where it can be: Cairo clips to a pixel-aligned box without a mask.
void Canvas::clipTo(const Rect& area) {
    Rect box = area;
    // On a turned or skewed transform the area is clipped as it is, with antialiased edges.
    if (std::optional<cairo_matrix_t> m = axisAligned(cr_)) {
        box = toPixels(*m, area.minX(), area.minY(), area.maxX(), area.maxY());
    }
    cairo_rectangle(cr_, box.minX(), box.minY(), box.size.width, box.size.height);
    cairo_clip(cr_);
}

void Canvas::drawWithOpacity(double opacity, const Rect& bounds, const std::function<void()>& content) {
    // Full opacity changes nothing, so the content is drawn directly and no group is made.
    if (opacity >= 1) {
        content();
        return;
    }
    // The content is first drawn into a group and then faded as one picture. Fading each part by
    // itself would let overlapping parts show through one another. Values below 0 are painted as
    // 0.
    drawGrouped(
        bounds, content, [&] { cairo_paint_with_alpha(cr_, std::max(opacity, 0.0)); },
        [&] {
            recordOperation(*record_, Recorded::opacity);
            record_->add(opacity);
        });
}

void Canvas::drawMasked(const LinearGradient& mask, const Rect& frame, const Rect& bounds,
                        const std::function<void()>& content) {
    drawGrouped(
        bounds, content,
        [&] {
            // The gradient runs across `frame`, while `bounds` limits what is drawn, so content
            // that overhangs the frame does not stretch the mask. Cairo uses just the alpha of the
            // mask's colours.
            Point a = mask.start.in(frame), b = mask.end.in(frame);
            cairo_pattern_t* pattern = cairo_pattern_create_linear(a.x, a.y, b.x, b.y);
            addStops(pattern, mask.gradient, *environment_);
            cairo_mask(cr_, pattern);
            cairo_pattern_destroy(pattern);
        },
        [&] {
            recordOperation(*record_, Recorded::mask);
            recordPaint(mask, frame);
        });
}

void Canvas::drawGrouped(const Rect& bounds, const std::function<void()>& content,
                         const std::function<void()>& composite, const std::function<void()>& recordEffect) {
    if (trace_) {
        trace_->beginGroup(true);
        content();
        trace_->endGroup();
        return;
    }
    if (record_) {
        // The start is noted before the effect and its bounds are written, so they count as part
        // of the group that is opened after them.
        const std::size_t begin = record_->size();
        recordEffect();
        recordRect(bounds);
        record_->beginGroup(begin, deviceBoxOf(cr_, bounds, 1));
        content();
        recordOperation(*record_, Recorded::end);
        record_->endGroup();
        return;
    }
    cairo_save(cr_);
    // Clipping before the push keeps the group's surface no larger than it has to be. The clip
    // still holds when `composite` paints the group back, and the restore ends it.
    clipTo(bounds);
    cairo_push_group(cr_);
    content();
    cairo_pop_group_to_source(cr_);
    composite();
    cairo_restore(cr_);
}

double Canvas::spreadOf(double radius) {
    // The blur's standard deviation is half the radius, so this is four deviations and two units
    // more: a radius of 10 has deviation 5 and spreads 22.
    return 2 * radius + 2;
}

Rect Canvas::shadowExtent(const Rect& bounds, double radius, Point offset) {
    double spread = spreadOf(radius);
    // Covers the content where it is as well as its moved shadow. For bounds 0 to 100 both ways,
    // radius 4 and offset (0, 3), the spread is 10, so x runs from -10 to 110 and y from -10 to
    // 113. `ui::offset` is qualified because the parameter of that name hides the function.
    return inset(unite(ui::offset(bounds, offset.x, offset.y), bounds), -spread, -spread);
}

Rect Canvas::blurExtent(const Rect& bounds, double radius) {
    double spread = spreadOf(radius);
    return inset(bounds, -spread, -spread);
}

void Canvas::drawWithShadow(const Rgba& color, double radius, Point offset, const Rect& bounds,
                            const std::function<void()>& content) {
    if (trace_) {
        content(); // the shadow is not traced: see SilhouetteTrace
        return;
    }
    if (record_) {
        // Passes how far on the device a part of the content can act through blur and offset
        // together: radius 10 and offset (3, 4) at scale 2 give (22 + 5) * 2 = 54.
        record_->beginItem(deviceLength(cr_, spreadOf(radius) + std::hypot(offset.x, offset.y)));
        recordOperation(*record_, Recorded::shadow);
        record_->addLinearPart(cr_);
        record_->add(color.r);
        record_->add(color.g);
        record_->add(color.b);
        record_->add(color.a);
        record_->add(radius);
        record_->add(offset.x);
        record_->add(offset.y);
        recordRect(bounds);
        // The content is recorded inside the shadow's own item, so a change in the content changes
        // the item too.
        content();
        recordOperation(*record_, Recorded::end);
        record_->endItem(deviceBoxOf(cr_, shadowExtent(bounds, radius, offset), 1));
        return;
    }
    double spread = spreadOf(radius);
    cairo_save(cr_);
    clipTo(unite(ui::offset(bounds, offset.x, offset.y), bounds));
    // The content is drawn once into a pattern, which is used twice: as the shape of the shadow
    // and as the picture on top of it.
    cairo_push_group(cr_);
    content();
    cairo_pattern_t* drawn = cairo_pop_group(cr_);
    cairo_restore(cr_);
    cairo_save(cr_);
    // The first clip ended with its restore. This one is wider, to leave room for the blurred
    // edge.
    clipTo(shadowExtent(bounds, radius, offset));
    std::optional<Area> area;
    // A clear colour or a shadow out of the clip's reach skips the costly blur, and just the
    // content is painted.
    if (color.a > 0 && (area = areaAround(cr_, bounds, spread, offset))) {
        // A shadow has a single colour, so the content's alpha is enough for its shape.
        cairo_surface_t* mask = rasterise(drawn, *area, CAIRO_FORMAT_A8);
        // The deviation is converted to pixels by the geometric mean of the two scales: radius 8
        // at scale 2 gives 4 * 2 = 8. The surface returned may be the mask itself or a kept one,
        // but it carries its own reference, so both are destroyed.
        cairo_surface_t* blurred = blurredMask(mask, radius / 2 * std::sqrt(area->scaleX * area->scaleY));
        cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a);
        cairo_mask_surface(cr_, blurred, area->x + offset.x, area->y + offset.y);
        cairo_surface_destroy(blurred);
        cairo_surface_destroy(mask);
    }
    // The content is painted after the shadow, so it covers the part of the shadow beneath it.
    cairo_set_source(cr_, drawn);
    cairo_paint(cr_);
    cairo_pattern_destroy(drawn);
    cairo_restore(cr_);
}

void Canvas::drawBlurred(double radius, const Rect& bounds, const std::function<void()>& content) {
    if (trace_) {
        // The content is not run when tracing: blurred, it has no firm edge, so just the box it
        // can touch is reported.
        trace_->draw(deviceBoxOf(cr_, blurExtent(bounds, radius), 1));
        return;
    }
    if (record_) {
        record_->beginItem(deviceLength(cr_, spreadOf(radius)));
        recordOperation(*record_, Recorded::blur);
        record_->addLinearPart(cr_);
        record_->add(radius);
        recordRect(bounds);
        content();
        recordOperation(*record_, Recorded::end);
        record_->endItem(deviceBoxOf(cr_, blurExtent(bounds, radius), 1));
        return;
    }
    double spread = spreadOf(radius);
    cairo_save(cr_);
    clipTo(bounds);
    cairo_push_group(cr_);
    content();
    cairo_pattern_t* drawn = cairo_pop_group(cr_);
    cairo_restore(cr_);
    // The area is worked out after the restore, against the caller's clip. Under the clip to
    // `bounds`, the room for the blur outside them would not be judged by what can really show.
    if (std::optional<Area> area = areaAround(cr_, bounds, spread, {})) {
        // Unlike a shadow, the blurred picture keeps its colours, so the image needs all four
        // channels.
        cairo_surface_t* image = rasterise(drawn, *area, CAIRO_FORMAT_ARGB32);
        gaussianBlur(image, radius / 2 * std::sqrt(area->scaleX * area->scaleY));
        cairo_save(cr_);
        clipTo(blurExtent(bounds, radius));
        // The blurred image takes the place of the content; the sharp drawing in `drawn` is
        // released without being painted.
        cairo_set_source_surface(cr_, image, area->x, area->y);
        cairo_paint(cr_);
        cairo_restore(cr_);
        cairo_surface_destroy(image);
    }
    cairo_pattern_destroy(drawn);
}

void Canvas::drawShadowOf(const Outline& outline, const Rgba& color, double radius, Point offset) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // The outline is already in device pixels, so the lengths are converted to match: radius 10 at
    // scale 2 reaches (22 + 4) * 2 = 52. Lengths use the x scale alone, so this relies on a
    // transform that scales both ways alike and does not turn.
    const double reach = (spreadOf(radius) + shadowMaskMargin) * m.xx;
    const Point shift{offset.x * m.xx, offset.y * m.yy};
    const DeviceBox extent = ShadowPatches::extent(outline, reach, shift);
    if (trace_) {
        return; // see SilhouetteTrace
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::shadowOf);
        record_->add(static_cast<std::uint64_t>(outline.kind));
        record_->add(static_cast<std::uint64_t>(outline.style));
        // The offset is written in device pixels but the radius in user units, so the scale is
        // written as well to fix the size of the blur.
        for (double value :
             {outline.rect.minX(), outline.rect.minY(), outline.rect.size.width, outline.rect.size.height,
              outline.radii.topLeft, outline.radii.topRight, outline.radii.bottomRight,
              outline.radii.bottomLeft, color.r, color.g, color.b, color.a, radius, shift.x, shift.y, m.xx}) {
            record_->add(value);
        }
        record_->endItem(extent);
        return;
    }
    // The deviation follows the same rule as in drawWithShadow, half the radius in device pixels.
    // A clear colour draws nothing.
    if (color.a > 0) {
        ShadowPatches::current().draw(cr_, outline, radius / 2 * m.xx, reach, shift, color);
    }
}

} // namespace marlet::platform::ui
