#pragma once

#include "common/InterfaceText.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace marlet {

namespace platform {
class WorkItem;
namespace ui {
class HostingWindow;
}
} // namespace platform

// The small card that tells the person a hand-converted word went into the layout exceptions or
// came out of them: a click-through panel in the bottom-right corner of the screen under the
// pointer, shown in the release application only, while `layoutExceptionCard` allows it, for
// 2.5 s; a newer card replaces the one on screen. It has a panel of its own beside the polish
// card's. Main thread, except `confirm`.
class LayoutExceptionCardController {
public:
    enum class Change { added, removed };

    static constexpr std::string_view settingKey = "layoutExceptionCard";
    static constexpr double margin = 16;
    double lifetime = 2.5;

    static LayoutExceptionCardController& shared();
    ~LayoutExceptionCardController();

    // The release application's identifier and the setting not false.
    static bool isEnabled();
    static InterfaceText message(std::string_view word, Change change);
    // Any thread: schedules `show` on the main queue when the card is enabled.
    void confirm(std::string word, Change change);
    void show(std::string_view word, Change change);
    void hide();

    // The panel on screen now, if any.
    const std::shared_ptr<platform::ui::HostingWindow>& panel() const { return panel_; }

private:
    std::shared_ptr<platform::ui::HostingWindow> panel_;
    std::shared_ptr<platform::WorkItem> hideWork_;
};

} // namespace marlet
