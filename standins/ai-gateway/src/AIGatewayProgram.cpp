#include "standins/ai-gateway/src/AIGatewayProgram.hpp"

#include "standins/ai-gateway/src/AIGatewayServer.hpp"
#include "standins/program/StandInProgram.hpp"

#include <cstdio>
#include <string>

namespace marlet::standins::gateway {
namespace {

enum ExitCode { badCommandLine = 2, badCertificate = 3, cannotListen = 4 };

constexpr const char* usage =
    "usage: ai-gateway-standin --port <P|0> --cert <pem> --key <pem> [--script <json>] [--journal <file>]";

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "ai-gateway-standin: %s\n", message.c_str());
    return code;
}

} // namespace

int runAIGatewayStandIn(int argc, const char* const* argv) {
    const auto options = readOptionPairs(argc, argv, {"--port", "--cert", "--key", "--script", "--journal"},
                                         {"--port", "--cert", "--key"});
    const auto port = options ? portNumber(options->at("--port")) : std::nullopt;
    if (!port) {
        return fail(badCommandLine, usage);
    }
    endProcessAtTermination();
    auto server =
        AIGatewayServer::make({options->at("--cert"), options->at("--key"), optionValue(*options, "--script"),
                               optionValue(*options, "--journal")});
    if (!server) {
        return fail(badCertificate, server.error());
    }
    const auto bound = (*server)->bind(*port);
    if (!bound) {
        return fail(cannotListen, bound.error());
    }
    std::printf("listening %d\n", *bound);
    std::fflush(stdout);
    (*server)->serve();
    return fail(cannotListen, "serving ended");
}

} // namespace marlet::standins::gateway
