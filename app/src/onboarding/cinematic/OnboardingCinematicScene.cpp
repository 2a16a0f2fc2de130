/*
 * Draws the tour's closing transition, in which the page collapses into light that flies to the
 * app's presence. Each frame is computed from the elapsed time alone; the constructor fixes the
 * motes' traits once, and nothing changes between draws. The page shrinks and sweeps run inward
 * until about 1.12, motes gather at the centre until 1.22, then motes and trail follow one curve
 * to the destination. Positions are worked out with y up, and onCanvas() flips them just before
 * drawing.
 */
#include "onboarding/cinematic/OnboardingCinematicScene.hpp"

#include "design/Smoothstep.hpp"
#include "platform/ui/Path.hpp"
#include "presence/MagicScene.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace marlet {
namespace {

namespace ui = platform::ui;
using platform::Point;
using platform::Rect;

constexpr double pi = std::numbers::pi;

constexpr ui::Rgba warmColour{1, 0.75, 0.29, 1};
constexpr ui::Rgba paleColour{1, 0.94, 0.72, 1};
constexpr ui::Rgba haloColour{1, 0.58, 0.13, 1};

Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
Point operator*(double k, Point p) {
    return {k * p.x, k * p.y};
}

// A cubic Bézier curve at the smoothstep of its clamped parameter.
Point bezier(Point p0, Point p1, Point p2, Point p3, double parameter) {
    const double t = smoothstep(parameter);
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

ui::Color colour(const ui::Rgba& rgba, double alpha) {
    return ui::Color::rgb(rgba.r, rgba.g, rgba.b, alpha);
}

ui::Rgba withAlpha(ui::Rgba rgba, double alpha) {
    rgba.a = alpha;
    return rgba;
}

// The points must not be empty. Control points may stand in for a curve, since a Bézier curve
// stays within the hull of its control points.
Rect boundsOf(const std::vector<Point>& points, double margin) {
    double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
    for (const Point& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {{minX - margin, minY - margin}, {maxX - minX + 2 * margin, maxY - minY + 2 * margin}};
}

// A stroke of `path` in pale at `alpha` with a blurred shadow of `shadow` under it, in a state of its own.
void glowingStroke(ui::Canvas& canvas, const ui::Path& path, const Rect& bounds, double alpha,
                   const ui::Rgba& shadow, double blur, const ui::StrokeStyle& style) {
    canvas.save();
    canvas.drawWithShadow(withAlpha(shadow, alpha), blur, {0, 0}, bounds,
                          [&] { canvas.stroke(path, colour(paleColour, alpha), style, bounds); });
    canvas.restore();
}

} // namespace

OnboardingCinematicScene::OnboardingCinematicScene(std::shared_ptr<const ui::Bitmap> snapshot,
                                                   bool reducedMotion, platform::Size canvas, Rect page,
                                                   Point destination,
                                                   std::shared_ptr<const ui::Bitmap> sprite)
    : snapshot_(std::move(snapshot)), reducedMotion_(reducedMotion), canvas_(canvas), page_(page),
      destination_(destination), sprite_(std::move(sprite)) {
    // A fixed seed gives the same motes on every run. The order of the draws below is part of the
    // picture: adding, removing or swapping one changes the motes that follow.
    MagicSeededRandom random(seed);
    auto unit = [&random] { return static_cast<double>(random.next()); };
    auto signedUnit = [&random] { return static_cast<double>(random.nextSigned()); };
    motes_.reserve(moteCount);
    for (int i = 0; i < moteCount; ++i) {
        Mote mote;
        // Motes are dealt in turn to the top, right, bottom and left edges, with y up; the first
        // draw places each along its edge.
        mote.side = i % 4;
        const double u = unit();
        switch (mote.side) {
        case 0:
            mote.origin = {page.minX() + page.size.width * u, page.maxY()};
            break;
        case 1:
            mote.origin = {page.maxX(), page.minY() + page.size.height * u};
            break;
        case 2:
            mote.origin = {page.minX() + page.size.width * u, page.minY()};
            break;
        default:
            mote.origin = {page.minX(), page.minY() + page.size.height * u};
            break;
        }
        mote.delay = 0.13 + 0.46 * unit();
        const double sizeDraw = unit();
        // Squaring favours small motes: a draw of 0.5 gives 9, not the 13 of an even spread.
        mote.size = 5 + 16 * sizeDraw * sizeDraw;
        mote.swirl = signedUnit();
        mote.lane = signedUnit();
        mote.brightness = 0.35 + 0.65 * unit();
        mote.orbitAngle = 2 * pi * unit();
        // A power of 0.5 would spread the motes evenly over the disc and 1 would crowd them at the
        // centre; 0.7 lies between, so the cluster is somewhat denser in the middle.
        mote.orbitRadius = 66 * std::pow(unit(), 0.7);
        motes_.push_back(mote);
    }
}

Point OnboardingCinematicScene::centre() const {
    return {page_.minX() + page_.size.width / 2, page_.minY() + page_.size.height / 2};
}

// The first control point slides the mote along its own edge, and the second swings it back across
// the centre, which makes the path curl. At progress 1 the mote rests at its own place on a
// slightly flattened orbit, where drawMotes() picks it up for the flight.
Point OnboardingCinematicScene::gatherPoint(const Mote& mote, double progress) const {
    const Point c = centre();
    const Point push = mote.side % 2 == 0 ? Point{110 * mote.swirl, 0} : Point{0, 90 * mote.swirl};
    const Point p2{c.x - 1.2 * push.x + 80 * mote.lane, c.y - 1.2 * push.y + 45 * mote.swirl};
    const Point p3{c.x + std::cos(mote.orbitAngle) * mote.orbitRadius,
                   c.y + std::sin(mote.orbitAngle) * mote.orbitRadius * 0.82};
    return bezier(mote.origin, mote.origin + push, p2, p3, progress);
}

Point OnboardingCinematicScene::flightPoint(double progress, double bend) const {
    const Point c = centre();
    const Point d = destination_ - c;
    // At least 1, so that a destination on the centre does not divide by zero.
    const double dist = std::max(std::hypot(d.x, d.y), 1.0);
    const Point n{-d.y / dist, d.x / dist};
    // The sideways bow grows with distance within limits: 300 away gives 175, 500 gives 240 and
    // 800 gives 270. A mote's bend is added to it, while both ends of the curve stay fixed.
    const double bulge = std::clamp(dist * 0.48, 175.0, 270.0);
    return bezier(c, c + 0.17 * d + (bulge + bend) * n, c + 0.8 * d + (0.65 * bend + 0.48 * bulge) * n,
                  destination_, progress);
}

Point OnboardingCinematicScene::onCanvas(Point p) const {
    return {p.x, canvas_.height - p.y};
}

Rect OnboardingCinematicScene::onCanvas(const Rect& r) const {
    // The upper edge becomes the origin after the flip, hence maxY: on a canvas 900 high, a
    // rectangle from 100 to 300 starts at 600.
    return {{r.minX(), canvas_.height - r.maxY()}, r.size};
}

void OnboardingCinematicScene::glow(ui::Canvas& canvas, Point at, double radius, double k) const {
    if (k <= 0.001) {
        return;
    }
    const Point centre = onCanvas(at);
    ui::Path disc;
    disc.addEllipse({{centre.x - radius, centre.y - radius}, {2 * radius, 2 * radius}});
    const ui::Gradient stops{{{ui::Color::rgb(1, 0.96, 0.8, 0.85 * k), 0},
                              {ui::Color::rgb(1, 0.72, 0.25, 0.18 * k), 0.24},
                              {ui::Color::rgb(1, 0.57, 0.12, 0), 1}}};
    canvas.fillRadial(disc, stops, centre, 0, centre, radius);
}

void OnboardingCinematicScene::drawPage(ui::Canvas& canvas, double t) const {
    // The collapse runs from 0.2 to 1.12. At its end the insets of 0.495 on each side would leave
    // one hundredth of the page, so drawing stops just before.
    const double b = smoothstep((t - 0.2) / 0.92);
    if (b >= 0.999) {
        return;
    }
    const Rect frame =
        onCanvas(ui::inset(page_, b * page_.size.width * 0.495, b * page_.size.height * 0.495));
    canvas.save();
    ui::Path clip;
    clip.addRoundedRect(frame, std::max((1 - b) * pageCornerRadius, 2.0));
    canvas.clip(clip);
    if (snapshot_) {
        // The snapshot keeps its full size and place while the clip closes over it, so the page is
        // cropped towards its centre, not scaled down.
        canvas.drawBitmap(*snapshot_, onCanvas(page_), 1 - smoothstep((t - 1) / 0.2));
    }
    canvas.restore();
    // The outline is strongest halfway through the collapse and is skipped near both ends, where
    // the sine makes it almost invisible.
    if (b > 0.04 && b < 0.96) {
        ui::Path outline;
        outline.addRoundedRect(frame, (1 - b) * 18);
        glowingStroke(canvas, outline, ui::inset(frame, -2, -2), std::sin(b * pi) * 0.22, haloColour, 18,
                      {.lineWidth = 1.2});
    }
}

void OnboardingCinematicScene::drawSweeps(ui::Canvas& canvas, double t) const {
    const double l = smoothstep((t - 0.3) / 0.82);
    if (l <= 0 || l >= 1) {
        return;
    }
    const Point c = centre();
    const double w = page_.size.width;
    const double h = page_.size.height;
    // Each row holds a start in the middle of an edge and two control points; every sweep ends at
    // the centre.
    const Point sweeps[4][3] = {
        {{c.x, page_.maxY()}, {c.x + 0.1 * w, page_.maxY()}, {c.x - 0.07 * w, c.y}},
        {{page_.maxX(), c.y}, {page_.maxX() - 0.12 * h, c.y}, {c.x + 0.084 * h, c.y}},
        {{c.x, page_.minY()}, {c.x + 0.1 * w, page_.minY()}, {c.x - 0.07 * w, c.y}},
        {{page_.minX(), c.y}, {page_.minX() - 0.12 * h, c.y}, {c.x + 0.084 * h, c.y}},
    };
    const double alpha = std::sin(l * pi) * 0.1;
    for (const auto& sweep : sweeps) {
        ui::Path path;
        path.moveTo(onCanvas(sweep[0]));
        path.cubicTo(onCanvas(sweep[1]), onCanvas(sweep[2]), onCanvas(c));
        const Rect bounds =
            boundsOf({onCanvas(sweep[0]), onCanvas(sweep[1]), onCanvas(sweep[2]), onCanvas(c)}, 2);
        glowingStroke(canvas, path, bounds, alpha, warmColour, 22, {.lineWidth = 2});
    }
}

void OnboardingCinematicScene::drawMotes(ui::Canvas& canvas, double t) const {
    if (!sprite_) {
        return;
    }
    // The flight runs from 1.22 to 2.27. From 2.03 to 2.28 the second ramp draws stragglers to the
    // end of the curve, straightens their lanes and shrinks them to 12 percent.
    const double m = (t - 1.22) / 1.05;
    const double o = smoothstep((t - 2.03) * 4);
    const double pulse = 1 + 0.2 * std::sin(smoothstep(m) * pi);
    for (const Mote& mote : motes_) {
        if (mote.delay > t) {
            continue;
        }
        Point position;
        double alpha = 0;
        if (t < 1.22) {
            // All motes arrive at 1.18 whatever their delay: one that starts at 0.13 has 1.05 to
            // travel, one that starts at 0.59 has only 0.59. The floor keeps the divisor away from
            // zero.
            position = gatherPoint(mote, (t - mote.delay) / std::max(1.18 - mote.delay, 0.2));
            alpha = smoothstep((t - mote.delay) / 0.12) * mote.brightness;
        } else {
            // Late starters also leave late: a delay of 0.59 holds a mote back by 0.368. Until
            // then e is negative and the mote waits at its gathered place.
            const double e = (t - 1.22) - 0.8 * (mote.delay - 0.13);
            double p = std::clamp(e / 1.05, 0.0, 1.0);
            p = p + o * (1 - p);
            const Point q = flightPoint(p, (1 - o) * mote.lane * (0.9 * mote.size + 36));
            const Point g = gatherPoint(mote, 1);
            // The curve begins at the centre but the mote sits on its orbit, so it is blended over
            // the first 0.2 of its flight; without this it would jump.
            position = g + smoothstep(e / 0.2) * (q - g);
            alpha = (1 - smoothstep((p - 0.78) / 0.22)) * mote.brightness;
        }
        if (alpha < 0.01) {
            continue;
        }
        const double side = (1 - 0.88 * o) * pulse * mote.size;
        const Point at = onCanvas(position);
        canvas.save();
        canvas.drawBitmap(*sprite_, {{at.x - side / 2, at.y - side / 2}, {side, side}}, alpha);
        canvas.restore();
    }
}

void OnboardingCinematicScene::drawTrail(ui::Canvas& canvas, double t) const {
    const double s = smoothstep((t - 1.22) / 1.05);
    if (s <= 0) {
        return;
    }
    // The tail follows 0.23 behind the head, so at s = 0.5 the trail covers 0.27 to 0.5. Near the
    // start it is held at the centre.
    const double w0 = std::max(s - 0.23, 0.0);
    std::vector<Point> points{onCanvas(flightPoint(w0, 0))};
    for (int i = 1; i <= 24; ++i) {
        points.push_back(onCanvas(flightPoint(w0 + (s - w0) * i / 24, 0)));
    }
    ui::Path path;
    path.addLines(points);
    const double fade = 1 - smoothstep((s - 0.89) / 0.11);
    if (fade > 0) {
        glowingStroke(canvas, path, boundsOf(points, 8), 0.32 * fade, warmColour, 25,
                      {.lineWidth = 8, .lineCap = ui::LineCap::round});
        canvas.save();
        canvas.stroke(path, colour(paleColour, 0.68 * fade),
                      {.lineWidth = 1.4, .lineCap = ui::LineCap::round}, boundsOf(points, 2));
        canvas.restore();
    }
    // Once the fade reaches 0, glow() returns without drawing, so this needs no test of its own.
    glow(canvas, flightPoint(s, 0), 72 + 26 * std::sin(s * pi), 0.78 * fade);
    // The light at the destination swells as the head arrives, then dies away between 2.27 and
    // 2.43.
    if (s > 0.78) {
        glow(canvas, destination_, 82,
             0.6 * smoothstep((s - 0.78) / 0.22) * (1 - smoothstep((t - 2.27) / 0.16)));
    }
}

void OnboardingCinematicScene::draw(ui::Canvas& canvas, bool opaque, double elapsed) const {
    // Times past the end repeat the last frame.
    const double t = std::clamp(elapsed, 0.0, duration);
    const Rect whole{{0, 0}, canvas_};
    if (opaque) {
        ui::Path ground;
        ground.addRect(whole);
        canvas.fill(ground, ui::Color::rgb(0.035, 0.055, 0.075), whole);
    }
    // With reduced motion nothing travels: the page just fades out in place within 0.35.
    if (reducedMotion_) {
        if (snapshot_) {
            canvas.drawBitmap(*snapshot_, onCanvas(page_), 1 - smoothstep(t / 0.35));
        }
        return;
    }
    // The order is the layering, with the trail on top of the motes and the page at the bottom.
    drawPage(canvas, t);
    drawSweeps(canvas, t);
    drawMotes(canvas, t);
    // The limits match the ramps, which are zero at 0.87 and again at 1.55, so the glow neither
    // pops in nor cuts off.
    if (t >= 0.87 && t < 1.55) {
        glow(canvas, centre(), 104, 0.55 * smoothstep((t - 0.87) * 4) * (1 - smoothstep((t - 1.32) / 0.23)));
    }
    drawTrail(canvas, t);
}

} // namespace marlet
