#include "recognition/SherpaEngine.hpp"

namespace marlet {

// Least body: the in-process recogniser is not built yet, so it is never loaded, released or
// preloaded.
bool SherpaEngine::isLoaded() {
    return false;
}
void SherpaEngine::releaseAsync(std::string) {}
void SherpaEngine::preloadAsync(std::string) {}

} // namespace marlet
