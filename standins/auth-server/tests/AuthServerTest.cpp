#include "tests/support/AuthStandIn.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempFolder.hpp"

#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <httplib.h>

namespace marlet::testing {
namespace {

using Json = nlohmann::json;
using Termination = platform::Process::Termination;

const std::string key = "marlet_pub_key_0123456789";
const std::string verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
// Has to stay the S256 challenge of `verifier`, the unpadded base64url form of its SHA-256. The
// sign-in starts with this value and the exchange presents the verifier, so neither can change
// alone.
const std::string challenge = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM";

class AuthServerTest : public PlatformTest {
protected:
    // Declared ahead of `auth`, whose folder lies inside it: members are destroyed in reverse
    // order, so the server goes before its folder does.
    TempFolder folder{"auth-standin"};
    AuthStandIn auth{AUTH_STANDIN_PATH, folder.path() / "auth", key};

    std::unique_ptr<httplib::SSLClient> client() {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", auth.port());
        client->enable_server_certificate_verification(false);
        client->set_read_timeout(30);
        return client;
    }
    // Headers passed in replace the default ones instead of adding to them, so `{}` sends no
    // apikey at all.
    httplib::Result post(const std::string& target, const std::string& body,
                         httplib::Headers headers = {{"apikey", key}}) {
        return client()->Post(target.c_str(), headers, body, "application/json");
    }
    // The code a sign-in's start hands out, through its redirect (wants no apikey).
    std::string authorizedCode() {
        const auto started =
            client()->Get(("/auth/v1/authorize?provider=google&redirect_to=marlet://auth/callback"
                           "&code_challenge=" +
                           challenge + "&code_challenge_method=s256")
                              .c_str());
        EXPECT_TRUE(started && started->status == 302);
        const std::string location = started ? started->get_header_value("Location") : "";
        EXPECT_TRUE(location.starts_with("marlet://auth/callback?code=")) << location;
        return location.substr(location.find('=') + 1);
    }
    // The status of a refresh with `token`, and what the journal says the service made of it.
    std::pair<int, Json> refresh(const std::string& token) {
        const auto answer =
            post("/auth/v1/token?grant_type=refresh_token", Json{{"refresh_token", token}}.dump());
        // The verdict comes from the newest refresh entry, so it belongs to this request only
        // while no other refresh runs beside it. Status 0 stands for a request that got no answer.
        return {answer ? answer->status : 0, auth.journalOf("refresh").back()["refreshTokenUse"]};
    }
};

TEST_F(AuthServerTest, RefusesABadCommandLineOrCertificate) {
    const auto cert = folder.write("cert.pem", auth.certificate().certificatePem).string();
    const auto pem = folder.write("key.pem", auth.certificate().privateKeyPem).string();
    const auto notPem = folder.write("bad.pem", "not a certificate").string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Status 2 is for arguments that are refused (no key option, the option without its value, a
    // port that is no number), 3 for a certificate that is not PEM, 4 for a port the fixture's own
    // server already holds.
    const Case cases[] = {
        {{"--port", "0", "--cert", cert, "--key", pem}, 2},
        {{"--port", "0", "--cert", cert, "--key", pem, "--publishable-key"}, 2},
        {{"--port", "x", "--cert", cert, "--key", pem, "--publishable-key", key}, 2},
        {{"--port", "0", "--cert", notPem, "--key", pem, "--publishable-key", key}, 3},
        {{"--port", std::to_string(auth.port()), "--cert", cert, "--key", pem, "--publishable-key", key}, 4},
    };
    int run = 0;
    for (const auto& c : cases) {
        // Each run gets a folder of its own, "1" to "5", apart from the fixture's "auth".
        ChildProgram program(AUTH_STANDIN_PATH, c.arguments, {}, folder.path() / std::to_string(++run));
        EXPECT_EQ(program.process()->waitUntilExit(60), (Termination{Termination::Reason::exit, c.status}))
            << c.arguments.size() << " arguments: " << program.standardError();
    }
}

TEST_F(AuthServerTest, ASignInGoesThroughTheJournalBeforeEachAnswer) {
    ASSERT_GT(auth.port(), 0) << auth.program().standardError();
    const std::string code = authorizedCode();

    const Json grant = {{"auth_code", code}, {"code_verifier", verifier}};
    // None of these three refusals may use up the code, as the exchange after them presents the
    // same one and has to get 200.
    EXPECT_EQ(post("/auth/v1/token?grant_type=pkce", grant.dump(), {})->status, 401) << "no apikey";
    EXPECT_EQ(post("/auth/v1/token?grant_type=pkce", grant.dump(), {{"apikey", key + "x"}})->status, 401);
    EXPECT_EQ(post("/auth/v1/token?grant_type=password", grant.dump())->status, 404);
    const auto exchanged = post("/auth/v1/token?grant_type=pkce", grant.dump());
    ASSERT_TRUE(exchanged);
    ASSERT_EQ(exchanged->status, 200) << exchanged->body;
    const Json tokens = Json::parse(exchanged->body);

    const auto journal = auth.journal();
    // The authorize request, the three refusals and the exchange, in the order they were sent.
    // Refused requests are journaled too, which puts the exchange at index 4.
    ASSERT_EQ(journal.size(), 5u);
    EXPECT_EQ(journal[0]["route"], "authorize");
    EXPECT_EQ(journal[0]["method"], "GET");
    EXPECT_TRUE(journal[0]["target"].get<std::string>().starts_with("/auth/v1/authorize?provider=google&"));
    EXPECT_EQ(journal[0]["answer"]["headers"]["Location"], "marlet://auth/callback?code=" + code);
    EXPECT_EQ(journal[1]["answer"]["status"], 401);
    // The password grant matches no route, hence the empty name beside its 404.
    EXPECT_EQ(journal[3]["route"], "");
    EXPECT_EQ(journal[4]["route"], "pkce");
    EXPECT_EQ(journal[4]["headers"]["apikey"], key);
    EXPECT_EQ(Json::parse(journal[4]["body"].get<std::string>()), grant);
    EXPECT_EQ(Json::parse(journal[4]["answer"]["body"].get<std::string>()), tokens);
    // Whole sets are compared, so an extra value, such as the publishable key, fails here just as
    // a missing one does.
    EXPECT_EQ(auth.secrets(), (std::set<std::string>{code, verifier, tokens["access_token"],
                                                     tokens["refresh_token"], tokens["user"]["email"]}));

    auth.program().process()->terminate();
    // Only an exit with status 0 passes; a server that dies of a signal has another termination
    // reason.
    EXPECT_EQ(auth.program().waitForExit(), (Termination{Termination::Reason::exit, 0}));
}

TEST_F(AuthServerTest, TheRefreshTokenARotationReplacedIsTakenUntilTheServiceClockIsTenSecondsOn) {
    ASSERT_GT(auth.port(), 0) << auth.program().standardError();
    const Json grant = {{"auth_code", authorizedCode()}, {"code_verifier", verifier}};
    const auto exchanged = post("/auth/v1/token?grant_type=pkce", grant.dump());
    ASSERT_TRUE(exchanged);
    const std::string signedIn = Json::parse(exchanged->body)["refresh_token"];

    // The rotation at 100 starts the ten seconds. At 109.5 the replaced token is 9.5 seconds old
    // and still taken; at 110 exactly ten have passed and it is refused, so the limit itself lies
    // outside the window.
    auth.script({{"clock", 100}});
    EXPECT_EQ(refresh(signedIn), (std::pair<int, Json>{200, "rotated"}));
    // refresh() returns no token, so the new one is read from the journaled answer, before a later
    // refresh adds a newer entry.
    const std::string rotated =
        Json::parse(auth.journalOf("refresh").back()["answer"]["body"].get<std::string>())["refresh_token"];
    auth.script({{"clock", 109.5}});
    EXPECT_EQ(refresh(signedIn), (std::pair<int, Json>{200, "reused"}));
    EXPECT_EQ(auth.journalOf("refresh").back()["at"], 109.5);
    auth.script({{"clock", 110}});
    EXPECT_EQ(refresh(signedIn), (std::pair<int, Json>{400, "reuseRefused"}));
    // This scripted answer stands in for the service's own handling: the journal holds no verdict,
    // read here as null, and `rotated` stays unspent for the steps below.
    auth.script({{"answers", {{"refresh", {{{"status", 503}}}}}}});
    EXPECT_EQ(refresh(rotated), (std::pair<int, Json>{503, Json()})) << "a scripted answer decides nothing";

    // An answer sent after the own one: the service rotated, and its session is had again meanwhile.
    auth.script({{"clock", 200}, {"answers", {{"refresh", {{{"status", 502}, {"afterOwn", true}}}}}}});
    // The client sees 502 although the rotation took place. The next refresh presents the token
    // just replaced, zero seconds later, and gets the service's own 200 because the one scripted
    // entry is used up.
    EXPECT_EQ(refresh(rotated), (std::pair<int, Json>{502, "rotated"}));
    EXPECT_EQ(refresh(rotated), (std::pair<int, Json>{200, "reused"}));
}

TEST_F(AuthServerTest, AnAnswerWaitsForTheServiceClockWholeOrItsLastPiece) {
    ASSERT_GT(auth.port(), 0) << auth.program().standardError();
    for (const char* delay : {"delay", "lastPieceDelay"}) {
        auth.script(
            {{"clock", 0}, {"answers", {{"logout", {{{"status", 503}, {"body", "late"}, {delay, 6}}}}}}});
        // The answer cannot be complete while the clock stands at 0, so the request waits on
        // another thread and leaves this one free to move the clock.
        auto answer = std::async(std::launch::async, [&] {
            return post("/auth/v1/logout", "", {{"apikey", key}, {"Authorization", "Bearer x"}});
        });
        // The entry shows that the request arrived while the clock still read 0. Moving the clock
        // sooner could let it arrive at 6 and wait for a different moment.
        ASSERT_TRUE(runMainUntil([&] { return !auth.journalOf("logout").empty(); })) << delay;
        EXPECT_EQ(auth.journalOf("logout").back()["at"], 0) << delay;
        // Repeats the entries unchanged and moves only the clock, to 0 + 6, where the answer falls
        // due.
        auth.script(
            {{"clock", 6}, {"answers", {{"logout", {{{"status", 503}, {"body", "late"}, {delay, 6}}}}}}});
        const auto answered = answer.get();
        ASSERT_TRUE(answered) << delay;
        EXPECT_EQ(answered->status, 503) << delay;
        EXPECT_EQ(answered->body, "late") << delay;
        // Without this the next round's wait would be met at once by this round's entry.
        std::filesystem::remove(folder.path() / "auth" / "journal.jsonl");
    }
}

TEST_F(AuthServerTest, TheScriptIsReadForEachRequest) {
    ASSERT_GT(auth.port(), 0) << auth.program().standardError();
    auth.script({{"answers", {{"logout", {{{"status", 503}, {"filler", 70000}}}}}}});
    const auto scripted = post("/auth/v1/logout", "", {{"apikey", key}, {"Authorization", "Bearer x"}});
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->status, 503);
    EXPECT_EQ(scripted->body.size(), 70000u);
    // The script's single entry went to the first request, so this one meets the service itself,
    // which refuses the bearer token "x".
    EXPECT_EQ(post("/auth/v1/logout", "", {{"apikey", key}, {"Authorization", "Bearer x"}})->status, 401)
        << "then its own answer";
    EXPECT_EQ(auth.journal()[0]["answer"]["bodyBytes"], 70000);

    // A script that moves only the service's clock goes on with its entries; any other change starts
    // them again.
    const Json entries = {{"logout", {{{"status", 503}}, {{"status", 502}}}}};
    const auto logoutStatus = [&] {
        const auto answer = post("/auth/v1/logout", "", {{"apikey", key}, {"Authorization", "Bearer x"}});
        return answer ? answer->status : 0;
    };
    auth.script({{"answers", entries}});
    EXPECT_EQ(logoutStatus(), 503);
    auth.script({{"answers", entries}, {"clock", 5}});
    EXPECT_EQ(logoutStatus(), 502);
    // Adding `lifetime` is more than a clock change, so the list starts over and 503 comes again.
    auth.script({{"answers", entries}, {"clock", 5}, {"lifetime", 60}});
    EXPECT_EQ(logoutStatus(), 503);

    // An unfinished JSON object must cost only the request that reads it: the server answers 500
    // and names the cause on standard error.
    folder.write("auth/script.json", "{");
    const auto unusable = post("/auth/v1/logout", "");
    ASSERT_TRUE(unusable);
    EXPECT_EQ(unusable->status, 500);
    EXPECT_NE(auth.program().standardError().find("script unusable"), std::string::npos);
}

} // namespace
} // namespace marlet::testing
