#include "presence/LaunchArrival.hpp"

namespace marlet::LaunchArrival {

// The arrival animation is not drawn yet.
void start() {}

} // namespace marlet::LaunchArrival
