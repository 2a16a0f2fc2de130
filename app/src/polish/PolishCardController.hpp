#pragma once

#include "common/InterfaceText.hpp"
#include "polish/PolishDiff.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

namespace platform {
class WorkItem;
namespace ui {
class HostingWindow;
}
} // namespace platform

// The one polish card: a small panel in the bottom-right corner of the screen under the pointer
// that lists the words a polish changed, or carries a one-line note, and goes away by itself. It
// never takes the keyboard or a click. While the compose stage is on, what it would show goes to
// the stage log instead. The panel is touched on the main thread only.
class PolishCardController {
public:
    static constexpr double margin = 16;
    static constexpr double briefLifetime = 1.6;

    static PolishCardController& shared();
    ~PolishCardController();

    std::size_t maxRows = 6;
    double lifetime = 4.0;

    // The card of one polish's changes, when the show rules allow it. Any thread.
    void show(const std::vector<PolishDiff::Edit>& edits);
    // The same from the person's text and what replaced it.
    void show(const std::string& before, const std::string& after);
    // A note; a brief one (a selection that could not be proven) goes away sooner. Any thread.
    void showNote(const InterfaceText& text, bool brief = false);
    // Main thread: builds and shows the card now, replacing any card on screen; without a lifetime
    // it stays the controller's.
    void present(const std::vector<PolishDiff::Edit>& edits, const std::optional<InterfaceText>& note,
                 std::optional<double> lifetime);
    // A note card shown whatever the setting.
    void present(const std::optional<InterfaceText>& note, double lifetime);
    // Main thread: cancels the pending hide and takes the panel off screen.
    void hide();

    // What the compose stage kept of suppressed cards and notes.
    std::vector<std::string> stageLog() const { return stageLog_; }
    void replaceStageLog(std::vector<std::string> entries) { stageLog_ = std::move(entries); }
    void clearStageLog() { stageLog_.clear(); }

    // The panel on screen now, if any.
    const std::shared_ptr<platform::ui::HostingWindow>& panel() const { return panel_; }

private:
    std::shared_ptr<platform::ui::HostingWindow> panel_;
    std::shared_ptr<platform::WorkItem> hideWork_;
    std::vector<std::string> stageLog_;
};

} // namespace marlet
