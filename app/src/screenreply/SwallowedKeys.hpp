#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace marlet {

// The key codes whose key-downs were swallowed, so that the tap swallows their key-ups too. An
// entry lasts 2 s: a key-up that comes later is the person's and passes. Times are system uptime.
// Any thread.
class SwallowedKeys {
public:
    static constexpr double lifetime = 2.0;

    static SwallowedKeys& shared();

    void remember(std::int64_t keyCode, double now);
    // Removes the key's entry; true when it had not expired.
    bool consumeKeyUp(std::int64_t keyCode, double now);
    void prune(double now);
    void removeAll();

private:
    std::mutex lock_;
    std::map<std::int64_t, double> expiries_;
};

} // namespace marlet
