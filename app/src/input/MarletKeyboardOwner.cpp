#include "input/MarletKeyboardOwner.hpp"

#include <algorithm>

namespace marlet {

bool MarletKeyboardOwner::ownsKeyboard(const std::vector<WindowFacts>& windows) {
    return std::ranges::any_of(windows,
                               [](const WindowFacts& w) { return w.isKey && w.isNonActivatingPanel; });
}

} // namespace marlet
