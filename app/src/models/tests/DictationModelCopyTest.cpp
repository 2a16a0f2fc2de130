#include "models/DictationModelCopy.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class DictationModelCopyTest : public testing::AppTest {};

TEST_F(DictationModelCopyTest, OnlyTheWhisperLanguagesHaveAQuestion) {
    EXPECT_EQ(DictationModelCopy::question("en"), "");
    EXPECT_EQ(DictationModelCopy::question("ru"), "");
    EXPECT_EQ(DictationModelCopy::question("JA"), "");
    EXPECT_EQ(DictationModelCopy::question("el"),
              "For Greek I will switch to Whisper: it is more accurate in this language.");
    const std::string japanese =
        "For Japanese I will switch to Whisper: it is more accurate in this language.";
    const std::string loss = "The text will appear in full at the end, without typing as you speak.";
    EXPECT_EQ(DictationModelCopy::offerText("ja"), japanese + " " + loss);
    EXPECT_EQ(DictationModelCopy::switchLines("ja"), (std::vector<std::string>{japanese, loss}));
}

} // namespace
} // namespace marlet
