#pragma once

#include "platform/ui/render/DevicePixels.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

typedef struct _cairo cairo_t;
struct cairo_path;

namespace marlet::platform::ui {

// A kept layer's content drawn again in bands as it was drawn whole. Cairo strokes an outline a
// clip cuts otherwise than the whole one, so a stroke a band cuts comes out a little different in the
// band's own rows: it is drawn whole apart, into a copy of the layer's pixels, under the clips the
// whole drawing has (kept as device paths while the canvas clips), and only the bands' rows of it are
// kept. An operation whose colours depend on what the clip leaves of it (a radial gradient, laid over
// its extents) takes the whole drawing's clip from here.
class BandDrawing {
public:
    // The bands are `cr`'s clip as it stands, device rectangles; the whole drawing was clipped to
    // `wholeClip` (device pixels, whole) when given, and not at all otherwise.
    BandDrawing(cairo_t* cr, std::optional<DeviceBox> wholeClip);
    ~BandDrawing();
    BandDrawing(const BandDrawing&) = delete;
    // Lets go of the copy of a target this thread keeps to draw whole apart.
    static void releaseScratch();
    BandDrawing& operator=(const BandDrawing&) = delete;

    // The clips follow the canvas's saves and restores.
    void save();
    void restore();
    // Keeps the path `cr` is about to clip to.
    void keepClip(cairo_t* cr);
    // The bands, device rectangles.
    const std::vector<PixelRect>& bands() const { return bands_; }
    // Clips `c` (device space, with no clip of its own) as the whole drawing is clipped now.
    void clipAsWhole(cairo_t* c) const;
    // Whether one band holds all of `box` (device pixels): what is drawn within it then comes out as
    // drawn whole, and needs no copy to be drawn apart in.
    bool holds(const DeviceBox& box) const;
    // Draws `draw` on a context with `cr`'s transform whose target is a copy of `cr`'s target's pixels
    // within `box` (device pixels, whole), clipped as the whole drawing is, and copies into `cr`'s
    // target the rows of the box the bands hold.
    void drawWhole(cairo_t* cr, const DeviceBox& box, const std::function<void(cairo_t*)>& draw);

private:
    struct Clip {
        cairo_path* path;
        int fillRule;
    };

    std::vector<PixelRect> bands_;
    std::optional<DeviceBox> wholeClip_;
    std::vector<Clip> clips_;
    std::vector<std::size_t> saved_; // how many clips each save left
};

} // namespace marlet::platform::ui
