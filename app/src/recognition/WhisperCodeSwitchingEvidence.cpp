/*
 * Decides whether the answer for one crop can serve as evidence and moves it onto the recording's
 * timeline. parseVerboseJSON first checks the answer as a whole, then sends its segments in order
 * through one WordWalk, which checks and shifts the words and gathers their probabilities and
 * intervals. One broken rule drops the whole answer, so no partly checked evidence gets out. The
 * two token functions work on plain text, apart from this path, and rest on scriptClass as
 * scriptFits does.
 */
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"
#include "recognition/WhisperCodeSwitching.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::WhisperCodeSwitching {
namespace {

using platform::Json;
using platform::Text;

constexpr std::size_t maximumCropSegments = 128;

bool hasLetters(std::string_view text) {
    return std::ranges::any_of(Text::codePoints(text), [](char32_t c) { return scriptClass(c).has_value(); });
}

// Both limits count as inside, and a missing value counts as outside.
bool inRange(const std::optional<double>& value, double low, double high) {
    return value && *value >= low && *value <= high;
}

// The letters of the segment texts: none of another script, enough of the answer's language, and
// that language's share high enough.
bool scriptFits(const Json& segments, const std::string& language, const Configuration& configuration) {
    int letters = 0;
    int own = 0;
    for (const auto& segment : segments) {
        for (char32_t c : Text::codePoints(platform::jsonString(segment, "text").value_or(""))) {
            auto script = scriptClass(c);
            if (!script) {
                continue;
            }
            if (*script == "other") {
                return false;
            }
            ++letters;
            own += *script == language ? 1 : 0;
        }
    }
    // With the defaults, 8 letters of the language and 2 of the other pass, since 8 is at least
    // 0.7 * 10, while 6 and 4 fail. A text without letters fails on the minimum count.
    return own >= configuration.minimumMeaningfulLetters &&
           static_cast<double>(own) >= configuration.minimumDominantScriptShare * letters;
}

// Carries the checks from word to word across the segments of one crop, so a single walk has to
// see them in the answer's order. It holds a reference to the configuration, which must outlive
// it. t0 is the crop's start on the recording and d is the crop's length, both in seconds.
struct WordWalk {
    WordWalk(const Configuration& configuration, double t0, double d)
        : configuration(configuration), t0(t0), d(d) {}

    const Configuration& configuration;
    double t0;
    double d;
    // The last word's end as the answer gave it, used for the order check. clampMark is that end
    // after clamping, and no later word is placed before it.
    double previousEnd = 0;
    double clampMark = 0;
    bool first = true;
    double probabilitySum = 0;
    int lexicalWords = 0;
    std::vector<LexicalInterval> intervals;

    // The word moved onto the recording's timeline; none when it breaks a rule.
    std::optional<Json> move(const Json& word) {
        const double tol = configuration.timestampToleranceSeconds;
        auto text = platform::jsonString(word, "word");
        auto ws = number(word, "start");
        auto we = number(word, "end");
        auto p = number(word, "probability");
        // A word may start up to one sample before the previous end, and times may overshoot the
        // crop by the tolerance. The first word has no predecessor and may start slightly below 0.
        // A missing probability also fails here, so *p has a value below.
        if (!text || text->empty() || !ws || !we || (!first && *ws + oneSample < previousEnd) || *ws < -tol ||
            *we < *ws || *we > d + tol || !inRange(p, 0, 1)) {
            return std::nullopt;
        }
        const bool lexical = hasLetters(*text);
        // Words without letters, such as punctuation or plain numbers, are moved as well, but they
        // count neither for the mean probability nor as intervals.
        if (lexical) {
            if (*p < configuration.minimumWordProbability) {
                return std::nullopt;
            }
            probabilitySum += *p;
            ++lexicalWords;
        }
        // Clamps to the crop and keeps the order. With t0 = 10 and d = 2, a first word from -0.03
        // to 0.4 becomes 10.0 to 10.4, and a last one from 1.9 to 2.04 becomes 11.9 to 12.0.
        const double cs = std::max(clampMark, std::min(std::max(*ws, 0.0), d));
        const double ce = std::max(cs, std::min(std::max(*we, 0.0), d));
        clampMark = ce;
        previousEnd = *we;
        first = false;
        Json moved = word;
        moved["start"] = t0 + cs;
        moved["end"] = t0 + ce;
        // Only start and end are moved to the recording's timeline, so this member is not carried
        // over.
        moved.erase("t_dtw");
        if (lexical) {
            intervals.push_back({t0 + cs, t0 + ce, *text, std::nullopt, true});
        }
        return moved;
    }

    // The segment with its words moved; none when a rule breaks.
    std::optional<Json> moveSegment(const Json& segment) {
        const double tol = configuration.timestampToleranceSeconds;
        auto s = number(segment, "start");
        auto e = number(segment, "end");
        auto text = platform::jsonString(segment, "text");
        const auto* words = platform::jsonArray(segment, "words");
        if (!s || !e || *s < -tol || *e < *s || *e > d + tol ||
            !inRange(number(segment, "no_speech_prob"), 0, configuration.maximumNoSpeechProbability) ||
            !text || !words || words->empty()) {
            return std::nullopt;
        }
        Json moved = Json::array();
        std::string joined;
        for (const auto& word : *words) {
            // A failure midway leaves the walk partly advanced, so the caller has to give it up,
            // as parseVerboseJSON does.
            auto movedWord = word.is_object() ? move(word) : std::nullopt;
            if (!movedWord) {
                return std::nullopt;
            }
            joined += platform::jsonString(word, "word").value_or("");
            moved.push_back(std::move(*movedWord));
        }
        // The words must spell the segment's text, though their spacing may differ: "hel" and "lo"
        // fit " hello".
        if (withoutWhitespace(joined) != withoutWhitespace(*text)) {
            return std::nullopt;
        }
        Json result = segment;
        // The segment takes its times from its clamped words, so the two agree even where the
        // answer's own segment times were wider. The words are known not to be empty, so front and
        // back exist.
        result["start"] = moved.front()["start"];
        result["end"] = moved.back()["end"];
        result["words"] = std::move(moved);
        return result;
    }
};

} // namespace

std::optional<Evidence> parseVerboseJSON(std::string_view answer, const Crop& crop,
                                         const Configuration& configuration) {
    auto root = parseAnswer(answer);
    if (!root || root->empty() || platform::jsonString(*root, "task") != "transcribe") {
        return std::nullopt;
    }
    auto language = root->contains("language") ? normalizedLanguage((*root)["language"]) : std::nullopt;
    auto detected =
        root->contains("detected_language") ? normalizedLanguage((*root)["detected_language"]) : std::nullopt;
    auto probability = number(*root, "detected_language_probability");
    const double d = static_cast<double>(crop.endSample - crop.startSample) / sampleRate;
    auto duration = number(*root, "duration");
    const auto* segments = platform::jsonArray(*root, "segments");
    // The missing language is tested first because two empty optionals would compare equal and let
    // an answer in an unsupported language through.
    if (!language || language != detected ||
        !inRange(probability, configuration.minimumLanguageProbability, 1) || !duration ||
        std::abs(*duration - d) > 0.05 || !segments || segments->empty() ||
        segments->size() > maximumCropSegments ||
        !std::ranges::all_of(*segments, [](const auto& s) { return s.is_object(); }) ||
        !separatorRuleHolds(*root) || !scriptFits(*segments, *language, configuration)) {
        return std::nullopt;
    }
    WordWalk walk(configuration, crop.startSeconds(), d);
    Json moved = Json::array();
    for (const auto& segment : *segments) {
        auto movedSegment = walk.moveSegment(segment);
        if (!movedSegment) {
            return std::nullopt;
        }
        moved.push_back(std::move(*movedSegment));
    }
    // The zero test has to come first: it guards the division and also back and front, since
    // intervals grows together with lexicalWords. The span runs from the start of the first word
    // with letters to the end of the last one.
    if (walk.lexicalWords == 0 ||
        walk.probabilitySum / walk.lexicalWords < configuration.minimumMeanWordProbability ||
        walk.intervals.back().end - walk.intervals.front().start < configuration.minimumSpanSeconds) {
        return std::nullopt;
    }
    return Evidence{*language, *probability, std::move(moved), std::move(walk.intervals)};
}

std::map<std::string, int> latinTokens(std::string_view text) {
    std::map<std::string, int> tokens;
    std::u32string current;
    auto end = [&] {
        if (!current.empty()) {
            ++tokens[Text::toUtf8(current)];
            current.clear();
        }
    };
    for (char32_t c : Text::codePoints(text)) {
        // Marks and digits can continue a token but not begin one: "MP3 3D MP3" counts "MP3" twice
        // and "D" once. Case is kept, so "The" and "the" are different tokens.
        const bool continues =
            Text::generalCategory(c) == platform::GeneralCategory::mark || (c >= U'0' && c <= U'9');
        if (scriptClass(c) == "en" || (continues && !current.empty())) {
            current.push_back(c);
        } else {
            end();
        }
    }
    // Counts a token that runs to the end of the text, where no other character closes it.
    end();
    return tokens;
}

std::set<std::string> protectedTokens(std::string_view text) {
    std::set<std::string> kept;
    for (const auto& [token, count] : latinTokens(text)) {
        int letters = 0;
        bool allUpper = true;
        bool digit = false;
        for (char32_t c : Text::codePoints(token)) {
            digit = digit || (c >= U'0' && c <= U'9');
            if (scriptClass(c) == "en") {
                ++letters;
                allUpper = allUpper && Text::isUppercase(c);
            }
        }
        // Keeps "mp3" and "USB" but not "Word", nor the single capital "A", which may just be a
        // word at the start of a sentence.
        if (digit || (letters >= 2 && allUpper)) {
            kept.insert(token);
        }
    }
    static const auto domain = platform::Regex::compile("[A-Za-z0-9]\\.[A-Za-z]{2}");
    std::u32string piece;
    auto endPiece = [&] {
        std::string utf8 = Text::toUtf8(piece);
        // Looks at whole pieces between white space, because latinTokens splits an address at its
        // punctuation. "notes.txt" matches the pattern at "s.tx", so "notes" and "txt" are both
        // kept. Should the pattern fail to compile, the other two tests still apply.
        if (!utf8.empty() && (utf8.find("://") != std::string::npos || utf8.find('@') != std::string::npos ||
                              (domain && domain->hasMatch(utf8)))) {
            for (const auto& [token, count] : latinTokens(utf8)) {
                kept.insert(token);
            }
        }
        piece.clear();
    };
    for (char32_t c : Text::codePoints(text)) {
        if (Text::isWhitespace(c)) {
            endPiece();
        } else {
            piece.push_back(c);
        }
    }
    endPiece();
    return kept;
}

} // namespace marlet::WhisperCodeSwitching
