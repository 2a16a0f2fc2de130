#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Event.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

// A key event types at most four UTF-16 units as far as the buffer goes, and never half a pair.
TEST(EventCharactersTest, AKeyGivesAtMostFourUnitsAndNoHalfPair) {
    const std::pair<std::u16string, std::optional<std::string>> cases[] = {
        {u"", std::nullopt},
        {u"a", "a"},
        {u"abcd", "abcd"},
        {u"abcde", "abcd"},
        {u"ab\U0001F600", "ab\U0001F600"},
        {u"abc\U0001F600", "abc"},
        {u"\U0001F600\U0001F600x", "\U0001F600\U0001F600"},
    };
    for (const auto& [units, chars] : cases) {
        platform::Event event;
        event.type = platform::EventType::keyDown;
        event.setCharacters(units);
        EXPECT_EQ(LayoutIntake::eventCharacters(event), chars) << units.size() << " units";
    }
}

} // namespace
} // namespace marlet
