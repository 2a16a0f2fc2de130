#pragma once

#include "meetings/MeetingNotes.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "meetings/window/MeetingsState.hpp"
#include "platform/desktop/WindowChrome.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace marlet::platform::ui {
class HostingWindow;
}

namespace marlet {

// The meetings window: made on the first showing and kept for the life of the process with its
// state. While it is open the app shows its Dock icon. Main thread.
class MeetingsWindow {
public:
    static constexpr std::string_view frameAutosaveName = "marlet.meetings";
    static constexpr double checkDelay = 0.4;
    // A title bar the content reaches under, its buttons over the list pane.
    static constexpr std::uint64_t styleMask =
        platform::WindowStyle::titled | platform::WindowStyle::closable |
        platform::WindowStyle::miniaturizable | platform::WindowStyle::resizable |
        platform::WindowStyle::fullSizeContentView;

    // The style with a transparent title bar and no title shown.
    static platform::WindowChrome chrome();

    static MeetingsWindow& shared();
    MeetingsWindow();
    ~MeetingsWindow();
    MeetingsWindow(const MeetingsWindow&) = delete;
    MeetingsWindow& operator=(const MeetingsWindow&) = delete;

    MeetingsState& state() { return state_; }
    // None before the first showing.
    const std::shared_ptr<platform::ui::HostingWindow>& window() const { return window_; }

    // Opens the window with the selection, search and tab as they were.
    void show();
    // With a folder: the search cleared, that meeting selected (listed even when short) on the tab
    // of `kind` (none: the transcript).
    void show(const std::optional<MeetingStore::Folder>& folder, std::optional<MeetingNotes::Kind> kind);

    // Logs whether the window reached the screen; when not, orders it front once more.
    void checkShown();

private:
    void makeWindow();
    void windowWillClose();
    void windowDidResignKey();

    MeetingsState state_;
    std::shared_ptr<platform::ui::HostingWindow> window_;
    platform::NotificationCenter::Token willCloseWatch_;
    platform::NotificationCenter::Token resignKeyWatch_;
    // The scheduled check runs only as long as this lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace marlet
