#include "polish/PolishTypedLine.hpp"

namespace marlet::PolishTypedLine {

// Least body: the typed-line route and its rule switch are not built yet.
bool polishTypedLine(LayoutSwitcher&) {
    return false;
}

} // namespace marlet::PolishTypedLine
