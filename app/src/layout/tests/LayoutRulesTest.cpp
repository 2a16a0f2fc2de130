/*
 * Two layers of the rule switches are tested here. The plain functions turn a variable's text and
 * a stored key into a Boolean, a number, a time or a ladder, and are called directly with values.
 * The named switches get those inputs from the environment and the stored defaults at their first
 * read and then hold the answer. A test must therefore set its variables and keys before it reads
 * a switch.
 */
#include "layout/LayoutRules.hpp"

#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Defaults;
using Text = std::optional<std::string>;
// Stands for a variable that is not set, which is not the same as one set to empty text.
constexpr std::nullopt_t none = std::nullopt;

TEST(LayoutRulesReadingTest, BooleanKindsReadTheVariableBeforeTheKey) {
    struct Case {
        Text variable;
        std::optional<bool> key;
        bool onUnless;    // kinds A and B
        bool offUnless;   // kinds C and D
        bool positiveKey; // kind E
    };
    // onUnless is false when the variable is "0" or the key is true. offUnless is true when the
    // variable is "1" or the key is true. positiveKey asks the variable first: if present, even
    // empty, anything but "0" is true; if absent, the key decides, and without a key it is true.
    // So an empty variable with a false key gives true, false, true.
    const Case cases[] = {
        {none, none, true, false, true}, {"0", none, false, false, false},  {"1", none, true, true, true},
        {"", none, true, false, true},   {"true", none, true, false, true}, {" 0", none, true, false, true},
        {"1", true, false, true, true},  // a kind A variable only turns a rule off
        {"0", true, false, true, false}, // only "1" is read from a kind D variable
        {"1", false, true, true, true},  // a present kind E variable decides
        {"", false, true, false, true},  {none, false, true, false, false}, {none, true, false, true, true},
    };
    for (const Case& c : cases) {
        // An absent input is spelled out so that a failure message tells it from empty text.
        const std::string name =
            c.variable.value_or("(absent)") + " / " + (c.key ? (*c.key ? "true" : "false") : "(absent)");
        EXPECT_EQ(LayoutRules::onUnless(c.variable, c.key), c.onUnless) << name;
        EXPECT_EQ(LayoutRules::offUnless(c.variable, c.key), c.offUnless) << name;
        EXPECT_EQ(LayoutRules::positiveKey(c.variable, c.key), c.positiveKey) << name;
    }
}

TEST(LayoutRulesReadingTest, NumbersAndSecondsTakeTheWholeTextOrTheDefault) {
    // Text that does not parse to its last character yields the default, here 2: "3 " and "3.0"
    // are refused, not cut to 3. A leading plus, a minus and leading zeros are accepted. The
    // largest 64-bit value is kept, and one more overflows and falls back to 2.
    const std::pair<Text, std::int64_t> numbers[] = {
        {none, 2},
        {"", 2},
        {"+3", 3},
        {"3 ", 2},
        {"three", 2},
        {"-1", -1},
        {"0", 0},
        {"007", 7},
        {"+", 2},
        {"3.0", 2},
        {"123456789012345678901", 2},
        {"9223372036854775807", 9223372036854775807},
        {"9223372036854775808", 2},
    };
    for (const auto& [text, expected] : numbers) {
        EXPECT_EQ(LayoutRules::number(text, 2), expected) << text.value_or("(absent)");
    }
    // The default is 1.0. Exponents and hexadecimal floats are read, so "0x1p1" is 1 times 2 to
    // the power 1, or 2.0. A comma, a leading space or a unit after the number gives the default,
    // while a negative time is passed through.
    const std::pair<Text, double> seconds[] = {
        {none, 1.0},  {"", 1.0},  {"0.5", 0.5},   {"0,5", 1.0},  {" 0.5", 1.0},
        {"2e0", 2.0}, {"0", 0.0}, {"0x1p1", 2.0}, {"0.5s", 1.0}, {"-0.25", -0.25},
    };
    for (const auto& [text, expected] : seconds) {
        EXPECT_EQ(LayoutRules::seconds(text, 1.0), expected) << text.value_or("(absent)");
    }
    EXPECT_EQ(LayoutRules::ladder("conservative"), LayoutRules::conservativeLadder());
    EXPECT_EQ(LayoutRules::ladder("Conservative"), LayoutRules::standardLadder());
    EXPECT_EQ(LayoutRules::ladder(none), LayoutRules::standardLadder());
    // Without this the three comparisons above would prove nothing, since both ladders could be
    // equal.
    EXPECT_NE(LayoutRules::standardLadder(), LayoutRules::conservativeLadder());
}

// Each test has a fresh platform, so the switches are read afresh from what it sets first.
class LayoutRulesTest : public testing::LayoutTest {
protected:
    void key(std::string_view name, Defaults::Value value) {
        // A failed assertion leaves only this helper; the test goes on with the failure recorded.
        ASSERT_TRUE(Defaults::standard().set(name, std::move(value)).has_value());
    }
};

TEST_F(LayoutRulesTest, SwitchesReadTheirVariableAndKeyOnceAtTheirFirstRead) {
    // Pairs that disagree show which side wins. The variable "1" cannot bring glued tail back once
    // its key has turned it off, and the variable "0" cannot turn off truth from keys while its
    // key is true. Code undo stays off because "true" is not "1".
    setEnvironment("MARLET_RULE_GLUED_TAIL", "1");
    key("layoutGluedTailOff", true);
    setEnvironment("MARLET_RULE_TRUTH_FROM_KEYS", "0");
    key("layoutTruthFromKeys", true);
    key("layoutTisUnconfirmed", "yes");
    setEnvironment("MARLET_RULE_CODE_UNDO", "true");
    setEnvironment("MARLET_RULE_SHORT_READING", "");
    setEnvironment("MARLET_RULE_EN_NEEDS_WORD", "strip");
    setEnvironment("MARLET_RULE_RU_NEEDS_WORD", "ctx");
    setEnvironment("MARLET_RULE_MIRROR_PUNCT", "ALL");
    setEnvironment("MARLET_VERIFY_RETRIES", "+3");
    setEnvironment("MARLET_LIVE_RU_PREFIX_LEN", "0");

    EXPECT_FALSE(LayoutRules::gluedTail());
    EXPECT_TRUE(LayoutRules::truthFromKeys());
    EXPECT_TRUE(LayoutRules::tisUnconfirmed()) << "a key that is no Boolean leaves kind E on";
    EXPECT_FALSE(LayoutRules::codeUndo());
    EXPECT_TRUE(LayoutRules::shortReading());
    // A word other than "0" leaves the rule on and may also choose a variation: "strip" and "ctx"
    // do. "ALL" in capitals turns mirror punctuation on without choosing its "all" form, because
    // case counts.
    EXPECT_TRUE(LayoutRules::enNeedsWord());
    EXPECT_TRUE(LayoutRules::enNeedsWordStrip());
    EXPECT_TRUE(LayoutRules::ruNeedsWord());
    EXPECT_TRUE(LayoutRules::ruNeedsWordCtx());
    EXPECT_FALSE(LayoutRules::ruNeedsWordStrict());
    EXPECT_TRUE(LayoutRules::mirrorPunctOn());
    EXPECT_FALSE(LayoutRules::mirrorPunctAll());
    EXPECT_EQ(LayoutRules::verifyRetries(), 3);
    // A given zero is kept and not taken as unset.
    EXPECT_EQ(LayoutRules::liveRuPrefixLen(), 0);
    // This first read fixes the limit at 2. Without it, the check after the key changes below
    // would itself be the first read and would not test that the value is held.
    EXPECT_EQ(LayoutRules::vetoStrikeLimit(), 2);

    // Later changes wait for the next launch.
    setEnvironment("MARLET_RULE_GLUED_TAIL", "0");
    key("layoutGluedTailOff", false);
    key("layoutVetoSecondOff", true);
    setEnvironment("MARLET_VERIFY_RETRIES", "5");
    EXPECT_FALSE(LayoutRules::gluedTail());
    EXPECT_EQ(LayoutRules::vetoStrikeLimit(), 2);
    EXPECT_EQ(LayoutRules::verifyRetries(), 3);
}

TEST_F(LayoutRulesTest, AbsentSwitchesTakeTheirDefaults) {
    EXPECT_TRUE(LayoutRules::gluedTail());
    EXPECT_FALSE(LayoutRules::truthFromKeys());
    EXPECT_TRUE(LayoutRules::tisUnconfirmed());
    EXPECT_FALSE(LayoutRules::codeUndo());
    EXPECT_FALSE(LayoutRules::enNeedsWordStrip());
    // This switch hands out its text, and "1" is the default text, which means on but not "all".
    EXPECT_EQ(LayoutRules::mirrorPunct(), "1");
    EXPECT_EQ(LayoutRules::verifyRetries(), 2);
    EXPECT_EQ(LayoutRules::baseLadder(), LayoutRules::standardLadder());
    EXPECT_EQ(LayoutRules::graceWindow(), 1.0);
}

TEST_F(LayoutRulesTest, AWordOfZeroTurnsItsRuleOffAndItsVariationWithIt) {
    setEnvironment("MARLET_RULE_EN_NEEDS_WORD", "0");
    setEnvironment("MARLET_RULE_MIRROR_PUNCT", "0");
    setEnvironment("MARLET_RULE_VETO_SECOND", "0");
    EXPECT_FALSE(LayoutRules::enNeedsWord());
    EXPECT_FALSE(LayoutRules::enNeedsWordStrip());
    EXPECT_FALSE(LayoutRules::mirrorPunctOn());
    // The limit is 2 with the rule on and drops to 1, not to 0, when it is off.
    EXPECT_EQ(LayoutRules::vetoStrikeLimit(), 1);
}

} // namespace
} // namespace marlet
