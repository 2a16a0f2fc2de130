#include "input/tap/tests/LayoutLaunchTest.hpp"
#include "layout/LayoutAppStats.hpp"
#include "platform/desktop/TextField.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;

namespace {

using platform::InputSources;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Short first words proven against the stand-in editor's own field: every key through the real input
// tap, every read the app's own reader, the clock manual.
class StarterLaunchTest : public marlet::testing::LayoutLaunchTest {
protected:
    void selectSource(std::string_view id) {
        ASSERT_EQ(desktop.inputSources().select(id), InputSources::noError);
        clock.runUntilIdle();
    }
    // Shows the text and clicks at its end, as a person who comes back to a line.
    void showAndClickAtEnd(const std::string& text) {
        std::shared_ptr<platform::TextField> shown = editor->focusedField();
        editor->modify([&] { shown->setValue(text); });
        const std::int64_t end = static_cast<std::int64_t>(shown->value().size());
        const platform::Rect box = shown->frame().value_or(platform::Rect{});
        platform::Point point{box.origin.x, box.origin.y + 3};
        while (shown->offsetAt(point) < end) {
            point.x += 1;
        }
        desktop.inputEvents().click(point);
        clock.runUntilIdle();
        clock.advance(1.0);
    }
    std::vector<std::string> starterLines() const { return logLinesStarting("layout/starter: "); }
};

TEST_F(StarterLaunchTest, ALatinLetterAfterARussianWordIsProvenAndBecomesRussian) {
    launchApp();
    selectSource(InputSources::russianID);
    type("ghbdtn ");
    selectSource(InputSources::usID);
    type("z ");
    clock.advance(1.0);
    EXPECT_EQ(field(), "\nпривет я ");
    EXPECT_THAT(starterLines(), ElementsAre("layout/starter: whole token and original field verified; "
                                            "applied=true; reading=value (chars=1, start=clean)"));
    EXPECT_EQ(source(), InputSources::russianID);
}

TEST_F(StarterLaunchTest, ALoneRussianLetterAfterAClickInAnEnglishLineBecomesItsEnglishWord) {
    launchApp();
    selectSource(InputSources::russianID);
    showAndClickAtEnd("see you ");
    type("a ");
    clock.advance(1.0);
    EXPECT_EQ(field(), "see you a ");
    EXPECT_THAT(starterLines(), ElementsAre("layout/starter: whole token and original field verified; "
                                            "applied=true; reading=value (chars=1, start=click)"));
    EXPECT_EQ(source(), InputSources::usID);
}

// Two letters on an empty line say nothing of the language by themselves: only an application whose
// phrases mostly start in Russian lets them convert.
TEST_F(StarterLaunchTest, TwoLettersOnAnEmptyLineConvertOnlyWhereTheApplicationStartsInRussian) {
    launchApp();
    showAndClickAtEnd("");
    type("ds ");
    clock.advance(1.0);
    EXPECT_EQ(field(), "ds ");
    EXPECT_THAT(starterLines(), ElementsAre("layout/starter: refused; original whole token unavailable; "
                                            "reading=value (chars=2, start=click)"));

    for (std::int64_t i = 0; i < LayoutAppStats::minimumSamples; ++i) {
        LayoutAppStats::shared().noteWord("ru", false);
    }
    showAndClickAtEnd("");
    type("ds ");
    clock.advance(1.0);
    EXPECT_EQ(field(), "вы ");
    ASSERT_EQ(starterLines().size(), 2u);
    EXPECT_EQ(starterLines().back(), "layout/starter: whole token and original field verified; applied=true; "
                                     "reading=value (chars=2, start=click)");
    EXPECT_EQ(source(), InputSources::russianID);
}

} // namespace
