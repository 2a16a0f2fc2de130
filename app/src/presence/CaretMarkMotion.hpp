#pragma once

namespace marlet {

// A damped spring integrated in fixed sub-steps, so that a late tick does not make it jump.
struct CaretMarkSpring {
    double k = 0;
    double c = 0;
    double x = 0;
    double v = 0;
    double target = 0;

    CaretMarkSpring(double k, double zeta, double value);
    void step(double dt);
    void snap(double value);
};

namespace CaretMarkMotion {

inline constexpr double tickInterval = 1.0 / 30;
inline constexpr double tickTolerance = 0.006;
inline constexpr double subStep = 1.0 / 240;
inline constexpr double longestStep = 0.05;
// A jump to another line dips the presence to at most this.
inline constexpr double lineJumpPresence = 0.55;
// The breath target alternates between these every half cycle.
inline constexpr double breathHalfCycle = 0.6;
inline constexpr double breathLow = 9;
inline constexpr double breathHigh = 13;
// Below this presence the faded mark goes out.
inline constexpr double goneBelow = 0.02;

inline CaretMarkSpring presence() {
    return {700, 0.75, 0};
}
inline CaretMarkSpring level() {
    return {380, 0.55, 0};
}
inline CaretMarkSpring breath() {
    return {90, 0.6, breathLow};
}

// The glow's diameter in points.
double diameter(bool recognising, bool reduceMotion, double level, double breath, double presence);

} // namespace CaretMarkMotion
} // namespace marlet
