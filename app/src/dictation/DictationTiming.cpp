#include "dictation/DictationTiming.hpp"

#include "dictation/DictationActivity.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

struct KeyUp {
    std::optional<platform::Date> at;
};

} // namespace

void DictationTiming::keyUp(platform::Date at) {
    platform::Platform::current().shared<KeyUp>().at = at;
}

std::optional<double> DictationTiming::keyUpOffset(platform::Date start) {
    const auto& at = platform::Platform::current().shared<KeyUp>().at;
    if (!at || *at - start <= 0) {
        return std::nullopt;
    }
    return *at - start;
}

std::shared_ptr<DictationTiming::Request>
DictationTiming::startRequest(std::optional<std::int64_t> activityToken) {
    auto request = std::make_shared<Request>();
    request->activityToken = activityToken;
    return request;
}

// Least body: the events are kept with the request, but the summary line is not written yet; the
// request's activity hold ends with it.
void DictationTiming::logSummary(const Request& request) {
    if (request.activityToken) {
        DictationActivity::end(*request.activityToken);
    }
}

} // namespace marlet
