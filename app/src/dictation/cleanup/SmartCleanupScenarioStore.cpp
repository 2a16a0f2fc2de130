/*
 * Keeps confirmed corrections and the latest self-test snapshot as JSON in the defaults,
 * converting to and from the structs with the free functions here. Loading and saving both go
 * through storedScenarios(), so one filter decides what counts as a valid entry. A save reads the
 * whole list, changes it in memory and writes all of it back under one key. Decoding is all or
 * nothing for each value: a missing field or unknown name makes it absent instead of filling in a
 * default.
 */
#include "dictation/cleanup/SmartCleanupScenarioStore.hpp"

#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet {

using platform::Json;
using platform::Text;

namespace {

// Counts graphemes, not bytes, so a Cyrillic letter that takes two bytes in UTF-8 counts once. A
// text of exactly 2000 still fits.
bool withinLength(const std::string& text) {
    return Text::graphemeCount(text) <= SmartCleanupScenarioStore::maximumTextLength;
}

// Applied on load as well as on save, so lowering the length limit also hides longer entries that
// are already stored. Empty texts pass here; saveConfirmedScenario() refuses them itself.
bool keeps(const SmartCleanupScenarioCase& scenario) {
    return scenario.origin == SmartCleanupScenarioOrigin::confirmedCorrection &&
           withinLength(scenario.input) && withinLength(scenario.expected);
}

// An absent array and an empty one differ: the first fails the decode, the second is a valid
// scenario that requires no skills.
std::optional<std::vector<SmartCleanupSkillID>> skillsFromJson(const Json* array) {
    if (array == nullptr) {
        return std::nullopt;
    }
    std::vector<SmartCleanupSkillID> skills;
    for (const auto& element : *array) {
        // One element of another type rejects the whole array, so a scenario never loads with part
        // of its skills missing.
        if (!element.is_string()) {
            return std::nullopt;
        }
        skills.push_back({element.get<std::string>()});
    }
    return skills;
}

Json skillsJson(const std::vector<SmartCleanupSkillID>& skills) {
    Json array = Json::array();
    for (const auto& skill : skills) {
        array.push_back(skill.rawValue);
    }
    return array;
}

// A key that was never written and data that does not parse give the same empty result.
std::optional<Json> storedJson(const platform::Defaults& defaults, std::string_view key) {
    auto data = defaults.data(key);
    if (!data) {
        return std::nullopt;
    }
    auto parsed = platform::parseJson(data->bytes);
    return parsed ? std::optional(std::move(*parsed)) : std::nullopt;
}

// The stored list cleaned of anything the store would not have written; empty when unreadable.
std::vector<SmartCleanupScenarioCase> storedScenarios(const platform::Defaults& defaults) {
    auto json = storedJson(defaults, SmartCleanupScenarioStore::scenariosKey);
    if (!json || !json->is_array()) {
        return {};
    }
    std::vector<SmartCleanupScenarioCase> scenarios;
    for (const auto& element : *json) {
        auto scenario = scenarioFromJson(element);
        // An element that does not decode empties the whole list, while one that decodes but fails
        // keeps() is dropped alone. A new required field in scenarioFromJson() would thus make
        // every list stored before it load as empty.
        if (!scenario) {
            return {};
        }
        if (keeps(*scenario)) {
            scenarios.push_back(std::move(*scenario));
        }
    }
    return scenarios;
}

// Canonical comparison after lowercasing also matches different encodings of one letter, such as
// "й" as a single code point or as "и" with a combining breve.
bool sameInputIgnoringCase(const std::string& a, const std::string& b) {
    return Text::canonicallyEqual(Text::lowercased(a), Text::lowercased(b));
}

} // namespace

// The origin is stored by name, so reordering the enum leaves stored data readable, but renaming a
// raw value does not.
Json scenarioJson(const SmartCleanupScenarioCase& scenario) {
    return Json{{"id", scenario.id},
                {"input", scenario.input},
                {"expected", scenario.expected},
                {"mode", rawValue(scenario.mode)},
                {"origin", smartCleanupScenarioOriginNames.rawValue(scenario.origin)},
                {"requiredSkills", skillsJson(scenario.requiredSkills)}};
}

std::optional<SmartCleanupScenarioCase> scenarioFromJson(const Json& json) {
    auto id = platform::jsonString(json, "id");
    auto input = platform::jsonString(json, "input");
    auto expected = platform::jsonString(json, "expected");
    auto mode = platform::jsonString(json, "mode");
    auto origin = platform::jsonString(json, "origin");
    auto skills = skillsFromJson(platform::jsonArray(json, "requiredSkills"));
    // Presence and type are checked before the names are parsed, because the parse calls below
    // dereference mode and origin.
    if (!id || !input || !expected || !mode || !origin || !skills) {
        return std::nullopt;
    }
    auto parsedMode = smartCleanupModeNames.parse(*mode);
    auto parsedOrigin = smartCleanupScenarioOriginNames.parse(*origin);
    if (!parsedMode || !parsedOrigin) {
        return std::nullopt;
    }
    return SmartCleanupScenarioCase{std::move(*id), std::move(*input), std::move(*expected),
                                    *parsedMode,    *parsedOrigin,     std::move(*skills)};
}

Json snapshotJson(const SmartCleanupRulePackSnapshot& snapshot) {
    return Json{{"version", snapshot.version},
                {"activeSkills", skillsJson(snapshot.activeSkills)},
                {"evaluatedAt", snapshot.evaluatedAt.sinceReference},
                {"totalCount", snapshot.totalCount},
                {"failureCount", snapshot.failureCount},
                {"confirmedScenarioCount", snapshot.confirmedScenarioCount}};
}

std::optional<SmartCleanupRulePackSnapshot> snapshotFromJson(const Json& json) {
    auto version = platform::jsonString(json, "version");
    auto skills = skillsFromJson(platform::jsonArray(json, "activeSkills"));
    auto evaluatedAt = platform::jsonDouble(json, "evaluatedAt");
    auto total = platform::jsonInt(json, "totalCount");
    auto failures = platform::jsonInt(json, "failureCount");
    auto confirmed = platform::jsonInt(json, "confirmedScenarioCount");
    if (!version || !skills || !evaluatedAt || !total || !failures || !confirmed) {
        return std::nullopt;
    }
    return SmartCleanupRulePackSnapshot{std::move(*version),          std::move(*skills),
                                        platform::Date{*evaluatedAt}, static_cast<int>(*total),
                                        static_cast<int>(*failures),  static_cast<int>(*confirmed)};
}

SmartCleanupScenarioStore::SmartCleanupScenarioStore() : defaults_(platform::Defaults::standard()) {}

SmartCleanupScenarioStore::SmartCleanupScenarioStore(platform::Defaults defaults)
    : defaults_(std::move(defaults)) {}

SmartCleanupScenarioStore& SmartCleanupScenarioStore::shared() {
    return platform::Platform::current().shared<SmartCleanupScenarioStore>();
}

std::vector<SmartCleanupScenarioCase> SmartCleanupScenarioStore::loadConfirmedScenarios() const {
    return storedScenarios(defaults_);
}

// False means either that the scenario was refused or that the write failed; the caller cannot
// tell which.
bool SmartCleanupScenarioStore::saveConfirmedScenario(const SmartCleanupScenarioCase& scenario) {
    if (!keeps(scenario) || scenario.input.empty() || scenario.expected.empty()) {
        return false;
    }
    auto scenarios = storedScenarios(defaults_);
    // The mode is part of the match, so one input may be stored once per mode. Removing the old
    // entry before inserting moves a repeated correction to the front.
    std::erase_if(scenarios, [&](const SmartCleanupScenarioCase& stored) {
        return stored.mode == scenario.mode && sameInputIgnoringCase(stored.input, scenario.input);
    });
    scenarios.insert(scenarios.begin(), scenario);
    // Trimming cuts from the end, where the oldest entries are. With 200 stored, a new input makes
    // 201 and drops the oldest; replacing an existing one gives 199 + 1 and drops none.
    if (scenarios.size() > maximumScenarioCount) {
        scenarios.resize(maximumScenarioCount);
    }
    Json list = Json::array();
    for (const auto& each : scenarios) {
        list.push_back(scenarioJson(each));
    }
    return defaults_.set(scenariosKey, platform::Defaults::Data{platform::dumpJson(list)}).has_value();
}

// Overwrites the previous snapshot and ignores a failed write, so a self-test still completes when
// its record cannot be saved.
void SmartCleanupScenarioStore::saveSnapshot(const SmartCleanupRulePackSnapshot& snapshot) {
    (void)defaults_.set(snapshotKey, platform::Defaults::Data{platform::dumpJson(snapshotJson(snapshot))});
}

} // namespace marlet
