#include "presence/LaunchArrival.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "presence/LadderPresence.hpp"
#include "settings/OrbStyle.hpp"

#include <cstdio>

namespace marlet {
namespace {

// The style the arrival flies to; the drop styles are not offered yet.
constexpr const char* arrivalStyle = "barIcon";

// The screen under the pointer, else the main screen, else the first one.
std::optional<platform::Screen> arrivalScreen() {
    auto& desktop = platform::Desktop::current();
    const auto pointer = desktop.screens().flipped(desktop.inputEvents().mouseLocation());
    const auto screens = desktop.screens().screens();
    for (const auto& screen : screens) {
        if (screen.frame.contains(pointer)) {
            return screen;
        }
    }
    if (auto main = desktop.screens().mainScreen()) {
        return main;
    }
    return screens.empty() ? std::nullopt : std::optional(screens.front());
}

// The middle of the status item's button, when it has a frame.
std::optional<platform::Point> statusItemAnchor() {
    const auto items = platform::Desktop::current().statusBar().items();
    if (items.empty() || items.front()->buttonFrame().size.width <= 0) {
        return std::nullopt;
    }
    const auto frame = items.front()->buttonFrame();
    return platform::Point{frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
}

// The anchor relative to the screen's lower-left corner, when it lies on the screen or within a
// point of it (the left and bottom edges in, the right and top edges out).
std::optional<platform::Point> relativeAnchor(platform::Point anchor, const platform::Rect& screen) {
    const platform::Point relative{anchor.x - screen.minX(), anchor.y - screen.minY()};
    const platform::Rect around{{-1, -1}, {screen.size.width + 2, screen.size.height + 2}};
    return around.contains(relative) ? std::optional(relative) : std::nullopt;
}

std::string formatted(const char* format, double x, double y, const std::string& screen) {
    char line[256];
    std::snprintf(line, sizeof line, format, arrivalStyle, x, y, screen.c_str());
    return line;
}

} // namespace

LaunchArrival& LaunchArrival::shared() {
    return platform::Platform::current().shared<LaunchArrival>();
}

LaunchArrival::~LaunchArrival() {
    teardown();
}

void LaunchArrival::start() {
    if (started_) {
        return;
    }
    started_ = true;
    const auto screen = arrivalScreen();
    if (!screen) {
        Log::write("launch arrival: no screen to arrive on");
        return;
    }
    if (LadderPresence::hasFullScreenWindow(*screen)) {
        Log::write("launch arrival: a fullscreen window covers " + screen->localizedName + " - skipped");
        return;
    }
    const auto anchor = statusItemAnchor();
    if (!anchor) {
        Log::write(std::string("launch arrival: ") + arrivalStyle + " has no anchor on screen yet - skipped");
        return;
    }
    const auto relative = relativeAnchor(*anchor, screen->frame);
    if (!relative) {
        Log::write(formatted("launch arrival: %s stands at (%.0f, %.0f), which is not on %s - skipped",
                             anchor->x, anchor->y, screen->localizedName));
        return;
    }
    // Least body: the reduced-motion option and the visual scale are not read yet and no renderer or
    // window exists; the scene runs on the display's frames without being drawn (so no frame can stall and no
    // ceiling is armed), and the hand-over to the bar icon has nothing to unfold.
    present(LaunchArrivalScene(
                false, LaunchArrivalPalette::forOrbStyle(OrbStyle::current()),
                LaunchArrivalScene::openingFromEnvironment(), LaunchArrivalFlight::Tuning::fromEnvironment(),
                static_cast<float>(screen->frame.size.width), static_cast<float>(screen->frame.size.height),
                {static_cast<float>(relative->x), static_cast<float>(relative->y)}, 1),
            screen->frame);
}

std::optional<platform::Point> LaunchArrival::motePosition() const {
    if (!scene_) {
        return std::nullopt;
    }
    const auto mote = scene_->motePoint();
    return platform::Point{screenOrigin_.x + mote.x, screenOrigin_.y + mote.y};
}

void LaunchArrival::present(LaunchArrivalScene scene, const platform::Rect& screenFrame) {
    scene_ = std::move(scene);
    screenOrigin_ = screenFrame.origin;
    auto& link = platform::ui::DisplayLink::current();
    displayLinkAlive_ = link.lifetime();
    frames_ = link.add([this](double now) { tick(now); });
    auto& desktop = platform::Desktop::current();
    auto& main = platform::DispatchQueue::main();
    observers_.push_back(platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Screens::didChangeScreenParameters),
        [this](const platform::Notification&) { teardown(); }, nullptr, &main));
    observers_.push_back(desktop.workspace().notificationCenter().observe(
        std::string(platform::Workspace::willSleep), [this](const platform::Notification&) { teardown(); },
        nullptr, &main));
}

void LaunchArrival::tick(double now) {
    if (!startedAt_) {
        startedAt_ = now;
    }
    scene_->advance(static_cast<float>(now - *startedAt_));
    if (scene_->hasArrived()) {
        handOver();
    }
    if (scene_->isFinished()) {
        teardown();
    }
}

void LaunchArrival::handOver() {
    handedOver_ = true;
}

void LaunchArrival::teardown() {
    observers_.clear();
    if (frames_ != 0 && !displayLinkAlive_.expired()) {
        platform::ui::DisplayLink::current().remove(frames_);
    }
    frames_ = 0;
    scene_.reset();
}

} // namespace marlet
