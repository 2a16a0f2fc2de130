#pragma once

namespace marlet::AudioRoute {

// Watches for changes of the default input device.
void startListening();

} // namespace marlet::AudioRoute
