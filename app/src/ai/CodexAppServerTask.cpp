/*
 * Settles under one lock the race between a stop, the arrival of the child and the end of the
 * turn. Whichever of `stop` and `attach` comes second sees what the other left and ends the child,
 * so neither order lets it run on.
 */
#include "ai/CodexAppServerTask.hpp"

#include "platform/foundation/Process.hpp"

namespace marlet {
namespace {

void endCodexChild(const std::shared_ptr<platform::Process>& process) {
    if (process && process->isRunning()) {
        // The whole group, so a helper the child started cannot keep its pipes open.
        process->terminate(CodexAppServerTask::killGrace);
    }
}

} // namespace

void CodexAppServerTask::stop(StopReason reason) {
    std::shared_ptr<platform::Process> process;
    {
        std::lock_guard guard(lock_);
        if (finished_ || stopReason_) {
            return;
        }
        stopReason_ = reason;
        // Copied out so that the child is ended without the lock, which the session's thread takes
        // whenever it asks for the stop reason.
        process = process_;
    }
    endCodexChild(process);
}

std::optional<CodexAppServerTask::StopReason>
CodexAppServerTask::attach(std::shared_ptr<platform::Process> process) {
    std::optional<StopReason> reason;
    {
        std::lock_guard guard(lock_);
        process_ = process;
        reason = stopReason_;
    }
    if (reason) {
        endCodexChild(process);
    }
    return reason;
}

void CodexAppServerTask::markFinished() {
    std::lock_guard guard(lock_);
    finished_ = true;
    process_.reset();
}

std::optional<CodexAppServerTask::StopReason> CodexAppServerTask::stopReason() const {
    std::lock_guard guard(lock_);
    return stopReason_;
}

bool CodexAppServerTask::isFinished() const {
    std::lock_guard guard(lock_);
    return finished_;
}

} // namespace marlet
