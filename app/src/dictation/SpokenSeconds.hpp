#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// How the text of an answer's segment is read: the Whisper text cleanup and its test for a known
// hallucination. The live ones are wired where the app is put together; a test gives its own.
struct SegmentText {
    std::function<std::string(std::string_view)> clean;
    std::function<bool(std::string_view)> isHallucination;

    static SegmentText live();
};

// The seconds of a recording of `duration` seconds that were speech: from the timed words of a
// Whisper `verbose_json` answer that are not filler sounds, else from its segments with a real word,
// else from the voiced stretches of the audio, else the whole duration. Pauses between stretches
// count in full below 5 s and not at all from 5 s on. Pure.
double spokenSeconds(const std::optional<std::string>& answer, const std::optional<std::string>& audio,
                     double duration, const SegmentText& text = SegmentText::live());

} // namespace marlet
