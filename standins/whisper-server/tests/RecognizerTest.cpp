/*
 * Runs the recogniser on text that was encoded as tone audio and read back, so the codec is
 * exercised too, while no server or model file is needed. The helpers heard and recognize do that
 * round trip; the tests then vary the language, the faults and the silence gate. The script maps
 * are tested first because the expected Arabic and Latin texts follow from them.
 */
#include "standins/whisper-server/src/Recognizer.hpp"

#include "platform/foundation/Text.hpp"
#include "standins/whisper-server/src/ScriptMaps.hpp"
#include "tone/ToneSpeech.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::whisper {
namespace {

using tone::ToneSpeech;
using tone::ToneTranscript;

// The text must be encodable by the codec. value() throws when no transcript can be read, which
// GoogleTest reports as a failure.
ToneTranscript heard(std::string_view text) {
    const auto audio = ToneSpeech::encode(text);
    EXPECT_TRUE(audio);
    return ToneTranscript::read(*audio, ToneSpeech::sampleRate).value();
}

// `language` stands for the request's form field, while the server's own language and the gate
// come in `settings`.
Answer recognize(std::string_view text, std::optional<std::string> language = std::nullopt,
                 const Faults& faults = {}, Recognizer::Settings settings = {}) {
    return Recognizer(std::move(settings)).recognize(heard(text), language, faults);
}

TEST(ScriptMapsTest, WritesEveryCodecCyrillicLetterAsOneArabicLetter) {
    // Letter by letter п پ, р ر, и ي, в و, е ه, т ت; the comma, spaces and digits pass through.
    EXPECT_EQ(ScriptMaps::arabicFromCyrillic("Привет, мир 42"), "پريوهت, مير 42");
    // The x gives two letters, كس, so this map can lengthen a word.
    EXPECT_EQ(ScriptMaps::arabicFromLatin("Hello box"), "هيللو بوكس");
    // A capital Щ becomes Shch with only its first letter raised, and the ъ in объём disappears.
    EXPECT_EQ(ScriptMaps::latinFromCyrillic("Щука ёж, объём"), "Shchuka yozh, obyom");
    // Goes through the codec's whole alphabet, so a Cyrillic letter added there without a map
    // entry fails here. Script and letter are checked apart, since not every Arabic code point is
    // a letter.
    for (const char32_t c : ToneSpeech::alphabet()) {
        const std::string letter = marlet::platform::Text::fromCodePoint(c);
        if (marlet::platform::Text::script(c) == marlet::platform::Script::cyrillic) {
            const auto arabic = marlet::platform::Text::codePoints(ScriptMaps::arabicFromCyrillic(letter));
            ASSERT_EQ(arabic.size(), 1u) << letter;
            EXPECT_EQ(marlet::platform::Text::script(arabic[0]), marlet::platform::Script::arabic) << letter;
            EXPECT_TRUE(marlet::platform::Text::isLetter(arabic[0])) << letter;
        }
    }
}

// The request's language goes before the server's, and auto or no field leaves the choice to the
// next step. A language that was named has probability 1, a detected one 0.98.
TEST(RecognizerTest, TakesTheLanguageFromTheRequestOrTheScript) {
    struct Case {
        const char* spoken;
        std::optional<std::string> field;
        std::string serverLanguage;
        std::string language;
        double probability;
        std::string text;
    };
    // Only ru keeps Cyrillic as spoken; under de the Cyrillic word still comes out in Arabic
    // letters. Speech without letters, such as 42, is detected as en.
    for (const Case& c : {Case{"Hello world", std::nullopt, "auto", "en", 0.98, " Hello world"},
                          Case{"привет мир", "auto", "auto", "ar", 0.98, " پريوهت مير"},
                          Case{"привет мир", "ru", "auto", "ru", 1.0, " привет мир"},
                          Case{"привет мир", std::nullopt, "ru", "ru", 1.0, " привет мир"},
                          Case{"Hello мир", "de", "auto", "de", 1.0, " Hello مير"},
                          Case{"42", std::nullopt, "auto", "en", 0.98, " 42"}}) {
        SCOPED_TRACE(c.spoken);
        const Answer answer = recognize(c.spoken, c.field, {}, {c.serverLanguage, false});
        EXPECT_EQ(answer.language, c.language);
        EXPECT_DOUBLE_EQ(answer.languageProbability, c.probability);
        EXPECT_EQ(answer.text(), c.text);
    }
    // Letters of both scripts share the probabilities by their counts.
    const Answer mixed = recognize("привет мир hello");
    EXPECT_EQ(mixed.language, "ar");
    // Nine letters in привет мир and five in hello make 14, so ar gets 0.98 * 9 / 14 = 0.63 and en
    // 0.35.
    EXPECT_DOUBLE_EQ(mixed.languageProbabilities.at("ar"), 0.98 * 9 / 14);
    EXPECT_DOUBLE_EQ(mixed.languageProbabilities.at("en"), 0.98 * 5 / 14);
    EXPECT_EQ(mixed.text(), " پريوهت مير hello");
}

// The minority is the script with fewer letters: hello, 5 against 9, in the first text, and мир, 3
// against 13, in the second.
TEST(RecognizerTest, AWrongFirstPassLosesOrMiswritesTheMinorityOfAMixedFile) {
    const auto with = [](Faults::MixedFirstPass pass) {
        Faults faults;
        faults.mixedFirstPass = pass;
        return faults;
    };
    EXPECT_EQ(recognize("привет мир hello", {}, with(Faults::MixedFirstPass::otherScript)).text(),
              " پريوهت مير هيللو");
    EXPECT_EQ(recognize("hello big world\nмир", {}, with(Faults::MixedFirstPass::otherScript)).text(),
              " hello big world mir");
    const Answer dropped = recognize("hello big world\nмир", {}, with(Faults::MixedFirstPass::drop));
    EXPECT_EQ(dropped.text(), " hello big world");
    // No empty segment is left behind for the dropped word.
    EXPECT_EQ(dropped.segments.size(), 1u);
    // A file in one script is heard right whatever the fault says.
    EXPECT_EQ(recognize("hello world", {}, with(Faults::MixedFirstPass::drop)).text(), " hello world");
}

TEST(RecognizerTest, SilenceIsNothingUnlessTheGateIsOffAndTheScriptHearsSomething) {
    Faults faults;
    faults.silenceText = "Thank you.";
    // 32000 zero samples at 16000 Hz are two seconds of silence.
    const ToneTranscript silence = ToneTranscript::read(std::vector<float>(32000, 0.0f), 16000).value();
    // The gate is on here, so the scripted text is not heard; the next line turns the gate off but
    // has no scripted text. Only both conditions together invent a segment.
    EXPECT_TRUE(Recognizer({"auto", true}).recognize(silence, std::nullopt, faults).segments.empty());
    EXPECT_TRUE(Recognizer({"auto", false}).recognize(silence, std::nullopt, {}).segments.empty());
    const Answer invented = Recognizer({"auto", false}).recognize(silence, std::nullopt, faults);
    ASSERT_EQ(invented.segments.size(), 1u);
    EXPECT_EQ(invented.text(), " Thank you.");
    // The second and last invented word ends with the recording, at 2.0 seconds.
    EXPECT_DOUBLE_EQ(invented.segments[0].words[1].end, 2.0);
}

TEST(RecognizerTest, FaultsSetLoopsAndProbabilities) {
    Faults faults;
    faults.loopWord = 3;
    faults.noSpeechProbability = 0.9;
    faults.wordProbability = 0.02;
    faults.languageProbability = 0.5;
    const Answer answer = recognize("Hello world", std::nullopt, faults);
    // A loop of 3 adds three copies to the spoken word, so the copies are words 2 to 4. plainText
    // has no leading space, unlike text().
    EXPECT_EQ(answer.plainText(), "Hello world world world world");
    EXPECT_DOUBLE_EQ(answer.segments[0].noSpeechProbability, 0.9);
    EXPECT_DOUBLE_EQ(answer.segments[0].words[4].probability, 0.02);
    // The last copy starts where the spoken word ended: the copies before it do not push it later.
    EXPECT_DOUBLE_EQ(answer.segments[0].words[4].start, answer.segments[0].words[1].end);
    EXPECT_DOUBLE_EQ(answer.languageProbability, 0.5);
    // The scripted probability has to show both in the answer's own value and in the table entry
    // of the detected language.
    EXPECT_DOUBLE_EQ(answer.languageProbabilities.at("en"), 0.5);
}

} // namespace
} // namespace marlet::standins::whisper
