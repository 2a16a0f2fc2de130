#include "settings/V4StandOverrides.hpp"

#include "platform/foundation/Environment.hpp"

namespace marlet {

bool V4StandOverrides::standMic() {
    return standMicName().has_value();
}

std::optional<std::string> V4StandOverrides::standMicName() {
    return platform::Environment::current().value("MARLET_STAND_MIC");
}

bool V4StandOverrides::permissionsGranted() {
    return platform::Environment::current().value("MARLET_STAND_PERMISSIONS") == "granted";
}

std::optional<std::string> V4StandOverrides::standStatsMetric() {
    return platform::Environment::current().value("MARLET_STAND_STATS_METRIC");
}

} // namespace marlet
