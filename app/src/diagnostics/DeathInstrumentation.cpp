#include "diagnostics/DeathInstrumentation.hpp"

namespace marlet::DeathInstrumentation {

// No death handlers are installed yet.
void install() {}

} // namespace marlet::DeathInstrumentation
