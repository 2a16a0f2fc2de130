/*
 * Checks the wording that tells a log reader why the keyboard source was or was not switched with
 * a correction. Two tables call the static text functions with flags and reason codes chosen by
 * hand. The fixture then takes codes from the real arbiter and passes them through the same text
 * function, which ties the codes the arbiter emits to those the wording recognises.
 */
#include "layout/LayoutSwitcher.hpp"
#include "layout/ManualInputDecisionArbiterV1.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Codes = std::vector<std::string>;

TEST(SourceOutcomeTest, TheCorrectionLineNamesTheFirstOutcomeThatApplies) {
    struct Case {
        bool scheduled;
        bool hold;
        Codes codes;
        std::string_view text;
    };
    // Precedence, not list position, picks the text: the edit block stands first in the second
    // row, yet the setting wins, and it stands last in the third row, yet it beats the unconfirmed
    // transition. A hold outranks both codes beside it, and a scheduled switch outranks the
    // disabled setting. Codes that match no known outcome are printed joined by commas, so an
    // empty list leaves empty brackets.
    const Case cases[] = {
        {true, false, {"source.disabled_by_setting"}, ", layout scheduled: waiting for exact receipt"},
        {false,
         false,
         {"source.blocked.edit_mode", "source.disabled_by_setting"},
         ", layout untouched: native mode off"},
        {false,
         false,
         {"source.blocked.unconfirmed_transition", "source.blocked.edit_mode"},
         ", layout untouched: edit mode"},
        {false,
         true,
         {"source.blocked.unconfirmed_transition", "source.already_exact"},
         ", layout untouched: hold after correction (one word)"},
        {false,
         false,
         {"source.blocked.unconfirmed_transition"},
         ", layout untouched: language not confirmed by context (one word)"},
        {false,
         false,
         {"source.already_exact", "source.select_exact"},
         ", layout untouched: already the target"},
        {false,
         false,
         {"source.select_exact"},
         ", layout untouched: select REQUESTED and refused (⌘ cooldown or source race)"},
        {false,
         false,
         {"source.select_exact_explicit"},
         ", layout untouched: select REQUESTED and refused (⌘ cooldown or source race)"},
        {false,
         false,
         {"text.replace", "confidence.dictionary"},
         ", layout untouched: select not requested (text.replace,confidence.dictionary)"},
        {false, false, {}, ", layout untouched: select not requested ()"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutSourceSelection::sourceOutcomeText(c.scheduled, c.hold, c.codes), c.text) << c.text;
    }
}

TEST(SourceOutcomeTest, TheLiveFlipSaysWhetherTheKeysAreBridged) {
    struct Case {
        bool scheduled;
        bool none;
        Codes codes;
        std::string_view text;
    };
    // The first two rows share their codes and differ only in the scheduled flag, which therefore
    // comes first. Where the source was banned or refused, the text adds that Unicode bridges the
    // keys.
    const Case cases[] = {
        {true, true, {"source.already_exact"}, "TIS scheduled"},
        {false, true, {"source.already_exact"}, "TIS not needed: layout already the target"},
        {false, true, {"source.blocked.edit_mode"}, "TIS banned by the decision, Unicode bridge"},
        {false,
         false,
         {"source.select_exact"},
         "TIS select refused (⌘ cooldown or source race), Unicode bridge"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutSourceSelection::liveSourceText(c.scheduled, c.none, c.codes), c.text) << c.text;
    }
}

// The decision model's codes as the correction line reads them.
class SourceOutcomeDecisionTest : public testing::LayoutTest {
protected:
    // Builds a snapshot whose layout proposal, "привет" aimed at the Russian source, is the same
    // in each call, so the arguments alone change the result. Passing the Russian source as
    // current makes the target already reached.
    std::string outcome(bool native, bool edit, bool confirmed, std::string_view current) {
        ManualInputSnapshotV1 s;
        s.scope = {true, true, std::string(current)};
        s.settings = {true, false, native};
        s.context = {edit, confirmed};
        s.proposals.layout = ManualInputProposalV1::acceptedWith(
            "привет", std::string(platform::InputSources::russianID),
            {ManualInputConfidenceLevelV1::dictionary, 0.9, "layout.evaluator"});
        ManualInputDecisionV1 d = ManualInputDecisionArbiterV1::decide(s);
        // Both flags are false, so the text rests on the arbiter's codes alone; a source request
        // therefore reads as "refused" here.
        return LayoutSourceSelection::sourceOutcomeText(false, false, d.reasonCodes());
    }
};

TEST_F(SourceOutcomeDecisionTest, NativeSwitchingOffAndTheEditBlockComeBeforeTheCurrentSource) {
    constexpr std::string_view us = platform::InputSources::usID;
    constexpr std::string_view russian = platform::InputSources::russianID;
    // The target is already current in this call too, yet the setting is what gets named; the next
    // call differs only in having native switching on.
    EXPECT_EQ(outcome(false, false, true, russian), ", layout untouched: native mode off");
    EXPECT_EQ(outcome(true, false, true, russian), ", layout untouched: already the target");
    EXPECT_EQ(outcome(true, true, true, us),
              ", layout untouched: select REQUESTED and refused (⌘ cooldown or source race)")
        << "with the default an edit asks for the source like any correction";
}

TEST_F(SourceOutcomeDecisionTest, WithSwitchingInEditsOffAnEditNamesTheEditBeforeTheSetting) {
    setEnvironment("MARLET_RULE_TIS_IN_EDIT", "0"); // read once, at the first decision
    // The table above lets the setting win when both codes are present, so this text shows that
    // the arbiter reported the edit block without the setting's code. Without the edit, the next
    // call names the setting again.
    EXPECT_EQ(outcome(false, true, true, platform::InputSources::usID), ", layout untouched: edit mode");
    EXPECT_EQ(outcome(false, false, true, platform::InputSources::usID),
              ", layout untouched: native mode off");
}

} // namespace
} // namespace marlet
