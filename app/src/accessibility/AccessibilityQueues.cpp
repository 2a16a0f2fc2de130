#include "accessibility/AccessibilityQueues.hpp"

#include "platform/runtime/Platform.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace marlet {
namespace {

struct Queues {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<platform::DispatchQueue>, std::less<>> byLabel;
};

} // namespace

platform::DispatchQueue& AccessibilityQueues::serial(std::string_view label, platform::QualityOfService qos) {
    auto& queues = platform::Platform::current().shared<Queues>();
    std::lock_guard lock(queues.lock);
    auto found = queues.byLabel.find(label);
    if (found == queues.byLabel.end()) {
        found = queues.byLabel
                    .emplace(std::string(label),
                             std::make_unique<platform::DispatchQueue>(std::string(label), qos))
                    .first;
    }
    return *found->second;
}

} // namespace marlet
