#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace marlet {

using FormatArgument = std::variant<std::string, std::int64_t, double>;

// Fills a printf-style interface format without any locale: %@ (text), %d %i %ld %lld %u %lu
// (integers, zero-padded as %02d), %f %.Nf (decimals), %% and positional forms such as %1$@. An argument of
// the wrong kind is written as its plain text; a missing one as nothing.
std::string formatString(std::string_view format, const std::vector<FormatArgument>& arguments);

} // namespace marlet
