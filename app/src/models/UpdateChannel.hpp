#pragma once

#include "platform/foundation/RawValues.hpp"

#include <set>
#include <string>
#include <string_view>

namespace marlet {

// The person's choice of releases: stable only, or beta as well.
enum class UpdateChannel { stable, beta };

namespace UpdateChannels {

inline constexpr std::string_view key = "updateChannel";
inline constexpr platform::RawValues<UpdateChannel, 2> names{
    {{{UpdateChannel::stable, "stable"}, {UpdateChannel::beta, "beta"}}}};

// Anything stored but the two raw values reads as stable.
UpdateChannel current();
void store(UpdateChannel channel);
// The feed channels offered besides the default one.
std::set<std::string> allowedFeedChannels(UpdateChannel channel);

} // namespace UpdateChannels
} // namespace marlet
