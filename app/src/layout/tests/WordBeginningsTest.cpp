#include "layout/WordBeginnings.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

TEST(WordBeginningsTest, ABeginningIsTheStartOfAWordUpToAWholeCharacter) {
    const WordBeginnings beginnings({"apply", "naïve", "apple", "яблоко", "it's", "apple", "b"});
    EXPECT_EQ(beginnings.wordCount(), 6u);
    struct Case {
        std::string_view text;
        bool beginning;
    };
    const Case cases[] = {
        {"a", true},      {"appl", true},    {"apple", true}, {"apply", true},  {"apples", false},
        {"applz", false}, {"b", true},       {"ba", false},   {"c", false},     {"", false},
        {"na", true},     {"na\xC3", false}, {"naï", true},   {"naïve", true},  {"naive", false},
        {"я", true},      {"\xD1", false},   {"ябл", true},   {"яблоко", true}, {"it'", true},
        {"it's", true},   {"its", false},    {"z", false},    {"ap ", false},   {"\xFF", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(beginnings.contains(c.text), c.beginning) << c.text;
    }
    EXPECT_FALSE(WordBeginnings().contains("a"));
    EXPECT_FALSE(WordBeginnings({""}).contains(""));
}

} // namespace
} // namespace marlet
