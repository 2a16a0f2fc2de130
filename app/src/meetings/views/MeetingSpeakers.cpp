/*
 * Decides who each transcript label stands for and which colour that speaker gets. makeRoster
 * fills a map from label to Identity, and Roster::identity reads it for each lookup. The first
 * entry for a label wins, so the order of the steps is the order of precedence: the owner, then
 * the separated voices, then the unvoiced far side, then the remaining speakers. voiceNumber ties
 * a numbered label to a palette slot, and color turns the resulting Kind into a colour.
 */
#include "meetings/views/MeetingSpeakers.hpp"

#include "design/SpeakerPalette.hpp"
#include "meetings/views/MeetingMarkdown.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <charconv>
#include <set>

namespace marlet::MeetingSpeakers {
namespace {

bool contains(const std::vector<std::string>& labels, const std::string& label) {
    return std::ranges::find(labels, label) != labels.end();
}

} // namespace

Identity Roster::identity(std::string_view label) const {
    if (auto found = known.find(label); found != known.end()) {
        return found->second;
    }
    // A label that was not entered still gets an identity: the far side's own word is unvoiced,
    // and another label is shown as written in slot 0.
    return {label == them ? Kind::unvoiced() : Kind::voice(0), std::string(label), false};
}

Roster makeRoster(const MeetingStore::Meta* meta, const std::string& me, const std::string& them,
                  const std::vector<std::string>& speakers, const std::vector<std::string>& meLabels,
                  const std::vector<std::string>& themLabels) {
    Roster roster{me, them, {}};
    // try_emplace leaves an existing entry alone, so a later label equal to the owner's cannot
    // take the owner's place.
    auto enter = [&](const std::string& label, Identity identity) { roster.known.try_emplace(label, std::move(identity)); };
    enter(me, {Kind::me(), me, false});
    for (const auto& label : meLabels) {
        enter(label, {Kind::me(), me, false});
    }
    std::vector<std::string> voices;
    if (meta) {
        for (const auto& [label, seconds] : meta->voices) {
            voices.push_back(label);
        }
    }
    std::ranges::sort(voices);
    // With one separated voice or none, the far labels all share slot 0. Their name is otherName
    // unless it is blank, then `them` for a label in themLabels, then the label itself.
    if (voices.size() <= 1) {
        const std::string other = meta && meta->otherName ? MeetingMarkdown::trimmedLine(*meta->otherName) : std::string();
        for (const auto& label : speakers) {
            if (roster.known.contains(label)) {
                continue;
            }
            const std::string name = !other.empty() ? other : (contains(themLabels, label) ? them : label);
            enter(label, {Kind::voice(0), name, false});
        }
        return roster;
    }
    std::set<long long> taken;
    for (std::size_t position = 0; position < voices.size(); ++position) {
        const auto& label = voices[position];
        // "Собеседник 2" gets slot 1 wherever it sorts; a label without a number takes its
        // position in the sorted list.
        const long long slot = voiceNumber(label).value_or(static_cast<long long>(position));
        // Slots are compared after reduction to 0 to 7, so slot 9 marks 1 as taken.
        taken.insert(((slot % paletteSize) + paletteSize) % paletteSize);
        const auto given = meta->voiceNames.find(label);
        const auto recognised = meta->recognisedVoices.find(label);
        const bool hasGiven = given != meta->voiceNames.end();
        const bool hasRecognised = recognised != meta->recognisedVoices.end();
        const Identity identity{Kind::voice(slot),
                                hasGiven ? given->second : (hasRecognised ? recognised->second : label),
                                !hasGiven && hasRecognised};
        enter(label, identity);
        // The names are entered as labels too, so a transcript that already carries a name finds
        // the same voice and colour.
        if (hasGiven) {
            enter(given->second, identity);
        }
        if (hasRecognised) {
            enter(recognised->second, identity);
        }
    }
    // Entered after the voices, so a voice labelled or named like the far side keeps its slot.
    enter(them, {Kind::unvoiced(), them, false});
    for (const auto& label : themLabels) {
        enter(label, {Kind::unvoiced(), them, false});
    }
    std::vector<long long> free;
    for (long long slot = 0; slot < paletteSize; ++slot) {
        if (!taken.contains(slot)) {
            free.push_back(slot);
        }
    }
    auto nextFree = free.begin();
    // The counter also advances while free slots are handed out. With voices in slots 0 and 1, six
    // further speakers take 2 to 7 and the seventh gets 8.
    long long counter = static_cast<long long>(voices.size());
    for (const auto& label : speakers) {
        if (roster.known.contains(label)) {
            continue;
        }
        const long long slot = nextFree != free.end() ? *nextFree++ : counter;
        ++counter;
        enter(label, {Kind::voice(slot), label, false});
    }
    return roster;
}

std::optional<long long> voiceNumber(std::string_view label) {
    const auto points = platform::Text::codePoints(label);
    auto start = points.end();
    while (start != points.begin() && platform::Text::isNumber(*(start - 1))) {
        --start;
    }
    const std::string digits = platform::Text::toUtf8(std::u32string(start, points.end()));
    long long value = 0;
    // Digits too large for long long set an error and give no number, as does a label that ends in
    // none.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value <= 0) {
        return std::nullopt;
    }
    return value - 1;
}

platform::ui::Color color(const Kind& kind, const Water& water) {
    switch (kind.kind) {
    case Kind::Case::me:
        return water.accent();
    case Kind::Case::unvoiced:
        return water.ink3();
    case Kind::Case::voice:
        break;
    }
    return SpeakerPalettes::color(kind.slot, water.dark);
}

} // namespace marlet::MeetingSpeakers
