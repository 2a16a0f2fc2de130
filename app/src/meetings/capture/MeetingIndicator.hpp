#pragma once

#include "platform/desktop/AttributedText.hpp"
#include "platform/runtime/Date.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

namespace platform {
class MenuItem;
class StatusItem;
class Timer;
} // namespace platform

// The second menu-bar item while a meeting records: a dot with the elapsed time, badges for an
// announced and a microphone-only recording, and a menu to stop, announce and reveal. Main thread.
class MeetingIndicator {
public:
    // What the indicator asks of the areas above it; the shell gives the live ones.
    struct Effects {
        // The drop presence: recording while a meeting runs (a meeting request), idle after it.
        std::function<void(bool recording)> presence;
        static Effects live();
    };

    static MeetingIndicator& shared();
    MeetingIndicator();
    explicit MeetingIndicator(Effects effects);
    ~MeetingIndicator();

    void show(platform::Date started, bool micOnly);
    void hide();
    void showEchoHint();
    void refresh();

    void stopFromMenu();
    void announce();
    void revealFolder();

    // "%d:%02d" below an hour, "%d:%02d:%02d" from then on, of the whole seconds.
    static std::string elapsedText(double seconds);
    // The button's title for that time and state.
    static platform::AttributedText title(double seconds, bool micOnly, bool echoing, bool announced);

    std::shared_ptr<platform::StatusItem> item() const { return item_; }

private:
    Effects effects_;
    std::shared_ptr<platform::StatusItem> item_;
    std::shared_ptr<platform::Timer> timer_;
    std::optional<platform::Date> started_;
    bool micOnly_ = false;
    std::shared_ptr<platform::MenuItem> echoHint_;
    bool echoing_ = false;
    bool announced_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace marlet
