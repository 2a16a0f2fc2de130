#include "diagnostics/DeathChild.hpp"

#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet {
namespace {

struct ArmedFile {
    std::mutex mutex;
    std::optional<std::filesystem::path> path;
};

ArmedFile& armed() {
    return platform::Platform::current().shared<ArmedFile>();
}

} // namespace

// Least body: the file is registered, but the fatal-signal handlers of the death instrumentation do
// not delete it yet.
void DeathChild::armFileUnlink(const std::filesystem::path& path) {
    auto& file = armed();
    std::lock_guard lock(file.mutex);
    file.path = path;
}

void DeathChild::disarmFileUnlink() {
    auto& file = armed();
    std::lock_guard lock(file.mutex);
    file.path.reset();
}

std::optional<std::filesystem::path> DeathChild::armedFile() {
    auto& file = armed();
    std::lock_guard lock(file.mutex);
    return file.path;
}

} // namespace marlet
