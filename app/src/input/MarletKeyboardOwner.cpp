/*
 * Decides keyboard ownership in two stages: the registered callbacks are asked first, and the
 * window list is fetched only if none of them says yes. The callback list has no lock, which is
 * why registration and queries stay on the main thread.
 */
#include "input/MarletKeyboardOwner.hpp"

#include "platform/desktop/Desktop.hpp"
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

MarletKeyboardOwner::WindowFacts MarletKeyboardOwner::facts(const platform::Window& window) {
    return {window.isKey(), window.isNonactivatingPanel()};
}

// Both flags must be set on the same window: a key ordinary window beside a panel that is not key
// gives false, as does an empty list.
bool MarletKeyboardOwner::ownsKeyboard(const std::vector<WindowFacts>& windows) {
    return std::ranges::any_of(windows,
                               [](const WindowFacts& w) { return w.isKey && w.isNonActivatingPanel; });
}

// There is no removal, so the callback must stay callable after its panel has closed.
void MarletKeyboardOwner::addKeyPanel(std::function<bool()> isKey) {
    keyPanels().isKey.push_back(std::move(isKey));
}

bool MarletKeyboardOwner::ownsKeyboardNow() {
    if (std::ranges::any_of(keyPanels().isKey, [](const auto& isKey) { return isKey(); })) {
        return true;
    }
    return ownsKeyboardNow(platform::Desktop::current().windows().windows());
}

bool MarletKeyboardOwner::ownsKeyboardNow(const std::vector<std::shared_ptr<platform::Window>>& windows) {
    std::vector<WindowFacts> all;
    for (const auto& window : windows) {
        all.push_back(facts(*window));
    }
    return ownsKeyboard(all);
}

} // namespace marlet
