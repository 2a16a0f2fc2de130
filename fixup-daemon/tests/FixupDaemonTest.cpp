#include "fixup-daemon/tests/Loopback.hpp"
#include "platform/foundation/Bundle.hpp"
#include "tests/support/ChildProgram.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace marlet::testing {
namespace {

using namespace std::chrono_literals;

// The model folder the tests serve: the byte-level tokenizer and a token table that capitalises and
// punctuates a few words.
void writeModelFolder(const std::filesystem::path& folder) {
    const auto s = TokenizerFixture::spell;
    TokenizerFixture::writeModelFolder(
        folder, {"привет", " как", " дела", "мир", "Привет", "Мир"},
        {{s("привет"), {s("Привет"), ","}}, {s(" дела"), {s(" дела"), "?"}}, {s("мир"), {s("Мир"), "!"}}});
}

std::string post(const std::string& body) {
    return "POST /correct HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain; "
           "charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string replyWith(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The app looks for the server at "Contents/MacOS/fixup-daemon" in its bundle.
TEST(FixupDaemonBundleTest, TheServerIsBuiltBesideTheAppsExecutable) {
    const std::filesystem::path daemon = FIXUP_DAEMON_PATH;
    const auto bundle = platform::Bundle::containing(daemon);
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(bundle->isApplication());
    EXPECT_EQ(daemon, bundle->bundlePath() / "Contents/MacOS/fixup-daemon");
}

class FixupDaemonTest : public TempHomeTest {
protected:
    std::filesystem::path modelDir() const { return home.path() / "model"; }

    // The daemon serving the test model folder at `port`.
    std::unique_ptr<ChildProgram> startServing() {
        writeModelFolder(modelDir());
        return std::make_unique<ChildProgram>(
            FIXUP_DAEMON_PATH, std::vector<std::string>{"--port", std::to_string(port), "--model-dir", modelDir().string()},
            platform::Environment::Variables{}, home.path() / "run");
    }

    // Polls like the app's readiness probe until the server answers or the process ends.
    std::optional<std::string> probe(ChildProgram& daemon, int port) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (daemon.running() && std::chrono::steady_clock::now() < deadline) {
            if (auto reply = httpExchange(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) {
                return reply;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    const int port = freeLoopbackPort();
};

TEST_F(FixupDaemonTest, AnswersTheProbeAndCorrectsLinesKeepingTheirWhitespace) {
    const auto serving = startServing();
    ChildProgram& daemon = *serving;

    EXPECT_EQ(probe(daemon, port), replyWith("ok"));
    EXPECT_EQ(daemon.standardOutput(),
              "[corrector-native] гружу " + modelDir().string() + " ...\n[corrector-native] модель готова\n");

    EXPECT_EQ(httpExchange(port, post("  привет как дела\r\n\r\n\n\tмир \r\n")),
              replyWith("  Привет, как дела?\r\n\r\n\n\tМир! \r\n"));
    // Any path is a correction; a body with a line the tokenizer refuses comes back unchanged.
    const std::string refused("привет\nмир\0мир", 26);
    EXPECT_EQ(httpExchange(port, "POST /other HTTP/1.1\r\nContent-Length: 26\r\n\r\n" + refused),
              replyWith(refused));
    // A body above the limit is not read, so there is nothing to echo: the answer is empty.
    EXPECT_EQ(httpExchange(port, "POST /correct HTTP/1.1\r\nContent-Length: 2000000\r\n\r\nпривет"),
              replyWith(""));
    EXPECT_EQ(daemon.standardError(), "[corrector] ошибка: токенизатор не разобрал строку\n"
                                      "[corrector] ошибка: тело запроса больше 1048576 байт\n");
    EXPECT_TRUE(daemon.running());
}

TEST_F(FixupDaemonTest, RequestsItCannotReadAreStillAnsweredInFull) {
    const auto serving = startServing();
    ChildProgram& daemon = *serving;
    ASSERT_EQ(probe(daemon, port), replyWith("ok"));

    // The whole over-size body is sent, more than the sockets' buffers hold: the client must be able to
    // send it all and then read the answer, not meet a reset of the bytes the server left unread.
    EXPECT_EQ(httpExchange(port, "POST /correct HTTP/1.1\r\nContent-Length: 16000000\r\n\r\n" +
                                     std::string(16'000'000, 'x')),
              replyWith(""));
    EXPECT_EQ(httpExchange(port, "POST /correct HTTP/1.1\r\nContent-Length: -1\r\n\r\nпривет"),
              replyWith(""));
    EXPECT_EQ(daemon.standardError(), "[corrector] ошибка: тело запроса больше 1048576 байт\n"
                                      "[corrector] ошибка: неверный Content-Length\n");
}

// Clients that connect and say nothing, or send their request a byte at a time, must not keep the
// readiness probe waiting.
TEST_F(FixupDaemonTest, AProbeIsAnsweredWhileOtherClientsStall) {
    const auto serving = startServing();
    ChildProgram& daemon = *serving;
    ASSERT_EQ(probe(daemon, port), replyWith("ok"));

    std::vector<int> idle;
    for (int i = 0; i < 10; ++i) {
        idle.push_back(loopbackClient(port));
    }
    std::jthread dribbler([port = port](std::stop_token stop) {
        const int socket = loopbackClient(port);
        const std::string request = post(std::string(1000, 'x'));
        std::mutex pace;
        std::condition_variable_any never;
        for (std::size_t i = 0; i < request.size() && !stop.stop_requested(); ++i) {
            ::send(socket, &request[i], 1, MSG_NOSIGNAL);
            std::unique_lock lock(pace);
            never.wait_for(lock, stop, 10ms, [] { return false; });
        }
        ::close(socket);
    });
    // Well inside the five seconds a stalled client may hold a reader, yet long enough for a daemon
    // under ThreadSanitizer on busy cores to answer.
    EXPECT_EQ(httpExchange(port, "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 2s), replyWith("ok"));
    dribbler.request_stop();
    for (const int socket : idle) {
        ::close(socket);
    }
}

TEST_F(FixupDaemonTest, StartFailuresEndWithTheirExitCodeAndLine) {
    writeModelFolder(modelDir());
    const auto broken = home.path() / "broken";
    std::filesystem::create_directories(broken);
    TokenizerFixture::write(broken / "tokenizer.json", R"({"model": {"type": "WordPiece", "vocab": {}}})");
    const auto noEngine = home.path() / "no-engine";
    std::filesystem::create_directories(noEngine);
    std::filesystem::copy_file(modelDir() / "tokenizer.json", noEngine / "tokenizer.json");
    // Model files that are pipes: reading them would wait for a writer for good.
    const auto pipedTokenizer = home.path() / "piped-tokenizer";
    const auto pipedConfig = home.path() / "piped-config";
    for (const auto& folder : {pipedTokenizer, pipedConfig}) {
        std::filesystem::create_directories(folder);
    }
    ASSERT_EQ(::mkfifo((pipedTokenizer / "tokenizer.json").c_str(), 0600), 0);
    std::filesystem::copy_file(modelDir() / "tokenizer.json", pipedConfig / "tokenizer.json");
    ASSERT_EQ(::mkfifo((pipedConfig / "config.json").c_str(), 0600), 0);

    int port = 0;
    const int listener = loopbackListener(port);
    const std::string takenPort = std::to_string(port);

    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        platform::Environment::Variables environment;
        int exitCode;
        std::string errorLine;
    };
    const Case cases[] = {
        {"no model folder", {"--port"}, {}, 2, "[corrector] не задан --model-dir\n"},
        {"an empty --model-dir gives way to the environment",
         {"--model-dir", ""},
         {{"FRED_MODEL_DIR", broken.string()}},
         3,
         "[corrector] нет или битый " + broken.string() + "/tokenizer.json\n"},
        {"no tokenizer file",
         {"--model-dir", home.path().string() + "/"},
         {},
         3,
         "[corrector] нет или битый " + home.path().string() + "//tokenizer.json\n"},
        {"no model the build can run",
         {"--model-dir", noEngine.string()},
         {},
         4,
         "[corrector] модель не загрузилась: this build has no CTranslate2, and " + noEngine.string() +
             "/config.json names no stand-in engine\n"},
        {"a pipe as the tokenizer file",
         {"--model-dir", pipedTokenizer.string()},
         {},
         3,
         "[corrector] нет или битый " + pipedTokenizer.string() + "/tokenizer.json\n"},
        {"a pipe as the model's settings",
         {"--model-dir", pipedConfig.string()},
         {},
         4,
         "[corrector] модель не загрузилась: this build has no CTranslate2, and " + pipedConfig.string() +
             "/config.json names no stand-in engine\n"},
        {"the port is taken",
         {"--port", takenPort, "--model-dir", modelDir().string()},
         {},
         6,
         "bind: Address already in use\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        ChildProgram daemon(FIXUP_DAEMON_PATH, c.arguments, c.environment,
                            home.path() / ("run-" + std::to_string(++run)));
        EXPECT_EQ(daemon.waitForExit(),
                  (platform::Process::Termination{platform::Process::Termination::Reason::exit, c.exitCode}))
            << c.what;
        EXPECT_EQ(daemon.standardError(), c.errorLine) << c.what;
    }
    ::close(listener);
}

} // namespace
} // namespace marlet::testing
