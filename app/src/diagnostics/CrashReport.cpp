#include "diagnostics/CrashReport.hpp"

namespace marlet {

std::string CrashReport::encoded() const {
    platform::Json json = {{"schemaVersion", schemaVersion}, {"current", current.toJson()}};
    if (previousUnclean) {
        json["previousUnclean"] = previousUnclean->toJson();
    }
    if (systemCrash) {
        json["systemCrash"] = systemCrash->toJson();
    }
    // Objects keep their keys sorted, so the indented form lists them in order.
    return platform::dumpJson(json, 2);
}

} // namespace marlet
