/*
 * Masks the secrets that SecretAssignments finds in a text, or in the strings of a JSON body, and
 * can put one repeated value back into an answer. Both text functions go through `redact`, which
 * keeps what it took out; `redactPayload` walks the body recursively and adds up the counts. The
 * reading gives UTF-16 offsets while the texts are UTF-8, so `redact` moves through both encodings
 * side by side. `restoreValues` looks for the placeholder of the moment, so the interface language
 * has to be the same at masking and at restoring.
 */
#include "diagnostics/ContextHygiene.hpp"

#include "common/Localization.hpp"
#include "diagnostics/SecretAssignments.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>

namespace marlet::ContextHygiene {
namespace {

using platform::Text;
using platform::Utf16Range;

// A type of its own, so that `shared<HygieneQueue>()` can name this one queue.
struct HygieneQueue {
    platform::DispatchQueue queue{"com.marlet.context-hygiene", platform::QualityOfService::userInitiated};
};

// How many bytes of well-formed UTF-8 from `byte` on make `units` UTF-16 units.
std::size_t utf8Length(std::string_view input, std::size_t byte, std::size_t units) {
    std::size_t end = byte;
    while (units > 0 && end < input.size()) {
        const auto lead = static_cast<unsigned char>(input[end]);
        // The lead byte gives the length: "é" starts with 0xC3 and takes 2 bytes for 1 unit, while
        // an emoji starting with 0xF0 takes 4 bytes for 2 units.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The minimum keeps the unsigned `units` from wrapping when 1 unit is left before a
        // surrogate pair; the whole character is then taken.
        units -= std::min<std::size_t>(units, length == 4 ? 2 : 1);
        end += length;
    }
    return end - byte;
}

// The text with each span replaced by `mark`, copied from its own UTF-8: the reading's UTF-16 offsets
// are walked once.
RedactedKeepingValues redact(std::string_view input) {
    const std::string mark = placeholder();
    const std::u16string text = Text::toUtf16(input);
    std::vector<Utf16Range> wholes;
    for (const auto& assignment : SecretAssignments().read(text)) {
        wholes.push_back(assignment.whole);
    }
    if (wholes.empty()) {
        return {std::string(input), {}};
    }
    if (!Text::isValidUtf8(input)) {
        // Its ill-formed bytes read as one unit each, which no byte count follows.
        auto replaced = SecretAssignments::replaced(text, std::move(wholes), Text::toUtf16(mark));
        RedactedKeepingValues result{Text::toUtf8(replaced.text), {}};
        for (const auto& taken : replaced.taken) {
            result.values.push_back(Text::toUtf8(taken));
        }
        return result;
    }
    // The walk below only goes forward, and `start - unit` is unsigned, so the spans must come in
    // ascending order.
    std::ranges::sort(wholes, {}, &Utf16Range::location);
    RedactedKeepingValues result;
    std::size_t unit = 0;
    std::size_t byte = 0;
    for (std::size_t i = 0; i < wholes.size();) {
        const std::size_t start = wholes[i].location;
        std::size_t end = wholes[i].end();
        // Overlapping and touching spans become one: 3..8 and 6..12 give 3..12, with one mark and
        // one value. The count is therefore of marks left, not of assignments read.
        for (++i; i < wholes.size() && wholes[i].location <= end; ++i) {
            end = std::max(end, wholes[i].end());
        }
        // `unit` and `byte` are the same position in the two encodings. In "é k=1" with a span at
        // units 2..5, `kept` is 3 bytes and `taken` is 3, which leaves `byte` at 6 and `unit` at
        // 5.
        const std::size_t kept = utf8Length(input, byte, start - unit);
        result.text.append(input.substr(byte, kept)).append(mark);
        const std::size_t taken = utf8Length(input, byte + kept, end - start);
        result.values.emplace_back(input.substr(byte + kept, taken));
        byte += kept + taken;
        unit = end;
    }
    result.text.append(input.substr(byte));
    return result;
}

platform::Json cleaned(const platform::Json& value, std::size_t& count,
                       const std::vector<std::string>& readBefore, const std::string& pointer) {
    if (value.is_string()) {
        // A text listed in `readBefore` is returned as it is and adds nothing to the count.
        if (std::ranges::find(readBefore, pointer) != readBefore.end()) {
            return value;
        }
        auto result = redactText(value.get_ref<const std::string&>());
        count += result.count;
        return result.text;
    }
    if (value.is_object()) {
        platform::Json copy = platform::Json::object();
        for (const auto& [key, item] : value.items()) {
            // Paths are built only when there is a list to compare them with; a string under
            // "context" and then "text" gets "/context/text", and list items add their index.
            copy[key] = cleaned(item, count, readBefore, readBefore.empty() ? pointer : pointer + "/" + key);
        }
        return copy;
    }
    if (value.is_array()) {
        platform::Json copy = platform::Json::array();
        for (std::size_t index = 0; index < value.size(); ++index) {
            copy.push_back(cleaned(value[index], count, readBefore,
                                   readBefore.empty() ? pointer : pointer + "/" + std::to_string(index)));
        }
        return copy;
    }
    return value;
}

std::size_t occurrences(std::string_view text, std::string_view mark) {
    std::size_t count = 0;
    // Goes on after the whole mark, so matches never overlap, just as the loop in `restoreValues`
    // counts them. The mark must not be empty, or the search would stay in place.
    for (auto at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + mark.size())) {
        ++count;
    }
    return count;
}

} // namespace

std::string placeholder() {
    // A tool reading text runs with no platform, so with no language picked.
    return platform::Platform::exists() ? Localization::string(placeholderText)
                                        : std::string(placeholderText.defaultText());
}

platform::DispatchQueue& queue() {
    return platform::Platform::current().shared<HygieneQueue>().queue;
}

Redacted redactText(std::string_view text) {
    auto result = redact(text);
    // Moving `text` out leaves `values` untouched, so its size can still be read here.
    return {std::move(result.text), result.values.size()};
}

RedactedKeepingValues redactTextKeepingValues(std::string_view text) {
    return redact(text);
}

RedactedPayload redactPayload(const platform::Json& payload, const std::vector<std::string>& readBefore) {
    std::size_t count = 0;
    // A statement of its own, so that `count` is final before it is passed on.
    platform::Json clean = cleaned(payload, count, readBefore, "");
    return RedactedPayload(std::move(clean), count);
}

std::optional<std::string> restoreValues(std::string_view answer, std::string_view redactedInput,
                                         const std::vector<std::string>& values) {
    if (values.empty()) {
        return std::string(answer);
    }
    const std::string& value = values.front();
    const std::string mark = placeholder();
    // With equal values it does not matter which mark stood for which. Two equal values need
    // exactly two marks in both the masked input and the answer; two different ones give none,
    // since the answer may have changed their order.
    bool allEqual = std::all_of(values.begin(), values.end(), [&](const auto& v) { return v == value; });
    if (!allEqual || value.find(mark) != std::string::npos ||
        occurrences(redactedInput, mark) != values.size() || occurrences(answer, mark) != values.size()) {
        return std::nullopt;
    }
    std::string restored;
    std::size_t from = 0;
    // The search runs over `answer`, not over `restored`, so a value put in is not searched again.
    for (auto at = answer.find(mark); at != std::string_view::npos; at = answer.find(mark, from)) {
        restored.append(answer.substr(from, at - from)).append(value);
        from = at + mark.size();
    }
    restored.append(answer.substr(from));
    return restored;
}

} // namespace marlet::ContextHygiene
