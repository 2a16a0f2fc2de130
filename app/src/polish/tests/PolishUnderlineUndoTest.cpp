// The person takes a polish correction back in the launched app: Command-Option-Z through the real
// input tap, or a click on the underline, and polish keeps the word as it was from then on.
#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "platform/desktop/Event.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "polish/PolishTerms.hpp"
#include "polish/PolishUnderline.hpp"
#include "polish/tests/PolishLaunchTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

class PolishUnderlineUndoTest : public marlet::testing::PolishLaunchTest {
protected:
    void SetUp() override {
        PolishLaunchTest::SetUp();
        launchForPolish();
        // The correction has landed: the field holds it and it is underlined.
        select("я шёл домой");
        const auto element =
            AXText::focusedElementNoTimeout(AXCallSite{"PolishUnderlineUndoTest", "SetUp", 0});
        ASSERT_TRUE(element.has_value());
        PolishUnderline::show(*element, 0, "я шол домой", "я шёл домой");
        ASSERT_EQ(PolishUnderline::shownPanels().size(), 1u);
        markLog();
    }
    void TearDown() override {
        PolishUnderline::clear();
        PolishLaunchTest::TearDown();
    }
    void expectTakenBack() {
        EXPECT_EQ(field->value(), "я шол домой") << "exactly what was typed";
        EXPECT_THAT(PolishTerms::exceptions(), Contains("шол"));
        EXPECT_TRUE(PolishTerms::isProtected("шол", switcher)) << "the next polish leaves it";
        EXPECT_THAT(polishLines(),
                    Contains("polish/undo: remembered [3 chars: шол] — will not correct again"));
        EXPECT_THAT(polishLines(), Contains("polish/undo: [3 chars: шёл] -> [3 chars: шол] (range 2)"));
        EXPECT_THAT(PolishUnderline::marks(), IsEmpty());
        EXPECT_THAT(PolishUnderline::shownPanels(), IsEmpty());
    }
};

TEST_F(PolishUnderlineUndoTest, CommandOptionZGivesBackWhatWasTyped) {
    desktop.inputEvents().tapKey(platform::KeyCode::z,
                                 platform::EventFlags::command | platform::EventFlags::option);
    clock.runUntilIdle();
    expectTakenBack();
}

// On Dvorak the chord is the key that types z there; the key at the U.S. Z types a semicolon and
// reaches the field as the person's ⌥⌘; would.
TEST_F(PolishUnderlineUndoTest, OnDvorakCommandOptionZIsTheKeyThatTypesZ) {
    auto& sources = desktop.inputSources();
    ASSERT_EQ(sources.enable(platform::InputSources::dvorakID), platform::InputSources::noError);
    ASSERT_EQ(sources.select(platform::InputSources::dvorakID), platform::InputSources::noError);
    clock.runUntilIdle();
    const std::uint64_t chord = platform::EventFlags::command | platform::EventFlags::option;
    desktop.inputEvents().tapKey(platform::KeyCode::z, chord);
    clock.runUntilIdle();
    EXPECT_EQ(PolishUnderline::marks().size(), 1u) << "the U.S. Z undoes nothing";
    desktop.inputEvents().tapKey(platform::KeyCode::slash, chord);
    clock.runUntilIdle();
    expectTakenBack();
}

TEST_F(PolishUnderlineUndoTest, AClickOnTheMarkGivesBackWhatWasTyped) {
    const platform::Rect panel = PolishUnderline::shownPanels().front().frame;
    const platform::Point centre{panel.minX() + panel.size.width / 2, panel.minY() + panel.size.height / 2};
    desktop.inputEvents().click(desktop.screens().flipped(centre));
    clock.runUntilIdle();
    EXPECT_THAT(polishLines(), Contains("polish/undo: click on the underline"));
    expectTakenBack();
}

} // namespace
} // namespace marlet
