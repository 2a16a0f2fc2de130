#pragma once

#include "dictation/ModelChoice.hpp"

namespace marlet {

// The Whisper server side process.
class ServerManager {
public:
    static ServerManager& shared();
    // Starts the server for a Whisper model; other models need no server.
    void start(const ModelChoice& model);
    static bool isUsable(const ModelChoice& model);
};

} // namespace marlet
