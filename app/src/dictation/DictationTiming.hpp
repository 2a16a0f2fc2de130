#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// The timing record of the current dictation.
namespace DictationTiming {

// The timing record of one dictation request, from its release to its delivery.
struct Request {
    std::optional<std::int64_t> activityToken;
    std::vector<std::pair<std::string, double>> events; // name and system uptime
    std::vector<std::string> endedStages;

    void recordEvent(std::string_view name, double uptime) { events.emplace_back(std::string(name), uptime); }
    void endStage(std::string_view stage) { endedStages.emplace_back(stage); }
};

// Records the key-up time of the current dictation.
void keyUp(platform::Date at);
// The recorded key-up time measured from `start`, when it is after it.
std::optional<double> keyUpOffset(platform::Date start);
// Begins the request record of the dictation held by that activity token.
std::shared_ptr<Request> startRequest(std::optional<std::int64_t> activityToken);
// Logs the request's timing summary; the request has ended.
void logSummary(const Request& request);

} // namespace DictationTiming
} // namespace marlet
