#pragma once

#include <cstdint>

namespace marlet {

// Typing statistics of the person's physical keys.
namespace TypingStats {

void recordKey(std::uint64_t timestamp, std::int64_t keyCode, std::uint64_t flags);

} // namespace TypingStats
} // namespace marlet
