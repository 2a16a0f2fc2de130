#pragma once

#include <cstdint>

namespace marlet::bench {

// How many allocations through operator new the calling thread has made; this program's
// replacement operators count them.
std::uint64_t allocationsOfThisThread();

} // namespace marlet::bench
