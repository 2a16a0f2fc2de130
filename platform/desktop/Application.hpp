#pragma once

#include "platform/desktop/Event.hpp"
#include "platform/desktop/Menu.hpp"
#include "platform/desktop/RunningApplication.hpp"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace marlet::platform {

class Desktop;
class Window;

// This process as an application: its activation policy, whether it is active, the event it is
// handling, local event monitors, the handler of the events meant for its own windows, and the
// system's requests to quit it or to reopen it. A new process is a regular application, as the
// system starts it.
class Application {
public:
    using LocalMonitor = std::function<std::optional<Event>(const Event&)>;
    using MonitorToken = std::uint64_t;

    static constexpr std::string_view didHide = "NSApplicationDidHideNotification";
    static constexpr std::string_view didUnhide = "NSApplicationDidUnhideNotification";
    // Posted to the default center, sent by the application, as it becomes or stops being frontmost.
    static constexpr std::string_view didBecomeActive = "NSApplicationDidBecomeActiveNotification";
    static constexpr std::string_view didResignActive = "NSApplicationDidResignActiveNotification";

    explicit Application(Desktop& desktop);

    ActivationPolicy activationPolicy() const;
    bool setActivationPolicy(ActivationPolicy policy);
    bool isActive() const;
    void activate();
    // Hiding orders every visible window of the application out, and unhiding brings the same
    // windows back; each posts its notification to the default center, sent by the application.
    bool isHidden() const;
    void hide();
    void unhide();
    // The application's icon: the PNG its main bundle names under "CFBundleIconFile" among its
    // resources; none when it names none or the file is missing.
    std::optional<std::filesystem::path> iconFile() const;

    // The event being handled right now on the main thread, if any.
    std::optional<Event> currentEvent() const;
    // Local monitors see this process's events first, in the order added, and may change or swallow them.
    MonitorToken addLocalMonitor(EventMask mask, LocalMonitor monitor);
    void removeLocalMonitor(MonitorToken token);
    std::size_t localMonitorCount() const;
    // The application's main menu (main thread).
    std::shared_ptr<Menu> mainMenu() const { return mainMenu_; }
    void setMainMenu(std::shared_ptr<Menu> menu) { mainMenu_ = std::move(menu); }
    // The interface layer's entry for events of this process's windows.
    void setEventHandler(std::function<void(const Event&)> handler);
    // Runs `block` with `event` as the current event (a click on a status item, a menu choice).
    void handle(const Event& event, const std::function<void()>& block);

    // The window server's side: an event for this process, handled on the main thread.
    void receive(const Event& event);

    // The application's answers to the system's quit event and to a reopen (the person starts the
    // running application again from the Finder or the Dock), on the main thread.
    void setQuitHandler(std::function<void()> handler);
    void setReopenHandler(std::function<void()> handler);
    // The quit reason of the quit event being handled (an Apple event code), if any.
    std::optional<std::uint32_t> currentQuitReason() const;
    // The system's side: a quit event with its reason (logout, restart, shutdown) or without, and a
    // reopen; handled on the main thread.
    void receiveQuitEvent(std::optional<std::uint32_t> reason);
    void receiveReopen();

    // The modal loop for a window: the main loop runs in the modal-panel mode until stopModal, whose
    // response it answers; the interface keeps mouse-downs from the application's other windows
    // meanwhile. On the manual clock a test plays the person: the script queued for the next modal
    // loop runs inside it, and the loop ends with `abortResponse` once the work it caused is done;
    // with no script nobody is there to answer: the unscripted-modal handler is told the window's
    // title (tests fail there) and the loop ends at once with `abortResponse`.
    static constexpr long stopResponse = -1000;
    static constexpr long abortResponse = -1001;
    long runModal(const std::shared_ptr<Window>& window);
    void stopModal(long response = stopResponse);
    std::shared_ptr<Window> modalWindow() const;
    void whenNextModalRuns(std::function<void()> script);
    void setUnscriptedModalHandler(std::function<void(const std::string& title)> handler);

private:
    void dispatch(Event event);
    void setHidden(bool hidden);

    Desktop& desktop_;
    mutable std::mutex mutex_;
    std::map<MonitorToken, std::pair<EventMask, std::shared_ptr<LocalMonitor>>> monitors_;
    MonitorToken nextMonitor_ = 1;
    std::shared_ptr<std::function<void(const Event&)>> handler_;
    std::optional<Event> current_;            // main thread only
    std::shared_ptr<Menu> mainMenu_;          // main thread only
    std::optional<std::uint32_t> quitReason_; // main thread only
    std::shared_ptr<std::function<void()>> quitHandler_;
    std::shared_ptr<std::function<void()>> reopenHandler_;
    struct Modal {
        std::shared_ptr<Window> window;
        std::optional<long> response;
    };
    std::vector<Modal> modals_;                                     // innermost last; main thread only
    std::deque<std::function<void()>> modalScripts_;                // main thread only
    std::function<void(const std::string& title)> unscriptedModal_; // main thread only
    bool hidden_ = false;                                           // guarded by mutex_
    std::shared_ptr<int> lifetime_ = std::make_shared<int>();       // expires with the facility
};

} // namespace marlet::platform
