#pragma once

#include "accessibility/AXCallSite.hpp"
#include "accessibility/TextWriteOrigin.hpp"
#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/AXValue.hpp"
#include "platform/desktop/Geometry.hpp"
#include "platform/desktop/RunningApplication.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The elementary accessibility operations on other applications' elements: focus queries, reads
// and selection moves, the resolution of the frontmost application's focused element, and text
// writes confirmed by reading back. They never throw: a failure is an absent value, false, "?" or
// an error code. Ranges and counts are UTF-16 units. While the compose stage answers (it is on and
// its virtual field is set), reads and writes of a field go to the stage instead.
class AXText {
public:
    AXText() = delete;

    using Element = platform::AXElement;

    // Messaging timeouts (seconds) of an application element and of a resolved focused element.
    static constexpr float appElementTimeout = 0.25f;
    static constexpr float focusedElementTimeout = 0.6f;

    // The answer of one application to the focused-element question, with the error of the query
    // (0 when it answered, with or without an element).
    struct AppFocus {
        std::optional<Element> element;
        std::int32_t error = 0;
    };

    // Focus queries.
    static AppFocus focusedElementOfApp(int pid);
    static std::optional<Element> systemWideFocusedElement(const AXCallSite& callSite);

    // Reads and the selection.
    static std::optional<platform::AXValue> copyAttribute(const Element& element, std::string_view name);
    static std::string role(const Element& element);
    static bool isSecureField(const Element& element);
    static bool isEditable(const Element& element);
    static std::optional<std::string> readValue(const Element& element);
    static std::optional<platform::AXRange> selectedRange(const Element& element);
    static std::int32_t setSelectedRangeStatus(const Element& element, std::int64_t location,
                                               std::int64_t length);
    static bool setSelectedRange(const Element& element, std::int64_t location, std::int64_t length);
    static std::optional<std::string> readSelectedText(const Element& element);
    // The diagnostic of a placeholder read: error code, kind ("nil", "string", "other" or
    // "virtual-stage"), UTF-16 length (-1 when not text), whether it equals the expected text.
    using PlaceholderReport = std::function<void(std::int32_t error, std::string_view kind,
                                                 std::int64_t length, bool equalsExpected)>;
    static std::optional<std::string>
    readPlaceholder(const Element& element, const std::optional<std::string>& expected = std::nullopt,
                    const PlaceholderReport& report = nullptr);
    static bool isTerminalTextArea(const Element& element);
    static std::optional<int> pid(const Element& element);
    static std::optional<platform::Rect> boundsForRange(const Element& element, std::int64_t location,
                                                        std::int64_t length);
    static std::string writabilitySummary(const Element& element);
    static bool canWriteText(const Element& element);

    // The resolution of the frontmost application's focused element, with the record of its last
    // failure on the main thread.
    struct OwnerFocusMiss {
        std::int32_t pid = 0;
        std::int32_t error = 0; // of the last query made; 0 when the application answered no element
        std::int64_t ms = 0;    // from the first query to giving up
        bool wokeNow = false;   // the tree wake-up reported success during this resolution
        bool operator==(const OwnerFocusMiss&) const = default;
    };
    static std::optional<OwnerFocusMiss> lastOwnerFocusMiss();
    static std::optional<Element> focusedElement(const AXCallSite& callSite);
    static std::optional<Element> focusedElementNoTimeout(const AXCallSite& callSite);
    static std::optional<Element> resolveFocusedElement(const AXCallSite& callSite);
    // Unknown without a miss, else whether the miss was that of `pid`.
    static std::optional<bool> ownerMatch(const std::optional<OwnerFocusMiss>& miss, int pid);
    static void logFocusRefusal(std::string_view origin,
                                const std::optional<platform::RunningApplication>& application);

    // Text writes.
    static constexpr std::string_view refusedAppsKey = "polishAXWriteRefusedApps";
    static constexpr std::int64_t wholeValueLimit = 5000;
    static constexpr std::int64_t missesToRefuse = 2;

    // Replaces a range of the field's value and confirms it by reading back; true only when the new
    // text was seen in the field. Main thread.
    static bool replaceRange(const Element& element, std::int64_t location, std::int64_t length,
                             std::string_view text, bool allowWholeValue = true,
                             TextWriteOrigin origin = TextWriteOrigin::accessibility);
    static bool confirmValueWrite(const Element& element, std::string_view expected, std::int64_t location,
                                  std::string_view inserted);
    static bool isAXWriteRefused(int pid);
    static void recordWriteMiss(int pid, std::string_view reason);
    static void clearWriteMisses(std::optional<int> pid);
    // The trace outcome of a write that was not confirmed.
    static std::string failedWriteOutcome(std::int32_t code);
};

} // namespace marlet
