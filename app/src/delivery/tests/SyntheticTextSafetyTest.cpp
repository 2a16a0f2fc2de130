#include "delivery/SyntheticTextSafety.hpp"

#include <gtest/gtest.h>

using namespace marlet;

TEST(SyntheticTextSafetyTest, TheRefusalsOfTypingAndOfKeySelection) {
    struct Row {
        const char* name;
        std::string text;
        std::optional<std::string> typing;
        std::optional<std::string> selection;
    };
    const Row rows[] = {
        {"plain Latin", "hello world", std::nullopt, std::nullopt},
        {"a non-joiner between letters", "a\u200Cb", "join-control", std::nullopt},
        {"a family emoji", "👨\u200D👩\u200D👧", std::nullopt, std::nullopt},
        {"a joiner between letters", "a\u200Db", "join-control", std::nullopt},
        {"a Latin letter with a mark", "e\u0301", std::nullopt, std::nullopt},
        {"a Thai mark without a base", "\u0E31x", "orphan-combining-mark", std::nullopt},
        {"Hebrew with a point", "\u05D1\u05BC", "rtl-combining-sequence", "rtl-visual-order"},
        {"plain Hebrew", "\u05E9\u05DC\u05D5\u05DD", std::nullopt, "rtl-visual-order"},
        {"a right-to-left mark", "ab\u200F", "directional-control", "directional-control"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(SyntheticTextSafety::refusal(row.text), row.typing) << row.name;
        EXPECT_EQ(SyntheticTextSafety::keySelectionRefusal(row.text), row.selection) << row.name;
    }
}

TEST(SyntheticTextSafetyTest, OnlyTheTypedTailIsJudged) {
    EXPECT_EQ(SyntheticTextSafety::tailRefusal("same", "same", ""), std::nullopt);
    EXPECT_EQ(SyntheticTextSafety::tailRefusal("a\u200Cb then", "a\u200Cb", ""), std::nullopt)
        << "the common prefix is not typed";
    EXPECT_EQ(SyntheticTextSafety::tailRefusal("ab", "a", "\u200F"), "directional-control");
}
