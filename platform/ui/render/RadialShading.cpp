#include "platform/ui/render/RadialShading.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace marlet::platform::ui {
namespace {

constexpr std::int64_t one = 65536; // 1 in 16.16 fixed point
// The largest coordinate the rasteriser's fixed point takes, and the half of it a gradient's circles
// are scaled into.
constexpr double largestCoordinate = 32767;
constexpr double largestGradientCoordinate = 16383;

// To 16.16 fixed point, rounding to nearest with ties to even, as Cairo converts.
std::int32_t toFixed(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value * 65536.0));
}

// Whether a value is whole in Cairo's own 24.8 fixed point.
bool wholeIn24Dot8(double value) {
    return static_cast<std::int64_t>(std::nearbyint(value * 256.0)) % 256 == 0;
}

std::uint16_t toShort(double channel) {
    return static_cast<std::uint16_t>(channel * 65535.0 + 0.5);
}

// Cairo's test for a transform that keeps lengths: its determinant ±1 and its axes unturned or
// swapped, each within a 256th.
bool keepsLengths(const cairo_matrix_t& m) {
    constexpr double within = 1.0 / 256;
    const double determinant = m.xx * m.yy - m.yx * m.xy;
    if (std::fabs(determinant * determinant - 1.0) >= within) {
        return false;
    }
    return (std::fabs(m.xy) < within && std::fabs(m.yx) < within) ||
           (std::fabs(m.xx) < within && std::fabs(m.yy) < within);
}

bool isTranslation(const cairo_matrix_t& m) {
    return m.xx == 1 && m.yx == 0 && m.xy == 0 && m.yy == 1;
}

// Whether `m` moved on by (x, y) is a move by whole pixels and nothing else; if so, (x, y) becomes
// that move. Sampled at the nearest pixel, a move within half a pixel of a whole one counts as it.
bool wholePixelMove(const cairo_matrix_t& m, bool nearest, int& x, int& y) {
    if (!isTranslation(m)) {
        return false;
    }
    if (m.x0 == 0 && m.y0 == 0) {
        return true;
    }
    double tx = m.x0 + x, ty = m.y0 + y;
    if (nearest) {
        tx = std::ceil(tx - 0.5);
        ty = std::ceil(ty - 0.5);
    } else if (tx != std::floor(tx) || ty != std::floor(ty)) {
        return false;
    }
    if (std::fabs(tx) > largestCoordinate || std::fabs(ty) > largestCoordinate) {
        return false;
    }
    x = static_cast<int>(std::lround(tx));
    y = static_cast<int>(std::lround(ty));
    return true;
}

// A 16.16 point through a 16.16 transform, rounding as the rasteriser does: the whole parts
// multiply exactly and the fractions round once.
void transformPoint(const std::int64_t t[2][3], std::int64_t& x, std::int64_t& y) {
    std::int64_t out[2];
    for (int i = 0; i < 2; ++i) {
        const std::int64_t whole = t[i][0] * (x >> 16) + t[i][1] * (y >> 16) + t[i][2];
        const std::int64_t part = t[i][0] * (x & 0xFFFF) + t[i][1] * (y & 0xFFFF);
        out[i] = whole + ((part + 0x8000) >> 16);
    }
    x = out[0];
    y = out[1];
}

} // namespace

// The stop interval a colour is interpolated in, with its line's coefficients in single precision
// per channel (alpha, then the colours before their premultiplication).
struct RadialShading::Interval {
    std::int64_t left = 0, right = 0;
    bool set = false;
    float alphaSlope = 0, alphaBase = 0;
    float slope[3] = {}, base[3] = {};
};

RadialShading::RadialShading(const Gradient& gradient, const cairo_matrix_t& fromPixels,
                             const PixelRect& extents) {
    // The stops as Cairo keeps them: clamped, in order of location, those at one location in the
    // order given.
    std::vector<Stop> stops;
    for (Stop stop : gradient.stops) {
        auto unit = [](double v) { return std::clamp(v, 0.0, 1.0); };
        stop = {unit(stop.location),
                {unit(stop.color.r), unit(stop.color.g), unit(stop.color.b), unit(stop.color.a)}};
        stops.insert(std::ranges::find_if(stops, [&](const Stop& s) { return stop.location < s.location; }),
                     stop);
    }
    const Circle& c1 = gradient.start;
    const Circle& c2 = gradient.end;
    const bool cone = std::fabs(c1.radius - c2.radius) >= DBL_EPSILON ||
                      (std::min(c1.radius, c2.radius) >= DBL_EPSILON &&
                       std::max(std::fabs(c1.center.x - c2.center.x), std::fabs(c1.center.y - c2.center.y)) >=
                           2 * DBL_EPSILON);
    clear_ = stops.empty() || !cone ||
             std::ranges::all_of(stops, [](const Stop& s) { return toShort(s.color.a) <= 0xFF; });
    if (clear_) {
        return;
    }

    // A move by whole pixels, or within a 512th of one while lengths are kept, is taken as exact.
    cairo_matrix_t m = fromPixels;
    const bool nearest = keepsLengths(m) && wholeIn24Dot8(m.x0) && wholeIn24Dot8(m.y0);
    int moveX = 0, moveY = 0;
    if (wholePixelMove(m, nearest, moveX, moveY)) {
        m.x0 = moveX;
        m.y0 = moveY;
    }
    // Circles too large for the fixed point are scaled down, the transform with them.
    double circles[6] = {c1.center.x, c1.center.y, c1.radius, c2.center.x, c2.center.y, c2.radius};
    double largest =
        std::max({std::fabs(circles[0]), std::fabs(circles[1]), std::fabs(circles[2]), std::fabs(circles[3]),
                  std::fabs(circles[4]), std::fabs(circles[5]), std::fabs(circles[0] - circles[3]),
                  std::fabs(circles[1] - circles[4]), std::fabs(circles[2] - circles[5])});
    if (largest > largestGradientCoordinate) {
        const double factor = largestGradientCoordinate / largest;
        for (double& v : circles) {
            v *= factor;
        }
        cairo_matrix_t scale, scaled;
        cairo_matrix_init_scale(&scale, factor, factor);
        cairo_matrix_multiply(&scaled, &m, &scale);
        m = scaled;
    }
    x1_ = toFixed(circles[0]);
    y1_ = toFixed(circles[1]);
    r1_ = toFixed(circles[2]);
    dx_ = toFixed(circles[3]) - x1_;
    dy_ = toFixed(circles[4]) - y1_;
    dr_ = toFixed(circles[5]) - r1_;
    a_ = static_cast<double>(std::int64_t{dx_} * dx_ + std::int64_t{dy_} * dy_ - std::int64_t{dr_} * dr_);
    inverseA_ = a_ != 0 ? static_cast<double>(one) / a_ : 0;
    leastRadius_ = -1.0 * static_cast<double>(one) * r1_;

    // Padded: the first stop's colour stands for everything before it, the last's for everything
    // after.
    stops_.push_back({INT32_MIN, toShort(stops.front().color.r), toShort(stops.front().color.g),
                      toShort(stops.front().color.b), toShort(stops.front().color.a)});
    for (const Stop& s : stops) {
        stops_.push_back({toFixed(s.location), toShort(s.color.r), toShort(s.color.g), toShort(s.color.b),
                          toShort(s.color.a)});
    }
    stops_.push_back(stops_.back());
    stops_.back().at = INT32_MAX;

    placeTransform(m, extents, nearest);

    // Every colour is clear from the last run of clear stops on; when the start circle lies inside
    // the end one, nothing past that run's circle shows.
    std::size_t trailing = stops.size();
    while (trailing > 0 && toShort(stops[trailing - 1].color.a) == 0) {
        --trailing;
    }
    const bool nested =
        std::hypot(c2.center.x - c1.center.x, c2.center.y - c1.center.y) + c1.radius <= c2.radius;
    if (trailing < stops.size() && nested) {
        const double t = stops[trailing].location;
        fades_ = true;
        fadedFrom_ = {
            {c1.center.x + t * (c2.center.x - c1.center.x), c1.center.y + t * (c2.center.y - c1.center.y)},
            c1.radius + t * (c2.radius - c1.radius)};
        toPixels_ = fromPixels;
        if (cairo_matrix_invert(&toPixels_) != CAIRO_STATUS_SUCCESS) {
            fades_ = false;
        }
    }
}

// The fixed-point transform, its translation split into whole pixels and the rest, and that rest set
// so that the middle of the extents maps where the exact transform maps it.
void RadialShading::placeTransform(cairo_matrix_t m, const PixelRect& extents, bool nearest) {
    const double middleX = extents.x0 + (extents.x1 - extents.x0) / 2.0;
    const double middleY = extents.y0 + (extents.y1 - extents.y0) / 2.0;
    transform_[0][0] = transform_[1][1] = one;
    if (wholePixelMove(m, nearest, offsetX_, offsetY_)) {
        return;
    }
    offsetX_ = offsetY_ = 0;
    if (m.x0 != 0 || m.y0 != 0) {
        // Of the moves that fix a point, the smallest.
        double tx = m.x0, ty = m.y0;
        double norm = std::max(std::fabs(tx), std::fabs(ty));
        for (int i = -1; i < 2; i += 2) {
            for (int j = -1; j < 2; j += 2) {
                double den = (m.xx + i) * (m.yy + j) - m.xy * m.yx;
                if (std::fabs(den) < DBL_EPSILON) {
                    continue;
                }
                double x = m.y0 * m.xy - m.x0 * (m.yy + j);
                double y = m.x0 * m.yx - m.y0 * (m.xx + i);
                den = 1 / den;
                x *= den;
                y *= den;
                if (const double n = std::max(std::fabs(x), std::fabs(y)); norm > n) {
                    norm = n;
                    tx = x;
                    ty = y;
                }
            }
        }
        tx = std::floor(tx);
        ty = std::floor(ty);
        offsetX_ = static_cast<int>(-tx);
        offsetY_ = static_cast<int>(-ty);
        cairo_matrix_translate(&m, tx, ty);
    }
    const double entries[2][3] = {{m.xx, m.xy, m.x0}, {m.yx, m.yy, m.y0}};
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 3; ++j) {
            transform_[i][j] = toFixed(entries[i][j]);
        }
    }
    cairo_matrix_t inverse = m;
    if (keepsLengths(m) || cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    for (int round = 0; round < 5; ++round) {
        std::int64_t x = toFixed(middleX), y = toFixed(middleY);
        transformPoint(transform_, x, y);
        double ux = static_cast<double>(x) / 65536.0, uy = static_cast<double>(y) / 65536.0;
        cairo_matrix_transform_point(&inverse, &ux, &uy);
        ux -= middleX;
        uy -= middleY;
        cairo_matrix_transform_distance(&m, &ux, &uy);
        const std::int32_t errorX = toFixed(ux), errorY = toFixed(uy);
        transform_[0][2] = static_cast<std::int32_t>(transform_[0][2] - errorX);
        transform_[1][2] = static_cast<std::int32_t>(transform_[1][2] - errorY);
        if (errorX == 0 && errorY == 0) {
            return;
        }
    }
}

PixelRect RadialShading::paintedArea() const {
    if (clear_) {
        return {};
    }
    if (!fades_) {
        return {INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};
    }
    double x = fadedFrom_.center.x, y = fadedFrom_.center.y;
    cairo_matrix_transform_point(&toPixels_, &x, &y);
    const double r = std::max(fadedFrom_.radius, 0.0);
    const double across = r * std::hypot(toPixels_.xx, toPixels_.xy);
    const double down = r * std::hypot(toPixels_.yx, toPixels_.yy);
    // Two pixels more either way for what the fixed point moves.
    return {static_cast<int>(std::floor(x - across)) - 2, static_cast<int>(std::floor(y - down)) - 2,
            static_cast<int>(std::ceil(x + across)) + 2, static_cast<int>(std::ceil(y + down)) + 2};
}

void RadialShading::findInterval(Interval& interval, std::int64_t t) const {
    std::size_t n = 1;
    while (n + 1 < stops_.size() && t >= stops_[n].at) {
        ++n;
    }
    const FixedStop& l = stops_[n - 1];
    const FixedStop& r = stops_[n];
    const float la = l.a * (1.0f / 257.0f), ra = r.a * (1.0f / 257.0f);
    const float lc[3] = {l.r * (1.0f / 257.0f), l.g * (1.0f / 257.0f), l.b * (1.0f / 257.0f)};
    const float rc[3] = {r.r * (1.0f / 257.0f), r.g * (1.0f / 257.0f), r.b * (1.0f / 257.0f)};
    const float lx = static_cast<float>(l.at) * (1.0f / 65536.0f);
    const float rx = static_cast<float>(r.at) * (1.0f / 65536.0f);
    const float width = rx - lx;
    if ((-FLT_MIN < width && width < FLT_MIN) || l.at == INT32_MIN || r.at == INT32_MAX) {
        interval.alphaSlope = 0;
        interval.alphaBase = (la + ra) / 510.0f;
        for (int i = 0; i < 3; ++i) {
            interval.slope[i] = 0;
            interval.base[i] = (lc[i] + rc[i]) / 510.0f;
        }
    } else {
        const float reciprocal = 1.0f / (rx - lx);
        interval.alphaBase = (la * rx - ra * lx) * reciprocal * (1.0f / 255.0f);
        interval.alphaSlope = (ra - la) * reciprocal * (1.0f / 255.0f);
        for (int i = 0; i < 3; ++i) {
            interval.base[i] = (lc[i] * rx - rc[i] * lx) * reciprocal * (1.0f / 255.0f);
            interval.slope[i] = (rc[i] - lc[i]) * reciprocal * (1.0f / 255.0f);
        }
    }
    interval.left = l.at;
    interval.right = r.at;
    interval.set = true;
}

// The colour where the gradient's equation A·t² − 2·B·t + C = 0 (B and C the pixel's, in 32.32)
// has its largest root whose circle has a radius of at least nothing; clear where none has.
std::uint32_t RadialShading::colorAt(Interval& interval, double b, double c) const {
    double t;
    if (a_ == 0) {
        if (b == 0) {
            return 0;
        }
        t = static_cast<double>(one / 2) * c / b;
        if (!(t * dr_ >= leastRadius_)) {
            return 0;
        }
    } else {
        const double discriminant = b * b + a_ * -c + 0.0 * 0.0;
        if (!(discriminant >= 0)) {
            return 0;
        }
        const double root = std::sqrt(discriminant);
        const double t0 = (b + root) * inverseA_, t1 = (b - root) * inverseA_;
        if (t0 * dr_ >= leastRadius_) {
            t = t0;
        } else if (t1 * dr_ >= leastRadius_) {
            t = t1;
        } else {
            return 0;
        }
    }
    const auto at = static_cast<std::int64_t>(t);
    if (!table_.empty()) {
        const std::int64_t step = at - tableFrom_;
        if (step < 0) {
            return before_;
        }
        return step < static_cast<std::int64_t>(table_.size()) ? table_[static_cast<std::size_t>(step)] : after_;
    }
    return colorOf(interval, at);
}

// The colour at `at` (the root in 16.16), interpolated in its stop interval.
std::uint32_t RadialShading::colorOf(Interval& interval, std::int64_t at) const {
    if (!interval.set || at < interval.left || at >= interval.right) {
        findInterval(interval, at);
    }
    const float y = static_cast<float>(at) * (1.0f / 65536.0f);
    const float alpha = 255.f * (interval.alphaSlope * y + interval.alphaBase);
    std::uint32_t pixel = (static_cast<std::uint32_t>(alpha + .5f) << 24) & 0xFF000000;
    for (int i = 0; i < 3; ++i) {
        const float channel = alpha * (interval.slope[i] * y + interval.base[i]);
        pixel |= (static_cast<std::uint32_t>(channel + .5f) << (16 - 8 * i)) & (0xFFu << (16 - 8 * i));
    }
    return pixel;
}

void RadialShading::prepareFor(std::int64_t pixels) {
    if (clear_ || !table_.empty()) {
        return;
    }
    // Past the first stop and the last, the padded colours hold.
    const std::int64_t from = stops_[1].at, to = stops_[stops_.size() - 2].at;
    if (to <= from || pixels < to - from) {
        return;
    }
    Interval interval;
    table_.resize(static_cast<std::size_t>(to - from));
    for (std::int64_t at = from; at < to; ++at) {
        table_[static_cast<std::size_t>(at - from)] = colorOf(interval, at);
    }
    before_ = colorOf(interval, from - 1);
    after_ = colorOf(interval, to);
    tableFrom_ = from;
}

// Along a row B and C change by differences that change by a constant: they are stepped exactly in
// 32.32, as the whole parts of each pixel's transformed centre are.
void RadialShading::shade(int x, int y, int count, std::uint32_t* pixels) const {
    if (clear_) {
        std::fill(pixels, pixels + count, 0u);
        return;
    }
    std::int64_t vx = (static_cast<std::int64_t>(x + offsetX_) << 16) + one / 2;
    std::int64_t vy = (static_cast<std::int64_t>(y + offsetY_) << 16) + one / 2;
    transformPoint(transform_, vx, vy);
    vx -= x1_;
    vy -= y1_;
    const std::int64_t ux = transform_[0][0], uy = transform_[1][0];
    std::int64_t b = vx * dx_ + vy * dy_ + std::int64_t{r1_} * dr_;
    const std::int64_t db = ux * dx_ + uy * dy_;
    std::int64_t c = vx * vx + vy * vy - std::int64_t{r1_} * r1_;
    std::int64_t dc = (2 * vx + ux) * ux + (2 * vy + uy) * uy;
    const std::int64_t ddc = 2 * (ux * ux + uy * uy);
    Interval interval;
    for (int i = 0; i < count; ++i) {
        pixels[i] = colorAt(interval, static_cast<double>(b), static_cast<double>(c));
        b += db;
        c += dc;
        dc += ddc;
    }
}

} // namespace marlet::platform::ui
