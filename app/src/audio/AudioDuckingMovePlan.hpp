#pragma once

#include <string>

namespace marlet {

// The volume write a ducking session wants carried out next; the write reads the session again.
struct AudioDuckingMovePlan {
    enum class Landing { duckingTarget, originalVolume };

    float from = 0;
    float to = 0;
    std::string deviceUID;
    Landing landing = Landing::duckingTarget;

    bool operator==(const AudioDuckingMovePlan&) const = default;
};

} // namespace marlet
