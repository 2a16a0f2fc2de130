/*
 * Checks how a transcript that is really a subtitle credit is told apart from speech, first on the
 * detector itself and then through WhisperCaptionArtifact, which reports such text as its credit
 * kind. Word counting is tested on its own.
 */
#include "recognition/WhisperSubtitleCredit.hpp"

#include "recognition/WhisperCaptionArtifact.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

TEST(WhisperSubtitleCreditTest, CreditsInCapitalsOrRussianCreditsOfAtMostEightWords) {
    struct Case {
        std::string text;
        bool credit;
    };
    // After a non-Russian lead-in the name must be in capitals, so "Sub-Team" or trailing
    // lower-case words fail. Russian credits accept mixed case. The length limit includes the
    // name: seven words plus the handle make 8 and pass, eight plus the handle make 9 and fail.
    for (const auto& c : std::vector<Case>{
             {"Subtitles by ABC", true},
             {"Untertitel: SUB-TEAM 2", true},
             {"Sous-titres par R.C.", true},
             {"字幕 ABC.", true},
             {"subtitles by abc", false},
             {"Untertitel: Sub-Team", false},
             {"Subtitles by ABC and more", false},
             {"Редактор субтитров А. Семкин Корректор А. Егорова", true},
             {"Корректор: А. Егорова.", true},
             {"Субтитры сделал Sub_Team7.", true},
             {"Субтитры подготовил А. Иванов", true},
             {"Субтитры сделал sub team", false},
             {"раз два три четыре пять шесть семь DimaTorzok", true},
             {"раз два три четыре пять шесть семь восемь DimaTorzok", false},
             {"мы обсудили план на неделю", false},
         }) {
        EXPECT_EQ(WhisperSubtitleCredit::isSubtitleCredit(c.text), c.credit) << c.text;
    }
}

TEST(WhisperSubtitleCreditTest, TheCaptionDetectorTakesCreditsFromItOnTheTrimmedText) {
    EXPECT_EQ(WhisperCaptionArtifact::kind("  Subtitles by ABC\n"), WhisperCaptionArtifact::Kind::credit);
    EXPECT_EQ(WhisperCaptionArtifact::kind("Субтитры сделал Sub_Team7."),
              WhisperCaptionArtifact::Kind::credit);
    EXPECT_EQ(WhisperCaptionArtifact::kind("subtitles by abc"), std::nullopt);
}

TEST(WhisperSubtitleCreditTest, WordsAreRunsBetweenWhitespace) {
    EXPECT_EQ(WhisperSubtitleCredit::wordCount(""), 0u);
    // The no-break space separates words too, and the double line break is one gap, which gives 3.
    EXPECT_EQ(WhisperSubtitleCredit::wordCount("  a\u00a0b\n\nc  "), 3u);
}

} // namespace
} // namespace marlet
