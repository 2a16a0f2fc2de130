#pragma once

#include "common/InterfaceText.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Published.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace marlet {

namespace platform {
class Timer;
namespace ui {
class HostingWindow;
}
} // namespace platform

enum class ScreenReplyActivityPhase { preparing, waiting, writing };

// The phase's label, also the waiting panel's window title.
std::string ScreenReplyActivityPhaseTitle(ScreenReplyActivityPhase phase);

// The observable state of the activity card.
struct ScreenReplyActivityState {
    platform::ui::Published<ScreenReplyActivityPhase> phase{ScreenReplyActivityPhase::preparing};
    // Whole seconds since the card appeared.
    platform::ui::Published<int> elapsed{0};
    platform::ui::Published<bool> reduceMotion{false};
    platform::ui::Published<bool> canCancel{false};
    // Shown instead of the phase label, in the interface language in force when it is drawn.
    platform::ui::Published<std::optional<InterfaceText>> title{};
};

// The one card that shows that an AI request of a screen reply or a quick action is under way: who
// holds it, the hand-over to a newer request, the seconds elapsed and the dot that flies to it when it
// comes up. Main thread.
class ScreenReplyActivity {
public:
    // Shows the card and gives back its frame on screen, or none when it cannot be shown.
    using Presenter =
        std::function<std::optional<platform::Rect>(ScreenReplyActivityState&, std::function<void()> cancel)>;
    // What the card needs of the layers above it; the shell wires the live ones.
    struct Effects {
        Presenter presenter;
        std::function<void()> dismisser;
        std::function<bool()> screenReplyGenerating;
        std::function<void()> cancelScreenReply;
        std::function<bool()> dictationRecording;
        std::function<void()> showIdle;
        static Effects live();
    };

    static ScreenReplyActivity& shared();
    ScreenReplyActivity();
    explicit ScreenReplyActivity(Effects effects);
    ~ScreenReplyActivity();

    // A quick action's wait, one identifier per wait; or the screen reply, always the same owner.
    struct Owner {
        std::optional<std::string> quickAction{};
        static Owner screenReply() { return {}; }
        static Owner quickActionWait(std::string identifier) { return {std::move(identifier)}; }
        bool isScreenReply() const { return !quickAction; }
        bool operator==(const Owner&) const = default;
    };

    Owner begin(ScreenReplyActivityPhase phase, Owner owner,
                std::optional<InterfaceText> title = std::nullopt,
                std::function<void()> customCancel = nullptr);
    void end(const Owner& owner);
    void relinquish(const Owner& owner);
    // The card's cancel button.
    void cancel();
    void tick();

    std::optional<Owner> owner() const { return owner_; }
    bool hasOwner() const { return owner_.has_value(); }
    bool isActive() const { return active_; }
    ScreenReplyActivityState& state() { return state_; }
    // The arrival dot while it flies.
    const std::shared_ptr<platform::ui::HostingWindow>& flight() const { return flight_; }

private:
    void finish();
    void launchFlight(platform::Point from, platform::Point to);

    Effects effects_;
    ScreenReplyActivityState state_;
    std::optional<Owner> owner_;
    bool active_ = false;
    std::shared_ptr<platform::ui::HostingWindow> flight_;
    std::shared_ptr<platform::Timer> timer_;
    double started_ = 0;
    int generation_ = 0;
    std::function<void()> customCancel_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet
