#pragma once

#include "platform/desktop/AXElement.hpp"
#include "polish/PolishSelect.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace marlet {

class LayoutSwitcher;

// Polishing through the accessibility interface: the paragraph written back in place, and exact
// ranges of the focused field selected (through the selected-range attribute, else with arrow keys
// verified by reading the selection back). Main thread.
namespace PolishAX {

enum class ParagraphSelect { done, refused, noField };
enum class RangeSelect { done, empty, refused };

// True when the polish went through accessibility (the gesture then tries nothing else).
bool polishViaAX(LayoutSwitcher& switcher, bool allowClipboard);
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
