#pragma once

#include "ai/GatewayStream.hpp"

#include <memory>
#include <mutex>
#include <optional>

namespace marlet {

namespace platform {
class Process;
}

// One running Codex turn, shared by its caller, the worker that runs it and its timer. The first
// stop reason wins; once the turn is finished nothing changes it.
class CodexAppServerTask final : public AICall {
public:
    enum class StopReason { cancelled, timedOut };

    // How long a stopped child's group has between SIGTERM and SIGKILL.
    static constexpr double killGrace = 1.0;

    void cancel() override { stop(StopReason::cancelled); }
    void stop(StopReason reason);
    // Keeps the child; ends it at once when a stop came first, and gives that reason.
    std::optional<StopReason> attach(std::shared_ptr<platform::Process> process);
    void markFinished();
    std::optional<StopReason> stopReason() const;
    bool isFinished() const;

private:
    mutable std::mutex lock_;
    std::shared_ptr<platform::Process> process_;
    bool finished_ = false;
    std::optional<StopReason> stopReason_;
};

} // namespace marlet
