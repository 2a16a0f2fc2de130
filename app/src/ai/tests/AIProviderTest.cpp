/*
 * Checks the path of a cloud request from stored settings to a signed request or a refusal. The
 * route and base address come from the defaults and the environment, consent and the session gate
 * the call, and makeRequest hands its callback either the finished request or the error of the
 * step that stopped it. One fixture demands the answer before the call returns; another holds a
 * token refresh open to test late answers. Further tests cover the gateway's error bodies and the
 * build key, whose first read is remembered.
 */
#include "ai/AIProvider.hpp"

#include "account/MarletSupabaseKeychainStore.hpp"
#include "account/StoredSession.hpp"
#include "ai/AIRoute.hpp"
#include "ai/BundledKey.hpp"
#include "ai/tests/HeldTokenRefresh.hpp"
#include "platform/foundation/Environment.hpp"
#include "tests/support/Answers.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadPayload.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>
#include <regex>

namespace marlet {
namespace {

// Built on the configuration's own prefix, so the tests follow if that prefix changes. The signing
// test also searches the log for this value.
const std::string publishableKey =
    std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "0123456789";

class AIProviderTest : public testing::InstalledAppTest {
protected:
    platform::Defaults& defaults = platform::Defaults::standard();

    // Sets the address and key that the project's base address is derived from. A test that skips
    // this and stores no override has no backend.
    void configure() {
        platform::Environment::current().set("SUPABASE_URL", "https://gateway.test");
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY", publishableKey);
    }
    // A session an hour ahead in the item, which the account reads at its first use.
    void signIn(const std::string& token = "access-token-1") {
        ASSERT_TRUE(MarletSupabaseKeychainStore().save(*session(token).encoded()));
    }
    StoredSession session(const std::string& token) const {
        // The expiry counts from the fixture's clock, not the system's. An hour ahead leaves the
        // token valid, so a request can be answered without a refresh.
        return {token, "refresh-token-1", (clock.now() + 3600).sinceReference,
                "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "person@example.com"};
    }
    // Consent is a separate switch from signing in: without it a request is refused even when a
    // session is stored.
    void consent() { (void)defaults.set(consentKey(CloudRecipient::marletCloud), true); }

    // The answer, which must come before the call returns.
    AIProvider::RequestResult requestNow(const platform::Json& body = {{"action", "improve"}}) {
        std::optional<AIProvider::RequestResult> answer;
        int calls = 0;
        // The callback writes to locals by reference, so it has to run before makeRequest returns.
        // The counter catches both a missing answer and a repeated one.
        AIProvider::makeRequest("v1/operations/quick-actions", testing::readPayload(body), "key-1", 30,
                                [&](auto result) {
                                    ++calls;
                                    answer = std::move(result);
                                });
        EXPECT_EQ(calls, 1);
        return answer.value_or(std::unexpected(AIError(GatewayStreamError::invalidResponse())));
    }
};

TEST_F(AIProviderTest, OnlyTheExactWordChoosesTheKeyRoute) {
    configure();
    for (std::optional<std::string> stored :
         {std::optional<std::string>(), std::optional<std::string>("ownBackend"),
          std::optional<std::string>("userkey"), std::optional<std::string>("UserKey"),
          std::optional<std::string>("other")}) {
        // The absent case must come first, because nothing in the loop removes the key once a
        // later case has stored a word. The comparison is exact: userkey and UserKey both leave
        // the route at ownBackend.
        if (stored) {
            (void)defaults.set(AIRouteStore::routeKey, *stored);
        }
        EXPECT_EQ(AIRouteStore::current(defaults), AIRoute::ownBackend) << stored.value_or("absent");
        EXPECT_TRUE(AIRouteStore::isConfigured(defaults));
    }
    AIRouteStore::setCurrent(AIRoute::userKey, defaults);
    EXPECT_EQ(defaults.string(AIRouteStore::routeKey), "userKey");
    EXPECT_FALSE(AIRouteStore::isConfigured(defaults));
    // Consent and a session are supplied so that the route is the one reason left for the refusal.
    consent();
    signIn();
    auto refused = requestNow();
    ASSERT_FALSE(refused);
    EXPECT_EQ(errorText(refused.error()), AIProviderError::backendNotConfigured().text());
}

TEST_F(AIProviderTest, TheBaseAddressIsTheHttpsOverrideOrTheProjectsFunctionsPath) {
    struct Case {
        std::optional<std::string> override;
        bool project;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, true, "https://gateway.test/functions/v1/ai"},
        {"", true, "https://gateway.test/functions/v1/ai"},
        {std::nullopt, false, std::nullopt},
        {"https://own.example/ai", false, "https://own.example/ai"},
        {"http://own.example/ai", true, std::nullopt},
        {"not a url", true, std::nullopt},
    };
    for (const auto& c : cases) {
        // Both sources are set or cleared in every round, so no value carries over from the case
        // before.
        platform::Environment::current().set(
            "SUPABASE_URL", c.project ? std::optional<std::string>("https://gateway.test") : std::nullopt);
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY", publishableKey);
        if (c.override) {
            (void)defaults.set(AIRouteStore::backendURLKey, *c.override);
        } else {
            (void)defaults.remove(AIRouteStore::backendURLKey);
        }
        EXPECT_EQ(AIRouteStore::backendURL(defaults), c.expected) << c.override.value_or("absent");
        EXPECT_EQ(AIRouteStore::isConfigured(defaults), c.expected.has_value());
    }
}

TEST_F(AIProviderTest, TheRequestIsSignedAndGoesToTheOperationUnderTheBase) {
    configure();
    consent();
    signIn("secret-token");
    // The base is tried with and without its final slash; both must give the same address, with a
    // single slash before v1.
    for (std::string override : {"https://own.example/ai", "https://own.example/ai/"}) {
        (void)defaults.set(AIRouteStore::backendURLKey, override);
        auto request =
            requestNow({{"action", "improve"}, {"input", {{"text", "карта 4111 1111 1111 1111"}}}});
        ASSERT_TRUE(request);
        EXPECT_EQ(request->url, "https://own.example/ai/v1/operations/quick-actions") << override;
        EXPECT_EQ(request->method, "POST");
        // The request carries a bearer token and the person's text, so it must not travel on to an
        // address named by a redirect.
        EXPECT_FALSE(request->followRedirects);
        EXPECT_EQ(request->timeout, 30);
        // The whole header map is compared, so an extra header fails the test as surely as a
        // missing one.
        EXPECT_EQ(request->headers, (platform::Http::Headers{{"Authorization", "Bearer secret-token"},
                                                             {"apikey", publishableKey},
                                                             {"Idempotency-Key", "key-1"},
                                                             {"Content-Type", "application/json"},
                                                             {"Accept", "text/event-stream"},
                                                             {"x-region", "eu-west-1"}}));
        // The card number is masked before the body is built: the 16 digits and their spaces
        // become one marker, and the word before them stays.
        EXPECT_EQ(request->body, R"({"action":"improve","input":{"text":"карта [скрыто]"}})");
    }
    (void)defaults.remove(consentKey(CloudRecipient::marletCloud));
    // Consent has just been withdrawn while the session stays stored, so there is still a token
    // that a refusal could spill into its text or the log.
    auto refused = requestNow();
    ASSERT_FALSE(refused);
    for (const auto& text : [&] {
             auto lines = logLines();
             lines.push_back(errorText(refused.error()).resolved());
             return lines;
         }()) {
        EXPECT_EQ(text.find("secret-token"), std::string::npos) << text;
        EXPECT_EQ(text.find(publishableKey), std::string::npos) << text;
    }
}

// The order of the checks shows in which error wins. Consent is asked before the session, since
// the first call has neither. The body is checked before the session, since an array is refused as
// invalid while the keychain question is still open. The address comes before the session as well,
// since the last call reports the backend although sign-in is still required.
TEST_F(AIProviderTest, EachStepRefusesWithItsOwnError) {
    using Refusal = AIProviderError::AccessRefusal;
    using platform::SecretStore;
    configure();
    EXPECT_EQ(requestNow().error(), AIError(CloudConsentError{CloudConsentError::Kind::refused}));
    consent();
    signIn();
    // The item waits for the person's answer to the system's question.
    SecretStore::shared().requireAnswer({MarletSupabaseKeychainStore().service(), "session-v1"});
    EXPECT_EQ(requestNow().error(), AIError(AIProviderError::accessRefused(Refusal::keychainUnanswered)));
    EXPECT_EQ(requestNow(platform::Json::array()).error(), AIError(GatewayStreamError::invalidResponse()))
        << "a body that is no object";
    // The question opens through the main loop, so the test waits for it before giving an answer.
    ASSERT_TRUE(testing::runMainUntil([] { return SecretStore::shared().openDialogs() == 1; }));
    ASSERT_TRUE(SecretStore::shared().answerDialog(SecretStore::Answer::deny));
    // The denial also reaches the account through the main loop. Asking again before that would
    // still report an unanswered keychain rather than a required sign-in.
    ASSERT_TRUE(testing::runMainUntil([] {
        return !MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current())->awaitsKeychainAnswer();
    }));
    EXPECT_EQ(requestNow().error(), AIError(AIProviderError::accessRefused(Refusal::signInRequired)));

    (void)defaults.set(AIRouteStore::backendURLKey, "http://own.example");
    EXPECT_EQ(requestNow().error(), AIError(AIProviderError::backendNotConfigured()));
}

// Consent is given in the constructor, so the requests of these tests get as far as waiting for a
// token.
class AIProviderTokenTest : public testing::AppTest {
protected:
    AIProviderTokenTest() {
        (void)platform::Defaults::standard().set(consentKey(CloudRecipient::marletCloud), true);
    }
    // The callback may run long after this returns, so it shares ownership of the collected
    // answers instead of pointing at locals as requestNow does.
    std::shared_ptr<testing::Answers<AIProvider::RequestResult>> request() {
        auto answers = std::make_shared<testing::Answers<AIProvider::RequestResult>>();
        AIProvider::makeRequest("v1/operations/quick-actions", testing::readPayload({{"a", 1}}), "key-2", 30,
                                [answers](auto result) { (*answers)(std::move(result)); });
        return answers;
    }
    // Keeps the reply given to signIn back until release(), which lets a test look at a request
    // while its refresh is pending.
    testing::HeldTokenRefresh held{home()};
};

TEST_F(AIProviderTokenTest, ATokenThatWaitsForARefreshIsPassedOnWhenItComes) {
    // Another person's session: a refresh that fails for good, at once.
    const nlohmann::json theirs = {
        {"access_token", "their-access-token"},
        {"token_type", "bearer"},
        {"expires_in", 3600},
        {"refresh_token", "their-refresh-token"},
        {"user", {{"id", "0d1e2f30-4a5b-4c6d-8e7f-901a2b3c4d5e"}, {"email", "x@example.com"}}}};
    // The status is 200 and the body well formed, so the refusal rests on the session belonging to
    // somebody else and not on a transport error.
    held.signIn({{"status", 200}, {"body", theirs.dump()}});
    auto later = request();
    // Without this wait a count of zero could just mean that the refresh had not begun.
    ASSERT_TRUE(held.waitForRefresh());
    EXPECT_EQ(later->count(), 0u) << "waits for the token";
    held.release();
    ASSERT_TRUE(later->waitFor());
    // The account's own error type arrives here, not one of the provider's. The rejected refresh
    // in the next test is different: it is turned into a request to sign in.
    EXPECT_EQ(later->all()[0].error(), AIError(MarletSupabaseAccountError::invalidResponse))
        << "passed on unchanged";
}

TEST_F(AIProviderTokenTest, ARefreshTheServiceRejectsAsksForSignIn) {
    held.signIn({{"status", 401}, {"body", R"({"error":"invalid_grant"})"}});
    auto refused = request();
    held.release();
    ASSERT_TRUE(refused->waitFor());
    EXPECT_EQ(refused->all()[0].error(),
              AIError(AIProviderError::accessRefused(AIProviderError::AccessRefusal::signInRequired)));
}

TEST_F(AIProviderTest, IdempotencyKeysAreFreshLowerCaseUUIDs) {
    // regex_match must cover the whole string, so braces, capitals or trailing characters fail.
    const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        auto key = AIProvider::makeIdempotencyKey();
        EXPECT_TRUE(std::regex_match(key, form)) << key;
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 50u);
}

class GatewayErrorTest : public testing::AppTest {};

TEST_F(GatewayErrorTest, TheErrorBodyParsesOnlyAKnownCode) {
    struct Case {
        std::string body;
        std::optional<GatewayError> expected;
    };
    using Code = GatewayError::Code;
    // An unknown code or a wrong shape gives no error value at all, and codes are matched by exact
    // case. A detail of the wrong type is dropped alone: with retry_after_seconds as the text "5",
    // overloaded is still recognised but carries no delay.
    const Case cases[] = {
        {R"({"error":{"code":"overloaded","retry_after_seconds":5}})",
         GatewayError{Code::overloaded, 5, std::nullopt}},
        {R"({"error":{"code":"overloaded","retry_after_seconds":"5"}})",
         GatewayError{Code::overloaded, {}, {}}},
        {R"({"error":{"code":"input_limit_exceeded","accounted_tokens":12}})",
         GatewayError{Code::inputLimitExceeded, std::nullopt, 12}},
        {R"({"error":{"code":"authentication_required"}})",
         GatewayError{Code::authenticationRequired, {}, {}}},
        {R"({"error":{"code":"Overloaded"}})", std::nullopt},
        {R"({"error":{"code":"teapot"}})", std::nullopt},
        {R"({"error":"overloaded"})", std::nullopt},
        {R"({"code":"overloaded"})", std::nullopt},
        {R"([{"error":{"code":"overloaded"}}])", std::nullopt},
        {"<html>Bad gateway</html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GatewayError::parse(c.body), c.expected) << c.body;
    }
}

TEST_F(GatewayErrorTest, EveryCodeRoundTripsAndHasItsText) {
    std::set<std::string> texts;
    // The loop relies on the codes being numbered from 0 without gaps and on internalError being
    // last; a code added after it would go unchecked.
    for (int i = 0; i <= int(GatewayError::Code::internalError); ++i) {
        auto code = GatewayError::Code(i);
        EXPECT_EQ(GatewayError::codeOf(GatewayError::rawValue(code)), code);
        texts.insert(GatewayError::text(code).resolved());
    }
    // Two codes with the same text would fall together in the set and lower the count. A new code
    // needs its own text and a higher number here.
    EXPECT_EQ(texts.size(), 15u) << "each code says its own";
    EXPECT_EQ(GatewayStreamError::cancelled().text(),
              GatewayError::text(GatewayError::Code::operationCancelled));
    // The delay of 5 seconds does not change the text.
    EXPECT_EQ(AIProviderError::gatewayRefused({GatewayError::Code::overloaded, 5, {}}).text(),
              GatewayError::text(GatewayError::Code::overloaded));
}

// No file value means that no file is written, and an empty line means that nothing may be logged.
struct BundledKeyCase {
    std::optional<std::string> file;
    std::optional<std::string> expected;
    std::string line;
};

// Twenty characters is the shortest value these cases accept; the same text less its first letter,
// 19 long, is refused.
const std::string twentyCharacters = "abcdefghij0123456789";
const std::string refusedLine = "build key: file present, but the value does not look like a key — ignoring";

// The leading colons matter: inside marlet, plain testing names the project's own helpers and not
// GoogleTest.
class BundledKeyTest : public AIProviderTest, public ::testing::WithParamInterface<BundledKeyCase> {};

TEST_P(BundledKeyTest, TheBuildKeyIsReadOnceAndOnlyItsLengthIsLogged) {
    const auto& c = GetParam();
    if (c.file) {
        bundle.writeResource("bundled-key.txt", *c.file);
    }
    const auto before = logLines().size();
    EXPECT_EQ(BundledKey::load(), c.expected);
    // The replacement is 25 plain characters, long enough to be accepted, so a second read would
    // show. With no file at first, the absence is what must be remembered.
    bundle.writeResource("bundled-key.txt", "zzzzzzzzzzzzzzzzzzzzzzzzz");
    EXPECT_EQ(BundledKey::load(), c.expected) << "read once";
    auto lines = logLines();
    // Earlier lines are cut off, so the comparison covers what the two loads wrote: one line
    // between them, or none when there was no file.
    std::vector<std::string> added(lines.begin() + std::ptrdiff_t(before), lines.end());
    EXPECT_EQ(added, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
    for (const auto& line : added) {
        EXPECT_EQ(line.find("abcdefghij"), std::string::npos) << "the value is never logged";
    }
    // A personal key wins over the bundled one. An empty personal key, or no reader at all, falls
    // back to the bundled key if there is one.
    EXPECT_EQ(AIProvider::keySource([] { return std::optional<std::string>("sk-person"); }),
              AIKeySource::personal);
    EXPECT_EQ(AIProvider::key([] { return std::optional<std::string>("sk-person"); }), "sk-person");
    EXPECT_EQ(AIProvider::key([] { return std::optional<std::string>(""); }), c.expected);
    EXPECT_EQ(AIProvider::keySource(nullptr), c.expected ? AIKeySource::bundled : AIKeySource::none);
}

// Space around the value is trimmed, but a space, tab, line break, DEL or non-ASCII letter inside
// it is refused. Those values are longer than 20 characters, so length is not what rejects them.
// The DEL literal is split in two because the digits after \x7f would otherwise be read as part of
// the escape.
INSTANTIATE_TEST_SUITE_P(
    Files, BundledKeyTest,
    ::testing::Values(BundledKeyCase{std::nullopt, std::nullopt, ""},
                      BundledKeyCase{"\n  " + twentyCharacters + "\n\n", twentyCharacters,
                                     "build key: embedded (20 chars)"},
                      BundledKeyCase{twentyCharacters.substr(1), std::nullopt, refusedLine},
                      BundledKeyCase{"abcdefghij 0123456789", std::nullopt, refusedLine},
                      BundledKeyCase{"abcdefghij\t0123456789", std::nullopt, refusedLine},
                      BundledKeyCase{"abcdefghij\n0123456789", std::nullopt, refusedLine},
                      BundledKeyCase{"abcdefghijж0123456789", std::nullopt, refusedLine},
                      BundledKeyCase{"abcdefghij\x7f"
                                     "0123456789",
                                     std::nullopt, refusedLine}));

} // namespace
} // namespace marlet
