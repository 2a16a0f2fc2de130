#pragma once

#include "meetings/MeetingCapture.hpp"
#include "meetings/MeetingTranscriptMarkdown.hpp"

#include <string>
#include <vector>

namespace marlet::MeetingTranscriber {

struct Result {
    std::vector<Line> lines;
    std::string markdown; // empty when recognition failed
    double seconds = 0;   // how long the run took
    int unreliableSeams = 0;
    double echoShare = 0;
    bool recognitionFailed = false;
    // Windows of the saved audio that were not recognised: the transcript has gaps there.
    int holes = 0;
};

// The recording's words (the live ones when complete, else the saved audio recognised again),
// the speaker echo removed, the far side split into named voices, as lines and markdown. Blocks
// for the whole run; writes only the voices' fields of meta.json.
Result transcribe(const MeetingCapture::Session& session);

} // namespace marlet::MeetingTranscriber
