#pragma once

#include "input/shortcuts/ShortcutBinding.hpp"

#include <functional>
#include <string>

namespace marlet {

// The one way out of the tour's views: every control calls one of these, which the controller fills
// in (each holding it weakly). Until it does, each does nothing.
struct OnboardingActions {
    std::function<void()> next = [] {};
    std::function<void()> back = [] {};
    std::function<void(const ShortcutBinding&)> pickDictationKey = [](const ShortcutBinding&) {};
    std::function<void()> requestMic = [] {};
    std::function<void()> requestAX = [] {};
    std::function<void(const std::string& code)> pickLanguage = [](const std::string&) {};
    std::function<void()> retryModel = [] {};
    std::function<void()> close = [] {};
    std::function<void()> minimize = [] {};
};

} // namespace marlet
