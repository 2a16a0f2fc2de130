/*
 * Turns the script text into an AuthScript and picks the answer to a single request from it.
 * Parsing checks the outer shape, down to each entry being an object, and reports bad input as an
 * error string. What an entry holds is left to ScriptedAnswer::parse, which runs when a request
 * uses that entry, so a bad entry does not spoil the rest of the script.
 */
#include "standins/auth-server/src/AuthScript.hpp"

namespace marlet::standins::auth {
namespace {

using Json = nlohmann::json;

bool replacesTheOwnAnswer(const Json& entry) {
    return entry.contains("status") || entry.contains("body") || entry.contains("filler");
}

} // namespace

std::expected<AuthScript, std::string> AuthScript::parse(const std::string& json) {
    try {
        const Json script = Json::parse(json);
        if (!script.is_object()) {
            return std::unexpected("the script is not a JSON object");
        }
        AuthScript parsed;
        parsed.user_ = script.value("user", parsed.user_);
        parsed.lifetime_ = script.value("lifetime", parsed.lifetime_);
        // The bool default makes a value of another type throw, which the catch below turns into
        // an error; the user and lifetime have Json defaults and so take whatever type is written.
        parsed.revokeAllSessions_ = script.value("revokeAllSessions", false);
        parsed.expireAllAccessTokens_ = script.value("expireAllAccessTokens", false);
        if (script.contains("clock")) {
            parsed.clock_ = script["clock"].get<double>();
        }
        const Json answers = script.value("answers", Json::object());
        for (const auto& [route, entries] : answers.items()) {
            if (!entries.is_array()) {
                return std::unexpected("the answers of \"" + route + "\" are not a list");
            }
            for (const auto& entry : entries) {
                if (!entry.is_object()) {
                    return std::unexpected("an answer of \"" + route + "\" is not an object");
                }
                parsed.answers_[route].push_back(entry);
            }
        }
        return parsed;
    } catch (const Json::exception& error) {
        return std::unexpected(std::string("the script is not usable JSON: ") + error.what());
    }
}

double AuthScript::now() const {
    return clock_ ? *clock_ : ScriptedAnswer::realSeconds();
}

std::expected<ScriptedAnswer, std::string>
AuthScript::answerFor(const std::string& route, std::size_t ordinal, const std::function<Json()>& own) const {
    const auto found = answers_.find(route);
    // Ordinals count from 1: with two entries, 1 and 2 take indexes 0 and 1, while 0 and 3 get an
    // empty entry, which leaves the own answer as it is.
    const bool scripted = found != answers_.end() && ordinal >= 1 && ordinal <= found->second.size();
    const Json entry = scripted ? found->second[ordinal - 1] : Json::object();
    if (replacesTheOwnAnswer(entry)) {
        const Json afterOwn = entry.value("afterOwn", Json(false));
        if (!afterOwn.is_boolean()) {
            return std::unexpected("\"afterOwn\" is not true or false");
        }
        // Called for its effects alone, as the scripted entry is what gets sent.
        if (afterOwn.get<bool>()) {
            (void)own();
        }
        return ScriptedAnswer::parse(entry, "application/json");
    }
    Json answer = own();
    // Keys are replaced whole, not merged, so an entry's "headers" drops the own answer's headers.
    for (const auto& [key, value] : entry.items()) {
        answer[key] = value;
    }
    return ScriptedAnswer::parse(answer, "application/json");
}

} // namespace marlet::standins::auth
