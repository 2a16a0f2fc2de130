/*
 * Turns a transcript into the text and parallel token arrays of the C result, applies the
 * requested faults, and last points the record at the finished storage. That order matters:
 * growing the text or the vectors after the pointers are taken could leave them dangling.
 */
#include "RecognitionResult.hpp"

namespace marlet::standins::sherpa {

namespace {

constexpr size_t tooManyTokens = 100001;

} // namespace

RecognitionResult::RecognitionResult(const tone::ToneTranscript& heard, const StandInFaults& faults,
                                     bool seamWords) {
    for (const auto& phrase : heard.phrases) {
        for (const auto& word : phrase.words) {
            text_ += (text_.empty() ? "" : " ") + word.text();
            for (size_t i = 0; i < word.characters.size(); ++i) {
                const auto& c = word.characters[i];
                addToken((i == 0 ? wordMark : "") + c.text, c.start, c.end);
            }
            // The extra token starts and ends at the word's end, so its duration is 0.
            if (seamWords) {
                text_ += "x";
                addToken("x", word.end(), word.end());
            }
        }
    }
    if (faults.tokensMismatch) {
        // The text stays as it is, so dropping a token makes the two differ; with no token to
        // drop, adding one does the same.
        if (tokens_.empty()) {
            addToken(std::string(wordMark) + "x", 0, 0);
        } else {
            tokens_.pop_back();
            timestamps_.pop_back();
            durations_.pop_back();
        }
    }
    // Filling comes after the mismatch step, so the count is 100001 even when both faults are set.
    while (faults.tooManyTokens && tokens_.size() < tooManyTokens) {
        addToken("x", heard.duration, heard.duration);
    }
    for (const auto& token : tokens_) {
        tokenTexts_.push_back(token.c_str());
    }
    record_ = {text_.c_str(), static_cast<int32_t>(tokens_.size()), tokenTexts_.data(), timestamps_.data(),
               durations_.data()};
}

void RecognitionResult::addToken(std::string text, double start, double end) {
    tokens_.push_back(std::move(text));
    timestamps_.push_back(static_cast<float>(start));
    durations_.push_back(static_cast<float>(end - start));
}

} // namespace marlet::standins::sherpa
