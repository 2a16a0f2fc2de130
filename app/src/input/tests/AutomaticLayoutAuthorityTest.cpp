#include "input/AutomaticLayoutAuthority.hpp"

#include "input/GlobalInputEventPolicy.hpp"
#include "input/ManualInputReleaseGateInjection.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

constexpr double commandGrace = 0.35;

class AutomaticLayoutAuthorityTest : public marlet::testing::PlatformTest {
protected:
    platform::Date now() const { return clock.now(); }

    AutomaticLayoutAuthority authority;
};

} // namespace

TEST_F(AutomaticLayoutAuthorityTest, NoSwitchWhileLeftCommandIsHeldNorWithinItsGrace) {
    authority.setLeftCommand(true, now(), commandGrace);
    EXPECT_FALSE(authority.begin(now(), "ru"));
    clock.advance(2);
    EXPECT_FALSE(authority.begin(now(), "ru")) << "held however long";

    authority.setLeftCommand(false, now(), commandGrace);
    clock.advance(0.3);
    EXPECT_FALSE(authority.begin(now(), "ru"));
    clock.advance(0.05);
    auto granted = authority.begin(now(), "ru");
    ASSERT_TRUE(granted);
    EXPECT_TRUE(authority.confirm(*granted, now(), "ru"));
}

TEST_F(AutomaticLayoutAuthorityTest, AFocusChangeSuppressesAndNeverShortensAnEarlierSuppression) {
    authority.suppress(now(), 2.0);
    authority.suppress(now(), commandGrace);
    clock.advance(1.0);
    EXPECT_FALSE(authority.begin(now(), std::nullopt));
    clock.advance(1.0);
    EXPECT_TRUE(authority.begin(now(), std::nullopt));
}

TEST_F(AutomaticLayoutAuthorityTest, AGrantIsVoidOnceAnythingNewerHappened) {
    struct Row {
        const char* name;
        void (*between)(AutomaticLayoutAuthority&, platform::Date);
    };
    const Row rows[] = {
        {"left Command pressed and released",
         [](AutomaticLayoutAuthority& a, platform::Date t) {
             a.setLeftCommand(true, t, commandGrace);
             a.setLeftCommand(false, t - 10, commandGrace);
         }},
        {"focus change",
         [](AutomaticLayoutAuthority& a, platform::Date t) { a.suppress(t - 10, commandGrace); }},
        {"pending selection cancelled", [](AutomaticLayoutAuthority& a, platform::Date) { a.invalidate(); }},
        {"a newer grant",
         [](AutomaticLayoutAuthority& a, platform::Date t) { ASSERT_TRUE(a.begin(t, "en")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        authority = AutomaticLayoutAuthority{};
        auto granted = authority.begin(now(), "ru");
        ASSERT_TRUE(granted);
        row.between(authority, now());
        EXPECT_FALSE(authority.confirm(*granted, now(), "ru"));
    }
}

TEST_F(AutomaticLayoutAuthorityTest, ConfirmationChecksTheSourceAndEndsTheGrant) {
    auto granted = authority.begin(now(), "ru");
    ASSERT_TRUE(granted);
    EXPECT_FALSE(authority.confirm(*granted, now(), "en"));
    EXPECT_FALSE(authority.confirm(*granted, now(), "ru")) << "the first answer cleared the grant";

    granted = authority.begin(now(), std::nullopt);
    ASSERT_TRUE(granted);
    EXPECT_TRUE(authority.confirm(*granted, now(), std::nullopt));

    // Refused early (Command went down meanwhile): the grant is kept for no one, but not cleared.
    granted = authority.begin(now(), "ru");
    authority.leftCommandDown = true;
    EXPECT_FALSE(authority.confirm(*granted, now(), "ru"));
    EXPECT_EQ(authority.pendingGeneration, granted);
}

TEST(GlobalInputEventPolicyTest, OnlyThePersonsLeftCommandCounts) {
    EXPECT_TRUE(GlobalInputEventPolicy::isPhysicalLeftCommand(55, false));
    EXPECT_FALSE(GlobalInputEventPolicy::isPhysicalLeftCommand(55, true));
    EXPECT_FALSE(GlobalInputEventPolicy::isPhysicalLeftCommand(54, false));
}

TEST(ManualInputReleaseGateInjectionTest, NeedsTheArgumentAndTheValueOne) {
    platform::Environment on(
        platform::Environment::Variables{{"MARLET_MANUAL_INPUT_TEST_FORCE_TIS_FAILURE", "1"}});
    platform::Environment wrongValue(
        platform::Environment::Variables{{"MARLET_MANUAL_INPUT_TEST_FORCE_TIS_FAILURE", "true"}});
    const std::vector<std::string> withArgument{"Marlet", "--manual-input-release-gate"};
    EXPECT_TRUE(ManualInputReleaseGateInjection::isActive(withArgument, on));
    EXPECT_FALSE(ManualInputReleaseGateInjection::isActive(withArgument, wrongValue));
    EXPECT_FALSE(ManualInputReleaseGateInjection::isActive({"Marlet"}, on));
    EXPECT_FALSE(ManualInputReleaseGateInjection::isActive(
        withArgument, platform::Environment(platform::Environment::Variables{})));
}
