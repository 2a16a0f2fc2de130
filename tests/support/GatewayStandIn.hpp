#pragma once

#include "tests/support/ScriptedStandIn.hpp"

namespace marlet::testing {

// The stand-in AI gateway program (`ai-gateway-standin`).
class GatewayStandIn : public ScriptedStandIn {
public:
    GatewayStandIn(const std::string& executable, const std::filesystem::path& folder,
                   const std::string& hostName = "gateway.test")
        : ScriptedStandIn(executable, folder, hostName) {}
};

} // namespace marlet::testing
