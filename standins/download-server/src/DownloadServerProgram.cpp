/*
 * Turns the command line into a running server, and each failure into an exit code with one
 * message on stderr. Arguments are checked first, then the server is made, then the port is bound.
 * The port line is printed after the bind, so whoever reads it can connect at once.
 */
#include "standins/download-server/src/DownloadServerProgram.hpp"

#include "standins/download-server/src/DownloadServer.hpp"
#include "standins/program/StandInProgram.hpp"

#include <cstdio>
#include <string>

namespace marlet::standins::download {
namespace {

enum DownloadExit { badArguments = 2, unusableCertificate = 3, noPort = 4 };

constexpr const char* downloadUsage =
    "usage: download-server --root <dir> --port <P|0> [--cert <pem> --key <pem>] [--script <json>]";

int refuse(int code, const std::string& message) {
    std::fprintf(stderr, "download-server: %s\n", message.c_str());
    return code;
}

} // namespace

int runDownloadServer(int argc, const char* const* argv) {
    const auto options = readOptionPairs(argc, argv, {"--root", "--port", "--cert", "--key", "--script"},
                                         {"--root", "--port"});
    // Empty both for unreadable options and for a port that is no number in range, so the one
    // check below also guards every later use of `options`.
    const auto port = options ? portNumber(options->at("--port")) : std::nullopt;
    if (!port) {
        return refuse(badArguments, downloadUsage);
    }
    endProcessAtTermination();
    auto server = DownloadServer::make({options->at("--root"), optionValue(*options, "--cert"),
                                        optionValue(*options, "--key"), optionValue(*options, "--script")});
    if (!server) {
        return refuse(unusableCertificate, server.error());
    }
    const auto bound = (*server)->bind(*port);
    if (!bound) {
        return refuse(noPort, bound.error());
    }
    std::printf("listening %d\n", *bound);
    // A piped stdout is buffered, and `serve` blocks: without the flush the reader would wait for
    // the port line.
    std::fflush(stdout);
    (*server)->serve();
    return refuse(noPort, "serving ended");
}

} // namespace marlet::standins::download
