/*
 * Covers the way from a Whisper server's JSON answer to the text that gets typed: picking
 * segments, removing invented phrases, tags and credits, applying the user's replacements and
 * collapsing repeats. Most tests are tables of input and expected output, where neighbouring rows
 * mark the two sides of a rule. Saved replacements are state that later clean() calls pick up, so
 * their place within a test matters.
 */
#include "recognition/WhisperText.hpp"

#include "dictation/TextReplacements.hpp"
#include "platform/foundation/Regex.hpp"
#include "recognition/WhisperCaptionArtifact.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using WhisperTextTest = testing::AppTest;
using Kind = WhisperCaptionArtifact::Kind;

TEST_F(WhisperTextTest, TheInventedEndingsAreFoundAtTheEndOfATextOnly) {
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
        // The byte count pins the pattern's text: an edit that changes its length fails here even
        // if the sample ending still matches.
        EXPECT_EQ(pattern.size(), bytes);
        auto regex = platform::Regex::compile(pattern);
        // ASSERT leaves the test at once, because the lines below dereference the compiled regex.
        ASSERT_TRUE(regex) << pattern;
        EXPECT_TRUE(regex->hasMatch(ending)) << ending;
        EXPECT_FALSE(regex->hasMatch(ending + " и дальше текст")) << "only at the end";
    }
}

TEST_F(WhisperTextTest, HallucinationsAndLoops) {
    // The whole text has to be a known phrase once case, outer spaces and punctuation are set
    // aside, so "thank you very much" is kept. Text without any words, including the empty string,
    // counts as a hallucination.
    for (const auto& [text, hallucination] :
         std::vector<std::pair<std::string, bool>>{{"  Thank you!!! ", true},
                                                   {" Спасибо… ", true},
                                                   {"...", true},
                                                   {"", true},
                                                   {"♪", true},
                                                   {"thank you very much", false},
                                                   {"Thanks for watching", true},
                                                   {"you know", false}}) {
        EXPECT_EQ(isWhisperHallucination(text), hallucination) << text;
    }
    // Repetition is weighed against the whole text: three x after eight other words leave 9
    // distinct words in 11 and are no loop. In the two 20-word rows the share of distinct words is
    // 0.35 and 0.30, so the limit lies between them. Two equal words alone are not enough.
    for (const auto& [text, loop] :
         std::vector<std::pair<std::string, bool>>{{"go go go", true},
                                                   {"go go", false},
                                                   {"yes yes no", false},
                                                   {"a b c d e f g h x x x", false},
                                                   {"x x x y y y z z z z", true},
                                                   // 7 distinct words in 20, 6 in 20
                                                   {"a a a b c d e f g b c d e f g b c d e f", false},
                                                   {"a a a b c d e f b c d e f b c d e f b c", true},
                                                   {"Да, да, да, нет.", true},
                                                   {"one two three", false}}) {
        EXPECT_EQ(looksLikeRepetitionLoop(text), loop) << text;
    }
}

TEST_F(WhisperTextTest, CleaningRemovesTagsCreditsAndTailsThenAppliesReplacements) {
    for (const auto& [text, cleaned] : std::vector<std::pair<std::string, std::string>>{
             {"[Music] Hello (laughter) world", "Hello world"},
             {"We are done. Thanks for watching!", "We are done."},
             {"Привет (музыка играет)\n мир", "Привет мир"},
             {"Итог встречи. Корректор А.Семкин", "Итог встречи."},
             {"Done. For more information, visit www.example.com.", "Done."},
             {"Subtitles by SubtitleFox", ""},
             {"(Inaudible) ok", "ok"}}) {
        EXPECT_EQ(WhisperText::clean(text), cleaned) << text;
    }
    // Each line is one rule, and an empty right side deletes the phrase. This has to come after
    // the table above, where the saved rule for "world" would change the expected "Hello world".
    TextReplacements::save("ну вот =\nworld = мир");
    EXPECT_EQ(WhisperText::clean("ну вот  и [шум] world"), "и мир");
    // With the tag gone only punctuation remains, and that is reduced to an empty string.
    EXPECT_EQ(WhisperText::cleanIfMeaningful("[Music] ... !"), "");
}

TEST_F(WhisperTextTest, RepeatedSentencesCollapse) {
    // A repeat need not be adjacent or end in the same mark; the first occurrence stays. Short
    // repeats like "Yes." survive, yet the short "We go now." goes when it belongs to a repeated
    // pair. The point in 3.5 does not end a sentence, and blank text comes back unchanged.
    for (const auto& [text, collapsed] : std::vector<std::pair<std::string, std::string>>{
             {"The meeting starts at noon. The meeting starts at noon.", "The meeting starts at noon."},
             {"Yes. Yes. Yes.", "Yes. Yes. Yes."},
             {"Version 3.5 is out.", "Version 3.5 is out."},
             {"We go now. Then we eat lunch here. We go now. Then we eat lunch here.",
              "We go now. Then we eat lunch here."},
             {"Please send the report today. Okay. Please send the report today!",
              "Please send the report today. Okay."},
             {"   ", "   "}}) {
        EXPECT_EQ(WhisperText::collapseRepeatedSentences(text), collapsed) << text;
    }
    // The listed characters are stripped from the ends only, which is why the inner comma stays
    // although it is in the set.
    EXPECT_EQ(WhisperText::sentenceKey("  Hello,   World!! ", U".!?…,;:"), "hello, world");
}

TEST_F(WhisperTextTest, AnswersAreReadWithTheirNoSpeechMarks) {
    const std::string answer = R"json({"text": " Hello there. (music)", "segments": [
        {"text": " Hello there.", "no_speech_prob": 0.1},
        {"text": " Thank you.", "no_speech_prob": 0.9}]})json";
    // The 0.9 segment is left out as probable silence, while rawSegmentsText keeps both segments
    // and plainText returns the text field untouched, leading space included.
    EXPECT_EQ(WhisperText::dictationText(answer), "Hello there.");
    EXPECT_EQ(WhisperText::rawSegmentsText(answer), "Hello there. Thank you.");
    EXPECT_EQ(WhisperText::plainText(answer), " Hello there. (music)");
    // All segments above the ceiling: the full text is used, not none.
    EXPECT_EQ(WhisperText::segmentsText(
                  platform::parseJson(R"({"segments": [{"text": " Ok go", "no_speech_prob": 0.9}]})").value(),
                  true),
              "Ok go");
    // A low no-speech value does not save a known invented phrase: at 0.2 the segment passes the
    // ceiling, but the answer still ends up empty.
    EXPECT_EQ(WhisperText::dictationText(R"({"segments": [{"text": " Thank you.", "no_speech_prob": 0.2}]})"),
              "");
    EXPECT_EQ(WhisperText::dictationText(R"({"segments": [{"text": " Музыка!", "no_speech_prob": 0.2}]})"),
              "");
    // The same word as above is kept here, since the answer has no segments with no-speech marks
    // to back up treating it as a caption.
    EXPECT_EQ(WhisperText::dictationText(R"({"text": "Музыка!"})"), "Музыка!");
    // Broken JSON, a top-level array, an empty answer and a text field of the wrong type all give
    // an empty string.
    for (const std::string bad : {"Hello", "[1, 2]", "", "{\"text\": 5}"}) {
        EXPECT_EQ(WhisperText::dictationText(bad), "") << bad;
        EXPECT_EQ(WhisperText::rawSegmentsText(bad), "") << bad;
        EXPECT_EQ(WhisperText::plainText(bad), "") << bad;
    }
}

TEST_F(WhisperTextTest, CaptionArtifactsAreWholeAnswers) {
    struct Case {
        std::string text;
        std::optional<Kind> kind;
    };
    // Case, brackets and a missing umlaut make no difference, but the caption must be the whole
    // answer: "music" inside a sentence or a credit after ten other words gives no kind.
    // Punctuation alone gives none either, although isWhisperHallucination accepts it.
    for (const auto& c : std::vector<Case>{
             {"Музыка!", Kind::soundTag},
             {"(applause)", Kind::soundTag},
             {"Gelächter", Kind::soundTag},
             {"gelachter", Kind::soundTag},
             {"ВЕСЕЛАЯ музыка", Kind::soundTag},
             {"Thank you for watching.", Kind::signOff},
             {"ご視聴ありがとうございました", Kind::signOff},
             {"Untertitelung des ZDF, 2020", Kind::credit},
             {"We played some music in the office today", std::nullopt},
             {"one two three four five six seven eight nine ten untertitelung des zdf", std::nullopt},
             {"?!...", std::nullopt}}) {
        EXPECT_EQ(WhisperCaptionArtifact::kind(c.text), c.kind) << c.text;
    }
    // The apostrophe and the dash turn into word gaps, and the accent is removed.
    EXPECT_EQ(WhisperCaptionArtifact::normalizedKey("  Merci d'avoir — regardé!! "), "merci d avoir regarde");
    EXPECT_FALSE(WhisperCaptionArtifact::kindInAnswer("Музыка", "Музыка"));
    EXPECT_FALSE(WhisperCaptionArtifact::kindInAnswer(R"({"segments": [{"text": "x"}]})", "Музыка"));
    // What counts is that a segment has the no_speech_prob key, even with a null value. Plain text
    // and segments without the key give no kind.
    EXPECT_EQ(WhisperCaptionArtifact::kindInAnswer(R"({"segments": [{"no_speech_prob": null}]})", "Музыка"),
              Kind::soundTag);
    // The raw value is the hyphenated form, not the enumerator's spelling; the log line below
    // likewise writes "sound-tag".
    EXPECT_EQ(WhisperCaptionArtifact::kindFromRawValue("sign-off"), Kind::signOff);
    EXPECT_FALSE(WhisperCaptionArtifact::kindFromRawValue("signOff"));
    // The line reports the kind and the two counts but not the recognized text itself.
    EXPECT_EQ(WhisperCaptionArtifact::logLine(Kind::soundTag, 7, 1),
              "Whisper caption artifact: the whole final is a known sound-tag (7 chars, 1 words) - not "
              "typed, kept in "
              "history");
}

} // namespace
} // namespace marlet
