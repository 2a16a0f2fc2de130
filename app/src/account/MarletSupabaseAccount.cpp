#include "account/MarletSupabaseAccount.hpp"

namespace marlet {

// Sign-in is not configured in this build.
std::optional<MarletSupabaseConfiguration> MarletSupabaseConfiguration::current() {
    return std::nullopt;
}

std::shared_ptr<MarletSupabaseAccount>
MarletSupabaseAccount::shared(const std::optional<MarletSupabaseConfiguration>&) {
    return nullptr;
}

void MarletSupabaseAccount::startMaintenance() {}

} // namespace marlet
