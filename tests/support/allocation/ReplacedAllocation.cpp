/*
 * Serves the program's operator new and delete from malloc and free, adding to a per-thread count
 * until a process-wide flag turns the next allocation into an exit.
 */
#include "tests/support/allocation/ReplacedAllocation.hpp"

#include <atomic>
#include <cstdlib>
#include <new>
#include <unistd.h>

// The replacement operators count as the program's own, so every allocation of the standard
// library passes through them.
namespace {
std::atomic<bool> forbidden{false};
thread_local std::uint64_t allocationsCounted = 0;
} // namespace

void* operator new(std::size_t size) {
    if (forbidden.load()) {
        // A plain array, write and _exit need no operator new, so the report cannot land here
        // again.
        constexpr char message[] = "allocation while allocation was forbidden\n";
        ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
        (void)ignored;
        ::_exit(99);
    }
    ++allocationsCounted;
    // malloc(0) may return null, which would be thrown as bad_alloc.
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

std::uint64_t marlet::testing::allocationsOfThisThread() {
    return allocationsCounted;
}

void marlet::testing::forbidAllocation() {
    forbidden.store(true);
}
