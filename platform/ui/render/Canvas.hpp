#pragma once

#include "platform/ui/Environment.hpp"
#include "platform/ui/Paint.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/Shape.hpp"

#include <functional>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

class BandDrawing;
class Bitmap;
class DrawingRecord;
class SilhouetteTrace;
class TextLayout;

// Drawing through Cairo in window coordinates (points); the context's own transform holds the pixel
// scale. Colours resolve in the environment of the view being drawn. Gradients are laid over `bounds`.
// A recording canvas draws nothing: it writes what it would draw into a record, and `cr` only keeps
// its transform. A tracing canvas draws nothing either: it tells a trace where it would draw, to find
// the drawing's silhouette.
class Canvas {
public:
    Canvas(cairo_t* cr, double scale);
    Canvas(cairo_t* cr, double scale, DrawingRecord& record);
    Canvas(cairo_t* cr, double scale, SilhouetteTrace& trace);

    cairo_t* cairo() const { return cr_; }
    // Whether it draws no pixels: it records or traces.
    bool isRecording() const { return record_ != nullptr || trace_ != nullptr; }
    double scale() const { return scale_; }
    const Environment& environment() const { return *environment_; }
    void setEnvironment(const Environment& environment) { environment_ = &environment; }
    // For a recording of what a kept layer holds that is drawn again in bands through a
    // BandDrawing (drawInBands): shadows and blurs not drawn through a layer of their own (a band that
    // cuts one cuts the mask it blurs), and strokes and radial gradients inside a group (whose extents
    // a band cuts), are recorded as drawn alike only whole; strokes and radial gradients outside any
    // group as drawn alike in bands.
    void recordAsLayerContent() { layerContent_ = true; }
    // Draws in the bands `bands` holds as a whole drawing draws them: Cairo strokes an outline a clip
    // cuts otherwise than the whole one, so each stroke outside any group is drawn whole apart
    // (BandDrawing), and it lays a radial gradient over what the clip leaves of it, so each radial
    // gradient outside any group takes its colours for the whole drawing's clip (RadialFill).
    void drawInBands(BandDrawing& bands) { bands_ = &bands; }

    void fill(const Path& path, const Paint& paint, const Rect& bounds);
    void stroke(const Path& path, const Paint& paint, const StrokeStyle& style, const Rect& bounds);
    // Fills with a gradient between two circles of their own centres (points), the last colour
    // continuing past the end circle.
    void fillRadial(const Path& path, const Gradient& gradient, Point startCenter, double startRadius,
                    Point endCenter, double endRadius);
    void drawText(const TextLayout& layout, Point origin, const Paint& paint, const Rect& bounds);
    // Paints all the clip leaves with a colour (a window's background).
    void paint(const Rgba& color);
    // Paints an image surface with its top-left pixel at `origin`, stretched by the factors.
    void drawSurface(cairo_surface_t* surface, Point origin, double scaleX, double scaleY);
    // Paints a bitmap stretched over exactly `into`, upright, with its alpha scaled by `alpha`, interpolated
    // between its pixels (bilinear: a fine filter for soft pictures, and many times cheaper than box
    // filtering when a picture is drawn small).
    void drawBitmap(const Bitmap& bitmap, const Rect& into, double alpha = 1);

    void save();
    void restore();
    void clip(const Path& path);
    void concat(const Transform& transform);
    // Clips to `area` grown to whole device pixels where the transform allows.
    void clipTo(const Rect& area);
    // The group effects draw `content` into a layer of its own and composite it. `bounds` holds what
    // the content draws (the layer is no larger); the shadow and blur spread beyond it by their radius.
    // Draws `content` and then composites it at `opacity`.
    void drawWithOpacity(double opacity, const Rect& bounds, const std::function<void()>& content);
    // Draws `content` with a blurred shadow of it below, offset by `offset`. `inOwnLayer` when a
    // recording stands for an effect drawn through a kept layer of its own.
    void drawWithShadow(const Rgba& color, double radius, Point offset, const Rect& bounds,
                        const std::function<void()>& content, bool inOwnLayer = false);
    // Draws `content` with its alpha scaled by the gradient's, the gradient laid over `frame`.
    void drawMasked(const LinearGradient& mask, const Rect& frame, const Rect& bounds,
                    const std::function<void()>& content);
    // Draws `content` blurred by `radius` (a Gaussian of half that deviation).
    void drawBlurred(double radius, const Rect& bounds, const std::function<void()>& content,
                     bool inOwnLayer = false);
    // Draws the shadow that a drawing whose silhouette is `outline` (device pixels) casts, as
    // drawWithShadow would under it, the drawing itself left to the caller; its mask is kept by the
    // outline's corners (ShadowPatches). The transform must only scale and move, alike both ways.
    void drawShadowOf(const Outline& outline, const Rgba& color, double radius, Point offset);
    // How far a blur of `radius` spreads a drawing: past four deviations it adds nothing a pixel can
    // hold.
    static double spreadOf(double radius);
    // Where the shadow or the blur of a drawing within `bounds` can reach.
    static Rect shadowExtent(const Rect& bounds, double radius, Point offset);
    static Rect blurExtent(const Rect& bounds, double radius);

private:
    void addPath(const Path& path);
    // cairo_save and cairo_restore, with the clips a band drawing keeps.
    void pushState();
    void popState();
    // cairo_clip of the current path, kept by a band drawing.
    void clipToPath();
    // Draws `draw` (an operation within `bounds`) whole apart, with a canvas like this one, through the
    // band drawing.
    void drawApart(const Rect& bounds, const std::function<void(Canvas&)>& draw);
    // The band drawing a radial gradient drawn now takes the whole drawing's clip from: none inside a
    // group, whose own extents a band cuts, and which is drawn whole in those rows.
    const BandDrawing* bandsAtThisDepth() const;
    void setPaint(const Paint& paint, const Rect& bounds);
    void recordPath(const Path& path);
    void recordPaint(const Paint& paint, const Rect& bounds);
    void recordRect(const Rect& rect);
    // Draws `content` into a group within `bounds` and composites it with `composite`; a recording
    // canvas writes the effect with `recordEffect` around what the content records.
    void drawGrouped(const Rect& bounds, const std::function<void()>& content,
                     const std::function<void()>& composite, const std::function<void()>& recordEffect);

    cairo_t* cr_;
    double scale_;
    const Environment* environment_;
    DrawingRecord* record_ = nullptr;
    SilhouetteTrace* trace_ = nullptr;
    bool layerContent_ = false;
    BandDrawing* bands_ = nullptr;
    int groupDepth_ = 0; // the groups and effects being drawn or recorded around what is drawn now
};

// Runs `draw` on a canvas over a new transparent image of `size` points at `scale`.
Bitmap drawToBitmap(Size size, double scale, const std::function<void(Canvas&)>& draw);

} // namespace marlet::platform::ui
