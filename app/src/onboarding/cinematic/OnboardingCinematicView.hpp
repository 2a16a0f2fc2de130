#pragma once

#include "onboarding/cinematic/OnboardingCinematicScene.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace marlet {

// The transition window's content: the scene drawn at the time since `start`, redrawn on a 1/60 s
// timer that runs in the common modes, so it keeps moving while a menu or a drag is tracked. At the
// scene's end the timer stops and `onComplete` runs, once.
class OnboardingCinematicView : public std::enable_shared_from_this<OnboardingCinematicView> {
public:
    static constexpr double frameInterval = 1.0 / 60;

    explicit OnboardingCinematicView(std::shared_ptr<const OnboardingCinematicScene> scene);
    ~OnboardingCinematicView();
    OnboardingCinematicView(const OnboardingCinematicView&) = delete;
    OnboardingCinematicView& operator=(const OnboardingCinematicView&) = delete;

    std::function<void()> onComplete;

    void start();
    // The timer stopped and `onComplete` dropped, without running it.
    void stop();
    bool isTiming() const { return timer_ != nullptr; }
    // Seconds since the start; 0 before it.
    double elapsed() const;
    const OnboardingCinematicScene& scene() const { return *scene_; }
    // The view a window hosts: it reads the frame count, so each tick draws it again.
    platform::ui::View root();

private:
    void tick();

    std::shared_ptr<const OnboardingCinematicScene> scene_;
    std::optional<double> startedAt_;
    std::shared_ptr<platform::Timer> timer_;
    platform::ui::Published<std::uint64_t> frames_{0};
};

} // namespace marlet
