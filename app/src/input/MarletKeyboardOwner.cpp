#include "input/MarletKeyboardOwner.hpp"

#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {
namespace {

struct KeyPanels {
    std::vector<std::function<bool()>> isKey;
};

KeyPanels& keyPanels() {
    return platform::Platform::current().shared<KeyPanels>();
}

} // namespace

bool MarletKeyboardOwner::ownsKeyboard(const std::vector<WindowFacts>& windows) {
    return std::ranges::any_of(windows,
                               [](const WindowFacts& w) { return w.isKey && w.isNonActivatingPanel; });
}

void MarletKeyboardOwner::addKeyPanel(std::function<bool()> isKey) {
    keyPanels().isKey.push_back(std::move(isKey));
}

// Least body: the app opens no windows of its own yet, so only a registered panel can own the
// keyboard; the look at all the app's windows is missing.
bool MarletKeyboardOwner::ownsKeyboardNow() {
    return std::ranges::any_of(keyPanels().isKey, [](const auto& isKey) { return isKey(); });
}

} // namespace marlet
