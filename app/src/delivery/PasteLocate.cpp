// The prefix search that finds how much of a typed text stands right before a caret.
#include "delivery/Paste.hpp"
#include "platform/foundation/Text.hpp"

#include <vector>

namespace marlet::Paste {
namespace {

using platform::Text;

constexpr std::size_t shortestUnits = 12;

// The prefix function of the text's units: the longest proper border of each prefix.
std::vector<std::size_t> failureTable(std::u16string_view text, std::int64_t& steps) {
    std::vector<std::size_t> failure(text.size(), 0);
    steps += static_cast<std::int64_t>(text.size());
    for (std::size_t i = 1, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != text[k]) {
            k = failure[k - 1];
            ++steps;
        }
        if (text[i] == text[k]) {
            ++k;
        }
        failure[i] = k;
    }
    return failure;
}

// The byte where UTF-16 unit `units` begins in UTF-8 `text`: none past the end or inside a pair.
std::optional<std::size_t> byteOfUnit(std::string_view text, std::size_t units) {
    std::size_t counted = 0;
    std::size_t at = 0;
    for (; at < text.size() && counted < units; ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if ((byte & 0xC0) != 0x80) {
            counted += byte >= 0xF0 ? 2 : 1;
        }
    }
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
        ++at;
    }
    return counted == units ? std::optional(at) : std::nullopt;
}

// Up to `units` UTF-16 units of `text` ending at byte `end`.
std::u16string unitsBefore(std::string_view text, std::size_t end, std::size_t units) {
    std::size_t start = end;
    std::size_t counted = 0;
    while (start > 0 && counted < units) {
        --start;
        const auto byte = static_cast<unsigned char>(text[start]);
        if ((byte & 0xC0) != 0x80) {
            counted += byte >= 0xF0 ? 2 : 1;
        }
    }
    std::u16string out = Text::toUtf16(text.substr(start, end - start));
    return out.size() > units ? out.substr(out.size() - units) : out;
}

// Up to `units` UTF-16 units of `text` from byte `start` on.
std::u16string unitsFrom(std::string_view text, std::size_t start, std::size_t units) {
    std::size_t end = start;
    std::size_t counted = 0;
    while (end < text.size() && counted < units) {
        const auto byte = static_cast<unsigned char>(text[end]);
        counted += byte >= 0xF0 ? 2 : 1;
        end += byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    }
    std::u16string out = Text::toUtf16(text.substr(start, std::min(end, text.size()) - start));
    return out.size() > units ? out.substr(0, units) : out;
}

} // namespace

std::optional<std::int64_t>
locateTextInField(std::string_view text, const std::optional<DeliveryRepair::FieldSnapshot>& snapshot,
                  std::int64_t* steps,
                  const std::function<bool(std::int64_t, std::int64_t, std::u16string_view)>& accept) {
    std::int64_t counted = 0;
    const auto result = [&](std::optional<std::int64_t> found) {
        if (steps) {
            *steps += counted;
        }
        return found;
    };
    if (!snapshot || !snapshot->selStart || snapshot->selLength != 0) {
        return std::nullopt;
    }
    const std::u16string wanted = Text::toUtf16(text);
    const std::int64_t caret = *snapshot->selStart;
    const std::optional<std::size_t> caretByte =
        caret < 0 ? std::nullopt : byteOfUnit(snapshot->value, static_cast<std::size_t>(caret));
    if (wanted.size() < shortestUnits || !caretByte) {
        return std::nullopt;
    }
    // Characters of the text that end at each unit offset; -1 inside a character.
    std::vector<std::int64_t> charactersEndingAt(wanted.size() + 1, -1);
    const auto boundaries = Text::graphemeBoundaries(std::u16string_view(wanted));
    for (std::size_t k = 0; k < boundaries.size(); ++k) {
        charactersEndingAt[boundaries[k]] = static_cast<std::int64_t>(k);
    }
    const auto failure = failureTable(wanted, counted);
    // Only as many units as the text has are copied from before the caret, whatever the field's size.
    const std::u16string before = unitsBefore(snapshot->value, *caretByte, wanted.size());
    const std::u16string after =
        accept ? unitsFrom(snapshot->value, *caretByte, wanted.size()) : std::u16string();
    std::size_t state = 0;
    for (const char16_t unit : before) {
        ++counted;
        while (state > 0 && (state == wanted.size() || unit != wanted[state])) {
            state = failure[state - 1];
            ++counted;
        }
        if (unit == wanted[state]) {
            ++state;
        }
    }
    for (; state >= shortestUnits; state = failure[state - 1]) {
        if (charactersEndingAt[state] >= 0 &&
            (!accept || accept(charactersEndingAt[state], static_cast<std::int64_t>(state), after))) {
            return result(charactersEndingAt[state]);
        }
        ++counted;
    }
    return result(std::nullopt);
}

} // namespace marlet::Paste
