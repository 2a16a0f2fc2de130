#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class IntakeTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
};

// A line break starts a sentence; the first letter typed after it is inside the sentence.
TEST_F(IntakeTest, ALetterAfterALineBreakIsNoLongerAtTheSentenceStart) {
    (void)switcher.intake().ingest("\n");
    EXPECT_TRUE(switcher.typing().atSentenceStart());
    EXPECT_EQ(switcher.typing().prevBoundary(), "\n");
    (void)switcher.intake().ingest("a");
    EXPECT_FALSE(switcher.typing().atSentenceStart());
    EXPECT_EQ(switcher.typing().buf(), "a");
}

} // namespace
} // namespace marlet
