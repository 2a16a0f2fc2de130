#include "dictation/TextReplacements.hpp"
#include "platform/foundation/Defaults.hpp"
#include "settingswindow/tests/V4PageFixture.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using V4PagesWordsTest = testing::V4PageTest;

// The editor stores "source = target", so a source holding "=" would read back as another rule and
// one starting with "#" as a comment the list no longer shows.
TEST_F(V4PagesWordsTest, ASourceTheStoredLineCannotHoldIsRefusedWithItsReasonAndKeptAsTyped) {
    const std::string reason = "What you say cannot contain “=” or start with “#”.";
    model().replacementsText.set("omw = on my way");
    controller->saveReplacements();
    auto host = page(&V4Pages::words, true, 860);
    for (const std::string source : {"a=b", " #x"}) {
        SCOPED_TRACE(source);
        local.replaceFrom.set(source);
        local.replaceTo.set("typed");
        clock.runUntilIdle();
        click(*host, "Add");
        EXPECT_EQ(model().replacementsText.get(), "omw = on my way");
        EXPECT_EQ(platform::Defaults::standard().string(TextReplacements::key), "omw = on my way");
        EXPECT_EQ(local.replaceFrom.get(), source);
        EXPECT_EQ(local.replaceTo.get(), "typed");
        EXPECT_TRUE(has(*host, reason));
    }
    local.replaceFrom.set("brb");
    clock.runUntilIdle();
    click(*host, "Add");
    EXPECT_EQ(model().replacementsText.get(), "omw = on my way\nbrb = typed");
    EXPECT_FALSE(has(*host, reason)) << "a stored rule clears the reason";
}

} // namespace
} // namespace marlet
