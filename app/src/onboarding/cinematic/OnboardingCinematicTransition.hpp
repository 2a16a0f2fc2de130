#pragma once

#include "onboarding/cinematic/OnboardingCinematicView.hpp"
#include "platform/desktop/Screens.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace marlet {

// The end of the tour played over every screen: the tour window's picture is taken, the window made
// invisible, and the scene plays in a clear window above everything that lets every click through.
// When the scene ends, or the screens change, or the Mac goes to sleep, the window goes and the
// completion runs, once. One transition at a time; the object is kept and used again. Main thread.
class OnboardingCinematicTransition : public std::enable_shared_from_this<OnboardingCinematicTransition> {
public:
    static constexpr int windowLevel = 27;
    static constexpr std::uint64_t collectionBehavior = platform::CollectionBehavior::moveToActiveSpace |
                                                        platform::CollectionBehavior::stationary |
                                                        platform::CollectionBehavior::fullScreenAuxiliary;

    struct Effects {
        // Where the motes fly on the tour window's screen, in screen coordinates; none: no transition.
        std::function<std::optional<platform::Point>(const platform::Screen&)> destination;
        // The tinted mote; null when it could not be made.
        std::function<std::shared_ptr<const platform::ui::Bitmap>()> sprite;

        static Effects live();
    };

    explicit OnboardingCinematicTransition(Effects effects = Effects::live());
    ~OnboardingCinematicTransition();
    OnboardingCinematicTransition(const OnboardingCinematicTransition&) = delete;
    OnboardingCinematicTransition& operator=(const OnboardingCinematicTransition&) = delete;

    // False, changing nothing, while one runs or when a piece is missing (the window's screen, the
    // destination, the window's picture, the mote, any screen); the caller then ends its own way.
    bool start(platform::ui::HostingWindow& from, std::function<void()> completion);
    // Ends a running transition without its completion; nothing when idle. The tour window's
    // invisibility stays: its owner closes it.
    void cancel();

    bool isRunning() const { return window_ != nullptr; }
    const std::shared_ptr<platform::ui::HostingWindow>& window() const { return window_; }
    const std::shared_ptr<OnboardingCinematicView>& view() const { return view_; }

private:
    void finish();
    // The snapshot, the scene and its view for the window; none when a piece is missing.
    std::shared_ptr<OnboardingCinematicView> makeView(platform::ui::HostingWindow& from) const;

    Effects effects_;
    std::shared_ptr<platform::ui::HostingWindow> window_;
    std::shared_ptr<OnboardingCinematicView> view_;
    std::vector<platform::NotificationCenter::Token> observers_;
    std::function<void()> completion_;
};

} // namespace marlet
