/*
 * Reads from the command line what a launch should show, and names the notification that carries
 * this request.
 */
#include "shell/LaunchPresentationRequest.hpp"

#include "common/AppIdentity.hpp"

#include <algorithm>

namespace marlet::LaunchPresentation {

// Only a whole argument equal to the flag counts, at any position.
LaunchPresentationRequest fromArguments(const std::vector<std::string>& arguments) {
    return std::ranges::find(arguments, "--onboarding-preview") != arguments.end()
               ? LaunchPresentationRequest::onboardingPreview
               : LaunchPresentationRequest::automatic;
}

std::optional<std::string> notificationName(const std::optional<std::string>& bundleIdentifier,
                                            LaunchPresentationRequest request) {
    if (request == LaunchPresentationRequest::automatic) {
        return std::nullopt;
    }
    // A missing identifier falls back to this app's own; "a.b" gives "a.b.showOnboardingPreview".
    return bundleIdentifier.value_or(AppIdentity::current().bundleIdentifier) + ".showOnboardingPreview";
}

} // namespace marlet::LaunchPresentation
