#pragma once

#include "platform/ui/DrawingRecord.hpp"
#include "platform/ui/Path.hpp"

#include <optional>
#include <vector>

typedef struct _cairo cairo_t;

namespace marlet::platform::ui {

// Where `cr` puts an outline on the device, in device pixels, when it only scales and moves and
// scales both ways alike for a rounded one.
std::optional<Outline> deviceOutline(cairo_t* cr, const Outline& outline);

// A drawing's silhouette: an outline filled at one opacity.
struct Silhouette {
    Outline outline;
    double alpha = 1;
};

// Follows what a stretch of drawing would draw (device pixels) to find its silhouette: one fill of a
// rectangle, rounded rectangle or ellipse at one opacity that everything else drawn lies within. A
// shadow of such a drawing is taken as the shadow of that outline at that opacity, whatever is drawn
// inside it: what it draws over a translucent fill adds to the mask only where it is drawn, which a
// blur spreads to a step in 255 or less of a faint shadow, and what lies within a clip or a stroke of
// an outline inside the silhouette adds a fraction of the edge's antialiased pixels. The shadows
// drawn inside are not part of it: a shadow is cast by what casts the shadows inside, not by them.
class SilhouetteTrace {
public:
    SilhouetteTrace();

    // A fill within `box`: of `outline` when the path is one, at `alpha` when every pixel it covers
    // whole comes out at that opacity.
    void fill(const std::optional<Outline>& outline, std::optional<double> alpha, const DeviceBox& box);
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

    std::optional<Silhouette> silhouette() const;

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
    std::optional<Silhouette> fill_;
    std::vector<Mark> marks_;
};

} // namespace marlet::platform::ui
