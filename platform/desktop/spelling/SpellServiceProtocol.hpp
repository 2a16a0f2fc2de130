#pragma once

#include "platform/desktop/spelling/SpellRange.hpp"

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform::SpellServiceProtocol {

// Longer requests or answers are refused rather than buffered without bound.
inline constexpr std::size_t maxLineBytes = 4 << 20;

std::string checkRequest(std::string_view text, std::int64_t start, std::string_view language, bool wrap);
std::string guessesRequest(std::string_view text, SpellRange range, std::string_view language);

// A request line, and an answer line read's side; an error answer or a line that is not one gives the service's words.
std::expected<SpellRange, std::string> readRange(std::string_view answer);
std::expected<std::vector<std::string>, std::string> readGuesses(std::string_view answer);

} // namespace marlet::platform::SpellServiceProtocol
