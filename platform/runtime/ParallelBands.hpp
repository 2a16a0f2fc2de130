#pragma once

#include <functional>

namespace marlet::platform {

// Work over a range (rows of pixels, say) shared with the threads of the global queue for user
// interactive work: the range is cut into bands of `grain`, each taken by whichever thread comes for
// it first, the caller among them, so that the caller never waits for a thread that has not started
// (a pool busy elsewhere, or none, leaves it all to the caller); it returns once every band is done. `work`
// runs on several threads at once, over different bands, and touches nothing else they share.
namespace ParallelBands {

// Runs `work(from, to)` over the bands of `begin` up to `end`.
void forEach(int begin, int end, int grain, const std::function<void(int from, int to)>& work);

} // namespace ParallelBands
} // namespace marlet::platform
