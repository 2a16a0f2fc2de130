#include "standins/auth-server/src/AuthStandInProgram.hpp"

#include "standins/auth-server/src/AuthServer.hpp"
#include "standins/program/StandInProgram.hpp"

namespace marlet::standins::auth {

int runAuthStandIn(int argc, const char* const* argv) {
    return runServerProgram(
        "auth-standin", argc, argv, {"--publishable-key"},
        [](const ServerOptions& options) -> std::expected<std::unique_ptr<StandInServer>, std::string> {
            // The braces fill Options by position, so their order must follow its fields.
            auto server = AuthServer::make({options.certificateFile, options.keyFile,
                                            options.more.at("--publishable-key"), options.scriptFile,
                                            options.journalFile});
            if (!server) {
                return std::unexpected(server.error());
            }
            return std::move(*server);
        });
}

} // namespace marlet::standins::auth
