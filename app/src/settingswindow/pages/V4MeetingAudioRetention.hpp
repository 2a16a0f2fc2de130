#pragma once

#include "common/InterfaceText.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// How long meeting audio stays on disk: (days, title) in the interface language, -1 for never.
namespace V4MeetingAudioRetention {

using Option = std::pair<std::int64_t, InterfaceText>;

// The four choices, in their order.
std::vector<Option> options();
// The four, and a stored positive number of days none of them offers, in its place by days, so
// the select names what the store keeps. A stored negative number is never, as the store reads it.
std::vector<Option> options(std::int64_t stored);
// The choice that shows `stored`: any negative number is the never choice.
std::int64_t shownValue(std::int64_t stored);

} // namespace V4MeetingAudioRetention
} // namespace marlet
