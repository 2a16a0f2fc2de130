#include "dictation/TypingStats.hpp"

namespace marlet {

// Typing is not counted yet.
void TypingStats::recordKey(std::uint64_t, std::int64_t, std::uint64_t) {}

} // namespace marlet
