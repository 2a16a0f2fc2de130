#pragma once

#include <cstdint>

namespace marlet::testing {

// A TCP port on 127.0.0.1 that nothing listens on right now, for a child program that must be
// given its port before it starts (and for connections that must be refused).
std::uint16_t freeLoopbackPort();

} // namespace marlet::testing
