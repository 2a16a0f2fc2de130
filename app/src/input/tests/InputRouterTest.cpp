#include "input/InputRouter.hpp"

#include "input/tap/SwallowedKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "tests/support/DesktopTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::EventType;
using Step = InputRouter::Step;
using ::testing::ElementsAre;

// The router with stand-in owners that record which of their steps saw an event.
class InputRouterTest : public testing::DesktopTest {
protected:
    InputRouter& router = InputRouter::shared();
    std::vector<std::string> seen;

    void owner(Step step, std::string name, Routing answer = Routing::next) {
        router.handle(step, [this, name, answer](const RoutedEvent&) {
            seen.push_back(name);
            return answer;
        });
    }
    static platform::Event event(EventType type, std::uint16_t keyCode = platform::KeyCode::a) {
        platform::Event event;
        event.type = type;
        event.setField(platform::EventField::keyboardEventKeycode, keyCode);
        return event;
    }
    bool route(EventType type, std::uint16_t keyCode = platform::KeyCode::a) {
        return router.route(type, event(type, keyCode), clock.now(), false);
    }
    bool keyUpSwallowed(std::uint16_t keyCode) { return SwallowedKeys::consume(keyCode, clock.uptime()); }
};

TEST_F(InputRouterTest, TheFirstStepThatDecidesEndsTheRoutingOfAKeyDown) {
    owner(Step::clipboardPopup, "popup");
    owner(Step::quickActions, "bar");
    owner(Step::layoutSwitcher, "switcher");
    EXPECT_FALSE(route(EventType::keyDown)) << "the switcher passes the key";
    EXPECT_THAT(seen, ElementsAre("popup", "bar", "switcher"));

    struct Case {
        Routing answer;
        bool swallowed;
        bool keyUpSwallowed;
    };
    for (auto [answer, swallowed, keyUp] :
         {Case{Routing::pass, false, false}, Case{Routing::swallow, true, true},
          Case{Routing::taken, true, false}}) {
        seen.clear();
        owner(Step::quickActions, "bar", answer);
        EXPECT_EQ(route(EventType::keyDown, platform::KeyCode::x), swallowed);
        EXPECT_THAT(seen, ElementsAre("popup", "bar")) << "the switcher never sees it";
        EXPECT_EQ(keyUpSwallowed(platform::KeyCode::x), keyUp);
    }
}

TEST_F(InputRouterTest, EachKindOfEventGoesOnlyToTheStepsOfItsKind) {
    owner(Step::clipboardShortcut, "shortcut");
    owner(Step::rightShift, "right shift");
    owner(Step::quickActions, "bar");
    owner(Step::layoutSwitcher, "switcher");
    route(EventType::flagsChanged, platform::KeyCode::rightShift);
    EXPECT_THAT(seen, ElementsAre("bar", "right shift"));

    seen.clear();
    route(EventType::keyUp);
    EXPECT_THAT(seen, ElementsAre("bar"));

    seen.clear();
    route(EventType::leftMouseDown);
    EXPECT_TRUE(seen.empty()) << "clicks are handled after the event";
    clock.runUntilIdle();
    EXPECT_THAT(seen, ElementsAre("switcher", "bar"));
}

TEST_F(InputRouterTest, ANoticeReachesItsObserverAndNoOther) {
    router.observe(InputRouter::Notice::tapGap, [this] { seen.push_back("gap"); });
    router.tell(InputRouter::Notice::keyPassedUnseen);
    router.tell(InputRouter::Notice::tapGap);
    EXPECT_THAT(seen, ElementsAre("gap"));
}

} // namespace
} // namespace marlet
