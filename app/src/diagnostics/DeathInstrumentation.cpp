#include "diagnostics/DeathInstrumentation.hpp"

namespace marlet::DeathInstrumentation {

// Least body: no death handlers are installed yet.
void install() {}

} // namespace marlet::DeathInstrumentation
