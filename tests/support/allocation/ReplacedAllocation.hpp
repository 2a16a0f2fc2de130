#pragma once

#include <cstdint>

// A program linked with this library has its global operator new and delete replaced by ones that
// count each thread's allocations and can forbid them.
namespace marlet::testing {

// How many allocations through operator new the calling thread has made.
std::uint64_t allocationsOfThisThread();

// From this call on, any allocation through operator new ends the process with status 99 and a
// message on standard error. Only for forked children: it is never lifted.
void forbidAllocation();

} // namespace marlet::testing
