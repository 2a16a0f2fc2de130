#include "diagnostics/MainStallWatch.hpp"

namespace marlet::MainStallWatch {

// The main thread is not watched for stalls yet.
void start() {}

} // namespace marlet::MainStallWatch
