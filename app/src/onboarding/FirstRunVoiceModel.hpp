#pragma once

#include <string_view>

namespace marlet {

enum class VoiceModelPreparationPhase { idle, downloading, verifying, loading, ready, failed };

// The preparation of the first-run speech model.
class FirstRunVoiceModel {
public:
    static FirstRunVoiceModel& shared();
    static constexpr std::string_view requestedKey = "onboarding.voiceModel.requested.v1";

    VoiceModelPreparationPhase phase() const;
    // The fraction of the download or check under way, 1 when complete.
    double progress() const;
    // Requested and neither ready nor failed yet.
    bool isPending() const;
};

} // namespace marlet
