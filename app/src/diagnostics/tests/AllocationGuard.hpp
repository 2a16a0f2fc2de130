#pragma once

namespace marlet::testing {

// From this call on, any allocation through operator new ends the process with status 99 and a
// message on standard error. Only for forked children: it is never lifted.
void forbidAllocation();

} // namespace marlet::testing
