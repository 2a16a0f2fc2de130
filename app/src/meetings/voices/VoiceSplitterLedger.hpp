#pragma once

#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Date.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Refusals of the pinned model archive, so a refused version is not fetched again at once.
struct VoiceSplitterLedger {
    struct Entry {
        std::string version;
        std::int64_t count = 0;
        platform::Date notBefore;

        bool operator==(const Entry&) const = default;
    };

    static constexpr std::string_view key = "voiceSplitterRefusal";
    // The wait after the k-th refusal is entry min(k, 4); the last also caps every stored time.
    static constexpr std::array<double, 4> backoff = {3600, 86400, 259200, 604800};

    platform::Defaults& defaults;

    // None for a malformed record (kept) and for another version's (removed).
    std::optional<Entry> entry(std::string_view version, platform::Date now) const;
    std::optional<platform::Date> notBefore(std::string_view version, platform::Date now) const;
    Entry recordRefusal(std::string_view version, platform::Date now) const;
    void clear() const;
};

// Tool runs of this build stopped at their deadline since the last one that finished.
struct VoiceSplitterBreaker {
    static constexpr std::string_view key = "voiceSplitterDeadlineKills";
    static constexpr std::int64_t limit = 2;

    platform::Defaults& defaults;
    std::string build;

    // The standard defaults and the main bundle's "CFBundleVersion".
    static VoiceSplitterBreaker current();

    std::int64_t kills() const;
    bool isOpen() const { return kills() > 1; }
    // Whether this kill is the one that opens the breaker.
    bool recordKill() const;
    void reset() const;
};

namespace VoiceSplitter {

inline constexpr std::string_view repairKey = "voiceSplitterRepair";

// True once per version until `clearRepair`: a damaged installation is fetched again once, not in
// a loop.
bool claimRepair(std::string_view version, platform::Defaults& defaults);
void clearRepair(platform::Defaults& defaults);

} // namespace VoiceSplitter
} // namespace marlet
