#include "presence/LaunchArrivalScene.hpp"

#include "platform/foundation/Environment.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace marlet {
namespace {

struct OpeningRow {
    LaunchArrivalOpening opening;
    std::string_view name;
    float duration;
};

constexpr std::array<OpeningRow, 4> openingRows{{
    {LaunchArrivalOpening::galaxy, "galaxy", 0.62f},
    {LaunchArrivalOpening::glory, "glory", 0.92f},
    {LaunchArrivalOpening::gate, "gate", 0.86f},
    {LaunchArrivalOpening::supernova, "supernova", 0.78f},
}};

// The scene's size in its own units: 900 high, as wide as the screen's proportions make it.
LaunchArrivalFlight::Vector sceneSize(float width, float height) {
    const float w = std::max(width, 1.0f);
    const float h = std::max(height, 1.0f);
    return {LaunchArrivalScene::height * w / h, LaunchArrivalScene::height};
}

LaunchArrivalFlight::Vector sceneTarget(LaunchArrivalFlight::Vector anchor, float width, float height) {
    const auto size = sceneSize(width, height);
    return {anchor.x / std::max(width, 1.0f) * size.x, anchor.y / std::max(height, 1.0f) * size.y};
}

} // namespace

LaunchArrivalOpening LaunchArrivalScene::openingFromEnvironment() {
    const auto name = platform::Environment::current().value(openingVariable);
    const auto row = std::ranges::find(openingRows, std::string_view(name.value_or("")), &OpeningRow::name);
    return row == openingRows.end() ? LaunchArrivalOpening::supernova : row->opening;
}

LaunchArrivalScene::LaunchArrivalScene(LaunchArrivalOpening opening,
                                       const LaunchArrivalFlight::Tuning& tuning, float screenWidth,
                                       float screenHeight, LaunchArrivalFlight::Vector anchor)
    : opening_(opening), screen_{screenWidth, screenHeight}, size_(sceneSize(screenWidth, screenHeight)),
      flight_({size_.x * 0.5f, height * 0.5f}, sceneTarget(anchor, screenWidth, screenHeight), tuning,
              {size_.x, size_.y}) {}

float LaunchArrivalScene::openingDuration() const {
    return std::ranges::find(openingRows, opening_, &OpeningRow::opening)->duration;
}

void LaunchArrivalScene::step(float dt) {
    dt = std::clamp(dt, 0.0f, longestStep);
    time_ += dt;
    if (arrivedAt_ || time_ <= openingDuration()) {
        return;
    }
    flight_.step(dt);
    if (flight_.arrived() || time_ > forcedArrival()) {
        arrivedAt_ = time_;
    }
}

void LaunchArrivalScene::advance(float target) {
    for (int steps = 0; time_ < target - 0.0005f && !isFinished() && steps < mostAdvanceSteps; ++steps) {
        step(std::min(target - time_, advanceStep));
    }
}

LaunchArrivalFlight::Vector LaunchArrivalScene::motePoint() const {
    const auto position = flight_.position();
    return {position.x / size_.x * screen_.x, position.y / size_.y * screen_.y};
}

} // namespace marlet
