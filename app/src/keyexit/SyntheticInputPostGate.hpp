#pragma once

#include "platform/desktop/Event.hpp"

#include <functional>
#include <mutex>
#include <optional>

namespace marlet {

// Whether synthetic events may reach the system. In the contract-test runtime (the environment
// variable MARLET_CONTRACT_TEST_RUNTIME is "1", or the process name begins with "marlet-tests-") they
// go to the capture hook instead, when one is installed. The app itself installs no hook.
class SyntheticInputPostGate {
public:
    using CaptureHook = std::function<void(const platform::Event&)>;

    static SyntheticInputPostGate& shared();
    // Decided on first use and kept.
    bool isContractTestRuntime();
    void setCaptureHook(CaptureHook hook);
    // Hands the event to the hook; false when none is installed.
    bool capture(const platform::Event& event);

private:
    mutable std::mutex mutex_;
    std::optional<bool> contractTestRuntime_;
    CaptureHook hook_;
};

} // namespace marlet
