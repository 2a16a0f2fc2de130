/*
 * Parses one JSON request, checks its fields and passes it to the dictionaries, then encodes the
 * result as JSON. The fields both operations share are checked first, and those of a single
 * operation in its own branch, so the dictionaries are not touched by an incomplete request.
 */
#include "platform/desktop/spelling/SpellServiceAnswer.hpp"

#include "platform/foundation/Json.hpp"

namespace marlet::platform {
namespace {

// The text travels as its bytes, so offsets mean the same on both sides whatever it holds.
std::optional<std::string> requestText(const Json& request) {
    // Absent text and text that does not decode both come back as nullopt, and the caller refuses
    // them alike.
    const Json* text = jsonMember(request, "text");
    return text ? bytesFromJson(*text) : std::nullopt;
}

std::string refusal(std::string_view words) {
    return dumpJson(Json{{"error", words}});
}

} // namespace

std::string answerSpellRequest(SpellDictionaries& dictionaries, std::string_view request) {
    auto parsed = parseJson(request);
    if (!parsed) {
        return refusal("a request that is not JSON");
    }
    const auto op = jsonString(*parsed, "op");
    const auto text = requestText(*parsed);
    const auto language = jsonString(*parsed, "language");
    if (!op || !text || !language) {
        return refusal("a request without its operation, text or language");
    }
    if (*op == "check") {
        const auto start = jsonInt(*parsed, "start");
        const auto wrap = jsonBool(*parsed, "wrap");
        if (!start || !wrap) {
            return refusal("a check without its start or wrap");
        }
        const SpellRange found = dictionaries.checkSpelling(*text, *start, *language, *wrap);
        // Finding no mistake is an ordinary answer, with location at SpellRange::notFound and
        // length 0, not an error.
        return dumpJson(Json{{"location", found.location}, {"length", found.length}});
    }
    if (*op == "guesses") {
        const auto location = jsonInt(*parsed, "location");
        const auto length = jsonInt(*parsed, "length");
        if (!location || !length) {
            return refusal("guesses without the word's range");
        }
        // An empty list is likewise a valid answer.
        return dumpJson(Json{{"guesses", dictionaries.guesses(*text, {*location, *length}, *language)}});
    }
    return refusal("an operation the service does not know");
}

} // namespace marlet::platform
