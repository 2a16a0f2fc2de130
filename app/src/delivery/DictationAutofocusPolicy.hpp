#pragma once

#include "platform/desktop/AXValue.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// When nothing editable has the focus at the dictation key press: which editor of the window is picked,
// where its caret goes, and the order of writes and readbacks that focus it, each followed by the
// request's validity check.
namespace DictationAutofocusPolicy {

// A location that names no position, as the accessibility ranges write it.
inline constexpr std::int64_t notFound = std::numeric_limits<std::int64_t>::max();

// One editor node an editor search reported.
struct Field {
    bool editor = true;
    bool visible = true;
    bool enabled = true;
    bool secure = false;
    bool excluded = false; // a terminal-style input that dictation must not focus
    bool focusSettable = true;
    std::optional<platform::AXRange> caret = platform::AXRange{0, 0};
    std::optional<std::int64_t> utf16Length = 0;

    bool operator==(const Field&) const = default;
    bool isCandidate() const { return editor && visible && enabled && !secure && !excluded; }
    // A candidate that can take the focus and has a usable caret position.
    bool isEligible() const;
    bool isSelected() const { return caret && caret->length > 0; }
    bool hasInvalidCaret() const;
};

// The report of one focus readback.
struct FocusReadback {
    int attempts = 1;
    bool focused = false;
    bool revoked = false;
    bool operator==(const FocusReadback&) const = default;
};

inline constexpr std::array<double, 4> readbackDelays{0.02, 0.04, 0.08, 0.16};

std::vector<std::size_t> candidateIndices(const std::vector<Field>& fields);
// The one candidate of a complete search when it is eligible; no tie-break.
std::optional<std::size_t> pickField(const std::vector<Field>& fields, bool complete);
// The collapsed caret's location, else the end of the text; none for a field that is not eligible.
std::optional<std::int64_t> caretPosition(const Field& field);
std::string eligibilitySummary(const std::vector<Field>& fields, bool complete);
// "tree-woke-before-focus" when nothing was focused at the observation and the request still holds.
std::string beforeFocusOutcome(bool keyDownFocusPresent, bool stillValid);

// The operations of the focus sequence.
struct Steps {
    std::function<bool()> validity;
    std::function<bool()> focusWrite;
    std::function<bool()> focusReadback;
    std::function<bool()> caretWrite;
    std::function<bool()> caretReadback;
    std::function<void(const FocusReadback&)> readbackReport; // optional
    std::function<void(std::string_view stage)> stageReport;  // optional
    std::vector<double> waits{readbackDelays.begin(), readbackDelays.end()};
    std::function<void(double seconds, std::function<void()>)> scheduler;
};

// Focuses the candidate and places its caret, reading each back; waits between focus readbacks go
// through the scheduler. The completion receives success.
void focusAndPlaceCaret(Steps steps, std::function<void(bool)> completion);
// The same at once, with a single focus readback and no report of it; answers success, and the failing
// stage word through the stage report.
bool focusAndPlaceCaretNow(const Steps& steps);

// Whether the worker client arms live typing for a target prepared at the key press.
bool armsLiveTyping(bool sameCapture, bool acceptsPartials, bool hasReceipt, bool liveTypingEnabled);

} // namespace DictationAutofocusPolicy
} // namespace marlet
