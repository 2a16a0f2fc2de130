/*
 * Builds prompt text by filling {{name}} placeholders and by writing small JSON objects by hand.
 * fillTemplate() makes one pass from left to right and copies whatever it cannot replace.
 * jsonObject() relies on escapeJSONString() for keys and values alike.
 */
#include "ai/AIPromptText.hpp"

#include <cstdio>

namespace marlet {
namespace {

// Accepts only non-empty runs of ASCII letters, digits and underscores, so "{{ name }}" with
// spaces is not a placeholder.
bool isPlaceholderName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string AIPromptText::fillTemplate(std::string_view templateText, const StringMap& values) {
    std::string result;
    std::string_view rest = templateText;
    while (true) {
        auto open = rest.find("{{");
        if (open == std::string_view::npos) {
            result += rest;
            return result;
        }
        result += rest.substr(0, open);
        auto afterOpen = rest.substr(open + 2);
        auto close = afterOpen.find("}}");
        if (close == std::string_view::npos) {
            // An opening without a closing pair is ordinary text; the remainder is copied, braces
            // included.
            result += rest.substr(open);
            return result;
        }
        auto name = afterOpen.substr(0, close);
        if (isPlaceholderName(name)) {
            if (auto found = values.find(name); found != values.end()) {
                result += found->second;
                // Scanning resumes after the placeholder, never inside the inserted value, so
                // values cannot trigger further replacements.
                rest = afterOpen.substr(close + 2);
                continue;
            }
        }
        // Only the two braces are consumed here, so a real placeholder further on is still found:
        // with b set to X, "{{ a {{b}}" becomes "{{ a X".
        result += "{{";
        rest = afterOpen;
    }
}

std::string AIPromptText::escapeJSONString(std::string_view text) {
    std::string result = "\"";
    // The unsigned type matters: as negative signed chars, UTF-8 bytes from 0x80 up would pass the
    // c < 0x20 test and be escaped.
    for (unsigned char c : text) {
        switch (c) {
        case '\b':
            result += "\\b";
            break;
        case '\t':
            result += "\\t";
            break;
        case '\n':
            result += "\\n";
            break;
        case '\f':
            result += "\\f";
            break;
        case '\r':
            result += "\\r";
            break;
        case '"':
            result += "\\\"";
            break;
        case '\\':
            result += "\\\\";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                result += escaped;
            } else {
                result += char(c);
            }
        }
    }
    result += '"';
    return result;
}

// Writes the pairs itself to keep their order, which a sorted map would lose. All values become
// JSON strings, repeated keys are not merged, and an empty list gives {}.
std::string AIPromptText::jsonObject(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string result = "{";
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (i > 0) {
            result += ',';
        }
        result += escapeJSONString(pairs[i].first) + ":" + escapeJSONString(pairs[i].second);
    }
    return result + "}";
}

} // namespace marlet
