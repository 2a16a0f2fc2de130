#include "dictation/DictationPipeline.hpp"

#include "common/Log.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdio>

namespace marlet {

// Least body: recognition and delivery are not built yet; the capture file is kept where it is and
// the pipeline ends with nothing delivered.
void DictationPipeline::begin(Request request, std::function<void(int)> completion) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", request.duration);
    Log::write("pipeline: capture " + request.file.filename().string() + " (" + seconds +
               " s) kept; recognition is not built yet");
    platform::DispatchQueue::main().async([timing = request.timing, completion = std::move(completion)] {
        if (timing) {
            timing->logSummary();
        }
        completion(0);
    });
}

} // namespace marlet
