#pragma once

#include <map>
#include <string>
#include <string_view>

namespace marlet {

// The point-mass flight of the launch-arrival mark from where it comes into view to the status
// item: a start impulse bowed to one side, a pull towards the target with drag, and a critically
// damped spring inside the capture radius. Screen points and seconds, in 32-bit floats. A value:
// a copy flies on its own, which the pre-flight relies on.
class LaunchArrivalFlight {
public:
    struct Vector {
        float x = 0;
        float y = 0;

        Vector operator+(Vector o) const { return {x + o.x, y + o.y}; }
        Vector operator-(Vector o) const { return {x - o.x, y - o.y}; }
        Vector operator*(float s) const { return {x * s, y * s}; }
        Vector operator/(float s) const { return {x / s, y / s}; }
        float length() const;
        bool operator==(const Vector&) const = default;
    };

    struct Range {
        float lower = 0;
        float upper = 0;
    };

    struct Tuning {
        float impulse = 0; // start speed per unit of start-to-target distance
        float pull = 0;    // acceleration towards the target per unit of distance
        float drag = 0;    // velocity damping per second outside the capture radius
        float bow = 0;     // gain of the bow angle
        Range angleRange;  // radians
        float capture = 0; // capture radius per unit of distance
        float captureOmega = 0;

        // The start direction's angle off the straight line, for a start-to-target distance `a`
        // and a screen height `x`.
        float bowAngle(float a, float x) const;
        // The preset MARLET_LAUNCH_ARRIVAL_FLIGHT names exactly; "arc" without one.
        static Tuning fromEnvironment();
    };

    // The screen area in points.
    struct Bounds {
        float width = 0;
        float height = 0;
    };

    // The smallest clearance from the bounds seen in a simulated flight, with the last vertical and
    // horizontal clearances.
    struct Clearance {
        float smallest = 0;
        float vertical = 0;
        float horizontal = 0;
    };

    static constexpr float arrivalDistance = 6;
    static constexpr float arrivalSpeed = 260;
    static constexpr float stepsPerSecond = 480;
    static constexpr float preflightStep = 1.0f / 240;
    static constexpr float preflightLimit = 2;
    static constexpr std::string_view environmentVariable = "MARLET_LAUNCH_ARRIVAL_FLIGHT";

    static const Tuning arc;
    static const Tuning straight;
    static const Tuning wide;
    // "arc", "straight" and "wide".
    static const std::map<std::string, Tuning, std::less<>>& presets();

    // Starts at rest towards the target when start and target coincide; otherwise bowed to the side
    // that keeps the flight further from the screen's edges.
    LaunchArrivalFlight(Vector start, Vector target, const Tuning& tuning, Bounds bounds);

    void step(float dt);
    bool arrived() const;
    Clearance preflight(Bounds bounds) const;

    Vector position() const { return position_; }
    Vector target() const { return target_; }
    Vector velocity() const { return velocity_; }
    const Tuning& tuning() const { return tuning_; }

private:
    Vector start_;
    Vector target_;
    Tuning tuning_;
    float distance_;
    float pull_;
    float captureRadius_;
    Vector position_;
    Vector velocity_;
};

} // namespace marlet
