#include "bench/meetings/AllocationCount.hpp"

#include <cstdlib>
#include <new>

namespace {
thread_local std::uint64_t allocationsCounted = 0;
}

std::uint64_t marlet::bench::allocationsOfThisThread() {
    return allocationsCounted;
}

void* operator new(std::size_t size) {
    ++allocationsCounted;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
