/*
 * Starts the daemon in a fixed order: arguments, tokenizer, model, listening socket, then service.
 * Each step that fails ends the start with its own exit code and a line on stderr. The socket
 * comes last, so clients cannot connect before the model is ready to answer.
 */
#include "fixup-daemon/src/FixupDaemon.hpp"

#include "fixup-daemon/fredtok/fredtok.h"
#include "fixup-daemon/src/CommandLine.hpp"
#include "fixup-daemon/src/CorrectionServer.hpp"

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace marlet {

namespace {

// Zero is absent because listenOnLoopback returns it for success.
enum ExitCode {
    kNoModelDir = 2,
    kBadTokenizer = 3,
    kModelNotLoaded = 4,
    kNoSocket = 5,
    kBindFailed = 6,
    kListenFailed = 7,
};

constexpr int kListenBacklog = 16;

// The listening socket on 127.0.0.1, or the exit code of the step that failed (its perror line written).
int listenOnLoopback(int port, int& listener) {
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        std::perror("socket");
        return kNoSocket;
    }
    // Lets a restarted daemon bind its port while connections of the previous process are still in
    // TIME_WAIT.
    const int reuse = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    // Binding to the loopback address keeps the port unreachable from other machines.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::perror("bind");
        return kBindFailed;
    }
    if (::listen(listener, kListenBacklog) != 0) {
        std::perror("listen");
        return kListenFailed;
    }
    return 0;
}

} // namespace

int runFixupDaemon(int argc, const char* const* argv) {
    CommandLine line = CommandLine::scan(argc, argv);
    // The environment variable is consulted only when the command line gave no folder, so
    // "--model-dir" wins.
    if (line.modelDir.empty()) {
        if (const char* fromEnvironment = std::getenv("FRED_MODEL_DIR")) {
            line.modelDir = fromEnvironment;
        }
    }
    if (line.modelDir.empty()) {
        std::fputs("[corrector] не задан --model-dir\n", stderr);
        return kNoModelDir;
    }
    // Writing to a connection the client has closed must come back as an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("[corrector-native] гружу %s ...\n", line.modelDir.c_str());
    std::fflush(stdout);

    const std::string tokenizerPath = line.modelDir + "/tokenizer.json";
    // Lives as long as the process serves; released only on the way out of a failed start.
    const std::unique_ptr<fredtok, decltype(&fredtok_free)> tokenizer(fredtok_new(tokenizerPath.c_str()),
                                                                      &fredtok_free);
    if (!tokenizer) {
        std::fprintf(stderr, "[corrector] нет или битый %s/tokenizer.json\n", line.modelDir.c_str());
        return kBadTokenizer;
    }
    auto translator = makeTranslator(line.modelDir);
    if (!translator) {
        std::fprintf(stderr, "[corrector] модель не загрузилась: %s\n", translator.error().c_str());
        return kModelNotLoaded;
    }
    // The corrector borrows the tokenizer and takes ownership of the translator. It is declared
    // after the tokenizer and therefore destroyed before it.
    LineCorrector corrector(tokenizer.get(), std::move(*translator));
    std::printf("[corrector-native] модель готова\n");
    std::fflush(stdout);

    int listener = -1;
    if (const int failed = listenOnLoopback(line.port, listener)) {
        return failed;
    }
    // serve does not return, so no exit code follows it.
    CorrectionServer(corrector).serve(listener);
}

} // namespace marlet
