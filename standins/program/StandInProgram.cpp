#include "standins/program/StandInProgram.hpp"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <thread>

namespace marlet::standins {

std::optional<std::map<std::string, std::string>> readOptionPairs(int argc, const char* const* argv,
                                                                  const std::set<std::string>& known,
                                                                  const std::set<std::string>& required) {
    std::map<std::string, std::string> options;
    for (int at = 1; at < argc; at += 2) {
        // The bound is tested before argv[at + 1] is read, and emplace refuses a repeated name.
        // Whatever follows a name is its value, even another option's name: "--port --cert" gives
        // --port the value "--cert".
        if (!known.contains(argv[at]) || at + 1 >= argc || !options.emplace(argv[at], argv[at + 1]).second) {
            return std::nullopt;
        }
    }
    for (const auto& name : required) {
        if (!options.contains(name)) {
            return std::nullopt;
        }
    }
    return options;
}

std::optional<std::string> optionValue(const std::map<std::string, std::string>& options,
                                       const std::string& name) {
    const auto found = options.find(name);
    return found == options.end() ? std::nullopt : std::optional(found->second);
}

std::optional<int> portNumber(const std::string& text) {
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars stops at the first character it cannot use, so the end must be the text's end:
    // "80x" is refused, as are "", " 80" and "70000".
    if (error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

void endProcessAtTermination(std::function<void(int signal)> before) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // sigwait needs the signals blocked in every thread, or one of them could take the default
    // action instead. Call this before starting other threads.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals, before = std::move(before)] {
        int received = 0;
        sigwait(&signals, &received);
        // This runs on an ordinary thread, not in a signal handler, so it may take locks and
        // allocate.
        if (before) {
            before(received);
        }
        // Ends the process without running destructors or exit handlers, so threads still serving
        // need not be joined.
        std::_Exit(0);
    }).detach();
}

int runServerProgram(const std::string& program, int argc, const char* const* argv,
                     const std::vector<std::string>& more, const MakeServer& make) {
    enum ExitCode { badCommandLine = 2, badServer = 3, cannotListen = 4 };
    auto fail = [&](int code, const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), message.c_str());
        return code;
    };
    std::set<std::string> known = {"--port", "--cert", "--key", "--script", "--journal"};
    std::set<std::string> required = {"--port", "--cert", "--key"};
    std::string usage = "usage: " + program + " --port <P|0> --cert <pem> --key <pem>";
    for (const auto& name : more) {
        known.insert(name);
        required.insert(name);
        // Drops the leading dashes for the placeholder: "--token" adds " --token <token>". substr
        // throws on a name shorter than two characters.
        usage += " " + name + " <" + name.substr(2) + ">";
    }
    usage += " [--script <json>] [--journal <file>]";
    const auto options = readOptionPairs(argc, argv, known, required);
    // at cannot throw here: readOptionPairs has made sure of every required name, those of `more`
    // included.
    const auto port = options ? portNumber(options->at("--port")) : std::nullopt;
    if (!port) {
        return fail(badCommandLine, usage);
    }
    endProcessAtTermination();
    ServerOptions given{options->at("--cert"),
                        options->at("--key"),
                        optionValue(*options, "--script"),
                        optionValue(*options, "--journal"),
                        {}};
    for (const auto& name : more) {
        given.more[name] = options->at(name);
    }
    auto server = make(given);
    if (!server) {
        return fail(badServer, server.error());
    }
    const auto bound = (*server)->bind(*port);
    if (!bound) {
        return fail(cannotListen, bound.error());
    }
    // Prints the port actually bound, which is how the starter learns it after "--port 0". The
    // flush matters because stdout to a pipe is buffered and serve is not expected to return.
    std::printf("listening %d\n", *bound);
    std::fflush(stdout);
    (*server)->serve();
    return fail(cannotListen, "serving ended");
}

} // namespace marlet::standins
