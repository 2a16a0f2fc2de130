/*
 * Checks the wording that offers a switch to Whisper, and for which languages there is a question
 * at all.
 */
#include "models/DictationModelCopy.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class DictationModelCopyTest : public testing::AppTest {};

TEST_F(DictationModelCopyTest, OnlyTheWhisperLanguagesHaveAQuestion) {
    EXPECT_EQ(DictationModelCopy::question("en").resolved(), "");
    EXPECT_EQ(DictationModelCopy::question("ru").resolved(), "");
    // Language codes are matched by case: `JA` gets no question, though `ja` has its offer below.
    EXPECT_EQ(DictationModelCopy::question("JA").resolved(), "");
    EXPECT_EQ(DictationModelCopy::question("el").resolved(),
              "For Greek I will switch to Whisper: it is more accurate in this language.");
    const std::string japanese =
        "For Japanese I will switch to Whisper: it is more accurate in this language.";
    const std::string loss = "The text will appear in full at the end, without typing as you speak.";
    // The offer is the same two sentences as the switch lines, joined by one space.
    EXPECT_EQ(DictationModelCopy::offerText("ja").resolved(), japanese + " " + loss);
    EXPECT_EQ(resolved(DictationModelCopy::switchLines("ja")), (std::vector<std::string>{japanese, loss}));
}

} // namespace
} // namespace marlet
