/*
 * Reads the script into one list of entries per route and picks the entry for a numbered request.
 * Parsing stops at the first bad entry and returns its error, so a script is used whole or not at
 * all. The object keeps no count of requests: the caller passes the ordinal in.
 */
#include "standins/feedback-server/src/FeedbackScript.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace marlet::standins::feedback {
namespace {

using Json = nlohmann::json;

std::expected<FeedbackScript::Entry, std::string> entryOf(const Json& entry) {
    if (entry == "own") {
        return FeedbackScript::Entry{};
    }
    auto answer = ScriptedAnswer::parse(entry, "application/json");
    if (!answer) {
        return std::unexpected(answer.error());
    }
    const Json keep = entry.value("keep", Json(false));
    if (!keep.is_boolean()) {
        return std::unexpected("\"keep\" is not true or false");
    }
    return FeedbackScript::Entry{std::move(*answer), keep.get<bool>()};
}

} // namespace

std::expected<FeedbackScript, std::string> FeedbackScript::parse(const std::string& json) {
    FeedbackScript parsed;
    if (json.empty()) {
        return parsed;
    }
    // With exceptions off, text that is not JSON gives a discarded value, which is no object
    // either, so one check covers both.
    const Json script = Json::parse(json, nullptr, false);
    if (!script.is_object()) {
        return std::unexpected("the script is not a JSON object");
    }
    for (const auto& [name, route] :
         {std::pair{"submit", FeedbackRoute::submit}, std::pair{"upload", FeedbackRoute::upload}}) {
        // A route left out counts as an empty list.
        const Json entries = script.value(name, Json::array());
        if (!entries.is_array()) {
            return std::unexpected(std::string("\"") + name + "\" is not a list of answers");
        }
        for (const auto& entry : entries) {
            auto parsedEntry = entryOf(entry);
            if (!parsedEntry) {
                return std::unexpected(parsedEntry.error());
            }
            // The route's enum value is the index into the array, so a further route needs a
            // larger array as well.
            parsed.entries_[static_cast<std::size_t>(route)].push_back(std::move(*parsedEntry));
        }
    }
    return parsed;
}

FeedbackScript::Entry FeedbackScript::entryFor(FeedbackRoute route, std::size_t ordinal) const {
    const auto& entries = entries_[static_cast<std::size_t>(route)];
    // Has to come before the clamp, whose upper bound must not be below its lower bound of 1.
    if (entries.empty()) {
        return {};
    }
    // With three entries, requests 1, 2, 3 and 4 get the indexes 0, 1, 2 and 2.
    return entries[std::clamp<std::size_t>(ordinal, 1, entries.size()) - 1];
}

} // namespace marlet::standins::feedback
