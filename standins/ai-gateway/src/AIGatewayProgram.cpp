#include "standins/ai-gateway/src/AIGatewayProgram.hpp"

#include "standins/ai-gateway/src/AIGatewayServer.hpp"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <pthread.h>
#include <string>
#include <thread>

namespace marlet::standins::gateway {
namespace {

enum ExitCode { badCommandLine = 2, badCertificate = 3, cannotListen = 4 };

constexpr const char* usage =
    "usage: ai-gateway-standin --port <P|0> --cert <pem> --key <pem> [--script <json>] [--journal <file>]";

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "ai-gateway-standin: %s\n", message.c_str());
    return code;
}

// Every option once, with a value; the required ones present.
std::optional<std::map<std::string, std::string>> readOptions(int argc, const char* const* argv) {
    static const std::map<std::string, bool> known = {
        {"--port", true}, {"--cert", true}, {"--key", true}, {"--script", false}, {"--journal", false}};
    std::map<std::string, std::string> options;
    for (int at = 1; at < argc; at += 2) {
        if (!known.contains(argv[at]) || at + 1 >= argc || !options.emplace(argv[at], argv[at + 1]).second) {
            return std::nullopt;
        }
    }
    for (const auto& [name, required] : known) {
        if (required && !options.contains(name)) {
            return std::nullopt;
        }
    }
    return options;
}

std::optional<int> portOf(const std::string& text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

std::optional<std::string> optional(const std::map<std::string, std::string>& options,
                                    const std::string& name) {
    const auto found = options.find(name);
    return found == options.end() ? std::nullopt : std::optional(found->second);
}

// Ends the process at SIGTERM or SIGINT, which every other thread keeps blocked.
void stopOnTermination() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int received = 0;
        sigwait(&signals, &received);
        std::_Exit(0);
    }).detach();
}

} // namespace

int runAIGatewayStandIn(int argc, const char* const* argv) {
    const auto options = readOptions(argc, argv);
    const auto port = options ? portOf(options->at("--port")) : std::nullopt;
    if (!port) {
        return fail(badCommandLine, usage);
    }
    stopOnTermination();
    auto server = AIGatewayServer::make({options->at("--cert"), options->at("--key"),
                                         optional(*options, "--script"), optional(*options, "--journal")});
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
