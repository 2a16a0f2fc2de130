#include "common/DockPresence.hpp"

#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <memory>
#include <ranges>
#include <vector>

namespace marlet::DockPresence {
namespace {

using platform::ActivationPolicy;
using Windows = std::vector<std::shared_ptr<platform::Window>>;

Windows windowsBut(const platform::Window* closing) {
    Windows windows = platform::Desktop::current().windows().windows();
    std::erase_if(windows, [closing](const auto& window) { return window.get() == closing; });
    return windows;
}

bool isOrdinary(const platform::Window& window) {
    return (window.isVisible() || window.isMiniaturized()) && window.canBecomeMain() &&
           window.level() == platform::WindowLevel::normal && !window.isPanel();
}

// The policy switch can leave a floating window behind on another Space.
void restoreFloating(const Windows& floating, bool regular) {
    platform::DispatchQueue::main().async([floating, regular] {
        int restored = 0;
        for (const auto& window : floating) {
            if (!(window->isVisible() && window->isOnActiveSpace())) {
                window->orderFrontRegardless();
                ++restored;
            }
        }
        Log::write(std::string("dock: icon ") + (regular ? "stays" : "removed") + " - regular windows " +
                   (regular ? "yes" : "no") + "; floating windows " + std::to_string(floating.size()) +
                   ", restored " + std::to_string(restored));
    });
}

} // namespace

void showIcon() {
    auto& application = platform::Desktop::current().application();
    if (application.activationPolicy() != ActivationPolicy::regular) {
        application.setActivationPolicy(ActivationPolicy::regular);
    }
}

void refresh(const platform::Window* closing) {
    auto windows = windowsBut(closing);
    bool ordinary = std::ranges::any_of(windows, [](const auto& window) { return isOrdinary(*window); });
    auto wanted = ordinary ? ActivationPolicy::regular : ActivationPolicy::accessory;
    auto& application = platform::Desktop::current().application();
    if (application.activationPolicy() == wanted) {
        return;
    }
    Windows floating;
    std::ranges::copy_if(windows, std::back_inserter(floating), [](const auto& window) {
        return window->isVisible() && window->level() > platform::WindowLevel::normal;
    });
    application.setActivationPolicy(wanted);
    restoreFloating(floating, ordinary);
}

} // namespace marlet::DockPresence
