#pragma once

#include <string>

namespace marlet::platform::ui {

// How an animated value moves from its old to its new value over time: a timing curve over a
// duration, or a spring given by its response (the period of the undamped spring, seconds) and its
// damping fraction (1 stops without overshoot, less bounces). A curve may repeat forever, each run
// backwards after a forward one when it reverses. Time is the runtime clock's.
class Animation {
public:
    static Animation linear(double duration = 0.35);
    static Animation easeIn(double duration = 0.35);
    static Animation easeOut(double duration = 0.35);
    static Animation easeInOut(double duration = 0.35);
    // A cubic Bézier timing curve from (0, 0) to (1, 1) through the two control points.
    static Animation timingCurve(double x1, double y1, double x2, double y2, double duration);
    static Animation spring(double response = 0.55, double dampingFraction = 0.825);

    // The same animation starting `seconds` later.
    Animation delay(double seconds) const;
    // The same curve run again and again, never finishing; reversing, every second run goes back.
    Animation repeatForever(bool autoreverses = true) const;
    bool repeats() const { return repeats_; }

    // The fraction of the way done `elapsed` seconds after the start: 0 before, 1 once finished; a
    // spring may pass 1 on its way.
    double progress(double elapsed) const;
    bool isFinished(double elapsed) const { return elapsed >= totalDuration(); }
    // How long it runs, delay included; a spring's until it has settled within a thousandth; a
    // repeating one's is infinite.
    double totalDuration() const;
    std::string describe() const;
    bool operator==(const Animation&) const = default;

private:
    enum class Kind { curve, spring };

    double curveProgress(double fraction) const;
    double springProgress(double t) const;

    Kind kind_ = Kind::curve;
    double duration_ = 0.35;
    double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1; // the timing curve's control points
    double response_ = 0.55;
    double damping_ = 0.825;
    double delay_ = 0;
    bool repeats_ = false;
    bool autoreverses_ = false;
    const char* name_ = "linear";
};

} // namespace marlet::platform::ui
