/*
 * Passes each line to a replaceable sink, or to standard error when none is set.
 */
#include "dictation/DictationLog.hpp"

#include "platform/runtime/Platform.hpp"

#include <cstdio>

namespace marlet {

DictationLog& DictationLog::shared() {
    return platform::Platform::current().shared<DictationLog>();
}

void DictationLog::write(std::string_view line) {
    Sink sink;
    {
        // The sink is copied under the lock and called after its release, so it may itself write
        // or redirect without a deadlock.
        std::lock_guard guard(shared().lock_);
        sink = shared().sink_;
    }
    if (sink) {
        sink(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void DictationLog::redirect(Sink sink) {
    std::lock_guard guard(shared().lock_);
    shared().sink_ = std::move(sink);
}

} // namespace marlet
