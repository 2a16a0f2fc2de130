#pragma once

#include "design/Water.hpp"
#include "meetings/store/MeetingMeta.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which speaker each label of a transcript stands for: the owner, one separated far-side voice with
// its palette slot and shown name, or the far side no voice was told apart in; and its colour.
namespace marlet::MeetingSpeakers {

inline constexpr long long paletteSize = 8;

struct Kind {
    enum class Case { voice, me, unvoiced };
    Case kind = Case::voice;
    long long slot = 0; // of `voice`; the palette reduces it

    static Kind voice(long long slot) { return {Case::voice, slot}; }
    static Kind me() { return {Case::me, 0}; }
    static Kind unvoiced() { return {Case::unvoiced, 0}; }
    bool operator==(const Kind& other) const {
        return kind == other.kind && (kind != Case::voice || slot == other.slot);
    }
};

struct Identity {
    Kind kind;
    std::string name;
    bool guessed = false; // recognised from the voice and not yet confirmed
    bool operator==(const Identity&) const = default;
};

struct Roster {
    std::string me;
    std::string them;
    std::map<std::string, Identity, std::less<>> known;

    Identity identity(std::string_view label) const;
};

// `speakers`: the transcript's turn speakers in order of first appearance; `meLabels` and
// `themLabels`: the two words in every interface language, so a transcript written under another one
// is still understood.
Roster makeRoster(const MeetingStore::Meta* meta, const std::string& me, const std::string& them,
                  const std::vector<std::string>& speakers, const std::vector<std::string>& meLabels,
                  const std::vector<std::string>& themLabels);
// The number a label ends in, counted from 0; none without one, or for 0.
std::optional<long long> voiceNumber(std::string_view label);
platform::ui::Color color(const Kind& kind, const Water& water);

} // namespace marlet::MeetingSpeakers
