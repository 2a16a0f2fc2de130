/*
 * Turns mouse and keyboard events into an action bar for the selected text. A release that looks
 * like a selection schedules a delayed probe, the probe has the reader fetch the selection, and a
 * found selection is shown with its promoted actions. `detectionGeneration_` ties these steps
 * together: scheduling and cancelling both replace it, and a step holding an older value stops. A
 * press elsewhere, a key that selects nothing or a change of application cancels what is pending
 * and hides the bar.
 */
#include "quick/QuickActionsController.hpp"

#include "ai/CloudConsent.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "lexicon/PersonalDictionary.hpp"
#include "platform/desktop/ChordKeys.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActionUsageStore.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickReplySettingsWindow.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace marlet {
namespace {

std::vector<std::string> storedDisabledApps() {
    return platform::Defaults::standard()
        .stringArray(QuickActionsController::disabledAppsKey)
        .value_or(std::vector<std::string>{});
}

double gestureDistance(std::optional<platform::Point> press, platform::Point release) {
    return press ? std::hypot(release.x - press->x, release.y - press->y) : 0;
}

} // namespace

QuickActionsController::QuickActionsController()
    : pasteboard(platform::Desktop::current().pasteboard()),
      reader_(std::make_shared<QuickActionSelectionReader>()),
      detectionGeneration_(platform::Crypto::uuidString()) {
    auto& workspace = platform::Desktop::current().workspace();
    // Delivered on the main queue, where the scheduled probes run as well.
    workspaceObserver_ = workspace.notificationCenter().observe(
        std::string(platform::Workspace::didActivateApplication),
        weakly([this](const platform::Notification&) { appActivated(); }), nullptr,
        &platform::DispatchQueue::main());
}

QuickActionsController::~QuickActionsController() = default;

QuickActionsController& QuickActionsController::shared() {
    return platform::Platform::current().shared<QuickActionsController>();
}

bool QuickActionsController::isDrag(double distance) {
    return distance >= dragThreshold;
}

bool QuickActionsController::isSelectionGesture(int clickCount, double distance) {
    return isDrag(distance) || clickCount > 1;
}

bool QuickActionsController::isNavigationKey(std::int64_t keyCode) {
    return std::ranges::find(navigationKeys, keyCode) != navigationKeys.end();
}

// Accepts Shift with a navigation key, or Command with the key that types "a" in the current
// layout. The range check must precede the cast, which would turn a key code of 65536 into 0.
bool QuickActionsController::isSelectionChord(std::int64_t keyCode, std::uint64_t flags) {
    return ((flags & shiftFlag) != 0 && isNavigationKey(keyCode)) ||
           ((flags & commandFlag) != 0 && std::in_range<std::uint16_t>(keyCode) &&
            platform::ChordKeys::current().character(static_cast<std::uint16_t>(keyCode), flags) == "a");
}

std::optional<platform::Rect> QuickActionsController::dragBounds(std::optional<platform::Point> press,
                                                                 platform::Point release) {
    // Only vertical travel is tested: a drag along one line gives no bounds, however long it is.
    if (!press || std::abs(press->y - release.y) <= dragBoundsThreshold) {
        return std::nullopt;
    }
    // The corners are sorted, so the direction of the drag does not matter. Growth applies above
    // and below but not sideways: a drag from y 300 to 340 that passes the threshold spans 300
    // minus the growth to 340 plus it.
    return platform::Rect{
        {std::min(press->x, release.x), std::min(press->y, release.y) - dragBoundsGrowth},
        {std::abs(press->x - release.x), std::abs(press->y - release.y) + 2 * dragBoundsGrowth}};
}

// Text that `normalize` makes no word of is not offered.
bool QuickActionsController::offersDictionary(std::string_view text) {
    auto word = PersonalDictionary::normalize(text);
    return word && !LayoutSwitcher::shared().knowsWord(*word);
}

bool QuickActionsController::isTrackingMoreMenu() const {
    return QuickActionPanelController::shared().isTrackingMoreMenu();
}

void QuickActionsController::appActivated() {
    // An application activated while the consent question is up must not cancel the action that is
    // waiting for the answer.
    if (!CloudConsent::isAsking()) {
        cancel();
    }
}

// Stops detection at both stages: the reader drops a read under way, and the new generation
// outdates a probe still waiting for its delay.
void QuickActionsController::cancel() {
    reader_->invalidate();
    detectionGeneration_ = platform::Crypto::uuidString();
    // While `requestGeneration_` is set the task is neither cancelled nor released; the bar is
    // hidden all the same.
    if (!requestGeneration_) {
        if (activeTask_) {
            activeTask_->cancel();
        }
        activeTask_.reset();
    }
    QuickActionPanelController::shared().hide();
}

namespace {

// A press or release on the bar, on the result window or while the more menu is open is the bar's own.
bool isOnQuickSurfaces(platform::Point point) {
    const auto& bar = QuickActionPanelController::shared();
    return bar.isTrackingMoreMenu() || CloudResultWindow::shared().containsPoint(point, 0) ||
           bar.contains(point, 0);
}

} // namespace

void QuickActionsController::mouseDown(platform::Point location) {
    if (isOnQuickSurfaces(location)) {
        // Forgets any earlier press, so a later release is not measured from it.
        mouseDownPoint_.reset();
        return;
    }
    cancel();
    mouseDownPoint_ = location;
}

void QuickActionsController::mouseUp(int clickCount, platform::Point location) {
    if (isOnQuickSurfaces(location)) {
        mouseDownPoint_.reset();
        return;
    }
    // Takes the press and clears it, so one press serves one release at most.
    const auto press = std::exchange(mouseDownPoint_, std::nullopt);
    const bool dragged = press && isDrag(gestureDistance(press, location));
    // A single click that moved less than the threshold ends here. A double click passes without
    // movement, even when no press was remembered.
    if (!dragged && clickCount < 2) {
        return;
    }
    scheduleProbe(true, press, location);
}

// True means the bar took the key. The bar is asked before the own-event test, so it can take
// those keys too; the ones it leaves neither cancel nor select.
bool QuickActionsController::keyDown(std::int64_t keyCode, std::uint64_t flags, bool isOwnEvent) {
    auto& bar = QuickActionPanelController::shared();
    if (bar.isTrackingMoreMenu()) {
        return false;
    }
    if (bar.handleKeyDown(keyCode)) {
        return true;
    }
    if (isOwnEvent) {
        return false;
    }
    // A selection chord keeps the bar and any pending probe, and its release schedules a new
    // probe; other keys, such as typing, end both.
    if (!isSelectionChord(keyCode, flags)) {
        cancel();
    }
    return false;
}

void QuickActionsController::keyUp(std::int64_t keyCode, std::uint64_t flags, bool isOwnEvent) {
    if (isTrackingMoreMenu() || isOwnEvent || !isSelectionChord(keyCode, flags)) {
        return;
    }
    // The mouse location has its origin at the top left, while the reader expects bottom-left
    // coordinates.
    const platform::Point pointer = QuickActionSelectionReader::cocoaPoint(
        platform::Desktop::current().inputEvents().mouseLocation(), QuickActionSelectionReader::screenMaxY());
    scheduleProbe(false, std::nullopt, pointer);
}

void QuickActionsController::scheduleProbe(bool fromMouse, std::optional<platform::Point> press,
                                           platform::Point point) {
    if (!QuickActions::isEnabled()) {
        return;
    }
    // Each call outdates the one before: of two key releases within `reactionDelay`, the first
    // finds another generation in `runProbe` and returns.
    std::string generation = platform::Crypto::uuidString();
    detectionGeneration_ = generation;
    platform::DispatchQueue::main().asyncAfter(reactionDelay,
                                               weakly([this, generation, fromMouse, press, point] {
                                                   runProbe(generation, fromMouse, press, point);
                                               }));
}

void QuickActionsController::runProbe(const std::string& generation, bool fromMouse,
                                      std::optional<platform::Point> press, platform::Point point) {
    if (detectionGeneration_ != generation) {
        return;
    }
    const auto stored = storedDisabledApps();
    const std::set<std::string> disabled(stored.begin(), stored.end());
    // The pointer hint is given only with a remembered press, so a keyboard selection has none;
    // `point` is the anchor in both cases.
    reader_->read(press ? std::optional(point) : std::nullopt, fromMouse, disabled,
                  weakly([this, generation, press, point](std::optional<QuickActionSelection> selection) {
                      probeFinished(generation, press, point, std::move(selection));
                  }),
                  point);
}

void QuickActionsController::probeFinished(const std::string& generation,
                                           std::optional<platform::Point> press, platform::Point point,
                                           std::optional<QuickActionSelection> selection) {
    // Checked again because the read is asynchronous and a cancel or a newer gesture may have come
    // in the meantime.
    if (detectionGeneration_ != generation || !selection) {
        return;
    }
    // The drag's rectangle stands in when the reader found no bounds. Without a press, as after a
    // keyboard selection, they stay empty.
    if (!selection->selectionBounds) {
        selection->selectionBounds = dragBounds(press, point);
    }
    const auto promoted = QuickActionUsageStore::shared().promotedActions(*selection);
    // The two promoted actions come first and the dictionary, when offered, is third.
    std::vector<QuickActionID> actions{promoted[0], promoted[1]};
    if (offersDictionary(selection->text)) {
        actions.push_back(QuickActionID::addToDictionary);
    }
    QuickActionPanelController::shared().show(*selection, std::move(actions));
}

void QuickActionsController::disableApp(const std::string& bundleID) {
    auto apps = storedDisabledApps();
    apps.push_back(bundleID);
    // `unique` removes equal neighbours only, so the list is sorted first: b, a, b becomes a, b.
    std::ranges::sort(apps);
    apps.erase(std::unique(apps.begin(), apps.end()), apps.end());
    platform::Defaults::Array stored(apps.begin(), apps.end());
    (void)platform::Defaults::standard().set(disabledAppsKey, std::move(stored));
    // Hides the bar still showing and drops a probe that was started with the old list.
    cancel();
}

void QuickActionsController::openSettings() {
    // Runs first, so the bar is gone before the settings window is shown.
    cancel();
    QuickReplySettingsWindow::shared().show();
}

} // namespace marlet
