/*
 * Gives each thread's outermost Rebuild the next number, from 1 up; one nested inside sees a
 * nonzero number and leaves it alone.
 */
#include "platform/runtime/Rebuild.hpp"

namespace marlet::platform {
namespace {

thread_local std::uint64_t lastRebuild = 0;
thread_local std::uint64_t currentRebuild = 0;

} // namespace

Rebuild::Rebuild() : outermost_(currentRebuild == 0) {
    if (outermost_) {
        currentRebuild = ++lastRebuild;
    }
}

Rebuild::~Rebuild() {
    if (outermost_) {
        currentRebuild = 0;
    }
}

std::uint64_t Rebuild::current() {
    return currentRebuild;
}

} // namespace marlet::platform
