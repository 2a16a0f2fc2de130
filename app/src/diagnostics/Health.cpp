#include "diagnostics/Health.hpp"

namespace marlet::Health {

// The health pulse is not kept yet.
void start() {}

} // namespace marlet::Health
