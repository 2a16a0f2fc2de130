#pragma once

#include "meetings/transcription/MeetingEngineRoute.hpp"
#include "platform/runtime/Date.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace marlet {

// The meeting recorder.
class MeetingCapture {
public:
    // A finished recording, as transcription takes it.
    struct Session {
        platform::Date started;
        std::filesystem::path micURL;
        std::optional<std::filesystem::path> systemURL;
        double seconds = 0;
        double micPeak = 0;
        double systemPeak = 0;
        std::optional<MeetingEngineRoute::Destination> engine;
        std::optional<std::string> language;
        bool collectedDuringCall = false;

        std::filesystem::path folder() const { return micURL.parent_path(); }
    };

    static MeetingCapture& shared();

    // Whether a meeting capture session exists.
    bool isRecording() const;
    // The recording running now, if any.
    std::optional<Session> session() const;
};

} // namespace marlet
