/*
 * Types words into the layout exceptions page and checks what comes out in the model, the stored
 * defaults and the log. `enter` fills field 0 of the page and submits it, which adds the words
 * through the controller. Log lines are compared as a count before and after, because each round
 * of a loop adds to the same log.
 */
#include "layout/LayoutWordData.hpp"
#include "platform/foundation/Defaults.hpp"
#include "settingswindow/tests/V4PageFixture.hpp"
#include "tests/support/AppLog.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

class V4PagesExclusionsTest : public testing::V4PageTest {
protected:
    static long keptLines() {
        return static_cast<long>(
            testing::AppLog::linesStarting("settings: " + std::string(LayoutWordData::EXC_KEY) +
                                           " could not be read; kept as ")
                .size());
    }
    static platform::Defaults& defaults() { return platform::Defaults::standard(); }
};

TEST_F(V4PagesExclusionsTest, OneReturnAddsWordsSplitAtACommaAndTwoSpaces) {
    auto host = page(&V4Pages::exclusions);
    enter(*host, 0, "qwerty, zxcvb  asdfgh");
    EXPECT_THAT(model().layoutWordExclusions.get(), ElementsAre("asdfgh", "qwerty", "zxcvb"));
    EXPECT_EQ(model().layoutWordInput.get(), "");
    EXPECT_THAT(logLines(), Contains("word exceptions: added from Settings 3 of 3"));
}

TEST_F(V4PagesExclusionsTest, AStoredListOfAnotherKindIsKeptAsideBeforeTheFirstAddReplacesIt) {
    // Neither a number nor a lone string is a list of strings, so both stand for a stored value
    // that cannot be read.
    const platform::Defaults::Value unreadable[] = {std::int64_t{7}, std::string("qwerty")};
    for (const platform::Defaults::Value& stored : unreadable) {
        ASSERT_TRUE(defaults().set(LayoutWordData::EXC_KEY, stored));
        const long before = keptLines();
        auto host = page(&V4Pages::exclusions);
        enter(*host, 0, "zxcvb");
        EXPECT_EQ(keptLines(), before + 1);
        EXPECT_EQ(defaults().stringArray(LayoutWordData::EXC_KEY), std::vector<std::string>{"zxcvb"});
        enter(*host, 0, "asdfgh");
        EXPECT_EQ(keptLines(), before + 1) << "what the add wrote reads again";
        // Takes out both words added in this round, so that the next one does not begin with them.
        controller->removeWordExclusion("asdfgh");
        controller->removeWordExclusion("zxcvb");
    }
}

} // namespace
} // namespace marlet
