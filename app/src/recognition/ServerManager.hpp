#pragma once

#include "dictation/ModelChoice.hpp"

namespace marlet {

// The Whisper server side process.
class ServerManager {
public:
    static ServerManager& shared();
    // Starts the server for a Whisper model; other models need no server.
    void start(const ModelChoice& model);
    // Stops the server child if one runs.
    void stop();
    // The same, waiting at most 0.5 s for it to end (at quit).
    void stopAndWait();
    static bool isUsable(const ModelChoice& model);
};

} // namespace marlet
