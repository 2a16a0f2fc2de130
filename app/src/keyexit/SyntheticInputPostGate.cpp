/*
 * Keeps the process-wide choice between posting synthetic events and capturing them, with one
 * mutex over both the cached runtime decision and the hook.
 */
#include "keyexit/SyntheticInputPostGate.hpp"

#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Platform.hpp"

#include <cerrno>
#include <string_view>

namespace marlet {

SyntheticInputPostGate& SyntheticInputPostGate::shared() {
    return platform::Platform::current().shared<SyntheticInputPostGate>();
}

bool SyntheticInputPostGate::isContractTestRuntime() {
    std::lock_guard lock(mutex_);
    if (!contractTestRuntime_) {
        const std::string_view processName = program_invocation_short_name;
        contractTestRuntime_ = platform::Environment::current().is("MARLET_CONTRACT_TEST_RUNTIME", "1") ||
                               processName.starts_with("marlet-tests-");
    }
    return *contractTestRuntime_;
}

// An empty function removes the hook.
void SyntheticInputPostGate::setCaptureHook(CaptureHook hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

bool SyntheticInputPostGate::capture(const platform::Event& event) {
    // The hook is copied under the lock and called after it is released, so it may call back into
    // this gate without deadlocking on the non-recursive mutex.
    CaptureHook hook;
    {
        std::lock_guard lock(mutex_);
        hook = hook_;
    }
    if (!hook) {
        return false;
    }
    hook(event);
    return true;
}

} // namespace marlet
