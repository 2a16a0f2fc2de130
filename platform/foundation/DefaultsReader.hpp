#pragma once

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::platform {

// The thread the settings' files are read on when the main thread needs what they hold: the main
// thread waits for the values but opens no file of them itself. Its own thread, apart from the
// writer's, so a read never waits behind a queue of saves (or another process's turn at the folder
// that one of them waits for). One per platform, made at its first read.
struct DefaultsReader {
    DispatchQueue queue{"com.marlet.defaults.reader", QualityOfService::userInteractive};
};

} // namespace marlet::platform
