/*
 * Checks the search for a Latin letter left stuck to a Russian word when the layout was switched
 * from outside mid-word, and how a correction is widened to take that letter along.
 * `LeftoverState` joins the typing state, the source watch and the word data without a full
 * switcher. `arm()` fills them so that the search succeeds, and `find()` runs it. The table rows
 * then re-arm the same state and alter it, so an empty result points at the condition that row
 * broke.
 */
#include "layout/LeftoverLatin.hpp"

#include "accessibility/TextWriteTrace.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutSourceWatch.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;

// What the rule reads: the typing state and the watch of source changes.
struct LeftoverState {
    // Declaration order matters here: members are initialised from top to bottom, and
    // `typingState`, `keyTruth` and `watch` are given earlier members in their constructors.
    LayoutGenerations generations;
    LayoutFrontmostApp frontmost;
    LayoutTypingState typingState{generations, frontmost};
    LayoutKeyTruth::SourceProvider noHarness;
    LayoutKeyTruth keyTruth{noHarness};
    // An empty function: there is no target behind it to call.
    std::function<std::vector<std::string>()> noRivals;
    LayoutSourceWatch watch{keyTruth, noRivals};
    LayoutWordData words{LayoutWordData::modelsDirectory(), {}};

    LayoutTypingState& typing() { return typingState; }
    LayoutSourceWatch& sourceWatch() { return watch; }
};

// The text left of the word replaced, kept as typed at the same moment in the same application.
void leftText(LeftoverState& switcher, std::string text) {
    // The argument is built in full before the setter is entered, so the moment and the
    // application come from the value about to be replaced. `arm()` must have put them there
    // first.
    const LayoutTypingState::LeftOfWord& left = switcher.typing().leftOfWord();
    switcher.typing().setLeftOfWord({std::move(text), left.at, left.app});
}

// The switcher as it stands at a boundary after "приве", an outside switch to English and "n ".
void arm(LeftoverState& switcher, std::string_view left) {
    switcher.typing().setTokenLeftNeighbour(" ");
    switcher.typing().setLeftOfWord({std::string(left), 5, switcher.frontmost.frontmostApp().bundle});
    // The arm carries the write count of this very moment, so it stands for "nothing written since
    // the boundary".
    switcher.typing().setLeftoverArm(LayoutTypingState::LeftoverArm{TextWriteTrace::writeCount(), 5});
    // The times run key 3, switch 4, boundary 5, so the switch comes after the last Cyrillic key.
    // Moving the key to 4.5 puts it after the switch, and the search then finds nothing.
    switcher.sourceWatch().setLastCyrillicKeyAt(3);
    switcher.sourceWatch().setLastSourceChange(InputSourceChange{std::string(InputSources::russianID),
                                                                 std::string(InputSources::usID),
                                                                 InputSourceOrigin::external, 4});
}

// `force` settles whether the rule is on; with nullopt the rule's own switches decide.
std::optional<LeftoverLatin> find(const LeftoverState& switcher, std::string_view target = "ru",
                                  std::optional<bool> force = true) {
    // One word is known here: "приве" with the "n" read as "т" gives "привет" and passes, while
    // "прибеn" gives "прибет" and does not.
    return LeftoverLatin::find(switcher.typingState, switcher.watch, switcher.words, target, force,
                               [](std::string_view word) { return word == "привет"; });
}

class LeftoverLatinTest : public testing::LayoutTest {
protected:
    LeftoverState switcher;
};

// The rule switches are read once, before the switcher is made.
class LeftoverLatinOffTest : public testing::LayoutTest {
protected:
    // Done in a member initialiser because a constructor body would run only after `switcher` had
    // been built. The bool merely gives the lambda something to initialise.
    bool switchedOff = [this] {
        setEnvironment("MARLET_RULE_LEFTOVER_LATIN", "0");
        (void)platform::Defaults::standard().set("layoutLeftoverLatinOff", false);
        return true;
    }();
    LeftoverState switcher;
};

TEST_F(LeftoverLatinTest, ALatinLetterLeftAfterAnOutsideSwitchIsFound) {
    const LeftoverLatin leftover{"n", "т"};
    struct Case {
        std::string_view name;
        std::function<void(LeftoverState&)> change;
        bool found;
    };
    const Case cases[] = {
        {"armed", [](LeftoverState&) {}, true},
        {"after a quote", [](LeftoverState& s) { leftText(s, "он сказал «привеn "); }, true},
        {"whole left text", [](LeftoverState& s) { leftText(s, "привеn "); }, true},
        {"after a digit", [](LeftoverState& s) { leftText(s, "это 1привеn "); }, false},
        {"after an underscore", [](LeftoverState& s) { leftText(s, "это _привеn "); }, false},
        {"digit before the letter", [](LeftoverState& s) { leftText(s, "это приве1n "); }, false},
        {"capital", [](LeftoverState& s) { leftText(s, "это привеN "); }, false},
        {"one Russian letter", [](LeftoverState& s) { leftText(s, "это пn "); }, false},
        {"not a word", [](LeftoverState& s) { leftText(s, "это прибеn "); }, false},
        {"own switch",
         [](LeftoverState& s) {
             // A copy is altered and stored again, so the sources and the time stay as `arm()` set
             // them and the origin alone differs.
             InputSourceChange change = *s.sourceWatch().lastSourceChange();
             change.origin = InputSourceOrigin::own;
             s.sourceWatch().setLastSourceChange(change);
         },
         false},
        {"switch to Russian",
         [](LeftoverState& s) {
             InputSourceChange change = *s.sourceWatch().lastSourceChange();
             change.to = InputSources::russianID;
             s.sourceWatch().setLastSourceChange(change);
         },
         false},
        {"switch before the last Cyrillic key",
         [](LeftoverState& s) { s.sourceWatch().setLastCyrillicKeyAt(4.5); }, false},
        {"a write since",
         [](LeftoverState& s) {
             // Raising the stored count by one makes it differ from the real one, as a write
             // would, without writing anything.
             const LayoutTypingState::LeftoverArm arm = *s.typing().leftoverArm();
             s.typing().setLeftoverArm(LayoutTypingState::LeftoverArm{arm.writeCount + 1, arm.at});
         },
         false},
        {"no space left of the word", [](LeftoverState& s) { s.typing().setTokenLeftNeighbour("-"); }, false},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh arm, since the changes of the row before would otherwise
        // still be in the shared state.
        arm(switcher, "это привеn ");
        c.change(switcher);
        EXPECT_EQ(find(switcher), c.found ? std::optional(leftover) : std::nullopt) << c.name;
    }
    // The last row left "-" as the neighbour, so the state is armed again before the target and
    // the switch are varied.
    arm(switcher, "это привеn ");
    EXPECT_EQ(find(switcher, "en"), std::nullopt);
    EXPECT_EQ(find(switcher, "ru", false), std::nullopt);
    EXPECT_EQ(find(switcher, "ru", std::nullopt), leftover) << "on by default";
}

TEST_F(LeftoverLatinOffTest, TheEnvironmentSwitchOutranksTheSetting) {
    // The same armed state gives a leftover with nullopt in the test above, so the switch is what
    // makes the difference.
    arm(switcher, "это привеn ");
    EXPECT_EQ(find(switcher, "ru", std::nullopt), std::nullopt);
}

TEST_F(LeftoverLatinTest, TheCorrectionTakesTheLeftoverAlong) {
    using Extended = std::pair<std::int64_t, std::string>;
    const LeftoverLatin leftover{"n", "т"};
    // The count grows by two, the letter and the space after it: 6 becomes 8. The last argument
    // picks the form put in front, "n" as typed when true and "т" as converted when false.
    EXPECT_EQ(LeftoverLatin::extendCorrection(6, "мир ", leftover, false), Extended(8, "т мир "));
    EXPECT_EQ(LeftoverLatin::extendCorrection(6, "vbh ", leftover, true), Extended(8, "n vbh "));
    EXPECT_EQ(LeftoverLatin::extendCorrection(6, "мир ", std::nullopt, false), Extended(6, "мир "));
}

} // namespace
} // namespace marlet
