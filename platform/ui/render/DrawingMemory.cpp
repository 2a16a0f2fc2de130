#include "platform/ui/render/DrawingMemory.hpp"

#include "platform/foundation/HeapMemory.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unistd.h>

namespace marlet::platform::ui {
namespace {

// A block past the heap's threshold (32 MiB, HeapMemory::keepFreedBlocks) would be mapped of its own,
// so a step takes the reserve from the heap's top as four blocks, which lie one after the other
// there, faults in its part of them, and frees them: they are the free top again, with what earlier
// steps faulted in.
constexpr std::size_t blockBytes = DrawingMemory::reserve / 4;

struct Warming {
    bool kept = false;
    std::size_t faultedIn = 0; // of the reserve, in this pass
};

Warming& warming() {
    thread_local Warming state;
    return state;
}

} // namespace

void DrawingMemory::keep() {
    Warming& state = warming();
    if (!state.kept) {
        HeapMemory::keepFreedBlocks();
        state.kept = true;
    }
}

bool DrawingMemory::warmStep() {
    Warming& state = warming();
    if (!state.kept || (state.faultedIn == 0 && HeapMemory::freeTopBytes() >= reserve)) {
        return false;
    }
    // Held in place, not in a vector whose growth would take small blocks between them.
    std::array<char*, reserve / blockBytes> blocks{};
    for (char*& block : blocks) {
        block = static_cast<char*>(std::malloc(blockBytes));
    }
    // One byte a page faults the page in; a page already in costs a write.
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t end = std::min(state.faultedIn + step, reserve);
    for (std::size_t at = state.faultedIn; at < end; at += page) {
        if (char* block = blocks[at / blockBytes]) {
            block[at % blockBytes] = 0;
        }
    }
    for (char* block : blocks) {
        std::free(block);
    }
    state.faultedIn = end < reserve ? end : 0;
    return state.faultedIn != 0;
}

void DrawingMemory::release() {
    Warming& state = warming();
    state.faultedIn = 0;
    if (state.kept) {
        HeapMemory::holdThresholds();
        state.kept = false;
    }
    HeapMemory::releaseFreePages();
}

} // namespace marlet::platform::ui
