/*
 * Turns a finished recognition into the two response bodies, plain text and verbose JSON. Both
 * build on the same joining of words into segment texts and of segment texts into the whole, with
 * no separator added, because each word brings its own leading space. Nothing here changes the
 * answer, so the formats can be asked for in any order.
 */
#include "Answer.hpp"

#include <nlohmann/json.hpp>

namespace marlet::standins::whisper {

namespace {

using Json = nlohmann::json;

// The language's English name, as the answer's "language" member gives it; the code itself when
// the stand-in knows no name for it.
std::string languageName(const std::string& code) {
    static const std::map<std::string, std::string> names = {
        {"ar", "arabic"}, {"de", "german"},  {"en", "english"},  {"es", "spanish"},
        {"fr", "french"}, {"ru", "russian"}, {"uk", "ukrainian"}};
    const auto it = names.find(code);
    return it == names.end() ? code : it->second;
}

Json wordJson(const Answer::Word& word) {
    return {{"word", word.text},
            {"start", word.start},
            {"end", word.end},
            {"probability", word.probability},
            {"t_dtw", -1}};
}

} // namespace

std::string Answer::Segment::text() const {
    std::string out;
    for (const auto& word : words) {
        out += word.text;
    }
    return out;
}

std::string Answer::text() const {
    std::string out;
    for (const auto& segment : segments) {
        out += segment.text();
    }
    return out;
}

std::string Answer::plainText() const {
    const std::string all = text();
    // Text that is empty or all spaces has no first character to keep and gives an empty string.
    // For " hello you " the first is at 1 and the last at 9, so 9 characters are taken.
    const auto first = all.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : all.substr(first, all.find_last_not_of(' ') - first + 1);
}

std::string Answer::verboseJson() const {
    Json segmentList = Json::array();
    for (const auto& segment : segments) {
        Json words = Json::array();
        for (const auto& word : segment.words) {
            words.push_back(wordJson(word));
        }
        // The id is the list's size before the push, so ids run 0, 1, 2. Start and end come from
        // the first and last word, so a segment without words must not get here.
        segmentList.push_back({{"id", segmentList.size()},
                               {"start", segment.words.front().start},
                               {"end", segment.words.back().end},
                               {"text", segment.text()},
                               {"no_speech_prob", segment.noSpeechProbability},
                               {"words", std::move(words)}});
    }
    // The language appears twice: for "ru", "language" is "russian" and "detected_language" is
    // "ru".
    const Json answer = {{"task", "transcribe"},
                         {"language", languageName(language)},
                         {"duration", duration},
                         {"text", text()},
                         {"segments", std::move(segmentList)},
                         {"detected_language", language},
                         {"detected_language_probability", languageProbability},
                         {"language_probabilities", languageProbabilities}};
    // dump throws when a text is not valid UTF-8.
    return answer.dump();
}

} // namespace marlet::standins::whisper
