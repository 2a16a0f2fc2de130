#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace marlet::platform {

// The activities this process declares to the system so that it is not throttled while it works
// for the person (beginActivityWithOptions:reason: and endActivity:). The stand-in changes nothing
// about scheduling; it records what is held, so tests can read it. Any thread.
class ProcessActivities {
public:
    using Options = std::uint64_t;
    using Token = std::uint64_t;

    // The option bits as the system defines them.
    static constexpr Options idleSystemSleepDisabled = 1ull << 20;
    static constexpr Options userInitiated = 0x00FFFFFFull; // idle system sleep disabled included
    static constexpr Options latencyCritical = 0xFF00000000ull;

    struct Held {
        Token token = 0;
        Options options = 0;
        std::string reason;
        bool operator==(const Held&) const = default;
    };

    static ProcessActivities& current();

    Token begin(Options options, std::string reason);
    // A token that is not held (never begun or already ended) ends nothing.
    void end(Token token);
    // What is held, oldest first.
    std::vector<Held> held() const;

private:
    mutable std::mutex mutex_;
    std::vector<Held> held_;
    Token next_ = 1;
};

} // namespace marlet::platform
