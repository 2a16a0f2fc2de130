#pragma once

#include <cstddef>
#include <string_view>

namespace marlet::FeedbackEmailPolicy {

inline constexpr std::size_t maximumLength = 200; // characters, as the person sees them

// Whether the contact field holds one address: after trimming, no blank or line break inside and
// exactly one at sign with something on either side. No dot is asked for.
bool isValid(std::string_view text);

} // namespace marlet::FeedbackEmailPolicy
