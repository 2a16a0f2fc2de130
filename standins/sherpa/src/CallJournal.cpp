/*
 * Appends each entry as one line to the file named by the environment, under one lock for all
 * callers.
 */
#include "CallJournal.hpp"

#include "platform/foundation/OwnFile.hpp"

#include <cstdlib>
#include <mutex>

namespace marlet::standins::sherpa {

void CallJournal::write(const nlohmann::json& entry) {
    static std::mutex mutex;
    const char* path = std::getenv(variable);
    // An empty value counts as unset.
    if (path == nullptr || *path == '\0') {
        return;
    }
    const std::lock_guard lock(mutex);
    (void)platform::OwnFile::append(path, entry.dump() + "\n");
}

} // namespace marlet::standins::sherpa
