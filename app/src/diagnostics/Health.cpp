#include "diagnostics/Health.hpp"

namespace marlet::Health {

// Least body: the health pulse is not kept yet.
void start() {}

} // namespace marlet::Health
