/*
 * Cleans a delivered dictation again with all the list skills on and keeps a stored tally of how
 * often that text would have differed. Each counted call reads the saved snapshot, updates it and
 * writes it back as one JSON value, all under one lock. A snapshot that cannot be read, or that
 * came from another rule pack, gives way to zeroed counters.
 */
#include "dictation/cleanup/SmartCleanupShadowMonitor.hpp"

#include "dictation/cleanup/SmartCleanupEngine.hpp"
#include "dictation/cleanup/SmartCleanupProfileRegistry.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Platform.hpp"

#include <set>

namespace marlet {

using platform::Json;

namespace {

// Decoding is all or nothing: a missing field, or one array element that is not a string, rejects
// the whole snapshot, and record then starts from zero.
std::optional<SmartCleanupShadowSnapshot> decoded(const platform::Defaults& defaults) {
    auto data = defaults.data(SmartCleanupShadowMonitor::key);
    if (!data) {
        return std::nullopt;
    }
    auto json = platform::parseJson(data->bytes);
    if (!json) {
        return std::nullopt;
    }
    auto version = platform::jsonString(*json, "rulePackVersion");
    auto evaluated = platform::jsonInt(*json, "evaluatedCount");
    auto divergent = platform::jsonInt(*json, "divergenceCount");
    const Json* ids = platform::jsonArray(*json, "candidateRuleIDs");
    if (!version || !evaluated || !divergent || ids == nullptr) {
        return std::nullopt;
    }
    SmartCleanupShadowSnapshot snapshot{
        std::move(*version), static_cast<int>(*evaluated), static_cast<int>(*divergent), {}};
    for (const auto& id : *ids) {
        if (!id.is_string()) {
            return std::nullopt;
        }
        snapshot.candidateRuleIDs.push_back(id.get<std::string>());
    }
    return snapshot;
}

Json encoded(const SmartCleanupShadowSnapshot& snapshot) {
    return Json{{"rulePackVersion", snapshot.rulePackVersion},
                {"evaluatedCount", snapshot.evaluatedCount},
                {"divergenceCount", snapshot.divergenceCount},
                {"candidateRuleIDs", snapshot.candidateRuleIDs}};
}

} // namespace

SmartCleanupShadowSnapshot SmartCleanupShadowSnapshot::fresh() {
    return {std::string(SmartCleanupSkillRegistry::rulePackVersion), 0, 0, {}};
}

SmartCleanupShadowMonitor::SmartCleanupShadowMonitor() : defaults_(platform::Defaults::standard()) {}

SmartCleanupShadowMonitor::SmartCleanupShadowMonitor(platform::Defaults defaults)
    : defaults_(std::move(defaults)) {}

SmartCleanupShadowMonitor& SmartCleanupShadowMonitor::shared() {
    return platform::Platform::current().shared<SmartCleanupShadowMonitor>();
}

void SmartCleanupShadowMonitor::record(std::string_view text, SmartCleanupMode mode,
                                       std::string_view deliveredText) {
    if (mode == SmartCleanupMode::literal || text.empty()) {
        return;
    }
    // The comparison engine takes the full default set, not the runtime's active skills, so a
    // narrowed active set shows up as divergence.
    const SmartCleanupEngine engine{SmartCleanupProfileRegistry::all(),
                                    SmartCleanupSkillRegistry::defaultSkills()};
    const SmartCleanupResult result = engine.clean(text, mode);

    // Taken after the cleanup, so callers do not wait on each other's engine run. It must span
    // both the read and the write, or two callers could start from the same count and lose one.
    std::lock_guard guard(lock_);
    auto stored = decoded(defaults_);
    SmartCleanupShadowSnapshot snapshot =
        stored && stored->rulePackVersion == SmartCleanupSkillRegistry::rulePackVersion
            ? std::move(*stored)
            : SmartCleanupShadowSnapshot::fresh();
    ++snapshot.evaluatedCount;
    if (result.text != deliveredText) {
        ++snapshot.divergenceCount;
        // The set sorts the rule identifiers and drops repeats. They replace the stored list
        // instead of joining it, so the snapshot names the rules of the latest divergence, while a
        // matching dictation leaves the list as it was.
        std::set<std::string> ids;
        for (const auto& entry : result.trace) {
            ids.insert(entry.ruleID.rawValue);
        }
        snapshot.candidateRuleIDs.assign(ids.begin(), ids.end());
    }
    (void)defaults_.set(key, platform::Defaults::Data{platform::dumpJson(encoded(snapshot))});
}

} // namespace marlet
