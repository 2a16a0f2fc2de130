/*
 * Turns the server's JSON answers into text fit for use. For a dictation, the segments are joined
 * without those that probably hold no speech, cleaned of tags, credits and sign-offs, and rid of
 * repeated sentences; what remains is then dropped whole if it is a known invented phrase or
 * caption. That order matters, because the whole-text checks can match only once the surrounding
 * noise is gone. An answer that does not parse to a JSON object yields the empty text.
 */
#include "recognition/WhisperText.hpp"

#include "dictation/TextReplacements.hpp"
#include "keyexit/SyntheticTextSafety.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"
#include "recognition/WhisperCaptionArtifact.hpp"
#include "recognition/WhisperEndpoint.hpp"

#include <algorithm>
#include <set>
#include <vector>

namespace marlet {
namespace {

using platform::Regex;
using platform::Text;

// Entries must be in lower case, since the lookup lowercases the text first. The transparent
// comparator allows lookups by string view.
const std::set<std::string, std::less<>> hallucinationPhrases = {"thank you",
                                                                 "thank you.",
                                                                 "thanks",
                                                                 "thanks.",
                                                                 "thanks for watching",
                                                                 "you",
                                                                 "you.",
                                                                 "bye",
                                                                 "bye.",
                                                                 ".",
                                                                 "...",
                                                                 "♪",
                                                                 "спасибо",
                                                                 "спасибо.",
                                                                 "спасибо за просмотр",
                                                                 "спасибо за внимание",
                                                                 "продолжение следует",
                                                                 "продолжение следует.",
                                                                 "субтитры",
                                                                 "субтитры."};

// Two written forms of a subtitle author's nickname first, then the credit lines themselves.
constexpr std::string_view subtitleCreditPhrases[] = {
    "SubtitleFox",         "Subtitle Fox",       "Субтитры создавал", "Субтитры сделал", "Субтитры делал",
    "Субтитры подготовил", "Редактор субтитров", "Добавил субтитры",  "Subtitles by"};

// Square brackets go with whatever they hold, but parentheses go only around the listed words, so
// ordinary asides stay: "(music)" is removed and "(music theory)" is kept.
constexpr std::string_view removedPatterns[] = {
    "\\[[^\\]]*\\]",
    "(?i)\\((музыка[^)]*|смех|аплодисменты|шум[^)]*|звук[^)]*|вздох|кашель|music|laughter|applause|noise|"
    "inaudible|неразборчиво)\\)",
};

// Each of these is anchored to the end of the text, so anything left behind a sign-off keeps it
// from matching.
constexpr std::string_view tailPatterns[] = {WhisperText::thanksTailPattern, WhisperText::linkTailPattern,
                                            WhisperText::subtitleCreditPattern};

constexpr std::u32string_view wordSeparators = U" ,.!?…;:\n\t";
constexpr std::u32string_view terminators = U".!?…";
constexpr std::u32string_view sentenceKeyTrim = U".!?…,;:";

// A pattern that fails to compile or to run leaves the text as it was, so a broken filter costs no
// dictated words.
std::string removing(std::string_view pattern, std::string text) {
    auto regex = Regex::compile(pattern);
    if (!regex) {
        return text;
    }
    auto replaced = regex->replacingAll(text, "");
    return replaced ? *replaced : text;
}

std::string trimmed(std::string_view text) {
    auto points = Text::codePoints(text);
    // Works on code points, so no UTF-8 sequence is cut. The backward search stops at begin, which
    // makes text of nothing but white space come out empty.
    auto begin = std::ranges::find_if_not(points, Text::isWhitespace);
    auto end =
        std::find_if_not(points.rbegin(), std::make_reverse_iterator(begin), Text::isWhitespace).base();
    return Text::toUtf8(std::u32string(begin, end));
}

bool hasLetterOrDigit(std::string_view text) {
    return std::ranges::any_of(Text::codePoints(text),
                               [](char32_t c) { return Text::isLetter(c) || Text::isNumber(c); });
}

std::string collapsedSpaces(std::string_view text) {
    auto regex = Regex::compile("\\s+");
    auto replaced =
        regex ? regex->replacingAll(text, " ") : std::expected<std::string, platform::RegexError>();
    return replaced ? *replaced : std::string(text);
}

// Sentences with their own punctuation and trailing white space; a terminator not followed by
// white space (3.5) ends none.
std::vector<std::u32string> sentences(const std::u32string& text) {
    // The pieces put together give the input back exactly. "Version 3.5 is out. Yes" becomes
    // "Version 3.5 is out. " and "Yes": the dot in 3.5 is followed by a digit, so the sentence
    // goes on.
    std::vector<std::u32string> found;
    std::u32string current;
    std::size_t i = 0;
    while (i < text.size()) {
        current.push_back(text[i]);
        if (terminators.find(text[i++]) == std::u32string_view::npos) {
            continue;
        }
        // A run such as "?!" or "..." closes one sentence, not several.
        while (i < text.size() && terminators.find(text[i]) != std::u32string_view::npos) {
            current.push_back(text[i++]);
        }
        if (i == text.size() || Text::isWhitespace(text[i])) {
            while (i < text.size() && Text::isWhitespace(text[i])) {
                current.push_back(text[i++]);
            }
            found.push_back(std::move(current));
            current.clear();
        }
    }
    // Text after the last terminator is still a sentence, though it has no punctuation of its own.
    if (!current.empty()) {
        found.push_back(std::move(current));
    }
    return found;
}

// The text keeps its punctuation and spacing for the output, while the key is the normalised form
// that repeats are compared by. The word count is taken from the key and is 0 when the key is
// empty.
struct Sentence {
    std::u32string text;
    std::string key;
    std::size_t words;
};

std::string joinedKeys(const std::vector<Sentence>& all, std::size_t from, std::size_t count) {
    std::string joined;
    for (std::size_t i = from; i < from + count; ++i) {
        joined += (i == from ? "" : " ") + all[i].key;
    }
    return joined;
}

std::size_t wordsIn(const std::vector<Sentence>& all, std::size_t from, std::size_t count) {
    std::size_t words = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        words += all[i].words;
    }
    return words;
}

// One pass of dropping a repeat; whether anything was dropped.
bool dropOneRepeat(std::vector<Sentence>& all) {
    // The list must not be empty, because its last element is read below. The caller calls this
    // with two sentences or more.
    const std::size_t n = all.size();
    // Compares the last b sentences with the b before them, longest block first. With keys A B A
    // B, n is 4 and b starts at 2, so the second A B goes in one step.
    for (std::size_t b = n / 2; b >= 1; --b) {
        if (wordsIn(all, n - b, b) >= 4 && joinedKeys(all, n - b, b) == joinedKeys(all, n - 2 * b, b)) {
            all.resize(n - b);
            return true;
        }
    }
    // Next come equal neighbours anywhere in the text; the later copy is the one erased.
    for (std::size_t i = 1; i < n; ++i) {
        if (all[i].words >= 4 && all[i].key == all[i - 1].key) {
            all.erase(all.begin() + static_cast<long>(i));
            return true;
        }
    }
    // The last sentence is compared with all earlier ones, near or far. Elsewhere a distant repeat
    // stays: A B A C keeps both A's.
    if (all.back().words >= 4 &&
        std::any_of(all.begin(), all.end() - 1, [&](const Sentence& s) { return s.key == all.back().key; })) {
        all.pop_back();
        return true;
    }
    return false;
}

// Valid JSON of another kind, such as an array, counts as no answer, so callers can look up
// members without checking the type again.
std::optional<platform::Json> answerObject(std::string_view bytes) {
    auto answer = platform::parseJson(bytes);
    return answer && answer->is_object() ? std::optional(std::move(*answer)) : std::nullopt;
}

} // namespace

bool isWhisperHallucination(std::string_view text) {
    static const auto trailing = Regex::compile("[.!…]+$");
    std::string core = trimmed(Text::lowercased(text));
    if (trailing) {
        // "Thank you!!" is reduced to "thank you" and found. A question mark is not stripped, so
        // "Thank you?" is not taken for an invention.
        core = trailing->replacingAll(core, "").value_or(core);
    }
    // Trimmed again because the punctuation may have had a space before it: "bye !" leaves "bye "
    // here. Text that was nothing but dots ends up empty and counts as invented.
    core = trimmed(core);
    return core.empty() || hallucinationPhrases.contains(core) || hallucinationPhrases.contains(core + ".");
}

bool looksLikeRepetitionLoop(std::string_view text) {
    // The list starts with one empty word and gets another only after a filled one, so a run of
    // separators adds no empty words. At most the last is empty, and it is popped below.
    std::vector<std::u32string> words{std::u32string()};
    for (char32_t c : Text::codePoints(Text::lowercased(text))) {
        if (wordSeparators.find(c) != std::u32string_view::npos) {
            if (!words.back().empty()) {
                words.emplace_back();
            }
        } else {
            words.back().push_back(c);
        }
    }
    if (words.back().empty()) {
        words.pop_back();
    }
    if (words.size() < 3) {
        return false;
    }
    std::size_t longest = 1;
    std::size_t run = 1;
    for (std::size_t i = 1; i < words.size(); ++i) {
        run = words[i] == words[i - 1] ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    if (longest < 3) {
        return false;
    }
    const auto count = static_cast<double>(words.size());
    const auto distinct = static_cast<double>(std::set<std::u32string>(words.begin(), words.end()).size());
    // Either a run of one word makes up two fifths of the text or few words differ. "no no no yes
    // please" has a run of 3 in 5 words, and 3 is over 2, so it is a loop. Ten words with a run of
    // 3 miss the first test and need at most 3 distinct words for the second.
    return static_cast<double>(longest) >= 0.4 * count || distinct / count < 0.35;
}

namespace WhisperText {

std::string clean(std::string_view text) {
    // Controls go first, so that none can split a phrase the later steps look for. Tags go before
    // the tail patterns: in "Thanks for watching [Music]" the sign-off reaches the end only once
    // the tag is gone.
    std::string result = SyntheticTextSafety::withoutControls(text);
    for (auto pattern : removedPatterns) {
        result = removing(pattern, std::move(result));
    }
    for (auto phrase : subtitleCreditPhrases) {
        // The search resumes at the same position, because erasing moves the following text there.
        // The match is case-sensitive and takes the phrase alone, not a name after it.
        for (auto at = result.find(phrase); at != std::string::npos; at = result.find(phrase, at)) {
            result.erase(at, phrase.size());
        }
    }
    for (auto pattern : tailPatterns) {
        result = removing(pattern, std::move(result));
    }
    // Replacements come after the filters, so what they insert is not filtered out again.
    // Collapsing spaces last closes the gaps left by all the removals.
    result = TextReplacements::applyAll(result);
    return trimmed(collapsedSpaces(result));
}

std::string cleanIfMeaningful(std::string_view text) {
    std::string cleaned = clean(text);
    return hasLetterOrDigit(cleaned) ? cleaned : std::string();
}

std::string segmentsText(const platform::Json& answer, bool dropNoSpeech) {
    std::string chosen;
    const auto* segments = platform::jsonArray(answer, "segments");
    // One segment that is not an object sets the whole list aside in favour of the top-level text.
    // An empty list passes the test and gives the empty text.
    if (segments && std::ranges::all_of(*segments, [](const auto& s) { return s.is_object(); })) {
        std::string full;
        std::string kept;
        for (const auto& segment : *segments) {
            std::string piece = platform::jsonString(segment, "text").value_or("");
            full += piece;
            auto noSpeech = platform::jsonDouble(segment, "no_speech_prob");
            // A segment without a probability is kept, and so is one at exactly 0.6.
            if (!(dropNoSpeech && noSpeech && *noSpeech > whisperNoSpeechCeiling)) {
                kept += piece;
            }
        }
        // If every segment with text was dropped, the full text is used after all, and it is left
        // to the caller to judge it as a whole.
        chosen = trimmed(kept).empty() ? full : kept;
    } else if (auto text = platform::jsonString(answer, "text")) {
        chosen = *text;
    } else {
        return "";
    }
    return cleanIfMeaningful(chosen);
}

// Trims the given characters and white space at both ends, but punctuation inside stays part of
// the key: "Well,  yes!" gives "well, yes".
std::string sentenceKey(std::string_view text, std::u32string_view trimmedSet) {
    auto points = Text::codePoints(Text::lowercased(text));
    auto trims = [&](char32_t c) {
        return trimmedSet.find(c) != std::u32string_view::npos || Text::isWhitespace(c);
    };
    auto begin = std::ranges::find_if_not(points, trims);
    auto end = std::find_if_not(points.rbegin(), std::make_reverse_iterator(begin), trims).base();
    return collapsedSpaces(Text::toUtf8(std::u32string(begin, end)));
}

std::string collapseRepeatedSentences(std::string_view text) {
    if (trimmed(text).empty()) {
        return std::string(text);
    }
    auto points = Text::codePoints(text);
    std::vector<Sentence> all;
    for (auto& sentence : sentences(std::u32string(points.begin(), points.end()))) {
        std::string key = sentenceKey(Text::toUtf8(sentence), sentenceKeyTrim);
        // The key holds single spaces and none at its ends, so its words are its spaces plus one.
        std::size_t words = key.empty() ? 0 : static_cast<std::size_t>(std::ranges::count(key, ' ')) + 1;
        all.push_back({std::move(sentence), std::move(key), words});
    }
    if (all.size() < 2) {
        return std::string(text);
    }
    bool dropped = false;
    // Each pass that succeeds shortens the list, so the loop ends, and the size check keeps at
    // least one sentence.
    while (all.size() >= 2 && dropOneRepeat(all)) {
        dropped = true;
    }
    // Without a repeat the text is returned as it came, its outer white space included.
    if (!dropped) {
        return std::string(text);
    }
    std::u32string joined;
    for (const auto& sentence : all) {
        joined += sentence.text;
    }
    std::string result = trimmed(Text::toUtf8(joined));
    return result.empty() ? std::string(text) : result;
}

std::string dictationText(std::string_view answerBytes) {
    auto answer = answerObject(answerBytes);
    if (!answer) {
        return "";
    }
    std::string text = collapseRepeatedSentences(segmentsText(*answer, true));
    if (isWhisperHallucination(text)) {
        return "";
    }
    // Both conditions must hold: text of a caption's kind is kept when the answer fails the
    // probability check.
    if (WhisperCaptionArtifact::answerHasNoSpeechProbabilities(*answer) &&
        WhisperCaptionArtifact::kind(text)) {
        return "";
    }
    return text;
}

// Raw only in that segments likely to hold no speech are kept; the text still goes through the
// same cleaning.
std::string rawSegmentsText(std::string_view answerBytes) {
    auto answer = answerObject(answerBytes);
    return answer ? segmentsText(*answer, false) : "";
}

// The top-level text exactly as the server gave it, with no cleaning and no look at the segments.
std::string plainText(std::string_view answerBytes) {
    auto answer = answerObject(answerBytes);
    return answer ? platform::jsonString(*answer, "text").value_or("") : "";
}

} // namespace WhisperText
} // namespace marlet
