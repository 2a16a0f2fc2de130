/*
 * Calls the system services entries as another application would and checks the reply, the log and
 * what the bar does afterwards. Safari is launched first, so it is the application in front that
 * the text is credited to. An entry only validates and replies during the call, and an action
 * starts once the clock runs. The fixture's call() runs it right away, while the test of that
 * order calls the service directly to look in between.
 */
#include "quick/QuickActionsServices.hpp"

#include "platform/desktop/Services.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActions.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Panel = QuickActionPanelController;
using Call = platform::Services::Call;

class QuickActionsServicesTest : public testing::AppTest {
protected:
    void SetUp() override {
        browser = launch("com.apple.Safari", "Safari");
        QuickActionsServices::registerServices();
    }
    // The reply is taken before the clock runs, so it holds what the entry returned and not the
    // outcome of the work started after it.
    Call call(std::string_view message, const std::optional<std::string>& text) {
        auto got = platform::Services::current().call(message, text);
        clock.runUntilIdle();
        return got;
    }
    std::shared_ptr<platform::StandInApp> browser;
    Panel& bar = Panel::shared();
};

TEST_F(QuickActionsServicesTest, TheFourEntriesAreRegisteredOnce) {
    EXPECT_EQ(platform::Services::current().updates(), 1);
    for (const auto& entry : QuickActionsServices::entries) {
        EXPECT_TRUE(QuickActionsServices::provider()->handles(entry.message)) << entry.message;
    }
    // A shorter action exists on the bar but has no entry of its own, so this message is neither
    // handled nor delivered.
    EXPECT_FALSE(QuickActionsServices::provider()->handles("shorterSelection"));
    EXPECT_FALSE(call("shorterSelection", "text").delivered);
}

TEST_F(QuickActionsServicesTest, MoreActionsOpensTheBarWithTheNineCloudActions) {
    EXPECT_EQ(call("moreActions", "Some page text"), (Call{true, std::nullopt}));
    EXPECT_EQ(logCount("Quick Actions service: «more» 14 chars, com.apple.Safari"), 1);
    ASSERT_EQ(bar.state(), Panel::State::collapsed);
    using A = QuickActionID;
    // The list has no copy or dictionary action, and the order is part of the check.
    EXPECT_EQ(bar.actions(), (std::vector<A>{A::improve, A::translate, A::shorter, A::business, A::friendly,
                                             A::naturalEnglish, A::summarize, A::explain, A::reply}));
    ASSERT_TRUE(bar.selection());
    EXPECT_EQ(bar.selection()->detectionPath, "service");
    // The text came with the call and not from a field, so there is nothing to write back to and
    // no bounds to place the bar by.
    EXPECT_FALSE(bar.selection()->isEditable);
    EXPECT_FALSE(bar.selection()->selectionBounds);
    EXPECT_EQ(bar.selection()->appName, "Safari");
}

TEST_F(QuickActionsServicesTest, AnActionEntryRunsItsActionAfterTheCallReturns) {
    std::vector<bool> errors;
    bar.errorPresenter = [&](const InterfaceText&, bool settings) { errors.push_back(settings); };
    // Bypasses the fixture's call(), which would run the clock before the empty error list could
    // be seen.
    auto got = platform::Services::current().call("translateSelection", "hello");
    EXPECT_TRUE(errors.empty()) << "the action starts once the entry has returned";
    clock.runUntilIdle();
    EXPECT_EQ(got, (Call{true, std::nullopt}));
    EXPECT_EQ(logCount("Quick Actions service: «translate» 5 chars, com.apple.Safari"), 1);
    EXPECT_EQ(logLinesStarting("Quick Actions: «translate» failed - ").size(), 1u)
        << "the route is not set up here";
    EXPECT_EQ(errors, std::vector<bool>{true});
}

TEST_F(QuickActionsServicesTest, UnusableTextIsRefusedWithAMessage) {
    const std::string empty = "Выделите текст и повторите.";
    struct Case {
        std::optional<std::string> text;
        bool refused;
    };
    // The limit is inclusive: 250000 characters pass and 250001 are refused. Text that is too long
    // gets the same message as absent or blank text, so the log line is counted three times below.
    const Case cases[] = {
        {std::nullopt, true},
        {" \n\t ", true},
        {std::string(250000, 'x'), false},
        {std::string(250001, 'x'), true},
    };
    for (const auto& c : cases) {
        auto got = call("moreActions", c.text);
        EXPECT_TRUE(got.delivered);
        EXPECT_EQ(got.error, c.refused ? std::optional(empty) : std::nullopt)
            << (c.text ? c.text->size() : 0);
    }
    EXPECT_EQ(logCount("Quick Actions service: «more» - no text from com.apple.Safari"), 3);
}

TEST_F(QuickActionsServicesTest, OwnApplicationFrontmostAndSwitchedOffAreRefused) {
    auto& workspace = desktop.workspace();
    // Puts the app under test in front, and its own text is refused like a missing one.
    workspace.activate(workspace.currentApplication().pid);
    EXPECT_EQ(call("translateSelection", "hello").error, "Выделите текст и повторите.");
    EXPECT_EQ(logCount("Quick Actions service: «translate» - no text from " +
                       workspace.currentApplication().bundleIdentifier.value_or("?")),
              1);
    // The own application is still in front here, yet the reply speaks of the switch, so the
    // switch is checked first.
    platform::Defaults::standard().set(QuickActions::enabledKey, false);
    for (const auto& entry : QuickActionsServices::entries) {
        EXPECT_EQ(call(entry.message, "hello").error, "Quick Actions выключены в настройках Marlet.")
            << entry.message;
    }
    EXPECT_EQ(logCount("Quick Actions service: «summarize» - Quick Actions are off"), 1);
    EXPECT_EQ(bar.state(), Panel::State::hidden);
}

TEST_F(QuickActionsServicesTest, SelectionsFallBackForNamelessApplications) {
    // Without a bundle identifier the process id stands in for it, and a general name replaces the
    // missing one. With no application at all there is no selection.
    platform::RunningApplication nameless;
    nameless.pid = 8123;
    auto selection = QuickActionsServices::selection("text", nameless, {5, 6});
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->bundleID, "pid.8123");
    EXPECT_EQ(selection->appName, "Приложение");
    EXPECT_EQ(selection->anchor, (platform::Point{5, 6}));
    EXPECT_FALSE(QuickActionsServices::selection("text", std::nullopt, {5, 6}));
}

} // namespace
} // namespace marlet
