#pragma once

#include "clipboard/ClipboardItem.hpp"
#include "clipboard/ClipboardListState.hpp"
#include "clipboard/ClipboardPopupKeyboard.hpp"
#include "platform/desktop/Application.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/InputEvents.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/View.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform::ui {
class HostingWindow;
}

namespace marlet {

class ClipboardManager;

// The clipboard history popup: the quick panel's clips flyout in a floating panel next to the
// pointer, over the application the person works in, which keeps the keyboard. Its keys come from
// the input tap: arrows and Return paste an entry, 1 to 9 the pinned ones, 0 the clipboard as plain
// text, Escape closes. Main thread.
class ClipboardPopup {
public:
    // What the popup asks of the areas above it, which the shell wires.
    struct Effects {
        // A quick panel state of the popup's own.
        std::function<std::shared_ptr<ClipboardListState>()> makeState;
        // The quick panel's clips flyout over that state, `width` wide, with the action of its
        // history button, what a click on a row does and what its plain-paste button does.
        std::function<platform::ui::View(const std::shared_ptr<ClipboardListState>& state, double width,
                                         std::function<void()> historyAction,
                                         std::function<void(const ClipboardItem&)> paste,
                                         std::function<void()> plainPaste)>
            clipsFlyout;
        // Closes the quick panel, which closes the popup first, naming the reason.
        std::function<void(std::string_view reason)> closeQuickPanel;
        // Shows the settings window on its clipboard history page.
        std::function<void()> openHistorySettings;
        // Into the application that was in front before the popup opened.
        std::function<void(const std::string& text)> pasteIntoPreviousApp;
        std::function<void()> pastePlainTextIntoPreviousApp;

        static Effects live();
    };

    static constexpr double margin = 18;      // around the flyout, inside the panel
    static constexpr double screenInset = 12; // between the panel and the visible frame's edges
    static constexpr double maxContentWidth = 440;

    static ClipboardPopup& shared();
    ClipboardPopup();
    ClipboardPopup(Effects effects, ClipboardManager& manager);
    ~ClipboardPopup();
    ClipboardPopup(const ClipboardPopup&) = delete;
    ClipboardPopup& operator=(const ClipboardPopup&) = delete;

    // Shows the popup on the screen under the pointer; nothing without a screen.
    void show();
    // Safe when hidden.
    void close();
    bool isShown() const { return panel_ != nullptr; }

    // A key-down the input tap hands over, and whether it was the app's own; true when the popup
    // consumed it.
    bool handleKeyDown(const platform::Event& event, bool own);
    void handleKeyUp(const platform::Event& event, bool own);

    // The panel's frame for the flyout's width and fitting height on a visible frame: its top edge
    // at the pointer, 18 points left of it, pushed 12 points inside the visible frame and cut to its
    // height less 24 points.
    static platform::Rect panelFrame(const platform::Rect& visibleFrame, platform::Point pointer,
                                     double contentWidth, double fittingHeight);

    ClipboardListState& state() { return *state_; }
    const std::shared_ptr<platform::ui::HostingWindow>& panel() const { return panel_; }

private:
    void watch();
    // Runs on the next turn of the main queue, and only while this same panel shows, so the tap's
    // answer comes first and a paste for a closed or reopened popup is dropped.
    void onNextTurnWhileShown(std::function<void()> work);
    void paste(const ClipboardItem& entry, std::string_view reason);
    void pastePlainText(std::string_view reason);
    void activate();
    void select(int digit);

    Effects effects_;
    ClipboardManager& manager_;
    std::shared_ptr<ClipboardListState> state_;
    ClipboardPopupKeyboard keyboard_;
    std::shared_ptr<platform::ui::HostingWindow> panel_;
    std::optional<platform::Application::MonitorToken> localMonitor_;
    std::optional<platform::InputEvents::MonitorToken> globalMonitor_;
    platform::NotificationCenter::Token activationObserver_;
};

} // namespace marlet
