/*
 * Keeps a locked list of declared activities, shared through the platform: `begin` appends and
 * `end` erases by token.
 */
#include "platform/foundation/ProcessActivities.hpp"

#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet::platform {

ProcessActivities& ProcessActivities::current() {
    return Platform::current().shared<ProcessActivities>();
}

ProcessActivities::Token ProcessActivities::begin(Options options, std::string reason) {
    std::lock_guard lock(mutex_);
    // Tokens count up from 1 and are not handed out again, so a stale one cannot end a newer
    // activity.
    const Token token = next_++;
    held_.push_back(Held{token, options, std::move(reason)});
    return token;
}

void ProcessActivities::end(Token token) {
    std::lock_guard lock(mutex_);
    std::erase_if(held_, [token](const Held& held) { return held.token == token; });
}

std::vector<ProcessActivities::Held> ProcessActivities::held() const {
    std::lock_guard lock(mutex_);
    // A copy, so callers read it without the lock.
    return held_;
}

} // namespace marlet::platform
