#pragma once

#include <sys/resource.h>

namespace marlet::testing {

// The minor page faults this process has taken so far: a page of fresh memory faulted in when first
// written, which memory already resident does not take.
inline long minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

} // namespace marlet::testing
