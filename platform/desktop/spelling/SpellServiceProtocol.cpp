/*
 * Builds the request lines sent to the spelling service and reads its answer lines. Both readers
 * go through one helper that separates a refusal from a result, then pick out the fields they
 * expect. The field names must match those that answerSpellRequest reads and writes, so a change
 * on one side needs the other.
 */
#include "platform/desktop/spelling/SpellServiceProtocol.hpp"

#include "platform/foundation/Json.hpp"

namespace marlet::platform::SpellServiceProtocol {
namespace {

// Anything but a JSON object is turned away here, so the readers can look up members directly.
std::expected<Json, std::string> readAnswer(std::string_view answer) {
    auto parsed = parseJson(answer);
    if (!parsed || !parsed->is_object()) {
        return std::unexpected("the spelling service answered something that is not an answer");
    }
    // The error is looked for before any result, so the service's own words reach the caller
    // instead of a complaint about a missing field.
    if (auto words = jsonString(*parsed, "error")) {
        return std::unexpected(*words);
    }
    return *parsed;
}

} // namespace

std::string checkRequest(std::string_view text, std::int64_t start, std::string_view language, bool wrap) {
    return dumpJson(Json{{"op", "check"},
                         {"text", jsonFromBytes(text)},
                         {"start", start},
                         {"language", language},
                         {"wrap", wrap}});
}

std::string guessesRequest(std::string_view text, SpellRange range, std::string_view language) {
    return dumpJson(Json{{"op", "guesses"},
                         {"text", jsonFromBytes(text)},
                         {"location", range.location},
                         {"length", range.length},
                         {"language", language}});
}

std::expected<SpellRange, std::string> readRange(std::string_view answer) {
    auto parsed = readAnswer(answer);
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    const auto location = jsonInt(*parsed, "location");
    const auto length = jsonInt(*parsed, "length");
    if (!location || !length) {
        return std::unexpected("the spelling service's answer has no range");
    }
    // A location of SpellRange::notFound passes through unchanged, so "no mistake" is a value and
    // not an error.
    return SpellRange{*location, *length};
}

std::expected<std::vector<std::string>, std::string> readGuesses(std::string_view answer) {
    auto parsed = readAnswer(answer);
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    const Json* list = jsonArray(*parsed, "guesses");
    if (!list) {
        return std::unexpected("the spelling service's answer has no guesses");
    }
    std::vector<std::string> out;
    for (const Json& guess : *list) {
        // An entry that is not a string is skipped and the rest of the list is kept.
        if (guess.is_string()) {
            out.push_back(guess.get<std::string>());
        }
    }
    return out;
}

} // namespace marlet::platform::SpellServiceProtocol
