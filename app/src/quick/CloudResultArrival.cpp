/*
 * Brings the result panel on screen: it starts transparent and a little off its place, then glides
 * to the target frame while a small cross of light flashes near its lower right corner. `glideIn`
 * places and orders in the window, then calls `addArrivalSpark`, which hangs the spark under the
 * root layer that `sparkView` draws. A weak reference to the current spark lets a new arrival
 * replace the old one and keeps a late clean-up from touching its successor.
 */
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "quick/CloudResultWindow.hpp"

#include <algorithm>
#include <numbers>

namespace marlet {
namespace {

constexpr double glideDuration = 0.66;
constexpr double sparkDuration = 0.72;
// Longer than `sparkDuration`, so the layer is removed only after its animations have run out.
constexpr double sparkCleanUp = 0.8;
constexpr double sparkSize = 22;

ui::Color sparkLight(double alpha) {
    return ui::Color::rgb(216 / 255.0, 255 / 255.0, 251 / 255.0, alpha);
}

std::shared_ptr<ui::Layer> sparkPiece(platform::Rect frame, double radius, double alpha) {
    auto piece = ui::Layer::make();
    piece->frame = frame;
    piece->cornerRadius = radius;
    piece->backgroundColor = sparkLight(alpha);
    return piece;
}

// The glow around the spark: the layer draws none, so the view under it casts it from what the
// spark draws, and it fades with the spark.
ui::Color sparkGlow() {
    return ui::Color::rgb(114 / 255.0, 217 / 255.0, 212 / 255.0, 0.38);
}
constexpr double sparkGlowRadius = 10;

// The rotation values are written in radians and converted here; the last one, 0.28, is about 16
// degrees.
double sparkDegrees(double radians) {
    return radians * 180 / std::numbers::pi;
}

} // namespace

// A content size of 420 by 315 puts the origin at (394, 289), so the 22 point square ends 4 points
// short of both edges. In content narrower than 26 points x stays at 0.
platform::Rect CloudResultWindow::sparkFrame(platform::Size content) {
    // At the card's right edge, 4 points above its bottom.
    return {{std::max(0.0, content.width - 26), content.height - 4 - sparkSize}, {sparkSize, sparkSize}};
}

ui::View CloudResultWindow::sparkView() const {
    return ui::LayerView(sparkRoot_).shadow(sparkGlow(), sparkGlowRadius).allowsHitTesting(false);
}

void CloudResultWindow::glideIn(platform::Rect frame) {
    platform::Window& window = panel_->window();
    // Made transparent before it is ordered in, so the panel does not show at full strength in its
    // starting place.
    window.setAlphaValue(0);
    // Only the origin differs from the target: a frame bound for (100, 200) starts at (122, 186)
    // with its final size.
    window.setFrame({{frame.minX() + 22, frame.minY() - 14}, frame.size});
    window.orderFrontRegardless();
    addArrivalSpark();
    panel_->host().animateFrame(frame, ui::Animation::timingCurve(0.22, 1, 0.36, 1, glideDuration), 1.0,
                                [&window, frame] {
                                    window.setAlphaValue(1);
                                    window.setFrame(frame);
                                });
}

void CloudResultWindow::addArrivalSpark() {
    // A second arrival within the clean-up delay would otherwise leave two sparks under the root.
    if (auto old = arrivalSparkLayer_.lock()) {
        sparkRoot_->removeSublayer(old);
    }
    auto spark = ui::Layer::make();
    // `glideIn` has already given the window its final size, so the corner computed here is the
    // final one.
    spark->frame = sparkFrame(panel_->window().frame().size);
    // The layer's own opacity stays 0; the spark is visible only through the keyframes, which also
    // start and end at 0.
    spark->opacity = 0;
    // All three pieces centre on (11, 11), the middle of the square: a 5 point dot and two bars of
    // 15 by 1, one lying and one standing.
    spark->addSublayer(sparkPiece({{8.5, 8.5}, {5, 5}}, 2.5, 1));
    spark->addSublayer(sparkPiece({{3.5, 10.5}, {15, 1}}, 0.5, 0.72));
    spark->addSublayer(sparkPiece({{10.5, 3.5}, {1, 15}}, 0.5, 0.72));
    // Shared by scale and rotation, which have five values each. Opacity has six values and its
    // own times, reaching 0 at 0.68 while the other two still run.
    const std::vector<double> turnTimes{0, 0.12, 0.24, 0.52, 1};
    // The three run as one group on one curve: a quick flash that lingers as it fades and grows.
    const ui::Animation pace = ui::Animation::timingCurve(0.2, 0.75, 0.25, 1, sparkDuration);
    spark->add("marlet-arrival.opacity", {.property = "opacity",
                                          .values = {0, 0.72, 0.92, 0.28, 0, 0},
                                          .keyTimes = {0, 0.12, 0.24, 0.52, 0.68, 1},
                                          .pace = pace,
                                          .duration = sparkDuration});
    spark->add("marlet-arrival.scale", {.property = "scale",
                                        .values = {0.35, 0.82, 1, 1.35, 1.55},
                                        .keyTimes = turnTimes,
                                        .pace = pace,
                                        .duration = sparkDuration});
    spark->add("marlet-arrival.rotation",
               {.property = "rotation",
                .values = {0, sparkDegrees(0.1), sparkDegrees(0.17), sparkDegrees(0.24), sparkDegrees(0.28)},
                .keyTimes = turnTimes,
                .pace = pace,
                .duration = sparkDuration});
    sparkRoot_->addSublayer(spark);
    arrivalSparkLayer_ = spark;
    std::weak_ptr<ui::Layer> weakSpark = spark;
    platform::DispatchQueue::main().asyncAfter(sparkCleanUp, weakly([this, weakSpark] {
                                                   auto layer = weakSpark.lock();
                                                   if (layer && arrivalSparkLayer_.lock() == layer) {
                                                       sparkRoot_->removeSublayer(layer);
                                                       arrivalSparkLayer_.reset();
                                                   }
                                               }));
}

} // namespace marlet
