#pragma once

namespace marlet::Orphans {

// Ends side processes left over by launches that died.
void sweep();

} // namespace marlet::Orphans
