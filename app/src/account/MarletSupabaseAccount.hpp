#pragma once

#include <memory>
#include <optional>
#include <string>

namespace marlet {

// The sign-in project: its address and publishable key.
struct MarletSupabaseConfiguration {
    std::string url;
    std::string publishableKey;

    static std::optional<MarletSupabaseConfiguration> current();
};

// The signed-in account of one configuration.
class MarletSupabaseAccount {
public:
    static std::shared_ptr<MarletSupabaseAccount>
    shared(const std::optional<MarletSupabaseConfiguration>& configuration);
    // Restores the stored session and schedules its refresh.
    void startMaintenance();
};

} // namespace marlet
