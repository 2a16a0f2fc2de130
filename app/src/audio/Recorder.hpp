#pragma once

namespace marlet {

// The dictation recorder.
class Recorder {
public:
    static Recorder& shared();

    // Prepares a capture so the first press records at once.
    void warmUp();
    // Makes capture files left by earlier runs private (mode 0600).
    static void lockOldRecordings();
};

} // namespace marlet
