#include "recognition/WhisperText.hpp"

#include "platform/foundation/Regex.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

TEST(WhisperTextTest, TheInventedEndingsAreFoundAtTheEndOfATextOnly) {
    struct Case {
        std::string_view pattern;
        std::size_t bytes;
        std::string ending;
    };
    for (const auto& [pattern, bytes, ending] : {
             Case{WhisperText::thanksTailPattern, 152, "Всё готово. Спасибо за просмотр!"},
             Case{WhisperText::linkTailPattern, 137, "Done. For more information, please visit example.com."},
             Case{WhisperText::subtitleCreditPattern, 173, "Готово. Редактор субтитров А.Семкин"},
         }) {
        EXPECT_EQ(pattern.size(), bytes);
        auto regex = platform::Regex::compile(pattern);
        ASSERT_TRUE(regex) << pattern;
        EXPECT_TRUE(regex->hasMatch(ending)) << ending;
        EXPECT_FALSE(regex->hasMatch(ending + " и дальше текст")) << "only at the end";
    }
}

} // namespace
} // namespace marlet
