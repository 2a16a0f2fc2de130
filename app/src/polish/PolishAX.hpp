#pragma once

#include "platform/desktop/AXElement.hpp"
#include "polish/PolishAnswerGuard.hpp"
#include "polish/PolishSelect.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

class LayoutSwitcher;
class PolishGestures;

// Polishing through the accessibility interface: the paragraph or selection read from the focused
// field and the guarded answer written back over exactly the characters read, and exact ranges of
// the focused field selected (through the selected-range attribute, else with arrow keys
// verified by reading the selection back). Main thread.
namespace PolishAX {

enum class ParagraphSelect { done, refused, noField };
enum class RangeSelect { done, empty, refused };

// Environment switch: unless it is "0", the answer goes straight to the proved paste; with "0" the
// narrow write and the typed edit come first. Read once.
inline constexpr std::string_view keysFirstVariable = "MARLET_POLISH_KEYS_FIRST";
bool polishKeysFirst();

// What the answer of an accessibility polish is checked and written against.
struct AXPolishRequest {
    std::string sentText;
    PolishContext context;
    std::string head;
    std::int64_t typedGenAtRequest = 0;
    platform::AXElement element;
    std::int64_t location = 0; // UTF-16 range of `sentText` in the field
    std::int64_t length = 0;
    bool allowClipboard = true;
    std::int64_t readLocation = 0; // the selection's start (the caret) when the field was read
};

// True when handled: the request is sent, or there is nothing to do (polishing off, a password
// field, a placeholder, an already polished paragraph). False with one line when the field cannot be
// polished through accessibility; the gesture then tries its next route.
bool polishViaAX(LayoutSwitcher& switcher, PolishGestures& gestures, bool allowClipboard);
// The corrector's answer (none or empty when it gave none), on the main thread.
void applyAXPolishAnswer(LayoutSwitcher& switcher, PolishGestures& gestures, const AXPolishRequest& request,
                         const std::optional<std::string>& answer);
ParagraphSelect polishSelectParagraphViaAX(LayoutSwitcher& switcher);

// The paragraph around a UTF-16 position, without its line breaks.
PolishSelect::Range paragraphRange(std::u16string_view text, std::int64_t position);
// Every line but the setter's starts with `prefix`.
RangeSelect selectRangeViaAX(LayoutSwitcher& switcher, const platform::AXElement& element, std::int64_t location,
                             std::int64_t length, std::string_view prefix, bool allowKeys);
bool selectRangeWithKeys(LayoutSwitcher& switcher, const platform::AXElement& element, std::u16string_view value,
                         PolishSelect::Range range, std::int64_t caret, std::int64_t selectionLength,
                         std::string_view prefix);
bool runKeyPlan(LayoutSwitcher& switcher, const PolishSelect::KeyPlan& plan, std::u16string_view expected,
                const platform::AXElement& element, std::string_view prefix);

} // namespace PolishAX
} // namespace marlet
