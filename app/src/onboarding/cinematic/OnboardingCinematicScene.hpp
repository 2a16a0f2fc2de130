#pragma once

#include "platform/desktop/Geometry.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace marlet {

// What the closing transition draws, as a function of the time since it began: the picture of the
// tour's page shrinking into a glowing frame and fading, faint strokes sweeping to its centre, warm
// motes gathering from its edges into a swirl and then streaming along an arc, with a trail, to where
// the app's presence lives. Points are in the canvas of all screens, y up.
class OnboardingCinematicScene {
public:
    static constexpr double duration = 2.55;
    static constexpr std::uint64_t seed = 0x4E2A73;
    static constexpr int moteCount = 300;
    static constexpr double pageCornerRadius = 28;

    struct Mote {
        platform::Point origin;
        int side = 0; // 0 top, 1 right, 2 bottom, 3 left
        double delay = 0;
        double size = 0;
        double swirl = 0;
        double lane = 0;
        double brightness = 0;
        double orbitAngle = 0;
        double orbitRadius = 0;
        bool operator==(const Mote&) const = default;
    };

    // `sprite` is the tinted mote the motes are drawn with.
    OnboardingCinematicScene(std::shared_ptr<const platform::ui::Bitmap> snapshot, bool reducedMotion,
                             platform::Size canvas, platform::Rect page, platform::Point destination,
                             std::shared_ptr<const platform::ui::Bitmap> sprite);

    const std::vector<Mote>& motes() const { return motes_; }
    platform::Size canvas() const { return canvas_; }
    platform::Rect page() const { return page_; }
    platform::Point destination() const { return destination_; }

    // Where a mote is on its way from the page edge to its place in the swirl, at progress 0…1.
    platform::Point gatherPoint(const Mote& mote, double progress) const;
    // Where the stream is from the page centre to the destination at progress 0…1, bent sideways.
    platform::Point flightPoint(double progress, double bend) const;

    // Draws the moment `elapsed` seconds in (held to the duration) into a canvas of the scene's size,
    // whose points run y down; `opaque` lays a dark ground first.
    void draw(platform::ui::Canvas& canvas, bool opaque, double elapsed) const;

private:
    platform::Point centre() const;
    void drawPage(platform::ui::Canvas& canvas, double t) const;
    void drawSweeps(platform::ui::Canvas& canvas, double t) const;
    void drawMotes(platform::ui::Canvas& canvas, double t) const;
    void drawTrail(platform::ui::Canvas& canvas, double t) const;
    void glow(platform::ui::Canvas& canvas, platform::Point at, double radius, double k) const;
    platform::Point onCanvas(platform::Point p) const;
    platform::Rect onCanvas(const platform::Rect& r) const;

    std::shared_ptr<const platform::ui::Bitmap> snapshot_;
    bool reducedMotion_;
    platform::Size canvas_;
    platform::Rect page_;
    platform::Point destination_;
    std::shared_ptr<const platform::ui::Bitmap> sprite_;
    std::vector<Mote> motes_;
};

} // namespace marlet
