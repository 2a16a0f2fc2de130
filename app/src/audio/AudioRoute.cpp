#include "audio/AudioRoute.hpp"

namespace marlet::AudioRoute {

// No audio devices are watched yet.
void startListening() {}

} // namespace marlet::AudioRoute
