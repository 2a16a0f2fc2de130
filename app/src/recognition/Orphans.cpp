#include "recognition/Orphans.hpp"

namespace marlet::Orphans {

// Least body: no side processes are started yet, so none can be left over.
void sweep() {}

} // namespace marlet::Orphans
