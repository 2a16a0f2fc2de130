#pragma once

namespace marlet::LaunchArrival {

void start();

} // namespace marlet::LaunchArrival
