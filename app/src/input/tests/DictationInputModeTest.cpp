#include "input/DictationInputMode.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

class DictationInputModeTest : public marlet::testing::TempHomeTest {};

} // namespace

TEST_F(DictationInputModeTest, OnlyTheExactToggleTextReadsAsToggle) {
    auto& defaults = platform::Defaults::standard();
    EXPECT_EQ(DictationInputMode::current(), DictationInputMode::hold);
    for (auto [stored, expected] :
         {std::pair{"toggle", DictationInputMode::toggle}, std::pair{"Toggle", DictationInputMode::hold},
          std::pair{"hold", DictationInputMode::hold}}) {
        ASSERT_TRUE(defaults.set(DictationInputMode::defaultsKey, stored));
        EXPECT_EQ(DictationInputMode::current(), expected) << stored;
    }
    ASSERT_TRUE(defaults.set(DictationInputMode::defaultsKey, 1));
    EXPECT_EQ(DictationInputMode::current(), DictationInputMode::hold);
    DictationInputMode::store(defaults, DictationInputMode::toggle);
    EXPECT_EQ(defaults.string(DictationInputMode::defaultsKey), "toggle");
}

TEST(DictationInputModeEffective, ARunningRecordingKeepsItsMode) {
    using M = DictationInputMode;
    EXPECT_EQ(M::effective(true, true, false, true), M::hold);
    EXPECT_EQ(M::effective(false, true, true, false), M::toggle);
    EXPECT_EQ(M::effective(false, false, false, true), M::toggle);
    EXPECT_EQ(M::effective(true, false, false, false), M::toggle);
    EXPECT_EQ(M::effective(false, false, true, false), M::hold);
}
