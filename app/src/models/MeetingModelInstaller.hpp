#pragma once

namespace marlet {

// The installer of the meeting transcription model.
class MeetingModelInstaller {
public:
    enum class Phase { downloading, failed, idle, verifying, ready, cancelled };

    static MeetingModelInstaller& shared();
    Phase phase() const;
};

} // namespace marlet
