#pragma once

#include <cstddef>
#include <cstdint>

namespace marlet {

// The key codes whose key-downs were kept from the focused application, so that their key-ups are
// kept too. An entry lasts 2 s: a key-up that comes later is the person's next press and passes.
// Times are seconds of system uptime. One process-wide table under one lock; any thread.
namespace SwallowedKeys {

inline constexpr double lifetime = 2.0;

// Replaces an earlier entry of the key.
void swallow(std::int64_t keyCode, double now);
// Removes the key's entry; true when it had not expired, so the key-up is swallowed too.
bool consume(std::int64_t keyCode, double now);
// Removes the entries that expired before `now`; how many went.
std::size_t prune(double now);
void reset();
std::size_t count();

} // namespace SwallowedKeys
} // namespace marlet
