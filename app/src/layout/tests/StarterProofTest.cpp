#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using StarterCtx = LayoutStarterCheck::StarterContext;
using platform::InputSources;
using ::testing::ElementsAre;

std::int64_t starterUnits(std::string_view text) {
    return static_cast<std::int64_t>(platform::Text::utf16Length(text));
}

// The proof of a short first word, driven through the harness readers on the manual clock; the
// field is the stand-in editor's.
class StarterProofTest : public testing::LayoutTest {
protected:
    Editor editor = launchEditor("com.example.notes", "Notes");
    LayoutSwitcher switcher;
    std::int64_t epoch = 7;
    std::string fieldText;
    std::optional<FocusedField> markerAnswer;
    bool useMarkers = false;
    int reads = 0;

    StarterProofTest() {
        (void)platform::Defaults::standard().set(LayoutSwitcher::ENABLED_KEY, true);
        enableOnly({InputSources::usID, InputSources::russianID});
        (void)sources.select(InputSources::usID);
        clock.runUntilIdle();
        LayoutStarterCheck::phraseStartInputEpochProvider() = [this] { return std::optional(epoch); };
        switcher.starter().phraseStartElementProvider = [this] { return editor.field->element(); };
        switcher.starter().phraseStartFieldReader = [this](int, float) {
            ++reads;
            return std::optional(FocusedField{fieldText, platform::AXRange{starterUnits(fieldText), 0},
                                              editor.field->element(), std::nullopt});
        };
        switcher.starter().phraseStartFocusRefresh =
            [this](std::function<void(const FocusReading&, bool)> done) {
                done(FocusReading{editor.field->element(), editor.pid(), "AXTextArea", std::nullopt}, true);
            };
        switcher.typing().setPrevWord("да");
    }
    void useMarkerReader(std::optional<FocusedField> answer) {
        markerAnswer = std::move(answer);
        switcher.starter().phraseStartMarkerReader = [this](const platform::AXElement&, float) {
            return markerAnswer;
        };
    }
    std::vector<std::string> outcomes() const { return logLinesStarting("layout/starter: "); }
};

TEST_F(StarterProofTest, TheContextOfTheLineAroundTheWord) {
    struct Case {
        std::string before;
        std::string after;
        StarterCtx context;
    };
    for (const Case& c : std::vector<Case>{
             {"", "", StarterCtx::empty},
             {"да, ", "", StarterCtx::russian},
             {"see you ", "", StarterCtx::english},
             {"да see ", "", StarterCtx::english},
             {"(Да) ", "", StarterCtx::russian},
             {"first line\n", "", StarterCtx::empty},
             {"", " я", StarterCtx::russian},
             {"", " a", StarterCtx::english},
             {"", " b", StarterCtx::protected_},
             {"", " ж", StarterCtx::protected_},
             {"see http://x ", "", StarterCtx::protected_},
             {"www.site ", "", StarterCtx::protected_},
             {"me@site ", "", StarterCtx::protected_},
             {"a = ", "", StarterCtx::protected_},
             {"{ ", "", StarterCtx::protected_},
             {"", " `x`", StarterCtx::protected_},
             {"r2d2 ", "", StarterCtx::protected_},
             {"abвг ", "", StarterCtx::protected_},
             {"— ", "", StarterCtx::protected_},
             // Only the two words nearest on each side count.
             {"r2d2 да нет ", "", StarterCtx::russian},
         }) {
        const std::string text = c.before + "z " + c.after;
        const std::int64_t caret = starterUnits(c.before + "z ");
        EXPECT_EQ(switcher.starter().starterContext(text, caret, "z"), c.context)
            << "[" << c.before << "|" << c.after << "]";
    }
    EXPECT_EQ(switcher.starter().starterContext("z", 2, "z"), StarterCtx::protected_);
}

TEST_F(StarterProofTest, TheWholeTokenStandsAloneBeforeTheCaret) {
    struct Case {
        std::string text;
        platform::AXRange selection;
        bool lineTest;
        bool whole;
    };
    for (const Case& c : std::vector<Case>{
             {"ds ", {3, 0}, true, true},
             {"ds ", {3, 1}, true, false},
             {"ds", {2, 0}, true, false},
             {"xds ", {4, 0}, false, false},
             {"x ds ", {5, 0}, false, true},
             {"x ds ", {5, 0}, true, false},
             {"x\n ds ", {6, 0}, true, true},
             {"ds x", {3, 0}, true, false},
             {"ds  x", {3, 0}, true, true},
             {"ds ", {4, 0}, true, false},
             {"\U0001F642ds ", {5, 0}, false, false}, // an emoji's units are no blank before it
             {"\U0001F642 ds ", {6, 0}, true, false},
         }) {
        EXPECT_EQ(LayoutStarterCheck::isWholeStarterToken(c.text, c.selection, "ds", c.lineTest), c.whole)
            << "[" << c.text << "] at " << c.selection.location << " line " << c.lineTest;
    }
    // One letter needs no line of its own.
    EXPECT_TRUE(LayoutStarterCheck::isWholeStarterToken("x z ", {4, 0}, "z", true));
}

TEST_F(StarterProofTest, ShortWordReadings) {
    struct Case {
        std::string word;
        std::string language;
        std::optional<std::string> reading;
    };
    for (const Case& c : std::vector<Case>{
             {"z", "en", "я"},
             {"Z", "en", "Я"},
             {"ds", "ru", "вы"},
             {"ds", "en", std::nullopt},
             {"VS", "ru", std::nullopt},
             {"Vs", "ru", "Мы"},
             {"ghb", "ru", std::nullopt},
             {"d1", "ru", std::nullopt},
             {"", "ru", std::nullopt},
         }) {
        EXPECT_EQ(switcher.starter().shortWordReading(c.word, c.language), c.reading)
            << c.word << " " << c.language;
    }
}

// The solo route: one Russian letter that is no Russian word of its own, whose key is a one-letter
// English word.
TEST_F(StarterProofTest, ALoneRussianLetterReadsAsTheOneLetterEnglishWordOfItsKey) {
    switcher.words().loadModelsIfNeeded();
    for (const auto& [word, reading] : std::vector<std::pair<std::string, std::optional<std::string>>>{
             {"ф", "a"},
             {"Ф", "A"},
             {"ш", "i"},
             {"в", std::nullopt},  // a Russian word by itself
             {"ы", std::nullopt},  // "s" is no English word
             {"фф", std::nullopt}, // two letters
             {"a", std::nullopt},  // already Latin
             {"1", std::nullopt},
         }) {
        EXPECT_EQ(switcher.starter().soloLetterReading(word), reading) << word;
    }
}

TEST_F(StarterProofTest, AFirstReadWithoutTheWordIsTriedOnceMoreSixtyMillisecondsLater) {
    switcher.words().loadModelsIfNeeded();
    fieldText = "";
    ASSERT_TRUE(switcher.starter().beginStarterCheck("z", " ", LayoutSwitcher::BufStart::clean, false));
    clock.advance(0.016);
    ASSERT_EQ(reads, 1);
    fieldText = "z ";
    clock.advance(0.058);
    EXPECT_EQ(reads, 1) << "the second read waits its 0.06 s";
    clock.advance(0.003);
    EXPECT_GE(reads, 2);
    clock.advance(0.2);
    EXPECT_THAT(outcomes(), ElementsAre(::testing::StartsWith(
                                "layout/starter: whole token and original field verified; applied=")));
}

TEST_F(StarterProofTest, AProvenWordIsDecidedAsTheFirstOfAPhrase) {
    switcher.words().loadModelsIfNeeded();
    fieldText = "z ";
    ASSERT_TRUE(switcher.starter().beginStarterCheck("z", " ", LayoutSwitcher::BufStart::clean, false));
    EXPECT_EQ(switcher.starter().checksInFlight(), 1);
    clock.advance(0.1);
    EXPECT_THAT(outcomes(), ElementsAre(::testing::StartsWith(
                                "layout/starter: whole token and original field verified; applied=")));
    EXPECT_THAT(outcomes().front(), ::testing::EndsWith("; reading=value (chars=1, start=clean)"));
    EXPECT_EQ(switcher.starter().checksInFlight(), 0);
    EXPECT_EQ(reads, 3);
}

TEST_F(StarterProofTest, TheGateLaunchesNothingWithoutAReasonToLook) {
    using enum LayoutSwitcher::BufStart;
    fieldText = "z ";
    EXPECT_FALSE(switcher.starter().beginStarterCheck("z", "\t", clean, false));
    EXPECT_FALSE(switcher.starter().beginStarterCheck("ghbdtn", " ", clean, false));
    switcher.typing().setPrevWord("");
    EXPECT_FALSE(switcher.starter().beginStarterCheck("z", " ", clean, false));
    EXPECT_TRUE(switcher.starter().beginStarterCheck("z", " ", click, false));
    clock.advance(1.0);
    LayoutStarterCheck::phraseStartInputEpochProvider() = [] { return std::optional<std::int64_t>(); };
    EXPECT_FALSE(switcher.starter().beginStarterCheck("z", " ", click, false));
    EXPECT_EQ(switcher.starter().checksInFlight(), 0);
}

TEST_F(StarterProofTest, AnythingThatMovesWithinTheProofCancelsIt) {
    fieldText = "z ";
    struct Case {
        std::string name;
        std::function<void()> change;
        double at;
        std::string reason;
    };
    for (const Case& c : std::vector<Case>{
             {"a key", [this] { switcher.noteTypedKey(); }, 0.01,
              "cancelled; input, source, focus or deadline changed"},
             {"a click", [this] { switcher.generations().noteCursorMove(); }, 0.01,
              "cancelled; input, source, focus or deadline changed"},
             {"physical input", [this] { ++epoch; }, 0.01,
              "cancelled; input, source, focus or deadline changed"},
             {"a source change", [this] { (void)sources.select(InputSources::russianID); }, 0.01,
              "cancelled; input, source, focus or deadline changed"},
         }) {
        (void)sources.select(InputSources::usID);
        fieldText = "z ";
        clock.runUntilIdle();
        ASSERT_TRUE(switcher.starter().beginStarterCheck("z", " ", LayoutSwitcher::BufStart::click, false))
            << c.name;
        clock.advance(c.at - 0.001);
        c.change();
        clock.advance(1.0);
        ASSERT_FALSE(outcomes().empty()) << c.name;
        EXPECT_EQ(outcomes().back(), "layout/starter: " + c.reason + " (chars=1, start=click)") << c.name;
    }
    EXPECT_EQ(switcher.starter().checksInFlight(), 0);
}

TEST_F(StarterProofTest, AFieldThatChangesAfterTheFirstReadIsRefused) {
    fieldText = "z ";
    auto reader = switcher.starter().phraseStartFieldReader;
    switcher.starter().phraseStartFieldReader = [this, reader](int pid, float timeout) {
        std::optional<FocusedField> reading = reader(pid, timeout);
        fieldText = "x z ";
        return reading;
    };
    ASSERT_TRUE(switcher.starter().beginStarterCheck("z", " ", LayoutSwitcher::BufStart::click, false));
    clock.advance(1.0);
    EXPECT_THAT(
        outcomes(),
        ElementsAre("layout/starter: refused; original field changed during proof (chars=1, start=click)"));
}

TEST_F(StarterProofTest, TheDeadlineEndsAProofWhoseFocusNeverAnswers) {
    fieldText = "z ";
    std::function<void(const FocusReading&, bool)> late;
    switcher.starter().phraseStartFocusRefresh = [&](std::function<void(const FocusReading&, bool)> done) {
        late = std::move(done);
    };
    ASSERT_TRUE(switcher.starter().beginStarterCheck("z", " ", LayoutSwitcher::BufStart::click, false));
    clock.advance(0.7);
    ASSERT_TRUE(late);
    late(FocusReading{editor.field->element(), editor.pid(), "AXTextArea", std::nullopt}, true);
    EXPECT_THAT(outcomes(), ElementsAre("layout/starter: refused; original field no longer focused (chars=1, "
                                        "start=click)"));
}

TEST_F(StarterProofTest, ASecureOrUnknownFieldIsNeverProven) {
    fieldText = "z ";
    for (std::optional<std::string> role :
         {std::optional<std::string>("AXSecureTextField"), std::optional<std::string>()}) {
        switcher.starter().phraseStartFocusRefresh =
            [this, role](std::function<void(const FocusReading&, bool)> done) {
                done(FocusReading{editor.field->element(), editor.pid(), role, std::nullopt}, true);
            };
        ASSERT_TRUE(switcher.starter().beginStarterCheck("z", " ", LayoutSwitcher::BufStart::click, false));
        clock.advance(1.0);
        EXPECT_EQ(outcomes().back(),
                  "layout/starter: refused; original field no longer focused (chars=1, start=click)");
    }
}

TEST_F(StarterProofTest, TheTextMarkersProveAFieldWhoseValueDoesNot) {
    fieldText = "";
    useMarkerReader(FocusedField{"z ", {2, 0}, editor.field->element(), std::nullopt});
    ASSERT_TRUE(switcher.starter().beginStarterCheck("z", " ", LayoutSwitcher::BufStart::click, false));
    clock.advance(1.0);
    EXPECT_THAT(outcomes().back(), ::testing::EndsWith("; reading=markers (chars=1, start=click)"));
    useMarkerReader(FocusedField{"x", {1, 0}, editor.field->element(), std::nullopt});
    ASSERT_TRUE(switcher.starter().beginStarterCheck("z", " ", LayoutSwitcher::BufStart::click, false));
    clock.advance(1.0);
    EXPECT_EQ(outcomes().back(),
              "layout/starter: refused; original whole token unavailable; reading=markers-not-owned "
              "(chars=1, start=click)");
    useMarkerReader(std::nullopt);
    ASSERT_TRUE(switcher.starter().beginStarterCheck("z", " ", LayoutSwitcher::BufStart::click, false));
    clock.advance(1.0);
    EXPECT_EQ(outcomes().back(),
              "layout/starter: refused; original whole token unavailable; reading=markers-none "
              "(chars=1, start=click)");
}

} // namespace
} // namespace marlet
