#pragma once

#include "presence/LaunchArrivalFlight.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// How the launch arrival opens before the mote takes off.
enum class LaunchArrivalOpening { galaxy, glory, gate, supernova };

// The launch arrival's simulation: the opening plays with the mote waiting at the middle of the
// screen, the mote flies to the anchor, and the arrival finishes a moment after it lands. Scene units
// are 900 to the screen's height. Main thread.
class LaunchArrivalScene {
public:
    static constexpr std::string_view openingVariable = "MARLET_LAUNCH_ARRIVAL_OPENING";
    static constexpr float height = 900;
    static constexpr float longestStep = 1.0f / 15;
    static constexpr float advanceStep = 1.0f / 60;
    static constexpr int mostAdvanceSteps = 1200;
    static constexpr float finishAfterArrival = 0.42f;

    // The opening MARLET_LAUNCH_ARRIVAL_OPENING names exactly; supernova otherwise.
    static LaunchArrivalOpening openingFromEnvironment();

    // `anchor` is relative to the screen's lower-left corner, in points.
    LaunchArrivalScene(LaunchArrivalOpening opening, const LaunchArrivalFlight::Tuning& tuning,
                       float screenWidth, float screenHeight, LaunchArrivalFlight::Vector anchor);

    void step(float dt);
    // Steps of at most 1/60 s up to the scene time `target`.
    void advance(float target);

    float time() const { return time_; }
    float openingDuration() const;
    // The opening and the longest flight.
    float forcedArrival() const { return openingDuration() + 2.2f; }
    float expectedDuration() const { return openingDuration() + 2.6533335f; }
    // How long the controller lets the arrival show at most.
    float ceiling() const { return expectedDuration() + 0.6f; }
    bool isFlying() const { return time_ > openingDuration() && !arrivedAt_; }
    bool hasArrived() const { return arrivedAt_.has_value(); }
    bool isFinished() const { return arrivedAt_ && time_ >= *arrivedAt_ + finishAfterArrival; }
    // The mote relative to the screen's lower-left corner, in points.
    LaunchArrivalFlight::Vector motePoint() const;
    const LaunchArrivalFlight& flight() const { return flight_; }

private:
    LaunchArrivalOpening opening_;
    LaunchArrivalFlight::Vector screen_;
    LaunchArrivalFlight::Vector size_;
    LaunchArrivalFlight flight_;
    float time_ = 0;
    std::optional<float> arrivedAt_;
};

} // namespace marlet
