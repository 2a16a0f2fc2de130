/*
 * Brings the server up in a fixed order: command line, model files, termination handler, change of
 * user, scripted delay, then bind and serve. A stage that fails prints one message and returns its
 * own exit status. The fault script is read here only for start-up settings; WhisperServer reads
 * it again for each request.
 */
#include "WhisperServerProgram.hpp"

#include "CommandLine.hpp"
#include "ServerLog.hpp"
#include "VadModelFile.hpp"
#include "WhisperModelFile.hpp"
#include "WhisperServer.hpp"
#include "standins/program/StandInProgram.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <thread>
#include <unistd.h>

namespace marlet::standins::whisper {

namespace {

enum ExitCode { badCommandLine = 2, badModel = 3, cannotListen = 4, cannotBecomeUser = 5 };

// Hands the code back so that a caller can report and leave in one return statement.
int fail(int code, const std::string& message) {
    std::fprintf(stderr, "whisper-server: %s\n", message.c_str());
    return code;
}

// The server's limits, lowered where the fault script says so.
BoundedServer::Limits limits(const std::expected<FaultScript, std::string>& script) {
    BoundedServer::Limits limits;
    // A limit keeps its default unless the script is usable and names it.
    if (script && script->requestDeadlineMs()) {
        limits.requestDeadline = std::chrono::milliseconds(*script->requestDeadlineMs());
    }
    if (script && script->bodyLimitBytes()) {
        limits.bodyBytes = static_cast<std::size_t>(*script->bodyLimitBytes());
    }
    return limits;
}

std::string gateText(const CommandLine& line) {
    // Requires vadModel to be set whenever vad is on, since it is dereferenced untested.
    return line.vad ? "silence gate on (" + *line.vadModel + ")" : "silence gate off";
}

} // namespace

int runWhisperServer(int argc, const char* const* argv) {
    const auto line = CommandLine::parse(argc, argv);
    if (!line) {
        return fail(badCommandLine, line.error() + "\n" + CommandLine::usage());
    }
    const auto model = WhisperModelFile::read(line->model);
    if (!model) {
        return fail(badModel, "failed to load the model: " + model.error());
    }
    // Weights that are named are checked even when the gate is off.
    if (line->vadModel) {
        if (const auto vad = VadModelFile::check(*line->vadModel); !vad) {
            return fail(badModel, "failed to load the VAD model: " + vad.error());
        }
    }
    // Installed before the scripted delay below, so that a signal during that wait also ends the
    // process in the orderly way.
    endProcessAtTermination(
        [](int signal) { serverLog(signal == SIGTERM ? "SIGTERM: stopping" : "SIGINT: stopping"); });
    serverLog("tone speech stand-in, model " + model->name + " (" + line->model + "), " +
              std::to_string(line->threads) + " threads, language " + line->language + ", " +
              gateText(*line));

    // An unusable script does not stop the start: it is logged further down, the default limits
    // apply, and posts are then answered 500.
    const auto script = FaultScript::fromEnvironment();
    if (script && script->userId()) {
        const auto user = static_cast<uid_t>(*script->userId());
        // The user goes last, because giving up root also gives up the right to change groups. The
        // one number serves as both user and group id. The model files have been read by now,
        // while the port is bound as the new user.
        if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0) {
            return fail(cannotBecomeUser, "cannot become user " + std::to_string(user));
        }
    }
    if (!script) {
        serverLog("fault script unusable: " + script.error());
    } else if (script->listenDelayMs() > 0) {
        serverLog("fault script: listening only after " + std::to_string(script->listenDelayMs()) + " ms");
        // Nothing is bound yet, so clients find no listener on the port until the delay is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(script->listenDelayMs()));
    }
    WhisperServer server(Recognizer({line->language, line->vad}), limits(script));
    if (const auto bound = server.bind(line->host, line->port); !bound) {
        return fail(cannotListen, "cannot listen on " + line->host + ":" + std::to_string(line->port) + ": " +
                                      bound.error());
    }
    serverLog("listening on http://" + line->host + ":" + std::to_string(line->port));
    server.serve();
    // serve comes back only when serving fails, so reaching this line is an error.
    return fail(cannotListen, "serving ended");
}

} // namespace marlet::standins::whisper
