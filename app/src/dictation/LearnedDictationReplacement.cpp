/*
 * Creates learned replacement rules, matches them to an application and stores them as JSON. New
 * and decoded rules pass through the same constructor, which enforces that a global rule carries
 * no application fields. Encoding writes the keys that decoding expects, and decoding hands each
 * stored object to a strict per-rule reader.
 */
#include "dictation/LearnedDictationReplacement.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet {
namespace {

using Ordered = nlohmann::ordered_json;

bool isGlobal(DictationLearningScope scope) {
    return scope == DictationLearningScope::global;
}

// A key that is absent gives none; one that is present must hold a string.
bool optionalString(const platform::Json& object, std::string_view key, std::optional<std::string>& out) {
    const auto it = object.find(key);
    if (it == object.end()) {
        return true;
    }
    // A present null is refused like any other non-string, so the encoder has to leave an absent
    // value out altogether.
    if (!it->is_string()) {
        return false;
    }
    out = it->get<std::string>();
    return true;
}

std::optional<LearnedDictationReplacement> decodeRule(const platform::Json& object) {
    const auto id = platform::jsonString(object, "id");
    const auto source = platform::jsonString(object, "source");
    const auto replacement = platform::jsonString(object, "replacement");
    const auto scopeText = platform::jsonString(object, "scope");
    const auto createdAt = platform::jsonDouble(object, "createdAt");
    // These five keys are required; a missing one or one of the wrong type rejects this rule.
    if (!id || !source || !replacement || !scopeText || !createdAt) {
        return std::nullopt;
    }
    const auto scope = dictationLearningScopeNames.parse(*scopeText);
    std::optional<std::string> bundleID;
    std::optional<std::string> appName;
    // The names of an application rule are optional here, but a malformed one rejects the rule
    // rather than being dropped silently.
    if (!scope || !optionalString(object, "bundleID", bundleID) ||
        !optionalString(object, "appName", appName)) {
        return std::nullopt;
    }
    // The stored id and date are passed on, so decoding keeps a rule's identity instead of making
    // a new one. A global rule stored with application fields loses them here.
    return LearnedDictationReplacement(*source, *replacement, *scope, bundleID, appName, *id,
                                       platform::Date{*createdAt});
}

} // namespace

// Inside the initialisers the names mean the parameters, not the members, so each test reads the
// value passed in. An id or date is generated only when none is given.
LearnedDictationReplacement::LearnedDictationReplacement(std::string source, std::string replacement,
                                                         DictationLearningScope scope,
                                                         std::optional<std::string> bundleID,
                                                         std::optional<std::string> appName,
                                                         std::optional<std::string> id,
                                                         std::optional<platform::Date> createdAt)
    : id(id ? std::move(*id) : platform::Crypto::uuidString()), source(std::move(source)),
      replacement(std::move(replacement)), scope(scope),
      bundleID(isGlobal(scope) ? std::nullopt : std::move(bundleID)),
      appName(isGlobal(scope) ? std::nullopt : std::move(appName)),
      createdAt(createdAt.value_or(platform::Clock::active().now())) {}

bool LearnedDictationReplacement::holdsFor(const std::optional<std::string>& contextBundleID) const {
    // The identifiers must match exactly, including case. A rule with an identifier does not hold
    // when the context has none.
    return isGlobal(scope) || bundleID == contextBundleID;
}

std::string LearnedDictationReplacement::encode(const std::vector<LearnedDictationReplacement>& rules) {
    // The ordered JSON type keeps keys in the order they are inserted, so the same rules give the
    // same text each time.
    Ordered array = Ordered::array();
    for (const auto& rule : rules) {
        Ordered object;
        object["id"] = rule.id;
        object["source"] = rule.source;
        object["replacement"] = rule.replacement;
        object["scope"] = std::string(rawValue(rule.scope));
        if (rule.bundleID) {
            object["bundleID"] = *rule.bundleID;
        }
        if (rule.appName) {
            object["appName"] = *rule.appName;
        }
        // Stored as the date's own reference-based number, which decoding puts straight back into
        // a Date; it is not converted to Unix time.
        object["createdAt"] = rule.createdAt.sinceReference;
        array.push_back(std::move(object));
    }
    // An indent of -1 gives the compact form. The replace handler substitutes invalid UTF-8, where
    // the default handler would throw and lose the whole list.
    return array.dump(-1, ' ', false, Ordered::error_handler_t::replace);
}

StoredList::Decoded<LearnedDictationReplacement> LearnedDictationReplacement::decode(std::string_view json) {
    return StoredList::decode(json, decodeRule);
}

} // namespace marlet
