/*
 * Keeps only whether an endpoint resolved, not the endpoint itself, and asks whether the build is
 * local just when none did, so a local build needs no endpoint.
 */
#include "feedback/FeedbackAvailability.hpp"

#include "common/AppIdentity.hpp"
#include "feedback/FeedbackEndpointConfiguration.hpp"
#include "platform/foundation/Bundle.hpp"

namespace marlet::FeedbackAvailability {

bool isAvailable() {
    return FeedbackEndpointConfiguration::resolve(MarletSupabaseConfiguration::processEnvironment(),
                                                  platform::Bundle::main().infoDictionary())
               .has_value() ||
           AppIdentity::isLocal();
}

} // namespace marlet::FeedbackAvailability
