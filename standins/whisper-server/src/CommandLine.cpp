/*
 * Turns argv into a CommandLine or an error message in two passes. The first collects each option
 * with its raw text and refuses unknown, repeated or valueless ones; the second checks and
 * converts the values. A malformed option list is therefore reported before any bad value,
 * wherever the two stand. The collected views point into argv, while the strings kept in the
 * result are copies. The VAD tuning options are checked for range but have no field in the result.
 */
#include "CommandLine.hpp"

#include <charconv>
#include <map>
#include <set>
#include <string_view>

namespace marlet::standins::whisper {

namespace {

// The whole text must be used up, so "80x" fails because parsing stops at the x. std::from_chars
// skips no spaces and takes no plus sign, so " 80" and "+80" fail too, and a number too big for
// long comes back as an error.
std::optional<long> whole(std::string_view text, long lowest, long highest) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> fraction(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The range test is written as a negation so that it also refuses "nan", which std::from_chars
    // can parse and for which every comparison is false.
    if (error != std::errc() || end != text.data() + text.size() || !(value >= 0 && value <= 1)) {
        return std::nullopt;
    }
    return value;
}

bool isLoopbackAddress(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost";
}

} // namespace

const char* CommandLine::usage() {
    return "usage: whisper-server -m MODEL [-l LANGUAGE] [--host 127.0.0.1] --port PORT [-t THREADS]\n"
           "                      [--vad --vad-model FILE [--vad-threshold P] [--vad-speech-pad-ms MS]\n"
           "                       [--vad-min-speech-duration-ms MS] [--vad-min-silence-duration-ms MS]]\n";
}

std::expected<CommandLine, std::string> CommandLine::parse(int argc, const char* const* argv) {
    const std::set<std::string_view> valued = {"-m",
                                               "-l",
                                               "--host",
                                               "--port",
                                               "-t",
                                               "--vad-model",
                                               "--vad-threshold",
                                               "--vad-speech-pad-ms",
                                               "--vad-min-speech-duration-ms",
                                               "--vad-min-silence-duration-ms"};
    std::map<std::string_view, std::string_view> given;
    bool vad = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--vad") {
            if (vad) {
                return std::unexpected("--vad given twice");
            }
            vad = true;
            continue;
        }
        if (!valued.contains(option)) {
            return std::unexpected("unknown option " + std::string(option));
        }
        if (i + 1 >= argc) {
            return std::unexpected(std::string(option) + " needs a value");
        }
        // The next argument is taken as the value whatever it looks like: "-m --vad" names a model
        // "--vad" and does not switch the gate on. emplace leaves an existing entry alone and
        // reports false, which is how a repeat is noticed.
        if (!given.emplace(option, argv[++i]).second) {
            return std::unexpected(std::string(option) + " given twice");
        }
    }

    CommandLine line;
    line.vad = vad;
    if (!given.contains("-m")) {
        return std::unexpected("no model: -m is required");
    }
    line.model = given["-m"];
    // An absent port and an unusable one both end as nullopt and share one message.
    const auto port = given.contains("--port") ? whole(given["--port"], 1, 65535) : std::nullopt;
    if (!port) {
        return std::unexpected("--port must be a port number from 1 to 65535");
    }
    line.port = static_cast<int>(*port);
    if (given.contains("-t")) {
        const auto threads = whole(given["-t"], 1, 256);
        if (!threads) {
            return std::unexpected("-t must be a thread count from 1 to 256");
        }
        line.threads = static_cast<int>(*threads);
    }
    if (given.contains("-l")) {
        line.language = given["-l"];
    }
    if (given.contains("--host")) {
        line.host = given["--host"];
        if (!isLoopbackAddress(line.host)) {
            return std::unexpected("--host must be a loopback address, not " + line.host);
        }
    }
    if (given.contains("--vad-model")) {
        line.vadModel = std::string(given["--vad-model"]);
    }
    // The reverse is allowed: --vad-model without --vad is stored and leaves vad false.
    if (line.vad && !line.vadModel) {
        return std::unexpected("--vad needs --vad-model");
    }
    // The tuning values are checked even when --vad is not given.
    if (given.contains("--vad-threshold") && !fraction(given["--vad-threshold"])) {
        return std::unexpected("--vad-threshold must lie from 0 to 1");
    }
    for (const char* option :
         {"--vad-speech-pad-ms", "--vad-min-speech-duration-ms", "--vad-min-silence-duration-ms"}) {
        if (given.contains(option) && !whole(given[option], 0, 600000)) {
            return std::unexpected(std::string(option) + " must be a number of milliseconds");
        }
    }
    return line;
}

} // namespace marlet::standins::whisper
