#include "presence/LaunchArrival.hpp"

namespace marlet::LaunchArrival {

// Least body: the arrival animation is not drawn yet.
void start() {}

} // namespace marlet::LaunchArrival
