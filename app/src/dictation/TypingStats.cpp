#include "dictation/TypingStats.hpp"

namespace marlet {

// Least body: typing is not counted yet.
void TypingStats::recordKey(std::uint64_t, std::int64_t, std::uint64_t) {}

} // namespace marlet
