#pragma once

#include "platform/ui/Path.hpp"
#include "platform/ui/render/DrawingRecord.hpp"

#include <optional>
#include <vector>

typedef struct _cairo cairo_t;

namespace marlet::platform::ui {

// Where `cr` puts an outline on the device, in device pixels, when it only scales and moves and
// scales both ways alike for a rounded one.
std::optional<Outline> deviceOutline(cairo_t* cr, const Outline& outline);

// An undashed stroke of an outline (device pixels) in one colour: its width in points and the device
// pixels a point (the pen is drawn so), and how its ends and corners are drawn (Cairo's line caps and
// joins).
struct EdgeStroke {
    Outline outline;
    double width = 0;
    double scale = 1;
    double alpha = 0;
    int cap = 0;
    int join = 0;
    double miterLimit = 10;
    bool operator==(const EdgeStroke&) const = default;
};

// A fill of an outline (device pixels) in one colour, of alpha between 0 and 1, and the strokes along
// its edge drawn with it (a card's outline); and where all else of the drawing lies (device pixels,
// within the clips), as far as a trace tells.
struct TranslucentFill {
    Outline outline;
    double alpha = 0;
    std::vector<EdgeStroke> edges;
    std::vector<DeviceBox> rest;
};

// Follows what a stretch of drawing would draw (device pixels) to find its silhouette: one opaque
// fill of a rectangle, rounded rectangle or ellipse that everything else drawn lies within. A shadow
// of such a drawing is the shadow of that outline, whatever is drawn inside it; what lies within a
// clip or a stroke of an outline inside the silhouette adds a fraction of the edge's antialiased
// pixels to what the shadow's mask would take. The shadows drawn inside are not part of it: a shadow
// is cast by what casts the shadows inside, not by them. A translucent fill is no silhouette: what
// is drawn over it shows in its shadow (in a dark card of 6 % white under a shadow of 25 % black, by
// up to half the shadow). Such a drawing's first fill of an outline in one translucent colour, cut by
// no clip and in no group or shadow of its own, is its translucent fill, with the undashed strokes of
// one colour along its edge inside it drawn after it alike: its shadows are that fill's wherever the
// rest of the drawing does not reach (SplitShadows).
class SilhouetteTrace {
public:
    SilhouetteTrace();

    // A fill within `box`: of `outline` when the path is one, `opaque` when every pixel it covers
    // whole comes out opaque, `solidAlpha` the alpha of its one colour when it has one.
    void fill(const std::optional<Outline>& outline, bool opaque, std::optional<double> solidAlpha,
              const DeviceBox& box);
    // A stroke within `box` of a path that is `outline`, its half width in device pixels; `solid` when
    // it is undashed in one colour (its width, scale, alpha, caps and joins; its outline unset).
    void stroke(const std::optional<Outline>& outline, double halfWidth, const DeviceBox& box,
                const std::optional<EdgeStroke>& solid = std::nullopt);
    // Any other drawing within `box`.
    void draw(const DeviceBox& box);
    void clip(const std::optional<Outline>& outline, const DeviceBox& box);
    void save();
    void restore();
    // A group composited alone; `translucent` when it can make opaque pixels translucent.
    void beginGroup(bool translucent);
    void endGroup();
    // What a shadow inside is cast by.
    void beginShadowed();
    void endShadowed();

    std::optional<Outline> silhouette() const;
    std::optional<TranslucentFill> translucentFill() const;

private:
    struct State {
        std::optional<Outline> clip; // the innermost clip of an outline
        DeviceBox clipBox = DeviceBox::everywhere();
        int translucentGroups = 0;
        int shadowed = 0;
    };
    // A drawing other than the silhouette's fill, and the outline a clip or a stroke keeps it inside.
    struct Mark {
        DeviceBox box;
        std::optional<Outline> within;
    };

    // `rest` when it is not the translucent fill's own or its edge's, nor a fill of no colour.
    void mark(const DeviceBox& box, const std::optional<Outline>& within, bool rest = true);

    std::vector<State> states_;
    std::optional<Outline> fill_;
    std::optional<TranslucentFill> translucentFill_;
    std::vector<Mark> marks_;
    std::vector<DeviceBox> rest_;
};

} // namespace marlet::platform::ui
