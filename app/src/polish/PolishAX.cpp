#include "polish/PolishAX.hpp"

namespace marlet::PolishAX {

// Least body: the accessibility route is not built yet, so every gesture goes on to the next one.
bool polishViaAX(LayoutSwitcher&, bool) {
    return false;
}

} // namespace marlet::PolishAX
