#pragma once

namespace marlet::MainStallWatch {

void start();

} // namespace marlet::MainStallWatch
