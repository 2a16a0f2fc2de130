/*
 * Checks the path of a dictated command to a local peer: the name is cut off the transcript, a
 * private token file is read, the owner of the listening port is looked up, and the command is
 * posted over HTTP. If a step fails, the callback gets false and the text is left to an ordinary
 * paste. The tests redirect the bridge's fixed port to a loopback server and write the token under
 * the test's home folder. Exchanges finish on the main loop, which a test has to run before it
 * reads the answer.
 */
#include "dictation/MarletBridge.hpp"

#include "platform/foundation/Http.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/LoopbackServer.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

namespace marlet::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::MatchesRegex;

// The same sixteen digits four times over, so a search for one group also finds a part of the
// token in a log line.
const std::string digits = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";

TEST(MarletBridgeAddressTest, TheNameAtTheStartMakesTheRestACommand) {
    struct Case {
        std::string transcript;
        std::optional<std::string> command;
    };
    // The name counts in Latin or Cyrillic spelling and in any case, after leading blanks, but
    // only as a whole word. The separators behind it and the full stop at the end are cut off. If
    // nothing but punctuation is left, as in "Marlet, ...", there is no command.
    for (const auto& [transcript, command] : {
             Case{"Marlet, open the mail.", "open the mail"},
             Case{"  marlet — send it", "send it"},
             Case{"MARLET: send it", "send it"},
             Case{"Маля, открой почту", "открой почту"},
             Case{"марлэт;найди файл", "найди файл"},
             Case{"Марлет\nпиши", "пиши"},
             Case{"Marletta is here", std::nullopt},
             Case{"Marlet", std::nullopt},
             Case{"Marlet.", std::nullopt},
             Case{"Marlet, ...", std::nullopt},
             Case{"open the mail, Marlet", std::nullopt},
             Case{"", std::nullopt},
         }) {
        EXPECT_EQ(MarletBridge::addressedCommand(transcript), command) << transcript;
        EXPECT_EQ(MarletBridge::isAddressedCommand(transcript), command.has_value()) << transcript;
    }
}

class MarletBridgeTest : public AppTest {
protected:
    // Delivery succeeds by default; a test that needs another answer replaces this one.
    MarletBridgeTest() { server.reply("POST", "/v1/transcripts", {202}); }

    // The bridge's address leads to this port (the first call of a test decides).
    static void routeTo(int port) {
        platform::Http::shared().addConnectTo({"127.0.0.1", MarletBridge::port, "127.0.0.1", port});
    }

    std::filesystem::path tokenPath() const {
        return home() / "Library/Application Support/Marlet/voice-bridge/token-v1";
    }
    // The mode is set after writing, since a new file's mode depends on the umask and an old file
    // keeps the one it had.
    void writeToken(const std::string& contents, unsigned mode = 0600) const {
        std::filesystem::create_directories(tokenPath().parent_path());
        std::ofstream(tokenPath(), std::ios::binary) << contents;
        ::chmod(tokenPath().c_str(), mode);
    }
    // The bridge's answer, waited for in real time when it comes from an exchange.
    std::optional<bool> post(MarletBridge& bridge, const std::string& transcript) {
        std::optional<bool> answer;
        bridge.post(transcript, [&](bool delivered) { answer = delivered; });
        // An answer given during the call ends this wait at once. An empty result means that the
        // callback never ran while the main loop was being served.
        runMainUntil([&] { return answer.has_value(); });
        return answer;
    }
    std::vector<std::string> bridgeLines() const { return logLinesStarting("Marlet bridge: "); }

    LoopbackServer server;
    MarletBridge bridge;
};

TEST_F(MarletBridgeTest, TheTokenFileCountsOnlyAsThisUsersPrivateFileOf64Digits) {
    struct Case {
        std::string name, contents;
        unsigned mode;
        std::optional<std::string> token;
        std::string cause;
    };
    std::string upper = digits;
    std::ranges::transform(upper, upper.begin(), ::toupper);
    // The cases reuse one path, and each write sets the mode again, so 0644 does not leak into the
    // next case. One line feed after the digits is accepted. The last case has 64 + 4096 = 4160
    // bytes and is refused for its size, not for its content.
    for (const auto& c : {
             Case{"digits and a line feed", digits + "\n", 0600, digits, ""},
             Case{"upper case", upper, 0600, std::nullopt, "does not hold 64 lower-case hexadecimal digits"},
             Case{"63 digits", digits.substr(1), 0600, std::nullopt,
                  "does not hold 64 lower-case hexadecimal digits"},
             Case{"65 digits", digits + "0", 0600, std::nullopt,
                  "does not hold 64 lower-case hexadecimal digits"},
             Case{"mode 0644", digits, 0644, std::nullopt, "is open to group or others"},
             Case{"over 4 KiB", digits + std::string(4096, ' '), 0600, std::nullopt, "is larger than 4 KiB"},
         }) {
        writeToken(c.contents, c.mode);
        EXPECT_EQ(MarletBridge::readToken(), c.token) << c.name;
        if (!c.token) {
            EXPECT_EQ(bridgeLines().back(), "Marlet bridge: token file " + c.cause) << c.name;
        }
    }
    // Moving the file away leaves the path empty for the missing case.
    const auto real = tokenPath().parent_path() / "real";
    std::filesystem::rename(tokenPath(), real);
    EXPECT_EQ(MarletBridge::readToken(), std::nullopt);
    EXPECT_EQ(bridgeLines().back(), "Marlet bridge: token file missing");
    // The link's target is a file that would be accepted on its own, so the link alone is the
    // cause of the refusal.
    writeToken(digits);
    std::filesystem::rename(tokenPath(), real);
    std::filesystem::create_symlink(real, tokenPath());
    EXPECT_EQ(MarletBridge::readToken(), std::nullopt);
    EXPECT_EQ(bridgeLines().back(), "Marlet bridge: token file is a symbolic link");
    for (const auto& line : logLines()) {
        EXPECT_EQ(line.find("0123456789abcdef"), std::string::npos) << "the token is never logged: " << line;
    }
}

TEST_F(MarletBridgeTest, ThePeerGetsTheFiveMembersAndTheTokenAndOnly202IsDelivered) {
    routeTo(server.port());
    writeToken(digits + "\n");
    EXPECT_EQ(post(bridge, "Marlet, open the mail."), true);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto request = server.requests().at(0);
    EXPECT_EQ(request.path, "/v1/transcripts");
    EXPECT_EQ(request.header("X-Marlet-Voice-Token"), digits);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Content-Length"), std::to_string(request.body.size()));
    // The whole body has to match, so the order of the members is fixed too. The transcript is the
    // command without the name and the full stop, and the time can be a constant because it comes
    // from the test's clock.
    EXPECT_THAT(request.body,
                MatchesRegex(R"(\{"schemaVersion":"1","id":"[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}",)"
                             R"("source":"com.marlet","transcript":"open the mail",)"
                             R"("occurredAt":"2026-05-09T06:13:20Z"\})"));

    server.reply("POST", "/v1/transcripts", {200});
    EXPECT_EQ(post(bridge, "Marlet, open the mail."), false);
    server.reply("POST", "/v1/transcripts", {204});
    EXPECT_EQ(post(bridge, "Marlet, open the mail."), false);
    // The 200 and 204 answers came from real exchanges: the peer got the requests, and its status
    // made them count as not delivered.
    EXPECT_EQ(server.requests().size(), 3u);
    EXPECT_THAT(bridgeLines(), ElementsAre("Marlet bridge: addressed command delivered",
                                           "Marlet bridge: unavailable — ordinary paste",
                                           "Marlet bridge: unavailable — ordinary paste"));
}

TEST_F(MarletBridgeTest, WithoutACommandOrAUsableTokenNothingIsSentAndTheAnswerComesAtOnce) {
    routeTo(server.port());
    std::optional<bool> answer;
    // Posts directly, without running the main loop, so the answer must have been given before the
    // call returned.
    bridge.post("open the mail", [&](bool delivered) { answer = delivered; });
    EXPECT_EQ(answer, false) << "no command";
    EXPECT_THAT(bridgeLines(), IsEmpty());

    answer.reset();
    bridge.post("Marlet, open the mail", [&](bool delivered) { answer = delivered; });
    EXPECT_EQ(answer, false);
    EXPECT_THAT(bridgeLines(), ElementsAre("Marlet bridge: token file missing",
                                           "Marlet bridge: token unavailable — ordinary paste"));

    writeToken(digits);
    answer.reset();
    // The limit of 8000 applies to the command once the name is cut off: the transcript that
    // passes below has 8007 characters. A command that is too long is logged with the same line as
    // an unusable token.
    bridge.post("Marlet " + std::string(8001, 'x'), [&](bool delivered) { answer = delivered; });
    EXPECT_EQ(answer, false) << "8001 characters";
    EXPECT_EQ(bridgeLines().back(), "Marlet bridge: token unavailable — ordinary paste");
    EXPECT_THAT(server.requests(), IsEmpty());

    EXPECT_EQ(post(bridge, "Marlet " + std::string(8000, 'x')), true) << "8000 characters";
}

TEST_F(MarletBridgeTest, AListenerOfAnotherUserGetsNothing) {
    routeTo(server.port());
    writeToken(digits);
    std::vector<std::pair<std::string, int>> asked;
    // The lookup names the users who own the listener, here one who is not the current user. It
    // runs before anything is sent, so neither the token nor the text leaves the app.
    MarletBridge guarded([&](const std::string& address, int port) {
        asked.emplace_back(address, port);
        return std::vector<uid_t>{::getuid() + 1};
    });
    EXPECT_EQ(post(guarded, "Marlet, open the mail"), false);
    // The lookup gets the redirected port, not the bridge's own, so the check is about the socket
    // that the connection goes to.
    EXPECT_THAT(asked, ElementsAre(std::pair(std::string("127.0.0.1"), server.port())))
        << "the listener the request would reach";
    EXPECT_THAT(server.requests(), IsEmpty());
    EXPECT_EQ(bridgeLines().back(), "Marlet bridge: unavailable — ordinary paste");
}

TEST_F(MarletBridgeTest, APeerThatIsNotThereIsUnavailable) {
    writeToken(digits);
    routeTo(freeLoopbackPort());
    MarletBridge trusting([](const std::string&, int) { return std::vector<uid_t>{::getuid()}; });
    // The live lookup finds no listener; the trusting one lets the connection be refused.
    for (MarletBridge* asking : {&bridge, &trusting}) {
        EXPECT_EQ(post(*asking, "Marlet, open the mail"), false);
    }
    // The test clock starts at 1000 s and was not moved, so both answers came from the failure
    // itself and not from a timeout.
    EXPECT_EQ(platform::Clock::active().uptime(), 1000.0) << "no clock time passed";
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(MarletBridgeTest, APeerThatNeverAnswersIsUnavailableWithinTwoSeconds) {
    writeToken(digits);
    server.hang("POST", "/v1/transcripts");
    routeTo(server.port());
    std::optional<bool> answer;
    bridge.post("Marlet, open the mail", [&](bool delivered) { answer = delivered; });
    // The clock may move only once the request has arrived; otherwise the test would time
    // something other than the wait for an answer.
    ASSERT_TRUE(server.waitForRequests(1));
    clock.advance(1.4);
    EXPECT_EQ(answer, std::nullopt);
    // That makes 2.0 s in all, so the timeout lies after 1.4 s and no later than 2 s.
    clock.advance(0.6);
    ASSERT_TRUE(runMainUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, false);
    EXPECT_EQ(bridgeLines().back(), "Marlet bridge: unavailable — ordinary paste");
}

} // namespace
} // namespace marlet::testing
