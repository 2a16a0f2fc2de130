// Every benchmark of this program runs with the allocator's thresholds held as the app's own start
// holds them: blocks from 128 KiB up are then mapped afresh each time, so a frame's large buffers fault
// their pages in anew, as in the app, where by itself the allocator would soon keep them in its heap
// and the figures would be of a drawing the app never makes.
#include "platform/foundation/HeapMemory.hpp"

namespace {

[[maybe_unused]] const bool allocatorHeldAsAtLaunch = (marlet::platform::HeapMemory::holdThresholds(), true);

} // namespace
