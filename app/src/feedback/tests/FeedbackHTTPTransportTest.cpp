#include "feedback/FeedbackHTTPTransport.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Thread.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/FeedbackStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <mutex>

namespace marlet {
namespace {

using platform::Json;
using Outcome = std::expected<FeedbackReceipt, FeedbackError>;
using UploadFailure = FeedbackAttachmentUploadFailure;

// Taking the prefix from the configuration keeps this key in the publishable form if the prefix
// changes. The same value is what the auth origin expects and what the log must not contain.
const std::string apikey = std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "feedback42";
const FeedbackDiagnostics someDiagnostics{"1.4.2", "abcdef1", "14.5.0",
                                          CrashDiagnosticEnvironment::Architecture::arm64, 16};

// The header names of a request head in the order they went out.
std::vector<std::string> headerNames(const std::string& head) {
    std::vector<std::string> names;
    // Skips the request line, then takes one header per turn until a line break stands right at
    // `from`, which is the blank line closing the head. For "POST / HTTP/1.1\r\nHost: a\r\n\r\n"
    // it starts at 17, finds the break at 24, moves to 26 and stops there. The head must hold that
    // blank line, since nothing else ends the loop.
    for (std::size_t from = head.find("\r\n") + 2, end; (end = head.find("\r\n", from)) != from;
         from = end + 2) {
        // The first colon ends the name, so a value with colons of its own, such as a host with a
        // port, does not matter.
        names.push_back(head.substr(from, head.find(':', from) - from));
    }
    return names;
}

// Submissions over https to the stand-in feedback endpoint as "feedback.test", and a second one as
// "auth.test", the account service's origin, when a test starts it.
class FeedbackHTTPTransportTest : public testing::AppTest {
protected:
    FeedbackHTTPTransportTest() : standIn(FEEDBACK_STANDIN_PATH, home() / "standin", {}) {}

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so an endpoint that did not
        // come up is reported once, with its own error output, rather than as a row of failed
        // sends.
        ASSERT_TRUE(standIn.reachThrough(http)) << standIn.program().standardError();
        environment.set("MARLET_FEEDBACK_ENDPOINT", standIn.endpoint());
        // The journal's headers are looked up by name, so only these raw heads can prove the
        // order. The lock is needed because the watcher need not run on the test's thread.
        http.watchSentHeads([this](std::string head) {
            std::lock_guard lock(mutex);
            heads.push_back(std::move(head));
        });
    }

    // The account service's origin, where the endpoint takes the publishable key.
    testing::FeedbackStandIn& startAuthOrigin() {
        auth = std::make_unique<testing::FeedbackStandIn>(
            FEEDBACK_STANDIN_PATH, home() / "auth",
            testing::FeedbackStandIn::Options{"auth.test", "/v1/feedback", apikey});
        EXPECT_TRUE(auth->reachThrough(http)) << auth->program().standardError();
        // From here on send reaches this origin and the journal of `standIn` no longer grows.
        // SUPABASE_URL names the same origin as the endpoint, which is the condition for the key
        // to go along.
        environment.set("MARLET_FEEDBACK_ENDPOINT", auth->endpoint());
        environment.set("SUPABASE_URL", "https://auth.test");
        environment.set("SUPABASE_PUBLISHABLE_KEY", apikey);
        return *auth;
    }

    // Resolving on each call makes the transport see the environment as the test has just left it.
    // The result of resolve is dereferenced directly, so the variables must describe a valid
    // endpoint by then.
    FeedbackHTTPTransport transport() const {
        return FeedbackHTTPTransport(*FeedbackEndpointConfiguration::resolve(
            MarletSupabaseConfiguration::processEnvironment(), platform::Bundle::main().infoDictionary()));
    }

    // Each call draws a new request id, so two calls are two submissions; a test that wants a
    // retry must send the same object twice. If the file or the draft is refused, value() throws
    // and the test fails at that point.
    FeedbackSubmission submission(std::optional<std::filesystem::path> file = std::nullopt,
                                  std::string message = "The panel / flickers") const {
        FeedbackDraft draft;
        draft.category = FeedbackCategory::question;
        draft.message = std::move(message);
        draft.contact = "person@example.org";
        if (file) {
            draft.attachment = FeedbackAttachment::make(*file).value();
        }
        return FeedbackSubmission::make(draft, platform::Uuid::random(), someDiagnostics, std::nullopt)
            .value();
    }

    // A picture of `size` bytes that do not repeat in short runs.
    std::filesystem::path picture(std::size_t size, const std::string& name = "screen.png") const {
        std::string bytes = platform::Crypto::randomBytes(size);
        const auto path = home() / name;
        // The temporary stream is destroyed at the end of this statement, so the bytes are written
        // out and the file is closed before the path is used.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Turns the callback into a return value by running the main loop until the answer is there.
    // The transport is a temporary that is gone after the submit statement, so the request has to
    // outlive the object that started it.
    Outcome send(const FeedbackSubmission& sent) {
        std::optional<Outcome> outcome;
        // Starts as true so that only a callback that really ran elsewhere can clear it. It is
        // written before the outcome under the same lock, so once the outcome is visible this flag
        // is final.
        bool onMain = true;
        std::mutex answered;
        transport().submit(sent, [&](Outcome o) {
            std::lock_guard lock(answered);
            onMain = platform::Thread::isMainThread();
            outcome = std::move(o);
        });
        const bool came = testing::runMainUntil([&] {
            std::lock_guard lock(answered);
            return outcome.has_value();
        });
        if (!came) {
            ADD_FAILURE() << "no answer: " << standIn.program().standardError();
            // No test here expects notConfigured, so a missing answer cannot pass for the error a
            // test is waiting for.
            return std::unexpected(FeedbackError::of(FeedbackError::Kind::notConfigured));
        }
        // The main loop runs during the wait, so an answer delivered on the main thread would
        // arrive just as well; only this flag tells the two apart.
        EXPECT_FALSE(onMain) << "the transport answers off the main thread";
        return *outcome;
    }

    std::vector<std::string> sentHeads() {
        // The caller gets a copy made under the lock and can read it while further requests add
        // heads.
        std::lock_guard lock(mutex);
        return heads;
    }

    // These two refer to process-wide objects: what a test sets or watches through them holds for
    // every transport it builds afterwards.
    platform::Environment& environment = platform::Environment::current();
    platform::Http& http = platform::Http::shared();
    testing::FeedbackStandIn standIn;
    // Null until startAuthOrigin is called; most tests need only `standIn`.
    std::unique_ptr<testing::FeedbackStandIn> auth;
    std::mutex mutex;
    std::vector<std::string> heads;
};

TEST_F(FeedbackHTTPTransportTest, ADraftGoesOutWithItsHeadersInOrderAndARepeatIsADuplicate) {
    const auto sent = submission(std::nullopt, "Слэш / и «кавычки»");
    const std::string id = sent.requestID.text();
    EXPECT_EQ(send(sent), (FeedbackReceipt{"FB-1", sent.requestID, false}));

    const auto heads = sentHeads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_TRUE(heads[0].starts_with("POST /v1/feedback HTTP/1.1\r\n")) << heads[0];
    std::vector<std::string> names = headerNames(heads[0]);
    // The places of Host and Content-Length are left open here; only the order of the remaining
    // headers is fixed.
    std::erase_if(names, [](const std::string& name) { return name == "Host" || name == "Content-Length"; });
    EXPECT_EQ(names,
              (std::vector<std::string>{"Content-Type", "Accept", "Idempotency-Key", "X-Client-Request-ID"}))
        << heads[0];

    const auto journal = standIn.journal();
    ASSERT_EQ(journal.size(), 1u);
    const Json& headers = journal[0]["headers"];
    EXPECT_EQ(headers["Content-Type"], "application/json");
    EXPECT_EQ(headers["Accept"], "application/json");
    EXPECT_EQ(headers["Idempotency-Key"], id);
    EXPECT_EQ(headers["X-Client-Request-ID"], id);
    EXPECT_FALSE(headers.contains("Authorization"));
    EXPECT_FALSE(headers.contains("apikey"));
    const std::string body = journal[0]["body"];
    // Comparing with the submission's own encoding shows that the transport passes those bytes on
    // unchanged. The next check pins the form: the slash is written as backslash and slash, while
    // Cyrillic letters and guillemets go out as they are.
    EXPECT_EQ(body, sent.encoded().value());
    EXPECT_NE(body.find(R"("message":"Слэш \/ и «кавычки»")"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("request_id":")" + id + "\""), std::string::npos) << body;
    // Three pairs sample the alphabetical order of the keys, for example app_version before
    // architecture because "p" comes before "r".
    EXPECT_LT(body.find("\"category\""), body.find("\"contact\""));
    EXPECT_LT(body.find("\"diagnostics\""), body.find("\"message\""));
    EXPECT_LT(body.find("\"app_version\""), body.find("\"architecture\""));

    // The same object carries the same request id, so the reference stays FB-1 and only the
    // duplicate flag turns true. The second journal entry proves that the repeat was really sent
    // and not answered from memory.
    EXPECT_EQ(send(sent), (FeedbackReceipt{"FB-1", sent.requestID, true}));
    EXPECT_EQ(standIn.journal().size(), 2u);
}

TEST_F(FeedbackHTTPTransportTest, ThePublishableKeyGoesOnlyToTheAccountServicesOwnOrigin) {
    environment.set("SUPABASE_PUBLISHABLE_KEY", apikey);
    // The first address differs from the endpoint in its host, the second only in its port. Either
    // difference makes it another origin, so the key has to stay behind.
    for (const char* elsewhere : {"https://auth.test", "https://feedback.test:8443"}) {
        environment.set("SUPABASE_URL", elsewhere);
        const auto sent = submission();
        // The stand-in refuses a key it does not expect.
        EXPECT_TRUE(send(sent)) << elsewhere;
        EXPECT_FALSE(standIn.journal().back()["headers"].contains("apikey")) << elsewhere;
    }

    // The counterpart to the loop: with equal origins the key does go out, after all the other
    // checked headers. Without this part a transport that never sent the key would pass.
    auto& origin = startAuthOrigin();
    const auto sent = submission();
    EXPECT_TRUE(send(sent));
    EXPECT_EQ(origin.journal().at(0)["headers"]["apikey"], apikey);
    std::vector<std::string> names = headerNames(sentHeads().back());
    std::erase_if(names, [](const std::string& name) { return name == "Host" || name == "Content-Length"; });
    EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "Accept", "Idempotency-Key",
                                               "X-Client-Request-ID", "apikey"}))
        << sentHeads().back();
}

TEST_F(FeedbackHTTPTransportTest, TheFileFollowsToTheAddressTheReplyNames) {
    auto& origin = startAuthOrigin();
    const auto file = picture(3 * 1024 * 1024);
    const auto sent = submission(file, "Look at this, person@example.org");
    EXPECT_EQ(send(sent), (FeedbackReceipt{"FB-1", sent.requestID, false}));

    const auto journal = origin.journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1]["route"], "upload");
    // The path comes from the reply to the submission, not from the configured endpoint.
    EXPECT_EQ(journal[1]["path"], "/v1/feedback/uploads/1");
    std::ifstream original(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(original), {}};
    EXPECT_EQ(journal[1]["sha256"], platform::Crypto::sha256Hex(bytes));
    std::ifstream stored(origin.uploadedFile(1), std::ios::binary);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both three-megabyte binary strings
    // on a mismatch.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(stored), {}) == bytes)
        << "the stored bytes are the file's";

    const auto heads = sentHeads();
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_TRUE(heads[1].starts_with("POST /v1/feedback/uploads/1 HTTP/1.1\r\n")) << heads[1];
    std::vector<std::string> names = headerNames(heads[1]);
    // Unlike in the submission, Content-Length stays in the list, because its place right after
    // Content-Type is checked too.
    std::erase(names, "Host");
    EXPECT_EQ(names, (std::vector<std::string>{"Content-Type", "Content-Length", "Accept", "X-Marlet-Upload",
                                               "Idempotency-Key", "X-Client-Request-ID", "apikey"}))
        << heads[1];
    const Json& headers = journal[1]["headers"];
    EXPECT_EQ(headers["Content-Type"], "image/png");
    EXPECT_EQ(headers["Content-Length"], std::to_string(bytes.size()));
    EXPECT_EQ(headers["Idempotency-Key"], sent.requestID.text());

    // Nothing the person wrote, nor the token or the key, reaches the log.
    const std::string token = headers["X-Marlet-Upload"];
    for (const auto& line : logLines()) {
        for (const std::string& secret : {sent.message, *sent.contact, token, apikey}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
}

TEST_F(FeedbackHTTPTransportTest, EachRefusedSubmissionEndsInItsOwnError) {
    struct Case {
        std::string name;
        // A function rather than a fixed reply, because an acknowledgement has to repeat the
        // request id, which is known only once the submission exists.
        std::function<Json(const std::string& id)> answer;
        FeedbackError error;
    };
    // A complete acknowledgement, so the cases that use it fail for their status, flag, size or
    // ending and not for a malformed body.
    auto ack = [](const std::string& id, bool duplicate) {
        return Json{{"reference_id", "FB-9"}, {"request_id", id}, {"duplicate", duplicate}}.dump();
    };
    auto rateLimited = [](const char* retryAfter) {
        return [=](const std::string&) {
            return Json{{"status", 429}, {"headers", {{"Retry-After", retryAfter}}}};
        };
    };
    // Among the 429 cases, 120 and 0 come back as seconds, while 86401 (one second more than a
    // day), -5 and a date still give a rate limit, but one without a waiting time.
    const Case cases[] = {
        {"301",
         [](const std::string&) {
             return Json{{"status", 301},
                         {"headers", {{"Location", "https://feedback.test/v1/feedback/moved"}}}};
         },
         FeedbackError::http(301)},
        {"202",
         [&](const std::string& id) {
             return Json{{"status", 202}, {"body", ack(id, false)}};
         },
         FeedbackError::http(202)},
        {"429 120", rateLimited("120"), FeedbackError::rateLimited(120)},
        {"429 0", rateLimited("0"), FeedbackError::rateLimited(0)},
        {"429 86401", rateLimited("86401"), FeedbackError::rateLimited(std::nullopt)},
        {"429 -5", rateLimited("-5"), FeedbackError::rateLimited(std::nullopt)},
        {"429 date", rateLimited("Wed, 21 Oct 2015 07:28:00 GMT"), FeedbackError::rateLimited(std::nullopt)},
        // The blank before a header's value is HTTP's own and no part of the value.
        {"429 blank 5", rateLimited(" 5"), FeedbackError::rateLimited(5)},
        {"503",
         [](const std::string&) {
             return Json{{"status", 503}};
         },
         FeedbackError::server(503)},
        {"200 not a duplicate",
         [&](const std::string& id) {
             return Json{{"status", 200}, {"body", ack(id, false)}};
         },
         FeedbackError::server(200)},
        {"201 of 70000 bytes",
         [&](const std::string& id) {
             // Blanks after a JSON value are legal, so it is the size of this answer that gets it
             // refused and not its syntax.
             return Json{{"status", 201}, {"body", ack(id, false) + std::string(70000, ' ')}};
         },
         FeedbackError::server(201)},
        {"200 in html",
         [](const std::string&) {
             return Json{{"status", 200}, {"contentType", "text/html"}, {"body", "<html>Welcome</html>"}};
         },
         FeedbackError::server(200)},
        {"cut mid-answer",
         [&](const std::string& id) {
             return Json{{"status", 201}, {"body", ack(id, false)}, {"splitAt", {10}}, {"end", "cut"}};
         },
         FeedbackError::of(FeedbackError::Kind::network)},
    };
    for (const auto& c : cases) {
        const auto sent = submission();
        standIn.script({{"submit", {c.answer(sent.requestID.text())}}});
        // The journal grows through the whole loop, so each case compares with the count before
        // it. For the 301 an increase of one proves that the Location was not visited.
        const std::size_t before = standIn.journal().size();
        EXPECT_EQ(send(sent), std::unexpected(c.error)) << c.name;
        EXPECT_EQ(standIn.journal().size(), before + 1) << c.name << ": one request, no redirect followed";
    }
}

TEST_F(FeedbackHTTPTransportTest, ABodyThatNoLongerFitsIsNeverSent) {
    FeedbackDraft draft;
    draft.message = "With a report";
    auto grown = FeedbackSubmission::make(draft, platform::Uuid::random(), someDiagnostics, "v1\n", true).value();
    // Set after make has accepted a small report, so only the transport's own check can catch it.
    // The report alone takes up the whole limit, and any other byte of the encoding goes over it.
    grown.diagnosticReport = std::string(FeedbackSubmission::maximumEncodedBytes, 'r');
    EXPECT_EQ(send(grown), std::unexpected(FeedbackError::validation(
                               FeedbackValidationError::of(FeedbackValidationError::Kind::encodedPayloadTooLarge))));
    EXPECT_TRUE(standIn.journal().empty());
}

TEST_F(FeedbackHTTPTransportTest, AnAnswerHeldPastTwentySecondsIsANetworkFailure) {
    standIn.script({{"submit", {{{"status", 201}, {"body", "{"}, {"end", "hang"}}}}});
    std::optional<Outcome> outcome;
    std::mutex answered;
    // Submits directly because send would block until the answer, and this test has to move the
    // clock in between.
    transport().submit(submission(), [&](Outcome o) {
        std::lock_guard lock(answered);
        outcome = std::move(o);
    });
    auto came = [&] {
        std::lock_guard lock(answered);
        return outcome.has_value();
    };
    // The clock may move only once the request has arrived; otherwise the wait would be measured
    // before there was an answer to hold. The two steps, 19.5 and 0.5, then add up to exactly 20
    // seconds.
    ASSERT_TRUE(testing::runMainUntil([&] { return !standIn.journal().empty(); }));
    clock.advance(19.5); // and the work due on the way
    EXPECT_FALSE(came()) << "not before its time";
    clock.advance(0.5);
    ASSERT_TRUE(testing::runMainUntil(came));
    EXPECT_EQ(*outcome, std::unexpected(FeedbackError::of(FeedbackError::Kind::network)));
}

TEST_F(FeedbackHTTPTransportTest, AFileThatDoesNotArriveLeavesTheAcceptedReference) {
    auto uploadReply = [](const std::string& reference, const std::string& id, bool received) {
        return Json{{"reference_id", reference}, {"request_id", id}, {"attachment_received", received}}
            .dump();
    };
    struct Case {
        std::string name;
        // Returns the whole script and not just a reply, since the last case replaces the answer
        // to "submit" and the others the answer to "upload".
        std::function<Json(const std::string& reference, const std::string& id)> script;
        UploadFailure reason;
    };
    const Case cases[] = {
        {"503",
         [](auto&, auto&) {
             return Json{{"upload", {{{"status", 503}}}}};
         },
         UploadFailure::rejected(503)},
        {"404",
         [](auto&, auto&) {
             return Json{{"upload", {{{"status", 404}}}}};
         },
         UploadFailure::rejected(404)},
        {"not received",
         [&](auto& reference, auto& id) {
             return Json{{"upload", {{{"status", 200}, {"body", uploadReply(reference, id, false)}}}}};
         },
         UploadFailure::of(UploadFailure::Kind::invalidResponse)},
        {"over its limit",
         [&](auto& reference, auto& id) {
             return Json{
                 {"upload",
                  {{{"status", 201}, {"body", uploadReply(reference, id, true) + std::string(70000, ' ')}}}}};
         },
         UploadFailure::of(UploadFailure::Kind::invalidResponse)},
        {"429 30",
         [](auto&, auto&) {
             return Json{{"upload", {{{"status", 429}, {"headers", {{"Retry-After", "30"}}}}}}};
         },
         UploadFailure::rateLimited(30)},
        {"cut",
         [](auto&, auto&) {
             return Json{{"upload", {{{"status", 201}, {"body", "{\"ref"}, {"end", "cut"}}}}};
         },
         UploadFailure::of(UploadFailure::Kind::network)},
        {"no address",
         [](auto& reference, auto& id) {
             // The submission is accepted, but the reply names no place for the file, so the
             // failure belongs to the upload and the reference is still reported.
             return Json{
                 {"submit",
                  {{{"status", 201},
                    {"body",
                     Json{{"reference_id", reference}, {"request_id", id}, {"duplicate", false}}.dump()}}}}};
         },
         UploadFailure::of(UploadFailure::Kind::invalidResponse)},
    };
    const auto file = picture(4096);
    int reference = 0;
    for (const auto& c : cases) {
        const auto sent = submission(file);
        const std::string expected = "FB-" + std::to_string(++reference);
        standIn.script(c.script(expected, sent.requestID.text()));
        EXPECT_EQ(send(sent), std::unexpected(FeedbackError::attachmentUploadFailed(expected, c.reason)))
            << c.name;
    }
}

TEST_F(FeedbackHTTPTransportTest, AFileEditedAfterItWasAcceptedIsNeverSent) {
    const auto file = picture(4096);
    const auto sent = submission(file);
    // Opening for both reading and writing keeps the existing content. Six bytes are overwritten
    // from offset 100, so the size stays 4096 and only a look at the content can reveal the
    // change. The stream is closed before sending so that the edit is on disk.
    std::fstream edit(file, std::ios::binary | std::ios::in | std::ios::out);
    edit.seekp(100);
    edit << "edited";
    edit.close();
    EXPECT_EQ(send(sent), std::unexpected(FeedbackError::attachmentUploadFailed(
                              "FB-1", UploadFailure::of(UploadFailure::Kind::fileChanged))));
    const auto journal = standIn.journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0]["route"], "submit");
}

TEST_F(FeedbackHTTPTransportTest, ARetryUnderTheSameIdGetsAFreshAddressOrHearsTheFileIsThere) {
    const auto file = picture(4096);
    standIn.script({{"upload", {{{"status", 503}}, "own"}}});
    const auto first = submission(file);
    EXPECT_EQ(send(first),
              std::unexpected(FeedbackError::attachmentUploadFailed("FB-1", UploadFailure::rejected(503))));
    EXPECT_EQ(send(first), (FeedbackReceipt{"FB-1", first.requestID, true}));
    auto journal = standIn.journal();
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[1]["path"], "/v1/feedback/uploads/1");
    EXPECT_EQ(journal[3]["path"], "/v1/feedback/uploads/2") << "a fresh address";

    // The file arrived, but its answer was lost on the way.
    standIn.script({{"upload", {{{"status", 503}, {"keep", true}}}}});
    const auto second = submission(file);
    EXPECT_EQ(send(second),
              std::unexpected(FeedbackError::attachmentUploadFailed("FB-2", UploadFailure::rejected(503))));
    // This time the retry ends after its submission, because the reply already counts the file as
    // present. The second id adds three entries to the four before, which makes seven, with the
    // last at index 6.
    EXPECT_EQ(send(second), (FeedbackReceipt{"FB-2", second.requestID, true}));
    journal = standIn.journal();
    ASSERT_EQ(journal.size(), 7u);
    EXPECT_EQ(journal[6]["route"], "submit") << "no second upload";
}

} // namespace
} // namespace marlet
