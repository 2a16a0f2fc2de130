#pragma once

#include "ai/AIErrors.hpp"
#include "ai/ScreenCommandRoute.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "quick/QuickActionAPIClient.hpp"
#include "quick/QuickActionTypes.hpp"
#include "quick/QuickActions.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {
class Pasteboard;
}

namespace marlet {

class QuickActionSelectionReader;

// Notices a fresh selection in another application (a drag, a double or triple click, a keyboard
// selection), has it read 0.12 s later and shows the action bar beside it; runs the picked action,
// examines a cloud answer and writes a confirmed one over the selection. Main thread.
class QuickActionsController {
public:
    static constexpr double reactionDelay = 0.12;
    static constexpr double dragThreshold = 4;
    static constexpr double dragBoundsThreshold = 2;
    static constexpr double dragBoundsGrowth = 8;
    // Home, Page Up, End, Page Down and the four arrows: they extend a selection while Shift is held.
    static constexpr std::array<std::int64_t, 8> navigationKeys{115, 116, 119, 121, 123, 124, 125, 126};
    static constexpr std::uint64_t shiftFlag = 0x20000;
    static constexpr std::uint64_t commandFlag = 0x100000;
    static constexpr std::string_view disabledAppsKey = "quickActions.disabledApps";

    QuickActionsController();
    ~QuickActionsController();
    QuickActionsController(const QuickActionsController&) = delete;
    QuickActionsController& operator=(const QuickActionsController&) = delete;
    static QuickActionsController& shared();

    // Points in bottom-left screen coordinates.
    void mouseDown(platform::Point location);
    void mouseUp(int clickCount, platform::Point location);
    // Whether the bar took the key.
    bool keyDown(std::int64_t keyCode, std::uint64_t flags, bool isOwnEvent);
    void keyUp(std::int64_t keyCode, std::uint64_t flags, bool isOwnEvent);
    // Drops every pending read and hides the bar; a cloud request already sent keeps running.
    void cancel();
    // Whether the bar is tracking its more menu: clicks and keys then leave quick actions alone.
    bool isTrackingMoreMenu() const;
    void disableApp(const std::string& bundleID);
    void openSettings();

    void run(QuickActionID action, const QuickActionSelection& selection);
    // The result as finally shown: written over the selection, or copied for a read-only one.
    void applyResult(const QuickActionTransformResult& result, const QuickActionSelection& selection);
    void copy(const std::string& text);
    // Where copies go: the general pasteboard.
    platform::Pasteboard& pasteboard;
    void copyToClipboard(const std::string& text);
    void cancelFromWaitingCard();
    std::optional<QuickActions::BusyNotice> busyNotice() const;

    static bool isDrag(double distance);
    static bool isSelectionGesture(int clickCount, double distance);
    static bool isNavigationKey(std::int64_t keyCode);
    // A navigation key with Shift, or select-all: Command with the key that types "a" where the
    // person types (other modifiers held with them do not matter).
    static bool isSelectionChord(std::int64_t keyCode, std::uint64_t flags);
    // The rectangle a multi-line drag spans, grown 8 pt above and below; none within one line.
    static std::optional<platform::Rect> dragBounds(std::optional<platform::Point> press,
                                                    platform::Point release);
    // A single word the layout switcher does not know yet.
    static bool offersDictionary(std::string_view text);

    // Whether a cloud answer is still awaited (tests and the input tap's cancel rule).
    bool isRequestInFlight() const { return requestGeneration_.has_value(); }

private:
    void appActivated();
    void scheduleProbe(bool fromMouse, std::optional<platform::Point> press, platform::Point point);
    void runProbe(const std::string& generation, bool fromMouse, std::optional<platform::Point> press,
                  platform::Point point);
    void probeFinished(const std::string& generation, std::optional<platform::Point> press,
                       platform::Point point, std::optional<QuickActionSelection> selection);
    void addToDictionary(const QuickActionSelection& selection);
    void runCloudAction(QuickActionID action, const QuickActionSelection& selection);
    void handleResult(QuickActionAPIClient::Outcome outcome, const std::string& generation,
                      QuickActionID action, const QuickActionSelection& selection);
    void finishReplacement(const QuickActionTransformResult& result, const QuickActionSelection& original,
                           std::optional<QuickActionSelection> now);
    template <class F> auto weakly(F&& action) {
        return [alive = std::weak_ptr<int>(alive_), action = std::forward<F>(action)](auto&&... args) {
            if (alive.lock()) {
                action(std::forward<decltype(args)>(args)...);
            }
        };
    }

    std::shared_ptr<QuickActionSelectionReader> reader_;
    std::optional<platform::Point> mouseDownPoint_;
    std::string detectionGeneration_;
    std::optional<std::string> requestGeneration_;
    std::shared_ptr<AICall> activeTask_;
    platform::NotificationCenter::Token workspaceObserver_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet
