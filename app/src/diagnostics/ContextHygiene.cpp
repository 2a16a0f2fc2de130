#include "diagnostics/ContextHygiene.hpp"

#include "diagnostics/SecretAssignments.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <unicode/uchar.h>

namespace marlet::ContextHygiene {
namespace {

using platform::Regex;
using platform::RegexOptions;
using platform::Text;
using platform::Utf16Range;

// In this order: OpenAI secret keys, GitHub tokens, AWS access key IDs, Slack tokens, Google API
// keys, JSON Web Tokens, bearer credentials, private key blocks.
const std::vector<Regex>& secretPatterns() {
    static const std::vector<Regex> patterns = [] {
        const std::pair<const char*, RegexOptions> sources[] = {
            {"\\bsk-[A-Za-z0-9_-]{20,}", {}},
            {"gh[pousr]_[A-Za-z0-9]{20,}", {}},
            {"AKIA[0-9A-Z]{16}", {}},
            {"xox[baprs]-[A-Za-z0-9-]{10,}", {}},
            {"AIza[0-9A-Za-z_-]{35}", {}},
            {"eyJ[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}\\.[A-Za-z0-9_-]{8,}", {}},
            {"(?i)bearer\\s+[A-Za-z0-9._~+/-]{20,}", {}},
            {"-----BEGIN [A-Z ]*PRIVATE KEY-----.*?-----END [A-Z ]*PRIVATE KEY-----",
             RegexOptions::dotMatchesLineSeparators},
        };
        std::vector<Regex> compiled;
        for (const auto& [pattern, options] : sources) {
            if (auto regex = Regex::compile(pattern, options)) {
                compiled.push_back(*regex);
            }
        }
        return compiled;
    }();
    return patterns;
}

const std::optional<Regex>& cardPattern() {
    static const std::optional<Regex> pattern = [] {
        auto regex = Regex::compile("\\b\\d(?:[ -]?\\d){12,18}\\b");
        return regex ? std::optional(*regex) : std::nullopt;
    }();
    return pattern;
}

// 13 to 19 digits that pass the Luhn check.
bool isCardNumber(std::u16string_view match) {
    std::vector<int> digits;
    for (char16_t unit : match) {
        int value = u_charDigitValue(unit);
        if (value >= 0) {
            digits.push_back(value);
        }
    }
    if (digits.size() < 13 || digits.size() > 19) {
        return false;
    }
    int sum = 0;
    bool doubled = false;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        int digit = *it;
        if (doubled) {
            digit = digit * 2 > 9 ? digit * 2 - 9 : digit * 2;
        }
        sum += digit;
        doubled = !doubled;
    }
    return sum % 10 == 0;
}

RedactedKeepingValues redact(std::string_view input) {
    std::u16string text = Text::toUtf16(input);
    const std::u16string mark = Text::toUtf16(placeholder);
    const std::u16string replacement = Text::toUtf16(Regex::escapedTemplate(placeholder));
    std::vector<std::string> values;
    for (const auto& pattern : secretPatterns()) {
        auto matches = pattern.matches(std::u16string_view(text));
        if (matches.empty()) {
            continue;
        }
        for (const auto& match : matches) {
            values.push_back(match.utf8());
        }
        if (auto replaced = pattern.replacingAll(std::u16string_view(text), replacement)) {
            text = std::move(*replaced);
        }
    }
    // Then every secret by its key, with its key, and a one-time code in running text.
    std::vector<Utf16Range> keyed;
    for (const auto& assignment : SecretAssignments().read(text)) {
        keyed.push_back(assignment.whole);
    }
    if (!keyed.empty()) {
        auto replaced = SecretAssignments::replaced(text, std::move(keyed), mark);
        for (const auto& taken : replaced.taken) {
            values.push_back(Text::toUtf8(taken));
        }
        text = std::move(replaced.text);
    }
    if (const auto& cards = cardPattern()) {
        std::vector<Utf16Range> numbers;
        for (const auto& range : cards->matchRanges(std::u16string_view(text))) {
            if (isCardNumber(std::u16string_view(text).substr(range.location, range.length))) {
                numbers.push_back(range);
            }
        }
        auto replaced = SecretAssignments::replaced(text, numbers, mark);
        for (auto it = replaced.taken.rbegin(); it != replaced.taken.rend(); ++it) {
            values.push_back(Text::toUtf8(*it));
        }
        text = std::move(replaced.text);
    }
    return {Text::toUtf8(text), std::move(values)};
}

platform::Json cleaned(const platform::Json& value, std::size_t& count) {
    if (value.is_string()) {
        auto result = redactText(value.get_ref<const std::string&>());
        count += result.count;
        return result.text;
    }
    if (value.is_array() || value.is_object()) {
        platform::Json copy = value;
        for (auto& item : copy) {
            item = cleaned(item, count);
        }
        return copy;
    }
    return value;
}

std::size_t occurrences(std::string_view text) {
    std::size_t count = 0;
    for (auto at = text.find(placeholder); at != std::string_view::npos;
         at = text.find(placeholder, at + placeholder.size())) {
        ++count;
    }
    return count;
}

} // namespace

Redacted redactText(std::string_view text) {
    auto result = redact(text);
    return {std::move(result.text), result.values.size()};
}

RedactedKeepingValues redactTextKeepingValues(std::string_view text) {
    return redact(text);
}

RedactedPayload redactPayload(const platform::Json& payload) {
    RedactedPayload result;
    result.payload = cleaned(payload, result.count);
    return result;
}

std::optional<std::string> restoreValues(std::string_view answer, std::string_view redactedInput,
                                         const std::vector<std::string>& values) {
    if (values.empty()) {
        return std::string(answer);
    }
    const std::string& value = values.front();
    bool allEqual = std::all_of(values.begin(), values.end(), [&](const auto& v) { return v == value; });
    if (!allEqual || value.find(placeholder) != std::string::npos ||
        occurrences(redactedInput) != values.size() || occurrences(answer) != values.size()) {
        return std::nullopt;
    }
    std::string restored;
    std::size_t from = 0;
    for (auto at = answer.find(placeholder); at != std::string_view::npos;
         at = answer.find(placeholder, from)) {
        restored.append(answer.substr(from, at - from)).append(value);
        from = at + placeholder.size();
    }
    restored.append(answer.substr(from));
    return restored;
}

} // namespace marlet::ContextHygiene
