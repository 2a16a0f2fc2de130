/*
 * Decides whether a live stretch of text is nothing but filler. The text is lowercased and split
 * into runs of letters, and each run is looked up in two fixed lists. The caller that also passes
 * the stretch's peak level gets a stricter answer, because loud English acknowledgements then
 * count as speech.
 */
#include "meetings/transcription/MeetingFiller.hpp"

#include "dictation/SpeechWords.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"

#include <algorithm>
#include <array>

namespace marlet::MeetingFiller {
namespace {

constexpr std::array<std::string_view, 17> hesitationWords = {
    "mm", "mmm", "hmm", "hm", "mhm", "uh", "um", "uhm", "huh", "oh", "ah", "м", "мм", "хм", "э", "ээ", "эм"};
constexpr std::array<std::string_view, 10> englishFillerWords = {"yeah", "yep",   "yes", "okay",   "ok",
                                                                 "sure", "thank", "you", "thanks", "bye"};

template <std::size_t N> bool among(const std::array<std::string_view, N>& set, const std::string& word) {
    return std::ranges::find(set, word) != set.end();
}

} // namespace

std::string_view rawValue(Kind kind) {
    return kind == Kind::hesitation ? "hesitation" : "englishFiller";
}

std::optional<Kind> kind(std::string_view raw) {
    for (const auto candidate : {Kind::hesitation, Kind::englishFiller}) {
        if (rawValue(candidate) == raw) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool enabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

std::vector<std::string> words(std::string_view text) {
    return SpeechWords::letterRuns(platform::Text::lowercased(text));
}

std::optional<Kind> classify(std::string_view text) {
    const auto found = words(text);
    // Text without letters is not filler; without this exit the checks below would hold vacuously
    // and report a hesitation.
    if (found.empty()) {
        return std::nullopt;
    }
    if (std::ranges::all_of(found, [](const auto& word) { return among(hesitationWords, word); })) {
        return Kind::hesitation;
    }
    // A mix such as "uh, okay" lands here, so one acknowledgement among hesitations makes the
    // whole stretch subject to the loudness test.
    if (std::ranges::all_of(found, [](const auto& word) {
            return among(hesitationWords, word) || among(englishFillerWords, word);
        })) {
        return Kind::englishFiller;
    }
    return std::nullopt;
}

std::optional<Kind> classify(std::string_view text, double peakDB) {
    const auto found = classify(text);
    // Written as a negated comparison so that a peak of exactly -40 dB, or a NaN one, keeps the
    // stretch.
    if (found == Kind::englishFiller && !(peakDB < quietDB)) {
        return std::nullopt;
    }
    return found;
}

} // namespace marlet::MeetingFiller
