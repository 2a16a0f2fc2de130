/*
 * Finds the text selected in the frontmost app through accessibility and reports it with its place
 * on screen. The read method gathers what it needs on the caller's thread, then probe looks on a
 * background queue, again after delays if a pointer hint was given, and finish answers on the main
 * queue. One generation number ties these together: a newer read or invalidate makes an older one
 * end without calling its completion. Accessibility points have a top-left origin and the
 * selection handed out a bottom-left one, so each crossing goes through cocoaPoint or cocoaRect.
 */
#include "quick/QuickActionSelectionReader.hpp"

#include "accessibility/AXAccessibilityWarmup.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "quick/QuickActions.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace marlet {
namespace {

using platform::AXElement;
using platform::AXValue;

struct QuickActionProbeQueue {
    platform::DispatchQueue queue{std::string(QuickActionSelectionReader::queueLabel),
                                  platform::QualityOfService::userInitiated};
};

platform::DispatchQueue& readerProbeQueue() {
    return platform::Platform::current().shared<QuickActionProbeQueue>().queue;
}

platform::Accessibility& readerAccessibility() {
    return platform::Desktop::current().accessibility();
}

// A missing attribute and one of another type both give an empty string, so the role comparisons
// that use it simply don't match.
std::string readerString(const AXElement& element, std::string_view attribute) {
    auto value = readerAccessibility().copyAttributeValue(element, attribute);
    if (value) {
        if (const auto* text = value->get<std::string>()) {
            return *text;
        }
    }
    return {};
}

// A null element counts as none, which is what ends the walks up through AXParent.
std::optional<AXElement> readerElement(const AXElement& element, std::string_view attribute) {
    auto value = readerAccessibility().copyAttributeValue(element, attribute);
    if (value) {
        if (const auto* found = value->get<AXElement>(); found && !found->isNull()) {
            return *found;
        }
    }
    return std::nullopt;
}

// The null rectangle has an infinite origin; the infinite one spans the whole coordinate range.
bool readerUsableBounds(const platform::Rect& rect) {
    constexpr double huge = std::numeric_limits<double>::max();
    return rect.isFinite() && rect.size.width < huge && rect.size.height < huge;
}

// The frame stays in top-left coordinates, as the hint it is compared with. An empty or non-finite
// frame counts as unknown.
std::optional<platform::Rect> readerWindowFrame(const AXElement& window) {
    auto& accessibility = readerAccessibility();
    auto position = accessibility.copyAttributeValue(window, "AXPosition");
    auto size = accessibility.copyAttributeValue(window, "AXSize");
    if (!position || !size) {
        return std::nullopt;
    }
    const auto* origin = position->get<platform::Point>();
    const auto* extent = size->get<platform::Size>();
    if (!origin || !extent) {
        return std::nullopt;
    }
    platform::Rect frame{*origin, *extent};
    if (!frame.isFinite() || extent->width <= 0 || extent->height <= 0) {
        return std::nullopt;
    }
    return frame;
}

bool readerHasAny(const std::vector<std::string>& values, std::initializer_list<std::string_view> wanted) {
    return std::ranges::any_of(values, [&](const std::string& value) {
        return std::ranges::find(wanted, std::string_view(value)) != wanted.end();
    });
}

} // namespace

// Everything one read needs, filled in before the first probe and shared as const from then on, so
// the background and main queues can both use it without a lock.
struct QuickActionSelectionReader::Read {
    std::int64_t generation = 0;
    std::optional<platform::Point> hint;       // bottom-left
    std::optional<platform::Point> hintGlobal; // top-left
    platform::Point anchor;
    bool keepAnchor = false;
    std::optional<platform::Point> pointerGlobal;
    double screenMaxY = 0;
    std::int32_t pid = 0;
    std::string bundleID;
    std::string appName;
    double start = 0;
    // Waits between looks. Empty without a hint, which means a single look; two delays would mean
    // up to three looks.
    std::vector<double> delays;
    Completion completion;
};

struct QuickActionSelectionReader::Probe {
    Outcome outcome = Outcome::none;
    std::size_t attempt = 0;
    std::optional<QuickActionSelection> selection;
};

std::string_view QuickActionSelectionReader::logLabel(Outcome outcome) {
    switch (outcome) {
    case Outcome::selection:
        return "selection";
    case Outcome::none:
        return "none";
    case Outcome::secure:
        return "secure";
    case Outcome::dragBlocked:
        return "drag-blocked";
    }
    return "none";
}

// The flip is its own inverse: with a screen top of 900, y 100 becomes 800, and 800 becomes 100
// again.
platform::Point QuickActionSelectionReader::cocoaPoint(platform::Point point, double screenMaxY) {
    return {point.x, screenMaxY - point.y};
}

// The origin moves from the top edge to the bottom edge, so the height is subtracted too: with a
// screen top of 900, a rectangle at y 100 and 20 high gets y 780.
platform::Rect QuickActionSelectionReader::cocoaRect(platform::Rect rect, double screenMaxY) {
    return {{rect.origin.x, screenMaxY - rect.origin.y - rect.size.height}, rect.size};
}

double QuickActionSelectionReader::screenMaxY() {
    auto screens = platform::Desktop::current().screens().screens();
    return screens.empty() ? 0 : screens.front().frame.maxY();
}

bool QuickActionSelectionReader::contains(const std::vector<AXElement>& elements, const AXElement& element) {
    return std::ranges::find(elements, element) != elements.end();
}

// Reads under way are dropped silently; their completions are not called.
void QuickActionSelectionReader::invalidate() {
    ++readGeneration_;
}

// The early exits call the completion at once, on the caller's thread, while a probed read calls
// it later on the main queue. The generation rises before any of these checks, so even a call that
// exits early cancels the read before it.
void QuickActionSelectionReader::read(std::optional<platform::Point> pointerHint, bool keepAnchor,
                                      const std::set<std::string>& disabledApps, Completion completion,
                                      platform::Point anchor) {
    const std::int64_t generation = ++readGeneration_;
    if (!QuickActions::isEnabled()) {
        completion(std::nullopt);
        return;
    }
    auto& desktop = platform::Desktop::current();
    auto front = desktop.workspace().frontmostApplication();
    if (!front || front->pid == desktop.workspace().currentApplication().pid) {
        completion(std::nullopt);
        return;
    }
    auto read = std::make_shared<Read>();
    read->generation = generation;
    read->pid = front->pid;
    // An app without a bundle identifier gets one from its process, such as pid.412, and the
    // disabled list is checked against that same string.
    read->bundleID = front->bundleIdentifier.value_or("pid." + std::to_string(front->pid));
    read->appName = front->localizedName ? *front->localizedName
                                         : Localization::string("reply.app.unknown", "Приложение");
    if (disabledApps.contains(read->bundleID)) {
        completion(std::nullopt);
        return;
    }
    read->screenMaxY = screenMaxY();
    read->hint = pointerHint;
    // Only a read with a hint is retried and checked for a window drag.
    if (pointerHint) {
        read->hintGlobal = cocoaPoint(*pointerHint, read->screenMaxY);
        read->delays.assign(retryDelays.begin(), retryDelays.end());
    }
    // Taken once here, so that later looks examine the same point even if the pointer has moved
    // on.
    read->pointerGlobal = desktop.inputEvents().mouseLocation();
    read->anchor = anchor;
    read->keepAnchor = keepAnchor;
    read->start = platform::Platform::current().clock().uptime();
    read->completion = std::move(completion);
    std::weak_ptr<QuickActionSelectionReader> weak = weak_from_this();
    readerProbeQueue().async([weak, read] {
        if (auto self = weak.lock()) {
            self->probe(read, 0);
        }
    });
}

// One look, which either finishes the read or schedules the next. Only the outcome none is tried
// again; a secure field or a blocked drag is final.
void QuickActionSelectionReader::probe(const std::shared_ptr<const Read>& read, std::size_t attempt) {
    if (read->generation != readGeneration_.load()) {
        return;
    }
    if (attempt == 0 && read->hintGlobal && isWindowChromeDrag(*read->hintGlobal)) {
        finish(read, Probe{Outcome::dragBlocked, 0, std::nullopt});
        return;
    }
    Probe result = readSelection(*read);
    result.attempt = attempt;
    if (result.outcome != Outcome::none) {
        finish(read, result);
        return;
    }
    // Done after the first empty look only, so that any retries come after the preparation.
    if (attempt == 0) {
        AXAccessibilityWarmup::shared().prepare(read->pid);
    }
    if (attempt < read->delays.size()) {
        auto self = shared_from_this();
        readerProbeQueue().asyncAfter(read->delays[attempt],
                                      [self, read, attempt] { self->probe(read, attempt + 1); });
        return;
    }
    finish(read, result);
}

// Tells a drag of the window from a drag over text by the roles met between the element under the
// hint and its window. The order of the tests matters: window controls win over text, and text
// wins over the position near the top edge.
bool QuickActionSelectionReader::isWindowChromeDrag(platform::Point hint) const {
    auto& accessibility = readerAccessibility();
    auto hit = accessibility.copyElementAtPosition(accessibility.systemWideElement(), hint);
    if (!hit) {
        return false;
    }
    std::vector<AXElement> visited;
    std::vector<std::string> roles;
    std::vector<std::string> subroles;
    std::optional<platform::Rect> windowFrame;
    bool onTitle = false;
    std::optional<AXElement> element = *hit;
    while (element && visited.size() < static_cast<std::size_t>(walkDepth)) {
        // Stops at an element already seen, in case the parents form a loop.
        if (contains(visited, *element)) {
            break;
        }
        visited.push_back(*element);
        // Limits how long each question to the other app may block the queue, so it has to be set
        // before the element's attributes are read.
        accessibility.setMessagingTimeout(*element, messagingTimeout);
        roles.push_back(readerString(*element, "AXRole"));
        subroles.push_back(readerString(*element, "AXSubrole"));
        if (roles.back() == "AXWindow") {
            windowFrame = readerWindowFrame(*element);
            if (auto title = readerElement(*element, "AXTitleUIElement")) {
                // True when the hit element is the window's title or lies inside it, since the
                // walk then passed through the title.
                onTitle = contains(visited, *title);
            }
            break;
        }
        element = readerElement(*element, "AXParent");
    }
    // A text field inside a toolbar counts as window chrome, because this test comes before the
    // one for text.
    if (onTitle || readerHasAny(roles, {"AXToolbar", "AXMenuBar", "AXMenu"}) ||
        readerHasAny(subroles, {"AXCloseButton", "AXMinimizeButton", "AXZoomButton", "AXToolbarButton",
                                "AXFullScreenButton"})) {
        return true;
    }
    if (readerHasAny(roles, {"AXTextField", "AXTextArea", "AXStaticText", "AXHeading", "AXWebArea"})) {
        return false;
    }
    auto window = std::ranges::find(roles, std::string("AXWindow"));
    if (window == roles.end()) {
        return false;
    }
    // The window itself was hit and no element inside it, so the drag counts as one of the window
    // at any height.
    if (window == roles.begin()) {
        return true;
    }
    if (!windowFrame || !windowFrame->contains(hint)) {
        return false;
    }
    // The top edge is minY here, as y grows downward. A window lower than chromeBand counts as
    // chrome over its whole height.
    return hint.y <= windowFrame->minY() + std::min(windowFrame->size.height, chromeBand);
}

// Walks up from the focused element, then from the one under the pointer. The first element that
// answers with a selected text string decides the look, even if its text is then turned down for
// its length.
QuickActionSelectionReader::Probe QuickActionSelectionReader::readSelection(const Read& read) const {
    auto& accessibility = readerAccessibility();
    const AXElement systemWide = accessibility.systemWideElement();
    std::vector<AXElement> starts;
    if (auto focused = readerElement(systemWide, "AXFocusedUIElement")) {
        starts.push_back(*focused);
    }
    if (read.pointerGlobal) {
        auto atPointer = accessibility.copyElementAtPosition(systemWide, *read.pointerGlobal);
        if (atPointer && !atPointer->isNull() && (starts.empty() || !(starts.front() == *atPointer))) {
            starts.push_back(*atPointer);
        }
    }
    // Shared by both walks, so the second one stops where it meets the path of the first.
    std::vector<AXElement> visited;
    for (const AXElement& start : starts) {
        std::optional<AXElement> element = start;
        for (int depth = 0; element && depth < walkDepth; ++depth) {
            if (contains(visited, *element)) {
                break;
            }
            visited.push_back(*element);
            accessibility.setMessagingTimeout(*element, messagingTimeout);
            const std::string role = readerString(*element, "AXRole");
            const std::string subrole = readerString(*element, "AXSubrole");
            // Tested before the selected text is asked for, so the text of a secure field is not
            // read. It ends the whole look, including the walk from the pointer.
            if (role == "AXSecureTextField" || subrole == "AXSecureTextField") {
                return Probe{Outcome::secure, 0, std::nullopt};
            }
            auto selected = accessibility.copyAttributeValue(*element, "AXSelectedText");
            const std::string* text = selected ? selected->get<std::string>() : nullptr;
            // Only a missing string leads on to the parent. An empty one is an answer and goes to
            // the length check.
            if (!text) {
                element = readerElement(*element, "AXParent");
                continue;
            }
            // The minimum ignores surrounding white space and the maximum counts it: one letter
            // between two pairs of spaces counts as 1 for the first and 5 for the second.
            if (platform::Text::graphemeCount(platform::Text::trimmed(*text)) < minimumSelection ||
                platform::Text::graphemeCount(*text) > maxSelectionLength) {
                return Probe{Outcome::none, 0, std::nullopt};
            }
            QuickActionSelection selection;
            auto editable = accessibility.copyAttributeValue(*element, "AXIsEditable");
            // A Boolean answer is taken whether true or false. Only without one does a settable
            // selection range stand for editable.
            if (editable && editable->get<bool>()) {
                selection.isEditable = *editable->get<bool>();
            } else {
                auto settable = accessibility.isAttributeSettable(*element, "AXSelectedTextRange");
                selection.isEditable = settable && *settable;
            }
            std::optional<platform::Rect> bounds;
            auto range = accessibility.copyAttributeValue(*element, "AXSelectedTextRange");
            if (range) {
                auto answer =
                    accessibility.copyParameterizedAttributeValue(*element, "AXBoundsForRange", *range);
                if (answer && answer->get<platform::Rect>() &&
                    readerUsableBounds(*answer->get<platform::Rect>())) {
                    bounds = *answer->get<platform::Rect>();
                }
            }
            // The caller's anchor remains when the app gives no usable bounds, even if keepAnchor
            // is false.
            selection.anchor = read.anchor;
            if (bounds) {
                const platform::Rect converted = cocoaRect(*bounds, read.screenMaxY);
                selection.selectionBounds = converted;
                selection.detectionPath = "ax-bounds";
                if (!read.keepAnchor) {
                    // Just right of the selection and a little above its lower edge. Bounds ending
                    // at x 300 with lower edge 400 and height 20 give (306, 410); the rise is held
                    // between 7 and 16, so a height of 10 gives 7 and one of 80 gives 16.
                    selection.anchor = {converted.maxX() + 6,
                                        converted.minY() +
                                            std::min(16.0, std::max(7.0, converted.size.height / 2))};
                }
            } else {
                selection.detectionPath = "ax-text";
            }
            selection.text = *text;
            selection.targetPID = read.pid;
            selection.bundleID = read.bundleID;
            selection.appName = read.appName;
            selection.category = categoryForBundleID(read.bundleID);
            return Probe{Outcome::selection, 0, std::move(selection)};
        }
    }
    return Probe{Outcome::none, 0, std::nullopt};
}

// Every outcome but a selection reaches the completion as an empty optional; the reason appears
// only in the log.
void QuickActionSelectionReader::finish(const std::shared_ptr<const Read>& read, const Probe& result) {
    const double elapsed = platform::Platform::current().clock().uptime() - read->start;
    // Rounded to nanoseconds, then cut to whole milliseconds: 12.9 ms is logged as 12. The time
    // includes the waits between looks.
    const std::int64_t milliseconds = std::llround(elapsed * 1e9) / 1'000'000;
    std::weak_ptr<QuickActionSelectionReader> weak = weak_from_this();
    platform::DispatchQueue::main().async([weak, read, result, milliseconds] {
        auto self = weak.lock();
        // Checked again on the main queue, because a newer read may have started after the probe
        // ended.
        if (!self || read->generation != self->readGeneration_.load()) {
            return;
        }
        // An empty read without a hint is not logged. The line carries the app, the look, the
        // outcome and the time, but not the selected text.
        if (read->hint || result.outcome == Outcome::selection) {
            Log::write("Quick Actions: probe " + read->bundleID + " look=" + std::to_string(result.attempt) +
                       " " + std::string(logLabel(result.outcome)) + " " + std::to_string(milliseconds) +
                       " ms");
        }
        read->completion(result.selection);
    });
}

} // namespace marlet
