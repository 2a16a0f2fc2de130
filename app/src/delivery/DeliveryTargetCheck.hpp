#pragma once

#include "platform/desktop/RunningApplication.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet {

// Before a finished dictation is written into another application: can the focused element take
// text? Main thread; exactly one continuation is called.
class DeliveryTargetCheck {
public:
    DeliveryTargetCheck() = delete;
    static void run(const std::optional<platform::RunningApplication>& app, bool noFieldNoTyping,
                    bool historyEnabled, const std::optional<std::string>& bundleIdentifier,
                    std::function<void()> type, std::function<void()> keep);
    // Whether the last check showed its no-field notice; reading clears it.
    static bool takeNoticeShown();
};

} // namespace marlet
