#include "layout/LayoutExceptionCardController.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using Change = LayoutExceptionCardController::Change;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LayoutExceptionCardTest : public testing::LayoutTest {
protected:
    LayoutExceptionCardController& cards = LayoutExceptionCardController::shared();

    LayoutExceptionCardTest() { (void)platform::Defaults::standard().set("logUserText", true); }
};

TEST_F(LayoutExceptionCardTest, ACardShowsItsFullLifetimeAndANewerOneReplacesIt) {
    cards.confirm("npm", Change::added);
    clock.runUntilIdle();
    ASSERT_TRUE(cards.card());
    EXPECT_EQ(cards.card()->text, "«npm» — в исключениях");
    clock.advance(2.0);
    cards.confirm("json", Change::removed);
    clock.advance(0.001);
    EXPECT_EQ(cards.card()->text, "«json» — убрано из исключений");
    clock.advance(2.4);
    EXPECT_TRUE(cards.card()) << "the second card stays its full 2.5 s";
    clock.advance(0.1);
    EXPECT_FALSE(cards.card());
    EXPECT_THAT(logLinesStarting("layout/exception-card: "),
                ElementsAre("layout/exception-card: added [npm]", "layout/exception-card: removed [json]"));
}

TEST_F(LayoutExceptionCardTest, TheSettingAndTheBuildDecide) {
    EXPECT_TRUE(LayoutExceptionCardController::isEnabled());
    (void)platform::Defaults::standard().set("layoutExceptionCard", false);
    EXPECT_FALSE(LayoutExceptionCardController::isEnabled());
    cards.confirm("npm", Change::added);
    clock.runUntilIdle();
    EXPECT_FALSE(cards.card());
    (void)platform::Defaults::standard().remove("layoutExceptionCard");
    bundle.setInfo(platform::Json{{"CFBundleIdentifier", "com.marlet.dev"}});
    EXPECT_FALSE(LayoutExceptionCardController::isEnabled());
    EXPECT_THAT(logLinesStarting("layout/exception-card: "), IsEmpty());
}

} // namespace
} // namespace marlet
