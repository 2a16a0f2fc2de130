/*
 * Checks a model's answer and rebuilds it as a JSON result with known keys. shape picks one of two
 * paths by the primary key: for markdown the answer is plain text whose title line is split off,
 * otherwise it is a JSON object whose fields are checked and copied one by one, so unknown fields
 * don't reach the result. outputSchema describes the object that the second path reads, so a key
 * changed in one has to change in the other.
 */
#include "ai/AIResultShaper.hpp"

#include "platform/foundation/Text.hpp"

#include <vector>

namespace marlet::AIResultShaper {
namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

std::string trimmedText(std::string_view text) {
    return std::string(platform::Text::trimmed(text));
}

// The pieces are views into text, so text must outlive them. There is one more piece than there
// are separators: an empty text gives one empty piece, and "en-" gives "en" and an empty one.
// Callers can therefore read the first piece without a check.
std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        auto end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::expected<platform::Json, Failure> shapeMeetingAnswer(const std::optional<std::string>& meetingKind,
                                                          std::int64_t resultMaxBytes,
                                                          std::string_view answer) {
    auto split = splitTitle(answer);
    // The body is judged after the title line is gone, so an answer holding just a title is
    // refused.
    if (platform::Text::trimmed(split.body).empty()) {
        return std::unexpected(Failure::generationFailed);
    }
    // The limit counts bytes, not characters, and leaves the title out; a body of exactly
    // resultMaxBytes passes.
    if (std::int64_t(split.body.size()) > resultMaxBytes) {
        return std::unexpected(Failure::outputLimitExceeded);
    }
    platform::Json result = platform::Json::object();
    result["kind"] = meetingKind ? platform::Json(*meetingKind) : platform::Json(nullptr);
    result["title"] = split.title ? platform::Json(*split.title) : platform::Json(nullptr);
    result["markdown"] = split.body;
    return result;
}

} // namespace

std::string_view rawValue(Failure failure) {
    return failure == Failure::generationFailed ? "generation_failed" : "output_limit_exceeded";
}

// All five properties are required here, though shape is more lenient: without output_language it
// writes "und", and without action_title it leaves the key out. textKey has to be the same key
// that shape later gets as primary.
platform::Json outputSchema(std::string_view textKey) {
    const platform::Json text = {{"type", "string"}};
    platform::Json properties = platform::Json::object();
    properties[std::string(textKey)] = text;
    properties["output_language"] = text;
    properties["warning"] = text;
    properties["action_title"] = text;
    properties["needs_confirmation"] = {{"type", "boolean"}};
    return {{"type", "object"},
            {"properties", properties},
            {"required",
             {std::string(textKey), "output_language", "needs_confirmation", "warning", "action_title"}},
            {"additionalProperties", false}};
}

std::expected<platform::Json, Failure> shape(std::string_view primary,
                                             const std::optional<std::string>& meetingKind,
                                             std::int64_t resultMaxBytes, std::string_view answer,
                                             std::string_view confirmationFallbackWarning) {
    if (primary == "markdown") {
        return shapeMeetingAnswer(meetingKind, resultMaxBytes, answer);
    }
    auto parsed = platform::parseJson(answer);
    if (!parsed || !parsed->is_object() || parsed->empty()) {
        return std::unexpected(Failure::generationFailed);
    }
    const auto& object = *parsed;
    auto text = platform::jsonString(object, primary);
    auto flag = object.find("needs_confirmation");
    if (!text || !isJSONBoolean(flag == object.end() ? nullptr : &*flag)) {
        return std::unexpected(Failure::generationFailed);
    }
    // The warning has to be there but may be blank; what a blank one becomes depends on the flag.
    auto warning = platform::jsonString(object, "warning");
    if (!warning) {
        return std::unexpected(Failure::generationFailed);
    }
    auto trimmed = trimmedText(*text);
    auto trimmedWarning = trimmedText(*warning);
    if (trimmed.empty()) {
        return std::unexpected(Failure::generationFailed);
    }
    if (std::int64_t(trimmed.size()) > resultMaxBytes) {
        return std::unexpected(Failure::outputLimitExceeded);
    }
    const bool needsConfirmation = flag->get<bool>();
    auto language = object.find("output_language");
    platform::Json result = platform::Json::object();
    result[std::string(primary)] = trimmed;
    result["output_language"] = languageTag(language == object.end() ? nullptr : &*language);
    result["needs_confirmation"] = needsConfirmation;
    // When confirmation is needed, the caller's fallback replaces a blank warning. Without the
    // flag a blank warning stays empty.
    result["warning"] = needsConfirmation && trimmedWarning.empty() ? std::string(confirmationFallbackWarning)
                                                                    : trimmedWarning;
    if (auto title = platform::jsonString(object, "action_title")) {
        if (auto trimmedTitle = trimmedText(*title); !trimmedTitle.empty()) {
            result["action_title"] = trimmedTitle;
        }
    }
    return result;
}

TitleSplit splitTitle(std::string_view text) {
    // Only the first three lines are searched. For "## **Заголовок: План**" the marks are dropped,
    // the label is matched and the title is "План". The body is what follows that line, so lines
    // above it are left out too.
    auto lines = splitOn(text, '\n');
    for (std::size_t i = 0; i < lines.size() && i < 3; ++i) {
        std::string cleaned;
        for (char c : platform::Text::trimmed(lines[i])) {
            if (c != '*' && c != '#') {
                cleaned += c;
            }
        }
        // Dropping the marks can bare a space, as in "## Заголовок:", and the prefix test needs
        // the label at the very start.
        cleaned = trimmedText(cleaned);
        if (!platform::Text::lowercased(cleaned).starts_with("заголовок:")) {
            continue;
        }
        // The word and its colon in any letter case take as many bytes as in lower case.
        auto title = trimmedText(std::string_view(cleaned).substr(std::string_view("заголовок:").size()));
        std::vector<std::string_view> rest(lines.begin() + std::ptrdiff_t(i) + 1, lines.end());
        return {title.empty() ? std::nullopt : std::optional(title),
                trimmedText(platform::Text::joined(rest, "\n"))};
    }
    return {std::nullopt, std::string(text)};
}

// A null pointer stands for a missing key. Values such as 1 or "true" don't count as booleans, so
// shape can call get<bool> on the flag without a type error.
bool isJSONBoolean(const platform::Json* value) {
    return value && value->is_boolean();
}

// Normalises the letter case of a language tag and gives "und" for a malformed one: "ZH-hant-tw"
// becomes "zh-Hant-TW", while "en_US" is refused because its first piece is five characters long.
// Only the form is checked, not whether the language exists.
std::string languageTag(const platform::Json* value) {
    if (!value || !value->is_string() || value->get_ref<const std::string&>().empty()) {
        return "und";
    }
    auto pieces = splitOn(value->get_ref<const std::string&>(), '-');
    const auto first = pieces[0];
    if (first.size() < 2 || first.size() > 3) {
        return "und";
    }
    for (char c : first) {
        if (!isAsciiLetter(c)) {
            return "und";
        }
    }
    std::string result;
    for (char c : first) {
        result += asciiLower(c);
    }
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        auto piece = pieces[i];
        if (piece.empty() || piece.size() > 8) {
            return "und";
        }
        bool letters = true, digits = true;
        for (char c : piece) {
            if (!isAsciiLetter(c) && !isAsciiDigit(c)) {
                return "und";
            }
            letters = letters && isAsciiLetter(c);
            digits = digits && isAsciiDigit(c);
        }
        result += '-';
        for (std::size_t j = 0; j < piece.size(); ++j) {
            char c = piece[j];
            if (letters && piece.size() == 4) {
                result += j == 0 ? asciiUpper(c) : asciiLower(c);
            } else if (letters && piece.size() == 2) {
                result += asciiUpper(c);
            } else if (digits && piece.size() == 3) {
                result += c;
            } else {
                result += asciiLower(c);
            }
        }
    }
    return result;
}

} // namespace marlet::AIResultShaper
