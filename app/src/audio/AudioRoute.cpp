#include "audio/AudioRoute.hpp"

namespace marlet::AudioRoute {

// Least body: no audio devices are watched yet.
void startListening() {}

} // namespace marlet::AudioRoute
