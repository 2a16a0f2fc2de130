#include "standins/ai-gateway/src/AIGatewayProgram.hpp"

#include "standins/ai-gateway/src/AIGatewayServer.hpp"
#include "standins/program/StandInProgram.hpp"

namespace marlet::standins::gateway {

int runAIGatewayStandIn(int argc, const char* const* argv) {
    return runServerProgram(
        "ai-gateway-standin", argc, argv, {},
        [](const ServerOptions& options) -> std::expected<std::unique_ptr<StandInServer>, std::string> {
            auto server = AIGatewayServer::make(
                {options.certificateFile, options.keyFile, options.scriptFile, options.journalFile});
            if (!server) {
                return std::unexpected(server.error());
            }
            // The pointer has a single owner, so it must be moved out of the result.
            return std::move(*server);
        });
}

} // namespace marlet::standins::gateway
