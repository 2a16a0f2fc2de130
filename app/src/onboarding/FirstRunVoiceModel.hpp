#pragma once

namespace marlet {

enum class VoiceModelPreparationPhase { idle, downloading, verifying, loading, ready, failed };

// The preparation of the first-run speech model.
class FirstRunVoiceModel {
public:
    static FirstRunVoiceModel& shared();
    VoiceModelPreparationPhase phase() const;
};

} // namespace marlet
