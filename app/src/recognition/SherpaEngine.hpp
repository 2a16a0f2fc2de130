#pragma once

#include <string>
#include <string_view>

namespace marlet {

// The process-wide in-process Parakeet recogniser.
namespace SherpaEngine {

// The reason of the release by engine idle.
inline constexpr std::string_view idleReleaseReason = "after idle";

// Whether the recogniser's library can be opened.
bool isAvailable();
// Whether the model folder holds the files the recogniser needs.
bool filesPresent(const std::string& folder);
bool isLoaded();
bool isLoadedOrParked();
void preloadAsync(const std::string& folder);
// Lets the model go until its next use, saying why.
void releaseAsync(std::string_view reason);
void unloadAsync();

} // namespace SherpaEngine
} // namespace marlet
