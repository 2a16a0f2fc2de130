#pragma once

#include "platform/desktop/AXElement.hpp"

#include <array>
#include <functional>
#include <memory>

namespace marlet {

class DictationFocusRequest;

// Whether the application's focused window is still the window seen at the dictation key press. Main
// queue; the waits are scheduled there.
namespace DictationWindowProof {

enum class Match { same = 0, changed = 1, unavailable = 2, revoked = 3 };

inline constexpr std::array<double, 2> delays{0.04, 0.08};

// Never `revoked`; an unreadable window is logged and `unavailable`.
Match compare(const platform::AXElement& window, const DictationFocusRequest& request);
// Compares, reading an unavailable window twice more after the waits; `revoked` as soon as the request's
// validity ends.
void settle(const platform::AXElement& window, std::shared_ptr<DictationFocusRequest> request,
            std::function<void(Match)> completion);

} // namespace DictationWindowProof
} // namespace marlet
