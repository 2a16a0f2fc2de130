#include "screenreply/WindowOCR.hpp"

#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::WindowOCR {

// Least body: window capture and text recognition are not built yet; the recognition fails.
void recognizeFrontWindow(int, const std::vector<std::string>&, Completion completion) {
    platform::DispatchQueue::global(platform::QualityOfService::userInitiated).async([completion] {
        completion(std::unexpected(Error{"window recognition is not available in this build"}));
    });
}

} // namespace marlet::WindowOCR
