#pragma once

namespace marlet {

class LayoutSwitcher;

// Polishing through the accessibility interface: the paragraph written back in place, and the
// paragraph around the caret selected for the clipboard route.
namespace PolishAX {

enum class ParagraphSelect { done, refused, noField };

// True when the polish went through accessibility (the gesture then tries nothing else).
bool polishViaAX(LayoutSwitcher& switcher, bool allowClipboard);
ParagraphSelect polishSelectParagraphViaAX(LayoutSwitcher& switcher);

} // namespace PolishAX
} // namespace marlet
