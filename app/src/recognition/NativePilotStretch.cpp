/*
 * Turns the worker's reply to a stretch job into cleaned text and words or a failure reason.
 * Identity is checked before any word is parsed, so a reply about other audio cannot yield a
 * result.
 */
#include "recognition/NativePilotStretch.hpp"

#include "dictation/RecognizerMarkers.hpp"
#include "recognition/NativePilotProtocol.hpp"

namespace marlet {
namespace {

constexpr std::string_view stretchMalformed = "stretch-reply-malformed";

} // namespace

NativePilotStretchOutcome NativePilotStretchOutcome::of(const platform::Json& event, std::int64_t bytes,
                                                        const std::string& sha256) {
    const auto text = platform::jsonString(event, "text");
    const auto* words = platform::jsonArray(event, "words");
    if (platform::jsonString(event, "type") != "decoded" ||
        NativePilotProtocol::integer(event, "bytes") != bytes ||
        platform::jsonString(event, "sha256") != sha256 || !text || !words) {
        // The event's own reason is preferred; a reply without one, such as a wrong digest, is
        // reported as malformed.
        return failed(platform::jsonString(event, "reason").value_or(std::string(stretchMalformed)));
    }
    std::vector<NativeASRStretchWord> parsed;
    for (const auto& word : *words) {
        auto wordText = platform::jsonString(word, "text");
        auto start = NativePilotProtocol::integer(word, "start");
        auto end = NativePilotProtocol::integer(word, "end");
        // One bad word fails the whole reply, because a shortened list would no longer match the
        // text. An empty list is accepted.
        if (!wordText || !start || !end) {
            return failed(std::string(stretchMalformed));
        }
        parsed.push_back(NativeASRStretchWord{*wordText, *start, *end});
    }
    return {Decoded{RecognizerMarkers::clean(*text, true), RecognizerMarkers::cleanWords(std::move(parsed))}};
}

} // namespace marlet
