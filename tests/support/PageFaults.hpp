#pragma once

#include <cstddef>
#include <sys/resource.h>

namespace marlet::testing {

// The minor page faults this process has taken so far: a page of fresh memory faulted in when first
// written, which memory already resident does not take.
inline long minorPageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Writes a byte of each page of `bytes` from `block`, through a volatile pointer: each page is faulted
// in if it is not in yet, and no compiler drops the block or its writes as unread.
inline void touchPages(char* block, std::size_t bytes) {
    volatile char* pages = block;
    for (std::size_t at = 0; at < bytes; at += 4096) {
        pages[at] = 1;
    }
}

} // namespace marlet::testing
