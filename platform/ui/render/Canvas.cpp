/*
 * Draws vector paths, text, pictures and grouped effects through one Cairo context in one of three
 * modes. A plain canvas paints, a recording one writes each operation and its resolved values to a
 * DrawingRecord, and a tracing one reports outlines and device boxes to a SilhouetteTrace. The
 * drawing methods therefore test the trace first, then the record, and reach Cairo's painting
 * calls last. The context's matrix serves all three modes, so saves, restores and transforms
 * always act on it. Effects draw their content into a Cairo group, and the group depth decides
 * whether band drawing still applies.
 */
#include "platform/ui/render/Canvas.hpp"

#include "platform/ui/Bitmap.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/render/BandDrawing.hpp"
#include "platform/ui/render/Blur.hpp"
#include "platform/ui/render/BlurredMask.hpp"
#include "platform/ui/render/DevicePixels.hpp"
#include "platform/ui/render/DrawingRecord.hpp"
#include "platform/ui/render/EffectArea.hpp"
#include "platform/ui/render/GlowClip.hpp"
#include "platform/ui/render/RadialFill.hpp"
#include "platform/ui/render/ShadowPatches.hpp"
#include "platform/ui/render/Silhouette.hpp"
#include "platform/ui/render/SizedPictures.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <utility>
#include <cstdint>
#include <optional>
#include <pango/pangocairo.h>
#include <vector>

namespace marlet::platform::ui {
namespace {

// One environment shared by every canvas that was given none. It is static because canvases keep a
// pointer to it.
const Environment& defaultEnvironment() {
    static const Environment environment;
    return environment;
}

// Anything that is neither round nor square comes out as a butt cap.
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

// Colours are resolved here, at drawing time, so the same gradient can give other colours under
// another environment.
void addStops(cairo_pattern_t* pattern, const Gradient& gradient, const Environment& environment) {
    for (const auto& stop : gradient.stops) {
        Rgba c = environment.resolve(stop.color);
        cairo_pattern_add_color_stop_rgba(pattern, stop.location, c.r, c.g, c.b, c.a);
    }
}

// An image set in a line of text, drawn on a canvas of its own over `box`.
void drawInlineImage(cairo_t* cr, const InlineImage& image, const Rect& box) {
    // The image draws in its own coordinates and the matrix fits it to the box: an image 20 wide
    // in a box 10 wide is scaled by 0.5. The lower limit of 1e-9 keeps an image of no size from
    // dividing by zero.
    cairo_save(cr);
    cairo_translate(cr, box.minX(), box.minY());
    cairo_scale(cr, box.size.width / std::max(image.size.width, 1e-9),
                box.size.height / std::max(image.size.height, 1e-9));
    Canvas canvas(cr, 1);
    image.draw(canvas, Rect{{0, 0}, image.size});
    cairo_restore(cr);
}

// Pango starts at the current point, which goes to Cairo on the device grid a path's points take.
void showText(cairo_t* cr, const TextLayout& layout, Point origin) {
    // Cairo keeps its current point in device space, so the point set under the identity matrix
    // stays where it is when the user matrix comes back. The matrix must be back before the layout
    // is shown, or the glyphs would lose their scale.
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const Point start = onDeviceGrid(m, layout.startOf(origin));
    cairo_identity_matrix(cr);
    cairo_move_to(cr, start.x, start.y);
    cairo_set_matrix(cr, &m);
    layout.show(cr, origin, drawInlineImage);
}

// How long a length of `cr`'s user space is on the device at most, whichever way it lies.
double deviceLength(cairo_t* cr, double length) {
    // Sends one vector along each user axis through the matrix and takes the longer. A length of 5
    // under a scale of 2 by 3 becomes 10 and 15, and gives 15.
    double ax = length, ay = 0, bx = 0, by = length;
    cairo_user_to_device_distance(cr, &ax, &ay);
    cairo_user_to_device_distance(cr, &bx, &by);
    return std::max(std::hypot(ax, ay), std::hypot(bx, by));
}

// How far a stroke reaches past its path, in user space: half its width, stretched by a miter join
// or the corner of a square cap.
double strokeReach(const StrokeStyle& style) {
    // With a width of 4 and a miter limit of 10 the reach is 2 * 10 = 20; with round joins it is 2
    // * 1.414, about 2.83. A miter limit below the square root of two still leaves room for a
    // square cap's corner.
    double half = style.lineWidth / 2;
    if (style.lineJoin == LineJoin::miter) {
        return half * std::max(style.miterLimit, std::sqrt(2.0));
    }
    return half * std::sqrt(2.0);
}

// The operations and values a recording canvas writes.
enum class Recorded : std::uint64_t {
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
    // A radial gradient answers false whatever its stops are; only a plain colour or a linear
    // gradient can count as opaque.
    const LinearGradient* linear = paint.linear();
    return linear && opaque(linear->gradient);
}

// A path without an outline of its own gives nothing; the callers pass its bounding box to the
// trace as well, which exists for any path.
std::optional<Outline> deviceOutlineOf(cairo_t* cr, const Path& path) {
    return path.outline() ? deviceOutline(cr, *path.outline()) : std::nullopt;
}

// How far past an outline a shadow's mask reaches: as far as drawWithShadow's reaches past the
// bounds a view gives it, its frames with room for glyphs, so that a reduced blur falls on the same
// pixels.
constexpr double shadowMaskMargin = 4;

std::vector<RadialShading::Stop> resolvedStops(const Gradient& gradient, const Environment& environment) {
    std::vector<RadialShading::Stop> stops;
    for (const Gradient::Stop& stop : gradient.stops) {
        stops.push_back({stop.location, environment.resolve(stop.color)});
    }
    return stops;
}

// Operations go into the same stream of numbers as the values that follow them.
void recordOperation(DrawingRecord& record, Recorded operation) {
    record.add(static_cast<std::uint64_t>(operation));
}

// The path as Cairo takes it: quadratic curves become the cubic ones of the same shape.
template <class Move, class Line, class Curve, class Close>
void walkPath(const Path& path, Move move, Line line, Curve curve, Close close) {
    // The end of the last segment, which a quadratic curve needs as its start: the path's elements
    // store only the control point and the end.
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
            Point c = e.points[0], p = e.points[1];
            // Each cubic control point lies two thirds of the way from an end of the curve to the
            // quadratic control point. From (0, 0) by (3, 6) to (6, 0) the two are (2, 4) and (4,
            // 4).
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

// The canvas borrows the context: it neither references nor destroys it, so the caller keeps it
// alive for as long as the canvas is used.
Canvas::Canvas(cairo_t* cr, double scale) : cr_(cr), scale_(scale), environment_(&defaultEnvironment()) {}

// A recording canvas still needs a context, since points are recorded through its matrix. The
// record is held by pointer and must outlive the canvas.
Canvas::Canvas(cairo_t* cr, double scale, DrawingRecord& record)
    : cr_(cr), scale_(scale), environment_(&defaultEnvironment()), record_(&record) {}

Canvas::Canvas(cairo_t* cr, double scale, SilhouetteTrace& trace)
    : cr_(cr), scale_(scale), environment_(&defaultEnvironment()), trace_(&trace) {}

// The path goes to Cairo in device pixels, on the grid the recording canvas records.
void Canvas::addPath(const Path& path) {
    // The points are mapped by hand with the saved matrix, so Cairo must have the identity while
    // it takes them, or they would be transformed twice.
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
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
    // The matrix returns before the caller sets a paint or strokes: Cairo places a pattern by the
    // matrix in force when it becomes the source, and measures line width and dashes by the one in
    // force at the stroke.
    cairo_set_matrix(cr_, &m);
}

// Writes a code before the points of each segment and an end code after the last, so that the
// values following a path cannot be read as more of it. The points go through the same walk as
// addPath, with quadratic curves already turned into cubic ones.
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

// Records what the paint comes to rather than how it was described: colours after the environment
// resolved them, and gradient points after `bounds` placed them. A changed environment or frame
// thus changes the record even when the paint is the same object.
void Canvas::recordPaint(const Paint& paint, const Rect& bounds) {
    auto addColor = [&](const Rgba& c) {
        record_->add(c.r);
        record_->add(c.g);
        record_->add(c.b);
        record_->add(c.a);
    };
    auto addStops = [&](const Gradient& gradient) {
        // The count goes before the stops, so lists of different lengths stay distinct from the
        // values that follow them.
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
        record_->addPoint(cr_, linear->start.in(bounds));
        record_->addPoint(cr_, linear->end.in(bounds));
        addStops(linear->gradient);
    } else {
        // A paint that is neither a colour nor a linear gradient has to be radial; the pointer is
        // used unchecked.
        const RadialGradient* radial = paint.radial();
        recordOperation(*record_, Recorded::radial);
        record_->addPoint(cr_, radial->center.in(bounds));
        // The radii are written in user units, unlike the centre, and the fill and stroke
        // recorders write the matrix's linear part beforehand to fix their size on the device.
        record_->add(radial->startRadius);
        record_->add(radial->endRadius);
        addStops(radial->gradient);
    }
}

// Makes the paint Cairo's source under the current matrix. `bounds` is the rectangle in which a
// gradient's points are placed; it does not limit what is painted.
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
    // The context holds its own reference to the pattern after cairo_set_source, so this gives up
    // only the one from its creation.
    cairo_pattern_destroy(pattern);
}

// Fills with a gradient between two circles that may have different centres, given directly in
// user space, whereas a radial paint in `fill` has one centre placed within its bounds.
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
        // Only the stops matter in this paint, so it is given empty bounds; the real circles are
        // recorded right after it.
        recordPaint(RadialGradient{gradient}, {});
        record_->addPoint(cr_, startCenter);
        record_->add(startRadius);
        record_->addPoint(cr_, endCenter);
        record_->add(endRadius);
        record_->endItem(deviceBoxOf(cr_, path.boundingRect(), 1), layerContent_ && groupDepth_ > 0);
        return;
    }
    addPath(path);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    fillRadialGradient(
        cr_, {{startCenter, startRadius}, {endCenter, endRadius}, resolvedStops(gradient, *environment_)},
        bandsAtThisDepth());
}

// Inside a group the drawing goes to the group's own surface, so the bands are offered only at
// depth zero.
const BandDrawing* Canvas::bandsAtThisDepth() const {
    return groupDepth_ == 0 ? bands_ : nullptr;
}

void Canvas::fill(const Path& path, const Paint& paint, const Rect& bounds) {
    if (trace_) {
        const Color* color = paint.color();
        // The alpha is passed only for a plain colour, since a gradient has no single value to
        // give.
        trace_->fill(deviceOutlineOf(cr_, path), opaquePaint(paint, *environment_),
                     color ? std::optional<double>(environment_->resolve(*color).a) : std::nullopt,
                     deviceBoxOf(cr_, path.boundingRect(), 1));
        return;
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::fill);
        record_->addLinearPart(cr_);
        recordPath(path);
        recordPaint(paint, bounds);
        record_->endItem(deviceBoxOf(cr_, path.boundingRect(), 1),
                         layerContent_ && paint.radial() && groupDepth_ > 0);
        return;
    }
    // Radial paints do not go through setPaint here: the area is first clipped to the glow, then
    // filled by fillRadialGradient, which also takes the bands.
    if (const RadialGradient* radial = paint.radial()) {
        const Point center = radial->center.in(bounds);
        pushState();
        // The clip goes through clipToPath so that the bands keep it as well. The path is added
        // only afterwards, because cairo_clip uses up the current path. The state pushed above
        // takes this clip away again once the fill is done.
        clipToGlow(cr_, center, *radial, *environment_, [this] { clipToPath(); });
        addPath(path);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
        fillRadialGradient(cr_,
                           {{center, radial->startRadius},
                            {center, radial->endRadius},
                            resolvedStops(radial->gradient, *environment_)},
                           bandsAtThisDepth());
        popState();
        return;
    }
    addPath(path);
    setPaint(paint, bounds);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr_);
}

// Draws something the bands must not cut, with `bands_` set. Both ways hand `draw` a canvas
// without bands: a stroke calls its own method again from here, and with bands still set it would
// come back to this method without end.
void Canvas::drawApart(const Rect& bounds, const std::function<void(Canvas&)>& draw) {
    const DeviceBox box = deviceBoxOf(cr_, bounds, 2);
    if (bands_->holds(box)) {
        // No band cuts it (a frame drawn again whole, most of all): drawn in place.
        BandDrawing* const bands = std::exchange(bands_, nullptr);
        // While `draw` runs, pushState and popState do not reach the bands, so it has to leave
        // saves and restores balanced.
        draw(*this);
        bands_ = bands;
        return;
    }
    bands_->drawWhole(cr_, box, [&](cairo_t* c) {
        // A new canvas starts with the default environment; without the next line colours would
        // resolve differently here than on this canvas.
        Canvas whole(c, scale_);
        whole.setEnvironment(*environment_);
        draw(whole);
    });
}

void Canvas::stroke(const Path& path, const Paint& paint, const StrokeStyle& style, const Rect& bounds) {
    if (trace_) {
        const double reach = strokeReach(style);
        // Half the width is measured on the device along the user's x axis: a width of 3 under a
        // scale of 2 gives 1.5 in user space and 3 device pixels. The hypotenuse keeps that right
        // when the matrix is rotated.
        double half = style.lineWidth / 2, across = 0;
        cairo_user_to_device_distance(cr_, &half, &across);
        std::optional<EdgeStroke> solid;
        // Described as a solid edge only when it has one colour and no dashes; otherwise the trace
        // gets an empty `solid` with the same outline and box.
        if (const Color* color = paint.color(); color && style.dash.empty()) {
            double scale = 1, skew = 0;
            cairo_user_to_device_distance(cr_, &scale, &skew);
            solid = EdgeStroke{{},
                               style.lineWidth,
                               std::hypot(scale, skew),
                               environment_->resolve(*color).a,
                               static_cast<int>(capOf(style.lineCap)),
                               static_cast<int>(joinOf(style.lineJoin)),
                               style.miterLimit};
        }
        // A negative inset enlarges the rectangle, so the box takes in the whole width of the
        // stroke, its miters and its caps.
        trace_->stroke(deviceOutlineOf(cr_, path), std::hypot(half, across),
                       deviceBoxOf(cr_, inset(path.boundingRect(), -reach, -reach), 1), solid);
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
        // The number of dashes goes first, so that the phase after the list cannot be taken for
        // another length.
        record_->add(static_cast<std::uint64_t>(style.dash.size()));
        for (double length : style.dash) {
            record_->add(length);
        }
        record_->add(style.dashPhase);
        const double reach = strokeReach(style);
        record_->endItem(deviceBoxOf(cr_, inset(path.boundingRect(), -reach, -reach), 1),
                         !layerContent_ || groupDepth_ > 0);
        return;
    }
    // Inside a group, or without bands, the stroke is drawn directly below.
    if (bands_ && groupDepth_ == 0) {
        const double reach = strokeReach(style);
        drawApart(inset(path.boundingRect(), -reach, -reach),
                  [&](Canvas& whole) { whole.stroke(path, paint, style, bounds); });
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
    // Dashes are part of Cairo's state and outlast the stroke; clearing them keeps them from other
    // code that strokes on this context.
    cairo_set_dash(cr_, nullptr, 0, 0);
}

void Canvas::drawText(const TextLayout& layout, Point origin, const Paint& paint, const Rect& bounds) {
    if (trace_) {
        trace_->draw(deviceBoxOf(cr_, layout.drawnRect(origin), 1));
        return;
    }
    if (record_) {
        record_->beginItem();
        recordOperation(*record_, Recorded::text);
        record_->addLinearPart(cr_);
        recordPaint(paint, bounds);
        // The layout stands in the record by its identity, not by its glyphs. Its start point is
        // recorded with addPathPoint, as path points are.
        record_->add(layout.identity());
        record_->addPathPoint(cr_, layout.startOf(origin));
        record_->endItem(deviceBoxOf(cr_, layout.drawnRect(origin), 1));
        return;
    }
    setPaint(paint, bounds);
    showText(cr_, layout, origin);
}

// Covers everything the current clip lets through, so there is no rectangle to report and the box
// is everywhere.
void Canvas::paint(const Rgba& color) {
    if (trace_) {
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

// Puts the surface's top left corner at `origin`, with `scaleX` and `scaleY` as user units per
// surface pixel: 200 pixels at 0.5 cover 100 units.
void Canvas::drawSurface(cairo_surface_t* surface, Point origin, double scaleX, double scaleY) {
    if (trace_) {
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        // Cairo gives a width and height of 0 for a surface that is not an image, whose extent is
        // then unknown and taken as everywhere.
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
    // When the kept sized pictures do not paint it, Cairo scales the surface itself.
    if (!SizedPictures::current().paint(cr_, surface)) {
        cairo_set_source_surface(cr_, surface, 0, 0);
        cairo_paint(cr_);
    }
    cairo_restore(cr_);
}

void Canvas::drawBitmap(const Bitmap& bitmap, const Rect& into, double alpha) {
    // Tested before the modes part, so an empty picture or rectangle leaves no item in a trace or
    // record, and the scales below never divide by zero.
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
    // Clips Cairo directly, without telling the bands: the clip ends with the restore below and
    // nothing here draws through them.
    cairo_clip(cr_);
    cairo_translate(cr_, into.minX(), into.minY());
    // User units per bitmap pixel: a bitmap 50 wide in a rectangle 100 wide is scaled by 2.
    cairo_scale(cr_, into.size.width / bitmap.width(), into.size.height / bitmap.height());
    cairo_set_source_surface(cr_, bitmap.surface(), 0, 0);
    // By default Cairo takes pixels outside a surface as transparent, and the bilinear filter
    // would mix them into the edges and fade them.
    cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
    cairo_paint_with_alpha(cr_, alpha);
    cairo_restore(cr_);
}

void Canvas::save() {
    if (record_) {
        recordOperation(*record_, Recorded::save);
        record_->save();
    } else if (trace_) {
        trace_->save();
    }
    // Cairo's state is saved in every mode, because recording and tracing read the context's
    // matrix and a later restore has to bring it back.
    pushState();
}

// Keeps the bands' stack in step with Cairo's. Each call needs its popState; a bare cairo_save
// followed by clipToPath would leave the bands holding a clip that Cairo has dropped.
void Canvas::pushState() {
    cairo_save(cr_);
    if (bands_) {
        bands_->save();
    }
}

void Canvas::popState() {
    cairo_restore(cr_);
    if (bands_) {
        bands_->restore();
    }
}

void Canvas::clipToPath() {
    if (bands_) {
        // The bands get the context first, while the path is still on it: cairo_clip empties the
        // current path.
        bands_->keepClip(cr_);
    }
    cairo_clip(cr_);
}

void Canvas::restore() {
    if (record_) {
        recordOperation(*record_, Recorded::restore);
        record_->restore();
    } else if (trace_) {
        trace_->restore();
    }
    popState();
}

// When tracing or recording, the clip goes to the trace or record alone, and the context's own
// clip stays as it was.
void Canvas::clip(const Path& path) {
    if (trace_) {
        trace_->clip(deviceOutlineOf(cr_, path), deviceBoxOf(cr_, path.boundingRect(), 1));
        return;
    }
    if (record_) {
        // Marks where this clip's values start, so the record can be told which stretch of it
        // describes the clip.
        const std::size_t begin = record_->size();
        recordOperation(*record_, Recorded::clip);
        recordPath(path);
        record_->clip(begin, deviceBoxOf(cr_, path.boundingRect(), 1));
        return;
    }
    addPath(path);
    clipToPath();
}

// Nothing is recorded for a transform, since later points and linear parts are taken through the
// matrix it leaves. The new transform applies before the existing one: under a scale of 2, a move
// by 5 shifts the drawing by 10 device pixels.
void Canvas::concat(const Transform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr_, &m);
}

// Grown to whole device pixels where it can be: Cairo clips to a pixel-aligned box without a mask.
void Canvas::clipTo(const Rect& area) {
    Rect box = area;
    // Under a rotation or skew there is no pixel-aligned box to grow to, and the area is clipped
    // as given.
    if (std::optional<cairo_matrix_t> m = axisAligned(cr_)) {
        box = toPixels(*m, area.minX(), area.minY(), area.maxX(), area.maxY());
    }
    cairo_rectangle(cr_, box.minX(), box.minY(), box.size.width, box.size.height);
    clipToPath();
}

void Canvas::drawWithOpacity(double opacity, const Rect& bounds, const std::function<void()>& content) {
    // At full opacity the content is drawn without a group: it is not clipped to `bounds`, and the
    // group depth stays the same, so bands still apply to it.
    if (opacity >= 1) {
        content();
        return;
    }
    // A clear group leaves every pixel as it was: nothing in it is drawn, traced or recorded, so a
    // scene's faded-out part that still moves changes nothing from frame to frame.
    if (opacity <= 0) {
        return;
    }
    drawGrouped(
        bounds, content, [&] { cairo_paint_with_alpha(cr_, opacity); },
        [&] {
            recordOperation(*record_, Recorded::opacity);
            record_->add(opacity);
        });
}

// `frame` places the gradient and `bounds` limits the group. Only the alpha of the mask's colours
// counts, as cairo_mask ignores the rest.
void Canvas::drawMasked(const LinearGradient& mask, const Rect& frame, const Rect& bounds,
                        const std::function<void()>& content) {
    drawGrouped(
        bounds, content,
        [&] {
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

// Draws the content as one picture and then lays it down with `composite`, so two overlapping
// shapes at half opacity fade together and do not show through each other. `recordEffect` writes
// what `composite` would do.
void Canvas::drawGrouped(const Rect& bounds, const std::function<void()>& content,
                         const std::function<void()>& composite, const std::function<void()>& recordEffect) {
    if (trace_) {
        trace_->beginGroup(true);
        content();
        trace_->endGroup();
        return;
    }
    if (record_) {
        const std::size_t begin = record_->size();
        // The effect is written before the content, so an opacity or mask that changes alters the
        // values from `begin` on even when the content is the same.
        recordEffect();
        recordRect(bounds);
        record_->beginGroup(begin, deviceBoxOf(cr_, bounds, 1));
        ++groupDepth_;
        content();
        --groupDepth_;
        recordOperation(*record_, Recorded::end);
        record_->endGroup();
        return;
    }
    pushState();
    // Comes before the push, because Cairo makes the group's surface only as large as the current
    // clip.
    clipTo(bounds);
    cairo_push_group(cr_);
    ++groupDepth_;
    content();
    --groupDepth_;
    // The group becomes the source that `composite` paints or masks with, so `composite` must not
    // set another. The popState after it brings back the earlier source and clip.
    cairo_pop_group_to_source(cr_);
    composite();
    popState();
}

// The blurs here use a sigma of half the radius, so this is four sigma and two units more: a
// radius of 10 has a sigma of 5 and a spread of 22.
double Canvas::spreadOf(double radius) {
    return 2 * radius + 2;
}

Rect Canvas::shadowExtent(const Rect& bounds, double radius, Point offset) {
    double spread = spreadOf(radius);
    // The function is named with its namespace because the parameter `offset` hides it. Bounds of
    // 100 by 50 at (0, 0), with a radius of 3 and an offset of (0, 4), join to 100 by 54 and grow
    // by 8 on each side, from (-8, -8) to (108, 62).
    return inset(unite(ui::offset(bounds, offset.x, offset.y), bounds), -spread, -spread);
}

Rect Canvas::blurExtent(const Rect& bounds, double radius) {
    double spread = spreadOf(radius);
    return inset(bounds, -spread, -spread);
}

void Canvas::drawWithShadow(const Rgba& color, double radius, Point offset, const Rect& bounds,
                            const std::function<void()>& content, bool inOwnLayer) {
    if (trace_) {
        trace_->beginShadowed();
        content(); // the shadow is not traced: see SilhouetteTrace
        trace_->endShadowed();
        return;
    }
    if (record_) {
        // The length covers the blur's spread and the shadow's shift together, in device pixels: a
        // radius of 10 with an offset of (3, 4) gives 22 + 5 = 27 units, or 54 pixels at a scale
        // of 2.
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
        ++groupDepth_;
        content();
        --groupDepth_;
        recordOperation(*record_, Recorded::end);
        record_->endItem(deviceBoxOf(cr_, shadowExtent(bounds, radius, offset), 1),
                         layerContent_ && !inOwnLayer);
        return;
    }
    double spread = spreadOf(radius);
    pushState();
    // This clip is for the content alone. It is dropped after the group is popped, as the shadow
    // needs the wider one set below.
    clipTo(unite(ui::offset(bounds, offset.x, offset.y), bounds));
    cairo_push_group(cr_);
    ++groupDepth_;
    content();
    --groupDepth_;
    // Kept as a pattern because it is used twice, for the shadow's mask and for the content
    // painted over it.
    cairo_pattern_t* drawn = cairo_pop_group(cr_);
    popState();
    pushState();
    clipTo(shadowExtent(bounds, radius, offset));
    std::optional<EffectArea> area;
    // A clear shadow skips the mask and the blur, and so does an effect without an area; the
    // content is painted in either case.
    if (color.a > 0 && (area = areaAround(cr_, bounds, spread, offset))) {
        cairo_surface_t* mask = rasterise(drawn, *area, CAIRO_FORMAT_A8);
        // The sigma turns to pixels by the geometric mean of the two scales: a radius of 10 at 2
        // by 2 gives 5 * 2 = 10. From here on only the result may be used, since `mask` stays
        // unblurred when a kept blur is found.
        cairo_surface_t* blurred = blurredMask(mask, radius / 2 * std::sqrt(area->scaleX * area->scaleY));
        cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a);
        cairo_mask_surface(cr_, blurred, area->x + offset.x, area->y + offset.y);
        // Two references are released, even when both name the same surface: blurredMask gives a
        // new one, and the one from rasterise is still held here.
        cairo_surface_destroy(blurred);
        cairo_surface_destroy(mask);
    }
    // Painted after the shadow, so that the content lies on top of it.
    cairo_set_source(cr_, drawn);
    cairo_paint(cr_);
    cairo_pattern_destroy(drawn);
    popState();
}

void Canvas::drawBlurred(double radius, const Rect& bounds, const std::function<void()>& content,
                         bool inOwnLayer) {
    if (trace_) {
        // The content is not run at all when tracing; the box its blur can reach stands for it.
        trace_->draw(deviceBoxOf(cr_, blurExtent(bounds, radius), 1));
        return;
    }
    if (record_) {
        record_->beginItem(deviceLength(cr_, spreadOf(radius)));
        recordOperation(*record_, Recorded::blur);
        record_->addLinearPart(cr_);
        record_->add(radius);
        recordRect(bounds);
        ++groupDepth_;
        content();
        --groupDepth_;
        recordOperation(*record_, Recorded::end);
        record_->endItem(deviceBoxOf(cr_, blurExtent(bounds, radius), 1), layerContent_ && !inOwnLayer);
        return;
    }
    double spread = spreadOf(radius);
    pushState();
    clipTo(bounds);
    cairo_push_group(cr_);
    ++groupDepth_;
    content();
    --groupDepth_;
    cairo_pattern_t* drawn = cairo_pop_group(cr_);
    popState();
    // Without an area nothing is drawn, as the sharp content is never painted by itself.
    if (std::optional<EffectArea> area = areaAround(cr_, bounds, spread, {})) {
        // Colours have to survive the blur, so this takes a full colour image and gaussianBlur,
        // where a shadow needs only coverage. The result is not kept, and a plain canvas blurs it
        // anew at each call.
        cairo_surface_t* image = rasterise(drawn, *area, CAIRO_FORMAT_ARGB32);
        gaussianBlur(image, radius / 2 * std::sqrt(area->scaleX * area->scaleY));
        pushState();
        // Wider than the clip the content was drawn under, so that the blur can run out past the
        // bounds.
        clipTo(blurExtent(bounds, radius));
        cairo_set_source_surface(cr_, image, area->x, area->y);
        cairo_paint(cr_);
        popState();
        cairo_surface_destroy(image);
    }
    cairo_pattern_destroy(drawn);
}

// Draws the shadow of a known outline without drawing any content. The outline is in device pixels
// already, while radius and offset are in user units.
void Canvas::drawShadowOf(const Outline& outline, const Rgba& color, double radius, Point offset) {
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // Lengths are scaled by the matrix's diagonal, and the radius by its x scale alone, so this is
    // for a matrix with no rotation and the same scale both ways. A radius of 10 at a scale of 2
    // reaches (22 + 4) * 2 = 52 pixels, with a sigma of 10.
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
        // These values are added as they are, not through the matrix: the outline and the shift
        // are device values, and the scale that turns the radius into pixels is recorded last.
        for (double value :
             {outline.rect.minX(), outline.rect.minY(), outline.rect.size.width, outline.rect.size.height,
              outline.radii.topLeft, outline.radii.topRight, outline.radii.bottomRight,
              outline.radii.bottomLeft, color.r, color.g, color.b, color.a, radius, shift.x, shift.y, m.xx}) {
            record_->add(value);
        }
        record_->endItem(extent);
        return;
    }
    if (color.a > 0) {
        ShadowPatches::current().draw(cr_, outline, radius / 2 * m.xx, reach, shift, color);
    }
}

Bitmap drawToBitmap(Size size, double scale, const std::function<void(Canvas&)>& draw) {
    // Sizes round to the nearest pixel, halves away from zero: 10.3 by 5 at a scale of 1.5 makes a
    // bitmap of 15 by 8.
    Bitmap bitmap(static_cast<int>(std::lround(size.width * scale)),
                  static_cast<int>(std::lround(size.height * scale)));
    cairo_t* cr = cairo_create(bitmap.surface());
    // The context is scaled here, so `draw` works in the units of `size`; the canvas is told the
    // same scale but does not apply it itself.
    cairo_scale(cr, scale, scale);
    Canvas canvas(cr, scale);
    draw(canvas);
    cairo_destroy(cr);
    // Cairo may still hold drawing back; the flush brings it into the bitmap's memory before the
    // caller reads its pixels.
    cairo_surface_flush(bitmap.surface());
    return bitmap;
}

} // namespace marlet::platform::ui
