#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class ManualConverterTest : public testing::LayoutTest {
protected:
    LayoutSwitcher switcher;
};

// A double Shift over a word its conversion leaves as it is writes nothing and lets the correcting
// lock go at once, so the next keys are judged again.
TEST_F(ManualConverterTest, ADoubleShiftThatChangesNothingReleasesTheCorrectingLock) {
    switcher.words().loadModelsIfNeeded();
    switcher.typing().setBuf("2025");
    switcher.manual().handleDoubleShift();
    EXPECT_FALSE(switcher.isCorrecting);
    EXPECT_EQ(logLinesStarting("layout: manual conversion — no changes").size(), 1u);
    EXPECT_EQ(switcher.typing().buf(), "2025");
}

} // namespace
} // namespace marlet
