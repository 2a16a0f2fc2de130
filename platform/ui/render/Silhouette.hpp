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

// Follows what a stretch of drawing would draw (device pixels) to find its silhouette: one opaque
// fill of a rectangle, rounded rectangle or ellipse that everything else drawn lies within. A shadow
// of such a drawing is the shadow of that outline, whatever is drawn inside it; what lies within a
// clip or a stroke of an outline inside the silhouette adds a fraction of the edge's antialiased
// pixels to what the shadow's mask would take. The shadows drawn inside are not part of it: a shadow
// is cast by what casts the shadows inside, not by them. A translucent fill is no silhouette: what
// is drawn over it shows in its shadow (in a dark card of 6 % white under a shadow of 25 % black, by
// up to half the shadow).
class SilhouetteTrace {
public:
    SilhouetteTrace();

    // A fill within `box`: of `outline` when the path is one, `opaque` when every pixel it covers
    // whole comes out opaque.
    void fill(const std::optional<Outline>& outline, bool opaque, const DeviceBox& box);
    // A stroke within `box` of a path that is `outline`, its half width in device pixels.
    void stroke(const std::optional<Outline>& outline, double halfWidth, const DeviceBox& box);
    // Any other drawing within `box`.
    void draw(const DeviceBox& box);
    void clip(const std::optional<Outline>& outline, const DeviceBox& box);
    void save();
    void restore();
    // A group composited alone; `translucent` when it can make opaque pixels translucent.
    void beginGroup(bool translucent);
    void endGroup();

    std::optional<Outline> silhouette() const;

private:
    struct State {
        std::optional<Outline> clip; // the innermost clip of an outline
        DeviceBox clipBox = DeviceBox::everywhere();
        int translucentGroups = 0;
    };
    // A drawing other than the silhouette's fill, and the outline a clip or a stroke keeps it inside.
    struct Mark {
        DeviceBox box;
        std::optional<Outline> within;
    };

    void mark(const DeviceBox& box, const std::optional<Outline>& within);

    std::vector<State> states_;
    std::optional<Outline> fill_;
    std::vector<Mark> marks_;
};

} // namespace marlet::platform::ui
