/*
 * Turns a sequence of fills, strokes, clips, saves and groups into two answers: an opaque outline
 * that holds the other drawing, and a translucent fill with its edges. Calls must come in drawing
 * order, since each is judged by the clip and nesting counts on top of states_ at that moment.
 * Both fills are fixed by the first that qualifies; other drawing goes through mark() into marks_,
 * and into rest_ as well when it is separate from the translucent fill. silhouette() tests the
 * whole of marks_, so drawing made before the opaque fill counts as much as drawing after it.
 */
#include "platform/ui/render/Silhouette.hpp"

#include "platform/ui/render/DevicePixels.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::platform::ui {
namespace {

// Slack for the arithmetic of outlines compared in device pixels.
constexpr double slack = 1e-6;
// How far along its edges a continuous corner of radius r can reach, in radii: it turns no sooner
// than a circular corner this many radii wide would.
constexpr double continuousReach = 1.6;

bool within(const DeviceBox& inner, const DeviceBox& outer) {
    return inner.x0 >= outer.x0 - slack && inner.y0 >= outer.y0 - slack && inner.x1 <= outer.x1 + slack &&
           inner.y1 <= outer.y1 + slack;
}

DeviceBox boxOf(const Rect& r) {
    return {r.minX(), r.minY(), r.maxX(), r.maxY()};
}

double largestRadius(const CornerRadii& r) {
    return std::max({r.topLeft, r.topRight, r.bottomRight, r.bottomLeft});
}

double smallestRadius(const CornerRadii& r) {
    return std::min({r.topLeft, r.topRight, r.bottomRight, r.bottomLeft});
}

// Whether a point lies at least a pixel inside the outline, so that it covers the whole pixel.
bool wellInside(const Outline& o, double x, double y) {
    const DeviceBox box = boxOf(o.rect);
    if (x < box.x0 + 1 || x > box.x1 - 1 || y < box.y0 + 1 || y > box.y1 - 1) {
        return false;
    }
    const double halfWidth = o.rect.size.width / 2, halfHeight = o.rect.size.height / 2;
    const double cx = box.x0 + halfWidth, cy = box.y0 + halfHeight;
    if (o.kind == Outline::Kind::ellipse) {
        // The point is tested against an ellipse one pixel smaller on every side; with a half axis
        // of 1 or less none is left, and the divisions below would be by zero or a negative
        // number.
        if (halfWidth <= 1 || halfHeight <= 1) {
            return false;
        }
        const double dx = (x - cx) / (halfWidth - 1), dy = (y - cy) / (halfHeight - 1);
        return dx * dx + dy * dy <= 1;
    }
    if (o.kind == Outline::Kind::rectangle) {
        return true;
    }
    // A corner's turn lies within a square of its reach: a point there keeps a pixel from the circle
    // as wide as that square.
    const double widest = std::min(halfWidth, halfHeight);
    const double reach =
        std::min(widest, largestRadius(o.radii) * (o.style == CornerStyle::continuous ? continuousReach : 1));
    // Both are positive only within a corner's square. In a 100 by 40 outline with circular radii
    // of 10, a point 46 across and 16 down from the centre gives 6 and 6, about 8.5 from the
    // circle's centre, and passes the limit of 9; 47 and 17 give about 9.9 and fail.
    const double ex = std::abs(x - cx) - (halfWidth - reach), ey = std::abs(y - cy) - (halfHeight - reach);
    if (ex <= 0 || ey <= 0) {
        return true;
    }
    return std::hypot(ex, ey) <= reach - 1;
}

// Whether an outline lies inside another of the same turns or squarer.
bool outlineWithin(const Outline& inner, const Outline& outer) {
    if (!within(boxOf(inner.rect), boxOf(outer.rect))) {
        return false;
    }
    if (outer.kind == Outline::Kind::rectangle) {
        return true;
    }
    if (inner.kind != outer.kind || inner.style != outer.style) {
        return false;
    }
    if (outer.kind == Outline::Kind::ellipse) {
        return inner.rect == outer.rect;
    }
    // Rounder corners cut off more, so the inner outline's least round corner must match the
    // outer's roundest. The answer is cautious: radii of 4 inside radii of 8 give false however
    // deep the inner outline lies.
    return smallestRadius(inner.radii) >= largestRadius(outer.radii) - slack;
}

} // namespace

std::optional<Outline> deviceOutline(cairo_t* cr, const Outline& outline) {
    const std::optional<cairo_matrix_t> m = axisAligned(cr);
    // A corner has one radius for both axes, so a curved outline needs equal scales; a rectangle
    // may be stretched.
    if (!m || (outline.kind != Outline::Kind::rectangle && m->xx != m->yy)) {
        return std::nullopt;
    }
    Outline out = outline;
    out.rect = {{outline.rect.minX() * m->xx + m->x0, outline.rect.minY() * m->yy + m->y0},
                {outline.rect.size.width * m->xx, outline.rect.size.height * m->yy}};
    out.radii = {outline.radii.topLeft * m->xx, outline.radii.topRight * m->xx,
                 outline.radii.bottomRight * m->xx, outline.radii.bottomLeft * m->xx};
    return out;
}

SilhouetteTrace::SilhouetteTrace() : states_(1) {}

void SilhouetteTrace::mark(const DeviceBox& box, const std::optional<Outline>& inside, bool rest) {
    const DeviceBox shown = box.intersected(states_.back().clipBox);
    if (!shown.isEmpty()) {
        // Without an outline of its own, a mark takes the current clip's, which bounds the drawing
        // too.
        marks_.push_back({shown, inside ? inside : states_.back().clip});
        if (rest) {
            rest_.push_back(shown);
        }
    }
}

// The first opaque fill of an outline that no clip cuts (a clip of the same outline leaves it whole)
// is the silhouette's; the first such fill in one translucent colour, outside any shadow, the
// translucent fill's.
void SilhouetteTrace::fill(const std::optional<Outline>& outline, bool opaque,
                           std::optional<double> solidAlpha, const DeviceBox& box) {
    const State& state = states_.back();
    const bool uncut = outline && (state.clip ? outlineWithin(*outline, *state.clip)
                                              : within(boxOf(outline->rect), state.clipBox));
    // This fill is not marked, being what the marks are tested against; a later opaque fill falls
    // through and is marked.
    if (!fill_ && opaque && uncut && state.translucentGroups == 0) {
        fill_ = outline;
        return;
    }
    if (!translucentFill_ && solidAlpha && *solidAlpha > 0 && *solidAlpha < 1 && uncut &&
        state.translucentGroups == 0 && state.shadowed == 0) {
        translucentFill_ = TranslucentFill{*outline, *solidAlpha, {}, {}};
        // The fill must still lie inside any silhouette, so it is marked, but it stays out of
        // rest_.
        mark(box, std::nullopt, false);
        return;
    }
    mark(box, std::nullopt, !solidAlpha || *solidAlpha > 0);
}

void SilhouetteTrace::stroke(const std::optional<Outline>& outline, double halfWidth, const DeviceBox& box,
                             const std::optional<EdgeStroke>& solid) {
    std::optional<Outline> reach = outline;
    if (reach) {
        // Moves the outline from the pen's centre line to its outer side: with a half width of 1,
        // a radius of 7 becomes 8.
        reach->rect = inset(reach->rect, -halfWidth, -halfWidth);
        for (double* r : {&reach->radii.topLeft, &reach->radii.topRight, &reach->radii.bottomRight,
                          &reach->radii.bottomLeft}) {
            *r += halfWidth;
        }
    }
    const State& state = states_.back();
    // The pen's outer side must stay inside the fill, so a stroke centred on the fill's own edge
    // does not qualify, while one inset by its half width does.
    if (translucentFill_ && solid && solid->alpha > 0 && reach && state.translucentGroups == 0 &&
        state.shadowed == 0 && outline->kind == translucentFill_->outline.kind &&
        outlineWithin(*reach, translucentFill_->outline) &&
        (state.clip ? outlineWithin(*reach, *state.clip) : within(boxOf(reach->rect), state.clipBox))) {
        EdgeStroke edge = *solid;
        edge.outline = *outline;
        translucentFill_->edges.push_back(edge);
        mark(box, reach, false);
        return;
    }
    mark(box, reach);
}

void SilhouetteTrace::draw(const DeviceBox& box) {
    mark(box, std::nullopt);
}

void SilhouetteTrace::clip(const std::optional<Outline>& outline, const DeviceBox& box) {
    State& state = states_.back();
    state.clipBox = state.clipBox.intersected(box);
    // An outline not inside the current one is dropped, and the older one still bounds the
    // drawing; clipBox has shrunk either way.
    if (outline && (!state.clip || outlineWithin(*outline, *state.clip))) {
        state.clip = outline;
    }
}

void SilhouetteTrace::save() {
    states_.push_back(states_.back());
}

void SilhouetteTrace::restore() {
    // The first state stays, so states_.back() is valid even after an unmatched restore.
    if (states_.size() > 1) {
        states_.pop_back();
    }
}

void SilhouetteTrace::beginGroup(bool translucent) {
    save();
    // save() copied the outer count, so nested groups add up and endGroup() returns to the outer
    // value.
    states_.back().translucentGroups += translucent ? 1 : 0;
}

void SilhouetteTrace::endGroup() {
    restore();
}

void SilhouetteTrace::beginShadowed() {
    save();
    ++states_.back().shadowed;
}

void SilhouetteTrace::endShadowed() {
    restore();
}

std::optional<TranslucentFill> SilhouetteTrace::translucentFill() const {
    std::optional<TranslucentFill> fill = translucentFill_;
    if (fill) {
        fill->rest = rest_;
    }
    return fill;
}

std::optional<Outline> SilhouetteTrace::silhouette() const {
    if (!fill_) {
        return std::nullopt;
    }
    const Outline& o = *fill_;
    const bool allInside = std::ranges::all_of(marks_, [&](const Mark& m) {
        if (m.within && outlineWithin(*m.within, o)) {
            return true;
        }
        // The shape a pixel inside the outline is convex, so a box whose four corners lie in it
        // lies in it whole.
        return wellInside(o, m.box.x0, m.box.y0) && wellInside(o, m.box.x1, m.box.y0) &&
               wellInside(o, m.box.x0, m.box.y1) && wellInside(o, m.box.x1, m.box.y1);
    });
    return allInside ? fill_ : std::nullopt;
}

} // namespace marlet::platform::ui
