#pragma once

#include "platform/runtime/Date.hpp"

#include <cstdint>
#include <filesystem>

namespace marlet::tools {

// A person's five years of statistics, the same for the same seed: 60 months up to the month of `now`
// (the 16th of March 2025 unless told), with dictations and their timing, typing samples (so speeds
// exist), corrections, layout fixes, quick actions and replies and meetings, one quiet month (no
// dictation), and
// the oldest month as it was kept before saved time was booked by day. Recorded through a store
// over `file` on the platform's clock (a manual clock keeps its deferred writes from coming due);
// the file is written once at the end.
struct StatsFixture {
    static constexpr std::uint64_t defaultSeed = 75;
    static constexpr int months = 60;
    static platform::Date defaultNow();

    // Calls on the main thread of a running platform; TZ decides nothing, months are UTC.
    static bool write(const std::filesystem::path& file, std::uint64_t seed = defaultSeed,
                      platform::Date now = defaultNow());
};

} // namespace marlet::tools
