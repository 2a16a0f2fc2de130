#include "polish/PolishAX.hpp"

namespace marlet::PolishAX {

// Least body: the accessibility route is not built yet, so every gesture goes on to the next one.
bool polishViaAX(LayoutSwitcher&, bool) {
    return false;
}

// Least body: the paragraph is not selected through accessibility yet, so only a selection the
// person made is polished.
ParagraphSelect polishSelectParagraphViaAX(LayoutSwitcher&) {
    return ParagraphSelect::noField;
}

} // namespace marlet::PolishAX
