#include "common/HorizontalSpace.hpp"

#include "platform/ui/TextLayout.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;

class HorizontalSpaceTest : public testing::PlatformTest {
protected:
    // Whether, laid out `width` points wide after a lead-in, the phrase starts a line it also ends.
    static bool onOneLine(const std::string& phrase, double width) {
        const std::string lead = "a month on top of your current ";
        const ui::TextLayout layout({ui::StyledRun{lead + phrase}}, ui::TextStyle{}, width);
        return layout.lineStart(lead.size()) == layout.lineStart(lead.size() + phrase.size() - 1);
    }
};

// Made unbroken, a figure with its unit or a phrase wraps as one word at every width a line holds it,
// where the plain one breaks inside.
TEST_F(HorizontalSpaceTest, AnUnbrokenPhraseIsNeverSplitBetweenLines) {
    for (const std::string phrase : {"1 h 51 min", "Хранение аудио, дней: 30", "right ⌘"}) {
        const double own =
            ui::TextLayout({ui::StyledRun{phrase}}, ui::TextStyle{}, std::nullopt).size().width;
        int splits = 0;
        for (double width = std::ceil(own); width <= 320; width += 5) {
            splits += onOneLine(phrase, width) ? 0 : 1;
            EXPECT_TRUE(onOneLine(unbrokenSpaces(phrase), width)) << phrase << " at " << width;
        }
        EXPECT_GT(splits, 0) << phrase << ": the plain phrase breaks somewhere";
    }
}

} // namespace
} // namespace marlet
