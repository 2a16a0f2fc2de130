#include "account/MarletSupabaseAccount.hpp"

namespace marlet {

// Least body: sign-in is not built yet; no build is configured for it, so there is no account to keep.
std::optional<MarletSupabaseConfiguration> MarletSupabaseConfiguration::current() {
    return std::nullopt;
}

std::shared_ptr<MarletSupabaseAccount>
MarletSupabaseAccount::shared(const std::optional<MarletSupabaseConfiguration>&) {
    return nullptr;
}

void MarletSupabaseAccount::startMaintenance() {}

} // namespace marlet
