/*
 * Checks the write trace while it is inactive, when begin() still counts writes but hands out a
 * token for which observe() and end() do no work. It also checks that raw names parse back to
 * their cases and that text signatures are stable within one run and differ between runs. Most
 * tests share the platform fixture; the run test builds its own platforms, one for each signature.
 */
#include "accessibility/TextWriteTrace.hpp"

#include "tests/support/PlatformTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::MatchesRegex;

using TextWriteTraceTest = testing::PlatformTest;

TEST_F(TextWriteTraceTest, EveryBeginCountsAWriteAndHandsOutTheInactiveToken) {
    auto first = TextWriteTrace::begin("hello", TextWriteRoute::clipboard, TextWriteOrigin::dictation, 3, 42);
    auto second =
        TextWriteTrace::begin("", TextWriteRoute::backspace, TextWriteOrigin::layout, 5, std::nullopt);
    // The empty text with no last argument counts as a write just like the first call.
    EXPECT_EQ(TextWriteTrace::writeCount(), 2u);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.id, "off");
    EXPECT_FALSE(first.isLive);
    bool produced = false;
    // Both closures set the flag, so its staying false shows that an inactive token never has the
    // text built.
    TextWriteTrace::observe(first, [&] {
        produced = true;
        return std::string("x");
    });
    TextWriteTrace::end(
        first,
        [&] {
            produced = true;
            return std::string("confirmed");
        },
        true);
    EXPECT_FALSE(produced);
}

TEST_F(TextWriteTraceTest, RawValuesBuildTheirCasesExactly) {
    for (auto origin : TextWriteOrigin::allCases) {
        EXPECT_EQ(TextWriteOrigin::parse(TextWriteOrigin(origin).rawValue()), origin);
    }
    for (auto route : TextWriteRoute::allCases) {
        EXPECT_EQ(TextWriteRoute::parse(TextWriteRoute(route).rawValue()), route);
    }
    EXPECT_EQ(TextWriteOrigin::parse("polish-rollback"), TextWriteOrigin::polishRollback);
    EXPECT_EQ(TextWriteRoute::parse("ax-value"), TextWriteRoute::accessibilityValue);
    // Case and separator must match exactly: "polish-rollback" parses, "polish_rollback" does not.
    for (std::string_view wrong : {"Polish-Rollback", "polish_rollback", "AX-VALUE", "ax_value", ""}) {
        EXPECT_EQ(TextWriteOrigin::parse(wrong), std::nullopt) << wrong;
        EXPECT_EQ(TextWriteRoute::parse(wrong), std::nullopt) << wrong;
    }
}

TEST_F(TextWriteTraceTest, TheSignatureIsAStableKeyedDigestWithinARun) {
    std::string hello = TextWriteTrace::signature("hello");
    // The pattern must match the whole string: 16 hex digits, which is 64 bits.
    EXPECT_THAT(hello, MatchesRegex("[0-9a-f]{16}"));
    EXPECT_EQ(TextWriteTrace::signature("hello"), hello);
    EXPECT_NE(TextWriteTrace::signature("hellp"), hello);
    EXPECT_THAT(TextWriteTrace::signature(""), MatchesRegex("[0-9a-f]{16}"));
}

TEST(TextWriteTraceRunTest, EachRunSignsWithItsOwnKey) {
    auto signatureInARun = [] {
        // The platform lives only as long as this call, which makes each call a separate run.
        platform::Platform platform{std::make_shared<platform::ManualClock>()};
        return TextWriteTrace::signature("hello");
    };
    // Equal text signs differently here, so signatures can be compared only within one run.
    EXPECT_NE(signatureInARun(), signatureInARun());
}

TEST(TextWriteTraceTargetTest, AnAbsentProcessDiffersFromProcessZero) {
    // A missing process id must stay distinct from the number 0.
    EXPECT_NE((TextWriteTraceTarget{std::nullopt, std::nullopt}), (TextWriteTraceTarget{0, std::nullopt}));
    EXPECT_EQ((TextWriteTraceTarget{7, "com.example"}), (TextWriteTraceTarget{7, "com.example"}));
}

} // namespace
} // namespace marlet
