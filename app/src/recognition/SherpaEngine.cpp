#include "recognition/SherpaEngine.hpp"

#include "platform/foundation/Files.hpp"

namespace marlet::SherpaEngine {

// Least body: the recogniser's library is not loaded in this build.
bool isAvailable() {
    return false;
}

// Least body: the member files are not checked one by one yet; the folder stands for them.
bool filesPresent(const std::string& folder) {
    return platform::Files::isDirectory(folder);
}

// Least body: nothing is ever loaded.
bool isLoaded() {
    return false;
}
bool isLoadedOrParked() {
    return false;
}

// Least body: nothing to load, release or unload until the recogniser is built.
void preloadAsync(const std::string&) {}
void releaseAsync(std::string_view) {}
void unloadAsync() {}

} // namespace marlet::SherpaEngine
