/*
 * Keeps the chosen release channel in the defaults as its raw name and turns it into the set of
 * extra feed channels.
 */
#include "models/UpdateChannel.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet::UpdateChannels {

UpdateChannel current() {
    auto stored = platform::Defaults::standard().string(key);
    return stored ? names.parse(*stored).value_or(UpdateChannel::stable) : UpdateChannel::stable;
}

void store(UpdateChannel channel) {
    (void)platform::Defaults::standard().set(key, std::string(names.rawValue(channel)));
}

std::set<std::string> allowedFeedChannels(UpdateChannel channel) {
    if (channel == UpdateChannel::beta) {
        return {std::string(names.rawValue(UpdateChannel::beta))};
    }
    // An empty set leaves just the default channel, which is how stable is expressed.
    return {};
}

} // namespace marlet::UpdateChannels
