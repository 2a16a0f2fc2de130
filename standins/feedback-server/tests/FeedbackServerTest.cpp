#include "platform/foundation/Crypto.hpp"
#include "tests/support/ChildProgram.hpp"
#include "tests/support/FeedbackStandIn.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/TempFolder.hpp"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iterator>

namespace marlet::testing {
namespace {

using Termination = platform::Process::Termination;
using Json = nlohmann::json;

const std::string serverID = "0f5e3d2c-1b0a-4987-8654-3210fedcba98";

// Content-Type is left out because the client adds it from the type passed to post.
httplib::Headers requestHeaders() {
    return {{"Accept", "application/json"}, {"Idempotency-Key", serverID}, {"X-Client-Request-ID", serverID}};
}

// The keys stay in ascending order with or without the attachment, as the endpoint demands. The
// escaped slash would be lost if the body were parsed and written again, so it shows whether the
// journal keeps the text as sent.
std::string submission(bool withFile) {
    return std::string(R"({)") +
           (withFile ? R"("attachment":{"content_type":"image/png","size_bytes":5},)" : "") +
           R"("category":"idea","message":"A \/ slash","request_id":")" + serverID + R"(","schema_version":2})";
}

class FeedbackServerTest : public PlatformTest {
protected:
    TempFolder folder{"feedback-standin"};
    FeedbackStandIn standIn{FEEDBACK_STANDIN_PATH, folder.path() / "standin", {}};

    httplib::Result post(const std::string& path, const std::string& body, const std::string& type,
                         httplib::Headers headers = requestHeaders()) {
        httplib::SSLClient client("127.0.0.1", standIn.port());
        client.enable_server_certificate_verification(false);
        client.set_read_timeout(30);
        headers.emplace("Host", "feedback.test");
        return client.Post(path.c_str(), headers, body, type.c_str());
    }
};

TEST_F(FeedbackServerTest, RefusesABadCommandLineOrCertificate) {
    const auto cert = (folder.path() / "standin" / "cert.pem").string();
    const auto key = (folder.path() / "standin" / "key.pem").string();
    const auto notPem = folder.write("bad.pem", "not a certificate").string();
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"--cert", cert, "--key", key}, 2},
        {{"--port", "0", "--cert", cert}, 2},
        {{"--port", "70000", "--cert", cert, "--key", key}, 2},
        {{"--port", "0", "--cert", cert, "--key", key, "--path", "v1/feedback"}, 2},
        {{"--port", "0", "--cert", cert, "--key", key, "--uploads"}, 2},
        {{"--port", "0", "--cert", cert, "--key", key, "--other", "1"}, 2},
        {{"--port", "0", "--cert", notPem, "--key", key}, 3},
        {{"--port", std::to_string(standIn.port()), "--cert", cert, "--key", key}, 4},
    };
    int run = 0;
    for (const auto& c : cases) {
        // The run number gives each program a folder of its own.
        ChildProgram program(FEEDBACK_STANDIN_PATH, c.arguments, {}, folder.path() / std::to_string(++run));
        // Bounded, so that a program that serves after all fails the case rather than the run.
        EXPECT_EQ(program.process()->waitUntilExit(60), (Termination{Termination::Reason::exit, c.status}))
            << c.arguments.size() << " arguments: " << program.standardError();
    }
}

TEST_F(FeedbackServerTest, TakesASubmissionAndItsFileAndJournalsEachRequest) {
    ASSERT_GT(standIn.port(), 0) << standIn.program().standardError();
    const auto accepted = post("/v1/feedback", submission(true), "application/json");
    ASSERT_TRUE(accepted);
    ASSERT_EQ(accepted->status, 201) << accepted->body;
    const Json reply = Json::parse(accepted->body);
    EXPECT_EQ(reply["reference_id"], "FB-1");
    const std::string url = reply["upload"]["url"];
    EXPECT_EQ(url, "https://feedback.test/v1/feedback/uploads/1") << "on the origin the client reached";

    // The upload repeats the request id of its submission and adds the token from the reply; the
    // ledger compares both.
    auto uploadHeaders = requestHeaders();
    uploadHeaders.emplace("X-Marlet-Upload", reply["upload"]["token"].get<std::string>());
    // These are five bytes, the size the submission declared. The first is not valid UTF-8 by
    // itself, so the file has to be handled as bytes, not text.
    const auto uploaded = post("/v1/feedback/uploads/1", "\x89PNG!", "image/png", uploadHeaders);
    ASSERT_TRUE(uploaded);
    EXPECT_EQ(uploaded->status, 201) << uploaded->body;
    std::ifstream file(standIn.uploadedFile(1), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "\x89PNG!");

    const auto elsewhere = post("/v1/other", "{}", "application/json");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
    const auto refused = post("/v1/feedback", submission(false), "text/plain");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    EXPECT_EQ(Json::parse(refused->body)["error"], "Content-Type is not application/json");

    const auto journal = standIn.journal();
    // The 404 and the 400 are journalled too, which makes four lines for four requests.
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0]["route"], "submit");
    EXPECT_EQ(journal[0]["body"], submission(true));
    EXPECT_EQ(journal[0]["headers"]["Idempotency-Key"], serverID);
    EXPECT_EQ(journal[1]["route"], "upload");
    EXPECT_EQ(journal[1]["size"], 5);
    EXPECT_EQ(journal[1]["sha256"], platform::Crypto::sha256Hex("\x89PNG!"));
    EXPECT_FALSE(journal[1].contains("body"));
    EXPECT_EQ(journal[2]["route"], "other");
    EXPECT_EQ(journal[2]["path"], "/v1/other");

    ::kill(standIn.program().process()->processIdentifier(), SIGTERM);
    // An exit with status 0 differs from death by the signal, so the program must have handled
    // SIGTERM.
    EXPECT_EQ(standIn.program().waitForExit(), (Termination{Termination::Reason::exit, 0}));
}

TEST_F(FeedbackServerTest, TheScriptCountsAgainWhenItChangesAndMayKeepWhatItRefuses) {
    ASSERT_GT(standIn.port(), 0) << standIn.program().standardError();
    // The first entry answers 503 but still stores the submission; the second leaves the answer to
    // the ledger.
    standIn.script({{"submit", {{{"status", 503}, {"keep", true}}, "own"}}});
    ASSERT_TRUE(post("/v1/feedback", submission(false), "application/json"));
    const auto second = post("/v1/feedback", submission(false), "application/json");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 200) << "the first was kept behind its 503";
    EXPECT_EQ(Json::parse(second->body)["duplicate"], true);

    // This is the third request in all. Had the count gone on, it would be past both entries and
    // get the last one, "own"; the 429 appears only if counting restarted.
    standIn.script({{"submit", {{{"status", 429}, {"headers", {{"Retry-After", "5"}}}}, "own"}}});
    const auto afresh = post("/v1/feedback", submission(false), "application/json");
    ASSERT_TRUE(afresh);
    EXPECT_EQ(afresh->status, 429) << "a changed script starts from its first entry";
    EXPECT_EQ(afresh->get_header_value("Retry-After"), "5");
}

} // namespace
} // namespace marlet::testing
