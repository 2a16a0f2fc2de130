/*
 * Builds an answer from the words heard in a recording. Letters are counted over all phrases
 * first, because the language depends on their majority and the spelling of each word depends on
 * the language. Words are then written phrase by phrase, silence may be given a text, and the
 * script's faults come last so that they override the computed values. No segment is ever added
 * without words, which applyFaults relies on.
 */
#include "Recognizer.hpp"

#include "ScriptMaps.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <sstream>

namespace marlet::standins::whisper {

namespace {

using platform::Script;
using platform::Text;
using tone::ToneTranscript;

constexpr double heardWordProbability = 0.98;
constexpr double speechNoSpeechProbability = 0.02;
constexpr double detectedShare = 0.98; // of the language probabilities, shared by the scripts heard
constexpr double leastLanguageProbability = 0.01;

// Running totals: count adds to what earlier calls found. Digits, punctuation and letters of other
// scripts add nothing.
struct Letters {
    int latin = 0;
    int cyrillic = 0;

    void count(std::string_view text) {
        for (const char32_t c : Text::codePoints(text)) {
            latin += Text::isLetter(c) && Text::script(c) == Script::latin;
            cyrillic += Text::isLetter(c) && Text::script(c) == Script::cyrillic;
        }
    }
};

// Words of `text` spread evenly over `duration` seconds.
std::vector<Answer::Word> spreadWords(const std::string& text, double duration) {
    std::vector<std::string> pieces;
    std::istringstream in(text);
    for (std::string piece; in >> piece;) {
        pieces.push_back(piece);
    }
    std::vector<Answer::Word> words;
    // Every piece gets an equal share: two words over 3 seconds run from 0 to 1.5 and from 1.5 to
    // 3. Text of nothing but spaces gives no words.
    const double each = pieces.empty() ? 0 : duration / pieces.size();
    for (size_t i = 0; i < pieces.size(); ++i) {
        words.push_back({" " + pieces[i], i * each, (i + 1) * each, heardWordProbability});
    }
    return words;
}

// The language of the answer and its probabilities, from the letters heard.
void detectLanguage(Answer& answer, const Letters& letters, const std::optional<std::string>& pinned) {
    // A pinned language wins whatever was heard. Otherwise Cyrillic needs a strict majority, so a
    // tie, or no letters at all, gives "en".
    answer.language = pinned ? *pinned : letters.cyrillic > letters.latin ? "ar" : "en";
    const int total = letters.latin + letters.cyrillic;
    // With 30 Latin and 10 Cyrillic letters the shares are 0.98 * 0.75 = 0.735 and 0.98 * 0.25 =
    // 0.245. Without letters Latin counts as the whole and gets 0.98, while Cyrillic falls to the
    // floor of 0.01.
    const auto share = [&](int count, bool fallback) {
        const double part = total == 0 ? (fallback ? 1.0 : 0.0) : static_cast<double>(count) / total;
        return std::max(leastLanguageProbability, detectedShare * part);
    };
    answer.languageProbabilities = {{"en", share(letters.latin, true)}, {"ar", leastLanguageProbability}};
    // Must follow the line above: it replaces the floor value of "ar", or adds "ru" beside it when
    // the answer is Russian.
    answer.languageProbabilities[answer.language == "ru" ? "ru" : "ar"] = share(letters.cyrillic, false);
    // A pinned language is reported as certain, although the map still holds the shares of the
    // letters heard.
    answer.languageProbability = pinned ? 1.0 : answer.languageProbabilities[answer.language];
}

// A word as written in an answer in `language`, or none when the recogniser leaves it out.
std::optional<std::string> written(const ToneTranscript::Word& word, const std::string& language,
                                   bool mixedFile, Faults::MixedFirstPass firstPass) {
    const std::string spoken = word.text();
    const bool cyrillicIsArabic = language != "ru";
    Letters own;
    own.count(spoken);
    // A word without Latin or Cyrillic letters, such as a number, takes the answer's language and
    // so is never dropped or respelt as a minority word.
    const std::string wordLanguage = own.cyrillic > own.latin ? (cyrillicIsArabic ? "ar" : "ru")
                                     : own.latin > 0          ? "en"
                                                              : language;
    const std::string heard = cyrillicIsArabic ? ScriptMaps::arabicFromCyrillic(spoken) : spoken;
    if (!mixedFile || wordLanguage == language || firstPass == Faults::MixedFirstPass::right) {
        return heard;
    }
    if (firstPass == Faults::MixedFirstPass::drop) {
        return std::nullopt;
    }
    // Here the word is not in the answer's language. Latin words in an Arabic answer get Arabic
    // letters, and Cyrillic words in an answer that is neither Arabic nor Russian get Latin ones.
    // Other pairs, such as a Latin word in a Russian answer, stay as heard.
    if (wordLanguage == "en" && language == "ar") {
        return ScriptMaps::arabicFromLatin(spoken);
    }
    return wordLanguage == "ar" ? ScriptMaps::latinFromCyrillic(spoken) : heard;
}

// What the script adds to and changes in an answer.
void applyFaults(Answer& answer, const Faults& faults) {
    if (faults.loopWord > 0 && !answer.segments.empty()) {
        auto& words = answer.segments.back().words;
        // A copy, since the insertion may move the vector's storage. The repeats take no time,
        // starting and ending where the word ended; with loopWord 8 it stands there nine times in
        // all.
        const Answer::Word last = words.back();
        words.insert(words.end(), faults.loopWord, {last.text, last.end, last.end, last.probability});
    }
    // Runs after the repeats are added so that they get the scripted word probability too.
    for (auto& segment : answer.segments) {
        segment.noSpeechProbability = faults.noSpeechProbability.value_or(segment.noSpeechProbability);
        for (auto& word : segment.words) {
            word.probability = faults.wordProbability.value_or(word.probability);
        }
    }
    if (faults.languageProbability) {
        answer.languageProbability = *faults.languageProbability;
        answer.languageProbabilities[answer.language] = *faults.languageProbability;
    }
}

} // namespace

Answer Recognizer::recognize(const ToneTranscript& heard, const std::optional<std::string>& language,
                             const Faults& faults) const {
    Letters letters;
    for (const auto& phrase : heard.phrases) {
        letters.count(phrase.text());
    }
    std::optional<std::string> pinned;
    // "auto" in the request does not force detection: it falls through to the server's setting, so
    // with "ru" there the answer is Russian.
    if (language && *language != "auto") {
        pinned = language;
    } else if (settings_.serverLanguage != "auto") {
        pinned = settings_.serverLanguage;
    }
    Answer answer;
    answer.duration = heard.duration;
    detectLanguage(answer, letters, pinned);

    // Judged over the whole file, so a single letter of the second script makes every phrase
    // subject to mixedFirstPass.
    const bool mixedFile = letters.latin > 0 && letters.cyrillic > 0;
    for (const auto& phrase : heard.phrases) {
        Answer::Segment segment{{}, speechNoSpeechProbability};
        for (const auto& word : phrase.words) {
            if (auto text = written(word, answer.language, mixedFile, faults.mixedFirstPass)) {
                segment.words.push_back({" " + *text, word.start(), word.end(), heardWordProbability});
            }
        }
        // A phrase whose words were all dropped leaves no segment behind.
        if (!segment.words.empty()) {
            answer.segments.push_back(std::move(segment));
        }
    }
    if (heard.empty() && !settings_.silenceGate && faults.silenceText) {
        if (auto words = spreadWords(*faults.silenceText, heard.duration); !words.empty()) {
            answer.segments.push_back({std::move(words), speechNoSpeechProbability});
        }
    }
    applyFaults(answer, faults);
    return answer;
}

} // namespace marlet::standins::whisper
