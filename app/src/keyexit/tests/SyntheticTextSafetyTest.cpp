#include "keyexit/SyntheticTextSafety.hpp"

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

TEST(SyntheticTextSafetyTest, ControlsAreTakenOutOfRecognisedText) {
    struct Row {
        const char* name;
        std::string text;
        std::string kept;
    };
    const Row rows[] = {
        {"plain text", "Привет world 2025", "Привет world 2025"},
        {"a terminal escape", "a\u001b[2Jb", "a[2Jb"},
        {"a NUL byte", std::string("a\0b", 3), "ab"},
        {"a tab and line breaks", "a\tb\nc\r\nd", "a b c  d"},
        {"a C1 next-line and a C1 escape", "a\u0085b\u009Bc", "a bc"},
        {"a right-to-left override", "abc\u202Edef", "abcdef"},
        {"isolates and marks", "\u2067x\u2069\u200E\u061C", "x"},
        {"a family emoji keeps its joiners", "👨\u200D👩\u200D👧", "👨\u200D👩\u200D👧"},
        {"a non-joiner stays", "a\u200Cb", "a\u200Cb"},
        {"Hebrew with a point", "\u05D1\u05BC", "\u05D1\u05BC"},
    };
    for (const Row& row : rows) {
        const std::string kept = SyntheticTextSafety::withoutControls(row.text);
        EXPECT_EQ(kept, row.kept) << row.name;
        EXPECT_NE(SyntheticTextSafety::refusal(kept), "directional-control") << row.name;
    }
}
