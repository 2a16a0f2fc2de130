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

} // namespace

std::optional<std::int64_t> locateTextInField(std::string_view text,
                                              const std::optional<DeliveryRepair::FieldSnapshot>& snapshot,
                                              std::int64_t* steps,
                                              const std::function<bool(std::int64_t, std::int64_t)>& accept) {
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
    const std::u16string value = Text::toUtf16(snapshot->value);
    const std::int64_t caret = *snapshot->selStart;
    if (wanted.size() < shortestUnits || caret < 0 || caret > static_cast<std::int64_t>(value.size())) {
        return std::nullopt;
    }
    // Characters of the text that end at each unit offset; -1 inside a character.
    std::vector<std::int64_t> charactersEndingAt(wanted.size() + 1, -1);
    const auto boundaries = Text::graphemeBoundaries(std::u16string_view(wanted));
    for (std::size_t k = 0; k < boundaries.size(); ++k) {
        charactersEndingAt[boundaries[k]] = static_cast<std::int64_t>(k);
    }
    const auto failure = failureTable(wanted, counted);
    const auto end = static_cast<std::size_t>(caret);
    const std::size_t scanned = std::min(end, wanted.size());
    std::size_t state = 0;
    for (std::size_t at = end - scanned; at < end; ++at) {
        ++counted;
        while (state > 0 && (state == wanted.size() || value[at] != wanted[state])) {
            state = failure[state - 1];
            ++counted;
        }
        if (value[at] == wanted[state]) {
            ++state;
        }
    }
    for (; state >= shortestUnits; state = failure[state - 1]) {
        if (charactersEndingAt[state] >= 0 &&
            (!accept || accept(charactersEndingAt[state], static_cast<std::int64_t>(state)))) {
            return result(charactersEndingAt[state]);
        }
        ++counted;
    }
    return result(std::nullopt);
}

} // namespace marlet::Paste
