/*
 * Checks how a stretch of text is classed as hesitation, English filler or neither from its words
 * and peak level, along with the word splitter, the kinds' raw names and the setting.
 */
#include "meetings/transcription/MeetingFiller.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using FillerKind = MeetingFiller::Kind;
using ::testing::ElementsAre;

class MeetingFillerTest : public testing::AppTest {};

TEST_F(MeetingFillerTest, AStretchIsFillerOnlyWhenEveryWordIs) {
    // The level matters only for English filler: "Yeah, okay." counts at -45 dB but not at -30,
    // while "Hmm..." counts even at -10. The limit is strict, as -40.01 passes and -40.0 does not.
    // Text without letters has no kind.
    struct Case {
        std::string text;
        double peakDB;
        std::optional<FillerKind> kind;
    } cases[] = {
        {"Hmm...", -10, FillerKind::hesitation},
        {"Э-э, мм", -10, FillerKind::hesitation},
        {"mm 2", -10, FillerKind::hesitation},
        {"Yeah, okay.", -45, FillerKind::englishFiller},
        {"Yeah, okay.", -30, std::nullopt},
        {"Thank you!", -40.01, FillerKind::englishFiller},
        {"Thank you!", -40.0, std::nullopt},
        {"Thank you, Anna", -45, std::nullopt},
        {"uh yes", -45, FillerKind::englishFiller},
        {"MHM", -45, FillerKind::hesitation},
        {"", -45, std::nullopt},
        {"12, 3...", -45, std::nullopt},
        {"мм, ну", -45, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeetingFiller::classify(c.text, c.peakDB), c.kind) << c.text << " at " << c.peakDB;
    }
    // With the level left out, English filler is still recognised, so a missing level does not
    // count as loud.
    EXPECT_EQ(MeetingFiller::classify("Yeah, okay."), FillerKind::englishFiller);
}

TEST_F(MeetingFillerTest, WordsAreRunsOfLettersLowercased) {
    // Hyphens, commas and digits all separate words, so "МЫ2да" gives two. That is also why "mm 2"
    // above counts as pure hesitation.
    EXPECT_THAT(MeetingFiller::words("Э-э, МЫ2да ok"), ElementsAre("э", "э", "мы", "да", "ok"));
}

TEST_F(MeetingFillerTest, KindsReadBackFromTheirRawValuesOnly) {
    for (const auto kind : {FillerKind::hesitation, FillerKind::englishFiller}) {
        EXPECT_EQ(MeetingFiller::kind(MeetingFiller::rawValue(kind)), kind);
    }
    // Pinned as a literal because the round trip above would pass with any spelling.
    EXPECT_EQ(MeetingFiller::rawValue(FillerKind::englishFiller), "englishFiller");
    EXPECT_EQ(MeetingFiller::kind("Hesitation"), std::nullopt);
}

TEST_F(MeetingFillerTest, TheSettingIsOnUnlessItIsTheBooleanFalse) {
    auto& defaults = platform::Defaults::standard();
    EXPECT_TRUE(MeetingFiller::enabled());
    (void)defaults.set(MeetingFiller::enabledKey, 0);
    // The integer 0 is not the boolean false, so it leaves the setting on.
    EXPECT_TRUE(MeetingFiller::enabled());
    (void)defaults.set(MeetingFiller::enabledKey, false);
    EXPECT_FALSE(MeetingFiller::enabled());
}

} // namespace
} // namespace marlet
