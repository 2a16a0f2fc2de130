#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Text.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class TypingStateTest : public testing::LayoutTest {
protected:
    LayoutGenerations generations;
    LayoutFrontmostApp frontmost;
    LayoutTypingState typing{generations, frontmost};
};

// A word holding a control character or a key's private-use character (an arrow, a function key)
// is no text the field shows, so what stood left of the next word is forgotten; the characters just
// outside those ranges are kept.
TEST_F(TypingStateTest, AControlOrKeyCharacterInTheWordForgetsWhatStoodLeftOfTheNextWord) {
    const std::pair<char32_t, bool> cases[] = {
        {U'\u0001', true}, {U'\u001F', true}, {U' ', false},      {U'~', false},
        {U'\u007F', true}, {U'\u009F', true}, {U'\u00A0', false}, {U'\uF6FF', false},
        {U'\uF700', true}, {U'\uF8FF', true}, {U'\uF900', false},
    };
    for (const auto& [c, forgets] : cases) {
        typing.clearLeftOfWord();
        typing.noteLeftOfWord("ab", " ");
        typing.noteLeftOfWord("c" + platform::Text::toUtf8(std::u32string(1, c)), " ");
        EXPECT_EQ(typing.leftOfWord().text.empty(), forgets) << static_cast<std::uint32_t>(c);
    }
}

} // namespace
} // namespace marlet
