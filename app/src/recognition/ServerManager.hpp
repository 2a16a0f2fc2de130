#pragma once

#include "dictation/ModelChoice.hpp"

#include <optional>
#include <string>

namespace marlet {

// The Whisper server side process.
class ServerManager {
public:
    static ServerManager& shared();
    // Starts the server for a Whisper model; other models need no server.
    void start(const ModelChoice& model);
    static bool isUsable(const ModelChoice& model);
    // The folder of a Parakeet model whose files are all present.
    static std::optional<std::string> sherpaModelFolder(const ModelChoice& model);

    // Starts the server for the selected model unless it runs; blocks, so never on the main thread.
    void ensureRunning();
    // Released on idle (parked) by releaseIfIdle.
    bool isParked() const;
    bool isSidecarProcessRunning() const;
    // Releases the server by its idle policy.
    void releaseIfIdle();
};

} // namespace marlet
