#pragma once

#include "platform/ui/Published.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace marlet::platform {
class Timer;
}

namespace marlet {

namespace ui = platform::ui;

// Steps a demo scene: one step every 1.5 s while it plays, the last step held for two more ticks
// before the scene starts over, nothing while it is held or paused. `step` and `cycle` are what views
// read; a new `cycle` draws the scene afresh from its start. Main thread; made shared, as its timer
// holds it weakly and ends with it.
class V4HomeScenePlayer : public std::enable_shared_from_this<V4HomeScenePlayer> {
public:
    struct Mode {
        enum class Kind { hold, play, pause };
        Kind kind = Kind::pause;
        int step = 0; // the step held

        static Mode hold(int step) { return {Kind::hold, step}; }
        static Mode play() { return {Kind::play, 0}; }
        static Mode pause() { return {Kind::pause, 0}; }
        // "play", "pause" or "hold-<step>": one text per mode, so a view can take it as an identity.
        std::string key() const;
        bool operator==(const Mode&) const = default;
    };

    struct Advance {
        int step = 0;
        int rest = 0;
        bool wrapped = false;
        bool operator==(const Advance&) const = default;
    };

    V4HomeScenePlayer() = default;
    ~V4HomeScenePlayer();
    V4HomeScenePlayer(const V4HomeScenePlayer&) = delete;
    V4HomeScenePlayer& operator=(const V4HomeScenePlayer&) = delete;

    ui::Published<int> step{0};
    ui::Published<int> cycle{0};

    void apply(Mode mode, int count);
    void stop();
    // Back to step 0 in a new cycle; a running timer keeps its phase.
    void restart();
    bool isTiming() const { return timer_ != nullptr; }
    int rest() const { return rest_; }
    int count() const { return count_; }

    // One tick as a function of the step on show, the rest ticks spent on the last step and the count.
    static Advance advance(int step, int rest, int count);
    // What a scene of `count` steps does: a pinned step holds that step (within the scene), else
    // `holdFinal` holds the finished scene, else it plays while visible and pauses otherwise.
    static Mode mode(int count, bool holdFinal, std::optional<std::int64_t> pinnedStep, bool visible);
    // The step a demonstration stand pins the scenes on.
    static std::optional<std::int64_t> pinnedStep();

private:
    void tick();

    int rest_ = 0;
    int count_ = 1;
    std::shared_ptr<platform::Timer> timer_;
};

} // namespace marlet
