#pragma once

#include "dictation/ModelChoice.hpp"

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace marlet {

// Which recognition model the launch starts.
struct ModelStartDecision {
    struct Start {
        ModelChoice model;
    };
    struct Substitute {
        ModelChoice model;
        std::string requestedID;
        bool requestedExists = false; // false: the requested id is unknown to this build
    };
    struct NothingDownloaded {
        std::string requestedID;
    };

    std::variant<Start, Substitute, NothingDownloaded> outcome;

    static ModelStartDecision decide(const std::string& requestedID,
                                     const std::vector<ModelChoice>& catalogue,
                                     const std::function<bool(const ModelChoice&)>& isUsable);
};

} // namespace marlet
