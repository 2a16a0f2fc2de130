#pragma once

#include "platform/foundation/Http.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Re-recognises the crops of a mixed Arabic and English dictation one at a time within 16 s and
// hands back the repaired answer, or the first answer whenever anything falls short.
namespace WhisperCodeSwitchingRecovery {

inline constexpr double budgetSeconds = 16;

struct Timing {
    std::function<double()> now;
    std::function<void(double delay, std::function<void()> action)> schedule;

    // The platform's clock, actions on the global user-initiated queue.
    static Timing standard();
};

// What came back for one crop request. Redirects are not followed, so a 2xx status is the server's.
struct Reply {
    std::optional<std::string> body;
    std::optional<int> status;
    bool failed = false; // the transport failed
};
using Send = std::function<void(platform::Http::Request request, std::function<void(Reply)> handler)>;

// `completion` gets the final answer exactly once, possibly before this returns, never while the
// run's lock is held.
void run(std::string firstAnswer, std::string_view recording, const std::optional<std::string>& language,
         std::string serverURL, Timing timing, std::function<bool()> stillCurrent, Send send,
         std::function<void(std::string answer)> completion);

} // namespace WhisperCodeSwitchingRecovery
} // namespace marlet
