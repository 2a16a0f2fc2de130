#include "input/tap/InputRivals.hpp"

#include "common/AppIdentity.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "input/tap/EventTaps.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/RunLoop.hpp"

#include <array>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

namespace marlet {
namespace {

// Known rivals by a part of their bundle identifier, with the name used when the application has none.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> knownRivals{{
    {"puntoswitcher", "Punto Switcher"},
    {"yandex.punto", "Punto Switcher"},
    {"caramba", "Caramba Switcher"},
    {"karabiner", "Karabiner-Elements"},
}};

struct Rivals {
    std::vector<std::string> current;
    std::shared_ptr<platform::Timer> timer;
};

Rivals& rivals() {
    return platform::Platform::current().shared<Rivals>();
}

void addTappingApplications(platform::Desktop& desktop, std::set<std::string>& names) {
    auto taps = desktop.inputEvents().tapList();
    if (!taps) {
        return;
    }
    for (const auto& tap : *taps) {
        if (!tap.enabled || (tap.eventsOfInterest & EventTaps::keyboardMask) == 0) {
            continue;
        }
        auto application = desktop.workspace().runningApplication(tap.tappingProcess);
        if (!application || !application->bundleIdentifier) {
            continue;
        }
        const std::string identifier = platform::Text::lowercased(*application->bundleIdentifier);
        if (identifier.starts_with("com.apple.") || AppIdentity::isKnownBundleIdentifier(identifier)) {
            continue;
        }
        names.insert(application->localizedName.value_or(identifier));
    }
}

void addKnownRivals(platform::Desktop& desktop, std::set<std::string>& names) {
    for (const auto& application : desktop.workspace().runningApplications()) {
        if (!application.bundleIdentifier) {
            continue;
        }
        const std::string identifier = platform::Text::lowercased(*application.bundleIdentifier);
        for (const auto& [part, name] : knownRivals) {
            if (identifier.find(part) != std::string::npos) {
                names.insert(application.localizedName.value_or(std::string(name)));
            }
        }
    }
}

} // namespace

void InputRivals::startChecking() {
    refresh(true);
    auto& state = rivals();
    if (!state.timer) {
        state.timer = platform::RunLoop::current().scheduleTimer(checkInterval, true,
                                                                 [](platform::Timer&) { refresh(false); });
    }
}

void InputRivals::refresh(bool force) {
    auto list = scan();
    auto& state = rivals();
    if (!force && list == state.current) {
        return;
    }
    state.current = std::move(list);
    if (state.current.empty()) {
        Log::write("input event taps: nobody but us");
    } else {
        Log::write(
            "⚠ ANOTHER EVENT TAP IS RUNNING ALONGSIDE: " + platform::Text::joined(state.current, ", ") +
            ". Both programs edit the same keys: doubled letters, half-converted words and corrections "
            "fighting each other are possible. Before analysing a text complaint, ask whether it is running");
    }
    platform::NotificationCenter::defaultCenter().post(changedNotification);
}

std::vector<std::string> InputRivals::scan() {
    auto& desktop = platform::Desktop::current();
    std::set<std::string> names;
    addTappingApplications(desktop, names);
    addKnownRivals(desktop, names);
    return {names.begin(), names.end()};
}

const std::vector<std::string>& InputRivals::current() {
    return rivals().current;
}

std::optional<std::string> InputRivals::menuTitle() {
    const auto& names = current();
    if (names.empty()) {
        return std::nullopt;
    }
    return Localization::format("menu.rivals", "Рядом работает %1$@ — правки могут спорить",
                                {platform::Text::joined(names, ", ")});
}

} // namespace marlet
