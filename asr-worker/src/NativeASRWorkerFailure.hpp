#pragma once

#include <exception>
#include <string>

namespace marlet {

// The worker's own failure: `reason` is the wire code ("capture-deadline"). It is thrown inside the
// worker and caught by the command loop, which reports it; errors of any other kind are replaced by
// the fallback reason of the site that catches them.
class NativeASRWorkerFailure : public std::exception {
public:
    explicit NativeASRWorkerFailure(std::string reason) : reason_(std::move(reason)) {}

    const std::string& reason() const { return reason_; }
    const char* what() const noexcept override { return reason_.c_str(); }

    // The reason of the current exception: its own for a worker failure, else `fallback`.
    // Called only inside a catch block.
    static std::string reasonOfCurrent(const char* fallback);

private:
    std::string reason_;
};

// Throws the worker's failure with `reason`.
[[noreturn]] void fail(const char* reason);

} // namespace marlet
