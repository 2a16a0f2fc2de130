#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// What a launch asks to show.
enum class LaunchPresentationRequest { automatic, onboardingPreview };

namespace LaunchPresentation {
LaunchPresentationRequest fromArguments(const std::vector<std::string>& arguments);
// The distributed notification a second copy forwards the request with; none for `automatic`.
std::optional<std::string> notificationName(const std::optional<std::string>& bundleIdentifier,
                                            LaunchPresentationRequest request);
} // namespace LaunchPresentation

} // namespace marlet
