/*
 * Checks how the labels in a meeting transcript become identities: a kind, which also decides the
 * colour, a display name, and a flag set here only when the name came from recognisedVoices. The
 * record helper makes the stored metadata, the roster helper combines it with the transcript's
 * speakers, and each roster is then asked about labels one at a time. The cases run from a far
 * side that was never separated, through numbered and named voices, to the colours. Cyrillic and
 * English labels are mixed on purpose, since both must lead to the same person.
 */
#include "meetings/views/MeetingSpeakers.hpp"

#include "design/SpeakerPalette.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using MeetingSpeakers::Identity;
using SpeakerKind = MeetingSpeakers::Kind;

// Each list pairs the two languages of one label. A roster built with the Russian labels must
// still resolve "Me" to "Я" and "Other side" to "Собеседник".
const std::vector<std::string> meLabels{"Я", "Me"};
const std::vector<std::string> themLabels{"Собеседник", "Other side"};

MeetingStore::Meta record(std::map<std::string, double> voices = {}) {
    auto meta = MeetingStore::Meta::fresh(platform::Date{}, std::nullopt);
    meta.voices = std::move(voices);
    return meta;
}

// A null meta is a valid input and gives a roster without separated voices.
MeetingSpeakers::Roster roster(const MeetingStore::Meta* meta, const std::vector<std::string>& speakers) {
    return MeetingSpeakers::makeRoster(meta, "Я", "Собеседник", speakers, meLabels, themLabels);
}

class MeetingSpeakersTest : public testing::AppTest {};

TEST(MeetingSpeakersVoiceNumber, TheTrailingNumberCountsFromZero) {
    // The slot is the trailing number minus one, so "Голос 12" gives 11 and a bare "7" gives 6.
    // Zero has no slot before it, a non-ASCII digit does not count, and a number too big for long
    // long gives nothing instead of wrapping.
    const std::vector<std::pair<std::string, std::optional<long long>>> cases{
        {"Собеседник 1", 0}, {"Голос 12", 11}, {"Голос 00", std::nullopt}, {"Голос 01", 0},
        {"Анна", std::nullopt}, {"Голос ٣", std::nullopt}, {"Голос 99999999999999999999", std::nullopt},
        {"7", 6},           {"", std::nullopt},
    };
    for (const auto& [label, expected] : cases) {
        EXPECT_EQ(MeetingSpeakers::voiceNumber(label), expected) << label;
    }
}

TEST_F(MeetingSpeakersTest, WithoutSeparationEveryOtherSpeakerSharesSlotZero) {
    auto none = roster(nullptr, {"Я", "Собеседник", "Other side", "Пётр"});
    EXPECT_EQ(none.identity("Me"), (Identity{SpeakerKind::me(), "Я", false}));
    EXPECT_EQ(none.identity("Собеседник"), (Identity{SpeakerKind::voice(0), "Собеседник", false}));
    EXPECT_EQ(none.identity("Other side"), (Identity{SpeakerKind::voice(0), "Собеседник", false}));
    EXPECT_EQ(none.identity("Пётр"), (Identity{SpeakerKind::voice(0), "Пётр", false}));

    // One stored voice is not a separation: the bare label and "Собеседник 1" both land in slot 0
    // and both take otherName, trimmed of its spaces and tab.
    auto meta = record({{"Собеседник 1", 90}});
    meta.otherName = "  Анна\t";
    auto named = roster(&meta, {"Я", "Собеседник", "Собеседник 1"});
    EXPECT_EQ(named.identity("Собеседник"), (Identity{SpeakerKind::voice(0), "Анна", false}));
    EXPECT_EQ(named.identity("Собеседник 1"), (Identity{SpeakerKind::voice(0), "Анна", false}));
    meta.otherName = "   ";
    EXPECT_EQ(roster(&meta, {"Собеседник"}).identity("Собеседник").name, "Собеседник") << "a blank name is no name";
}

TEST_F(MeetingSpeakersTest, SeparatedVoicesTakeTheirNumbersNamesAndTheFreeSlotsGoToStrangers) {
    auto meta = record({{"Собеседник 2", 60}, {"Собеседник 1", 90}});
    meta.voiceNames = {{"Собеседник 2", "Анна"}};
    meta.recognisedVoices = {{"Собеседник 2", "Аня"}, {"Собеседник 1", "Борис"}};
    // "Анна" is already the name of the second voice, so its presence here must not use up a slot
    // of its own.
    std::vector<std::string> speakers{"Я", "Собеседник 1", "Анна", "Собеседник"};
    for (int i = 0; i < 9; ++i) {
        speakers.push_back("Гость " + std::string(1, char('A' + i)));
    }
    auto voices = roster(&meta, speakers);
    EXPECT_EQ(voices.identity("Собеседник 1"), (Identity{SpeakerKind::voice(0), "Борис", true}));
    EXPECT_EQ(voices.identity("Борис"), voices.identity("Собеседник 1"));
    const Identity anna{SpeakerKind::voice(1), "Анна", false};
    EXPECT_EQ(voices.identity("Собеседник 2"), anna) << "a given name outranks a recognised one";
    EXPECT_EQ(voices.identity("Анна"), anna);
    EXPECT_EQ(voices.identity("Аня"), anna);
    // Once voices are separated, the bare far-side label belongs to none of them, so it becomes
    // unvoiced instead of sharing slot 0.
    EXPECT_EQ(voices.identity("Собеседник"), (Identity{SpeakerKind::unvoiced(), "Собеседник", false}));
    EXPECT_EQ(voices.identity("Other side").kind, SpeakerKind::unvoiced());
    // The two numbered voices hold slots 0 and 1, so the nine guests take 2 to 10 in the order
    // they were listed.
    const std::vector<long long> slots{2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(voices.identity("Гость " + std::string(1, char('A' + i))).kind, SpeakerKind::voice(slots[i])) << i;
    }
    // A label that is in neither the metadata nor the speakers still gets an answer: slot 0 under
    // its own text.
    EXPECT_EQ(voices.identity("никто"), (Identity{SpeakerKind::voice(0), "никто", false}));

    const auto plain = record({{"Бета", 1}, {"Альфа", 2}});
    auto unnumbered = roster(&plain, {"Бета"});
    EXPECT_EQ(unnumbered.identity("Альфа").kind, SpeakerKind::voice(0)) << "sorted position";
    EXPECT_EQ(unnumbered.identity("Бета").kind, SpeakerKind::voice(1));
}

TEST_F(MeetingSpeakersTest, AnOwnerLabelStaysTheOwnerAndColoursFollowTheKind) {
    // The owner's label is listed among the voices, yet it must not turn into a numbered voice.
    auto meta = record({{"Я", 10}, {"Собеседник 1", 20}});
    auto owner = roster(&meta, {"Я"});
    EXPECT_EQ(owner.identity("Я").kind, SpeakerKind::me());
    const Water light(false, MarletMaterialPalette::current(), false);
    const Water dark(true, MarletMaterialPalette::current(), false);
    EXPECT_EQ(MeetingSpeakers::color(SpeakerKind::me(), light), light.accent());
    EXPECT_EQ(MeetingSpeakers::color(SpeakerKind::unvoiced(), dark), dark.ink3());
    EXPECT_EQ(MeetingSpeakers::color(SpeakerKind::voice(9), dark), SpeakerPalettes::color(9, true));
    // Slots wrap round the palette: 9 and 1 share a colour, so high slot numbers still get one.
    EXPECT_EQ(MeetingSpeakers::color(SpeakerKind::voice(9), dark), SpeakerPalettes::color(1, true));
}

} // namespace
} // namespace marlet
