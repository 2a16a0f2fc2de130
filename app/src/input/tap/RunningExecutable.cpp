#include "input/tap/RunningExecutable.hpp"

namespace marlet {

// Least body: the executable is not watched yet; it counts as intact, so no handover is ever due.
void RunningExecutable::takeLaunchIdentity() {}
bool RunningExecutable::isIntact() {
    return true;
}

} // namespace marlet
