#pragma once

#include "meetings/store/MeetingMeta.hpp"
#include "platform/runtime/Date.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace marlet::MeetingTranscriber {

// One utterance of the transcript, in channel seconds.
struct Line {
    double start = 0;
    std::string speaker;
    std::string text;
    bool operator==(const Line&) const = default;
};

// What transcript.md is written from.
struct MarkdownInput {
    std::vector<Line> lines;
    // The recording.
    platform::Date started;
    std::filesystem::path micURL;
    std::optional<std::filesystem::path> systemURL; // none: recorded from the microphone only
    double seconds = 0;
    // The record after the run's voice updates; none when the folder has none.
    std::optional<MeetingStore::Meta> meta;
    double echoShare = 0;
    // One name per far-side word; none when the far side was not split.
    std::optional<std::vector<std::string>> farWordNames;
    std::string farLabel;
    int unreliableSeams = 0;
};

// The text of transcript.md: heading, date line, notes, one paragraph per line, the seams note.
std::string markdown(const MarkdownInput& input);

} // namespace marlet::MeetingTranscriber
