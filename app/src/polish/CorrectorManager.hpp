#pragma once

#include "common/InterfaceText.hpp"
#include "platform/foundation/TcpListeners.hpp"
#include "recognition/SidecarLauncher.hpp"

#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

enum class CorrectorReadiness { ready, modelMissing, engineMissing };
std::string_view correctorReadinessName(CorrectorReadiness readiness);

// What starts the correction server: the bundle's executable, or in a development checkout an
// interpreter running the server script. Found once per run.
struct CorrectorEngine {
    enum class Kind { bundled, dev };
    Kind kind = Kind::bundled;
    std::string executable;
    std::string script; // dev only

    static std::optional<CorrectorEngine> discover();
    // The engine discovered at the first ask of this run, or none.
    static const std::optional<CorrectorEngine>& found();
};

// Keeps the local correction server ready for polish: starts it on a loopback port once its weights
// are installed, waits until it answers before a correction is sent, releases it when idle and
// raises it again on the next polish, stops it when polish is switched off and at quit. The flags
// are guarded by their own lock, never held across a call into the launcher. Any thread.
class CorrectorManager {
public:
    using ListenerLookup = std::function<std::vector<platform::TcpListeners::Listener>(int port)>;

    static constexpr std::string_view weightsFolderName = "fred_ct2_int8";
    static constexpr std::string_view fixedPortVariable = "MARLET_CORRECTOR_PORT";

    CorrectorManager();
    static CorrectorManager& shared();

    // A whole decimal number with an optional sign and nothing else, from 1 to 65535; else none.
    static std::optional<int> parsePort(std::string_view value);
    // "MARLET_CORRECTOR_PORT" parsed, read once per run.
    static std::optional<int> fixedPortFromEnvironment();
    static std::filesystem::path weightsFolder();
    // Both "model.bin" and "tokenizer.json" are in the weights folder.
    static bool weightsPresent();

    // Starts the server when it can run; without `force` only while polish is on.
    void prepare(bool force);
    // Before a correction: waits up to 8 s for the server to answer. Blocks; never on the main thread.
    void ensureReady();
    // Polls the server until it answers with status 200 or `timeout` seconds pass. Blocks.
    bool probe(double timeout);
    bool hasAnswered() const;
    // After a correction came back.
    void markAnswered();
    // The server was ended by its idle release and has not answered since.
    bool wasReleasedOnIdle() const;
    void clearReleasedOnIdle();
    // Prepares (without force) when the server is neither running nor being raised.
    void raiseIfReleased();
    // The engine idle policy's release of a running server; the next polish raises it again.
    void releaseWhenIdle();
    // Takes the server's process from its launcher and ends it.
    void stopChild();
    // At quit: ends the server and waits at most 0.5 s for a spawn in progress.
    void stop();

    // Where a correction may be sent: the server's port; for a fixed port only while the listener
    // there runs under this user (else none, and one line naming the port).
    std::optional<int> port() const;
    // The server's process runs.
    bool isSidecarProcessRunning() const;
    // A raise of the server is under way.
    bool isRaising() const;
    CorrectorReadiness readiness() const;
    // What the person is told when polish cannot use the corrector.
    InterfaceText noteText() const;

    void setListenerLookupForTesting(ListenerLookup lookup);

private:
    SidecarLauncher::ProcessPointer launch(const CorrectorEngine& engine, const std::string& folder,
                                           int port);
    bool listenerIsOurs(int port) const;
    bool upOrRaising() const;

    SidecarLauncher launcher_;
    const std::string logPath_;

    mutable std::mutex parkLock_;
    bool parked_ = false;
    bool answered_ = false;

    mutable std::mutex lookupLock_;
    ListenerLookup lookup_;
    mutable std::optional<int> refusedPort_; // under lookupLock_: the port last refused, logged once
};

} // namespace marlet
