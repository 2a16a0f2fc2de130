#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace marlet::platform {
class Timer;
}

namespace marlet::platform::ui {

// Frame callbacks at the display's rate, 60 per second, on the main run loop in every mode, with the
// frame's time on the runtime clock; it ticks only while someone listens. One per platform.
class DisplayLink {
public:
    static constexpr double framesPerSecond = 60;
    using Token = std::uint64_t;

    static DisplayLink& current();

    DisplayLink() = default;
    ~DisplayLink();
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    Token add(std::function<void(double time)> onFrame);
    void remove(Token token);
    // Expires with the display link: listeners that may outlive it check it before removing themselves.
    std::weak_ptr<int> lifetime() const { return alive_; }
    std::uint64_t frames() const { return frames_; }

private:
    void tick();

    std::map<Token, std::function<void(double)>> listeners_;
    Token next_ = 1;
    std::shared_ptr<Timer> timer_;
    std::uint64_t frames_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet::platform::ui
