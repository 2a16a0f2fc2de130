#include "input/tap/ExecutableHandover.hpp"

namespace marlet {

// Least body: no handover is built yet; with the executable counted as intact none is ever asked for.
void ExecutableHandover::attempt(bool, int, double) {}
bool ExecutableHandover::keepsTapWhileBusy(bool, double) {
    return false;
}

} // namespace marlet
