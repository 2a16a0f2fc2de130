#pragma once

#include "dictation/cleanup/SmartCleanupMode.hpp"
#include "platform/foundation/Defaults.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// How often an engine with every list skill would have delivered something else. The counters start
// again whenever the rule pack changes.
struct SmartCleanupShadowSnapshot {
    std::string rulePackVersion;
    int evaluatedCount = 0;
    int divergenceCount = 0;
    std::vector<std::string> candidateRuleIDs; // sorted, no duplicates

    static SmartCleanupShadowSnapshot fresh();
    friend bool operator==(const SmartCleanupShadowSnapshot&, const SmartCleanupShadowSnapshot&) = default;
};

class SmartCleanupShadowMonitor {
public:
    static constexpr std::string_view key = "smartCleanup.shadow.v1";

    SmartCleanupShadowMonitor(); // the standard defaults
    explicit SmartCleanupShadowMonitor(platform::Defaults defaults);
    static SmartCleanupShadowMonitor& shared();

    // `text` was cleaned in `mode` and `deliveredText` went out; literal dictations are not counted.
    void record(std::string_view text, SmartCleanupMode mode, std::string_view deliveredText);

private:
    platform::Defaults defaults_;
    std::mutex lock_;
};

} // namespace marlet
