#pragma once

#include "dictation/cleanup/SmartCleanupScenarioCase.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Date.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The outcome of one self-test.
struct SmartCleanupRulePackSnapshot {
    std::string version;
    std::vector<SmartCleanupSkillID> activeSkills; // sorted by raw value
    platform::Date evaluatedAt;
    int totalCount = 0;
    int failureCount = 0;
    int confirmedScenarioCount = 0;

    friend bool operator==(const SmartCleanupRulePackSnapshot&,
                           const SmartCleanupRulePackSnapshot&) = default;
};

// The corrections the person confirmed, newest first, and the snapshot of the latest self-test, each
// one JSON value in the defaults. Nothing is cached: every operation reads the domain again.
class SmartCleanupScenarioStore {
public:
    static constexpr std::string_view scenariosKey = "smartCleanup.scenarios.v1";
    static constexpr std::string_view snapshotKey = "smartCleanup.skillPack.v1";
    static constexpr std::size_t maximumScenarioCount = 200;
    static constexpr std::size_t maximumTextLength = 2000; // characters

    SmartCleanupScenarioStore(); // the standard defaults
    explicit SmartCleanupScenarioStore(platform::Defaults defaults);
    static SmartCleanupScenarioStore& shared();

    // Unreadable stored data counts as no scenarios.
    std::vector<SmartCleanupScenarioCase> loadConfirmedScenarios() const;
    // Stores a confirmed correction in front, replacing one with the same input (ignoring case) and
    // mode. Refuses other origins, empty texts and texts over the length limit.
    bool saveConfirmedScenario(const SmartCleanupScenarioCase& scenario);
    void saveSnapshot(const SmartCleanupRulePackSnapshot& snapshot);

private:
    platform::Defaults defaults_;
};

// The stored JSON forms; a value that does not decode in full is absent.
platform::Json scenarioJson(const SmartCleanupScenarioCase& scenario);
std::optional<SmartCleanupScenarioCase> scenarioFromJson(const platform::Json& json);
platform::Json snapshotJson(const SmartCleanupRulePackSnapshot& snapshot);
std::optional<SmartCleanupRulePackSnapshot> snapshotFromJson(const platform::Json& json);

} // namespace marlet
