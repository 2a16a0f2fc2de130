/*
 * Takes the program from its command line to a serving endpoint. The options are checked first,
 * then the server is made from them, bound to its port and announced on stdout, and only then does
 * it serve. The first step that fails writes its reason to stderr and sets the exit status.
 */
#include "standins/feedback-server/src/FeedbackStandInProgram.hpp"

#include "standins/feedback-server/src/FeedbackServer.hpp"
#include "standins/program/StandInProgram.hpp"

#include <cstdio>
#include <string>

namespace marlet::standins::feedback {
namespace {

enum FeedbackExit { wrongCommandLine = 2, unusableKey = 3, portTaken = 4 };

constexpr const char* feedbackUsage =
    "usage: feedback-standin --port <P|0> --cert <pem> --key <pem> [--path <endpoint path>] "
    "[--apikey <key>] [--script <json>] [--journal <file>] [--uploads <folder>]";

int endWith(int code, const std::string& message) {
    std::fprintf(stderr, "feedback-standin: %s\n", message.c_str());
    return code;
}

} // namespace

int runFeedbackStandIn(int argc, const char* const* argv) {
    const auto options = readOptionPairs(
        argc, argv, {"--port", "--cert", "--key", "--path", "--apikey", "--script", "--journal", "--uploads"},
        {"--port", "--cert", "--key"});
    const auto port = options ? portNumber(options->at("--port")) : std::nullopt;
    // The empty path of an unreadable command line is never used, since the test below already
    // fails on the missing port.
    const auto path = options ? optionValue(*options, "--path").value_or("/v1/feedback") : std::string();
    if (!port || !path.starts_with('/')) {
        return endWith(wrongCommandLine, feedbackUsage);
    }
    endProcessAtTermination();
    auto server =
        FeedbackServer::make({options->at("--cert"), options->at("--key"), path,
                              optionValue(*options, "--apikey"), optionValue(*options, "--script"),
                              optionValue(*options, "--journal"), optionValue(*options, "--uploads")});
    if (!server) {
        return endWith(unusableKey, server.error());
    }
    const auto bound = (*server)->bind(*port);
    if (!bound) {
        return endWith(portTaken, bound.error());
    }
    // With --port 0 this line is how the caller learns the port. A piped stdout is buffered and
    // serving blocks, so without the flush the line would not arrive.
    std::printf("listening %d\n", *bound);
    std::fflush(stdout);
    (*server)->serve();
    return endWith(portTaken, "serving ended");
}

} // namespace marlet::standins::feedback
