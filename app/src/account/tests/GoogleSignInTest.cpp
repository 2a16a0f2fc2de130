/*
 * Runs the browser sign-in from the account's call to the Keychain item, with a scripted browser
 * on one side and a scripted service on the other. A test first sets what the browser does or what
 * the service answers, then calls signIn, which waits for the outcome. It compares that outcome
 * with the browser's recorded starts, the service's journal, the stored session and the log.
 * Scripts have to be in place before the sign-in that meets them. Starts, journal and log grow
 * through a test, so the looping tests take a count before each case and check only what was
 * added.
 */
#include "account/tests/AuthServiceTest.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Url.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;
using Behaviour = platform::WebAuthenticationBrowser::Behaviour;
using Items = std::vector<platform::Url::QueryItem>;

// The id in capitals, as the service sends it. The first test expects the stored session to hold
// the same id in lower case, so both spellings have to change together.
const std::string upperCaseUser = "4F6B0D52-9C3E-4A51-8D7E-2B1F0C9A6E13";

class GoogleSignInTest : public testing::AuthServiceTest {
protected:
    platform::WebAuthenticationBrowser& browser = desktop.webAuthentication();

    // An address that does not parse, or whose query cannot be read, gives an empty list, so the
    // caller's comparison fails instead of the helper.
    static Items queryOf(const std::string& address) {
        auto url = platform::Url::parse(address);
        return url ? url->queryItems().value_or(Items{}) : Items{};
    }
    // The first item that has both the name and a value wins. A missing item and an empty value
    // both come back as an empty string.
    static std::string itemValue(const Items& items, const std::string& name) {
        for (const auto& item : items) {
            if (item.name == name && item.value) {
                return *item.value;
            }
        }
        return {};
    }
    // Counts from zero, so 1 is the second authorization of the test; a request that never came
    // makes at() throw. The journal keeps only path and query, which is why the origin is put in
    // front before parsing.
    std::string authorizeChallenge(std::size_t request) const {
        return itemValue(queryOf("https://auth.test" +
                                 auth.journalOf("authorize").at(request)["target"].get<std::string>()),
                         "code_challenge");
    }
};

TEST_F(GoogleSignInTest, ASignInSendsItsChallengeExchangesTheCodeAndStoresOneSession) {
    // The e-mail address carries blanks and a line break that the stored session must have lost.
    // unanswered() supplies three hanging answers, just as many as the one refresh checked further
    // down uses up.
    auth.script({{"user",
                  {{"id", upperCaseUser},
                   {"email", "  person@example.com\n"},
                   {"created_at", "2025-01-15T09:30:00.125Z"}}},
                 {"lifetime", 3600},
                 {"answers", {{"refresh", unanswered()}}}});
    auto settings = desktop.windows().create({.title = "Settings"});
    // A default Outcome holds no error, so it stands for success here and in the other tests.
    ASSERT_EQ(signIn(account(), settings), Outcome());

    const auto starts = browser.starts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].callbackScheme, "marlet");
    EXPECT_EQ(starts[0].anchorWindow, settings->number());
    EXPECT_FALSE(starts[0].ephemeral);
    const auto authorize = auth.journalOf("authorize");
    ASSERT_EQ(authorize.size(), 1u);
    EXPECT_EQ(starts[0].url, "https://auth.test" + authorize[0]["target"].get<std::string>());
    const Items query = queryOf(starts[0].url);
    const std::string challenge = itemValue(query, "code_challenge");
    // The whole list is compared, order included, so an added item fails too. The challenge is
    // compared with itself here; its value is proved below, against the verifier.
    EXPECT_EQ(query, (Items{{"provider", "google"},
                            {"redirect_to", "marlet://auth/callback"},
                            {"code_challenge", challenge},
                            {"code_challenge_method", "s256"}}));
    // A SHA-256 digest has 256 bits; at 6 bits a character that takes 43 base64url characters
    // without padding.
    EXPECT_EQ(challenge.size(), 43u);

    const auto exchange = auth.journalOf("pkce");
    ASSERT_EQ(exchange.size(), 1u);
    EXPECT_EQ(exchange[0]["target"], "/auth/v1/token?grant_type=pkce");
    const auto& headers = exchange[0]["headers"];
    EXPECT_EQ(headers["apikey"], publishableKey);
    EXPECT_EQ(headers["Accept"], "application/json");
    EXPECT_EQ(headers["Content-Type"], "application/json");
    EXPECT_FALSE(headers.contains("Authorization"));
    const Json grant = Json::parse(exchange[0]["body"].get<std::string>());
    ASSERT_EQ(grant.size(), 2u);
    // The code is taken from the redirect that answered the authorization, so the exchange must
    // send the very code issued to this sign-in.
    const std::string location = authorize[0]["answer"]["headers"]["Location"];
    EXPECT_EQ(grant["auth_code"], itemValue(queryOf(location), "code"));
    // The verifier first leaves the app in the exchange. Hashing it again must give the challenge
    // sent earlier, which ties the two requests to one sign-in.
    EXPECT_EQ(platform::Crypto::base64urlEncode(
                  platform::Crypto::sha256(grant["code_verifier"].get<std::string>())),
              challenge)
        << "the verifier is the challenge's";

    const Json tokens = Json::parse(exchange[0]["answer"]["body"].get<std::string>());
    // The expiry is compared exactly: the test clock's present plus the scripted lifetime of 3600
    // s. Advancing the clock between the sign-in and this line would break the equality.
    EXPECT_EQ(storedItem(), (StoredSession{tokens["access_token"], tokens["refresh_token"],
                                           (clock.now() + 3600).sinceReference,
                                           "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "person@example.com"}));
    EXPECT_TRUE(account()->isSignedIn());
    EXPECT_FALSE(account()->awaitsKeychainAnswer());
    EXPECT_EQ(account()->email(), "person@example.com");
    EXPECT_EQ(logCount("account/oauth: Supabase session stored in the bundle-scoped Keychain item"), 1);
    EXPECT_TRUE(settings->childWindows().empty() || !settings->childWindows()[0]->isVisible())
        << "the sheet went with the session";

    // With a lifetime of 3600 s the refresh is due 300 s before expiry, at 3300 s. Its further
    // requests go at 3304 and 3308 s, and the last one's limit ends it at 3323 s, while the access
    // token is still valid.
    expectUnansweredRefreshIn(3300);

    ASSERT_EQ(signIn(), Outcome());
    EXPECT_NE(authorizeChallenge(1), challenge) << "each sign-in draws a new verifier";
}

TEST_F(GoogleSignInTest, OneSignInAtATimeAndAClosedSheetEndsIt) {
    browser.script(Behaviour::wait);
    testing::Answers<Outcome> first;
    testing::Answers<Outcome> again;
    testing::Answers<Outcome> askedFromTheRefusal;
    testing::Answers<Outcome> restarted;
    auto settings = desktop.windows().create({.title = "Settings"});
    // The restart inside the completion would be answered with signInAlreadyActive if the first
    // sign-in still counted as running.
    account()->signIn(settings, [&](Outcome outcome) {
        first(outcome);
        // The sign-in has ended before its completion: the next one starts at once.
        account()->signIn(nullptr, restarted.collector());
    });
    std::shared_ptr<platform::Window> anchor;
    // A refused sign-in leaves the running one alone: the anchor read here is still the first
    // call's window, although this call gave none.
    account()->signIn(nullptr, [&](Outcome outcome) {
        again(outcome);
        // The refusal comes with nothing held: asking the sign-in again from it returns.
        account()->signIn(nullptr, askedFromTheRefusal.collector());
        anchor = account()->presentationAnchor();
    });
    // Checked without waiting, because the refusal has to arrive before signIn returns.
    ASSERT_EQ(again.all(), std::vector<Outcome>{std::unexpected(Error::signInAlreadyActive)}) << "at once";
    EXPECT_EQ(askedFromTheRefusal.all(), std::vector<Outcome>{std::unexpected(Error::signInAlreadyActive)});
    EXPECT_EQ(anchor, settings);
    EXPECT_EQ(browser.waiting(), 1u) << "the first browser stays open";
    EXPECT_EQ(first.count(), 0u);

    // Set before the close, since closing leads to the first completion, which starts the next
    // sign-in. Set later, that sign-in could find the browser still scripted to wait.
    browser.script(Behaviour::failToStart);
    ASSERT_TRUE(browser.close());
    ASSERT_TRUE(restarted.waitFor());
    EXPECT_EQ(first.all(), std::vector<Outcome>{std::unexpected(Error::browserCancelled)});
    EXPECT_EQ(restarted.all(), std::vector<Outcome>{std::unexpected(Error::browserUnavailable)})
        << "this browser does not start";
    // The first sign-in and the restarted one. A start that fails is counted as well, while the
    // two refused calls never got as far as the browser.
    EXPECT_EQ(browser.starts().size(), 2u);
    EXPECT_FALSE(account()->isSignedIn());
}

TEST_F(GoogleSignInTest, TheSheetGoesOnTheWindowGivenElseTheKeyWindowElseANewOne) {
    browser.script(Behaviour::close);
    auto given = desktop.windows().create({.title = "Onboarding"});
    auto key = desktop.windows().create({.title = "Settings"});
    // This window is key before the first sign-in, so that case shows the given window taking
    // precedence over the key window.
    key->makeKeyAndOrderFront();
    const int givenNumber = given->number();
    EXPECT_EQ(signIn(account(), given), Outcome(std::unexpected(Error::browserCancelled)));
    EXPECT_EQ(signIn(), Outcome(std::unexpected(Error::browserCancelled)));
    // With the key window closed and none given, the third sign-in can no longer use either of the
    // first two choices.
    key->close();
    EXPECT_EQ(signIn(), Outcome(std::unexpected(Error::browserCancelled)));
    const auto starts = browser.starts();
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[0].anchorWindow, givenNumber);
    EXPECT_EQ(starts[1].anchorWindow, key->number()) << "none given";
    EXPECT_NE(starts[2].anchorWindow, 0);
    EXPECT_NE(starts[2].anchorWindow, key->number());
}

TEST_F(GoogleSignInTest, CallbacksThatBreakARuleNeverReachTheService) {
    const std::string code = "0f5e3d2c-1b0a-4987-8654-3210fedcba98";
    const std::string upper = "0F5E3D2C-1B0A-4987-8654-3210FEDCBA98";
    // A set sentCode means the callback passed the checks and its code went out. This separates
    // the two ways to authorizationFailed: the service refusing a code it never issued, and a
    // callback that itself reports an error and causes no exchange.
    struct Case {
        std::string callback;
        Error expected;
        std::optional<std::string>
            sentCode; // the exchange went out with it (and the unknown code is refused)
    };
    // Scheme and host match in any case, the path only as written. A port, user, fragment or
    // further item spoils the callback, and so does a code of 35 characters instead of 36. An
    // error item outweighs a valid code beside it.
    const Case cases[] = {
        {"marlet://auth/callback?code=" + code, Error::authorizationFailed, code},
        {"MARLET://Auth/callback?code=" + upper, Error::authorizationFailed, upper},
        {"marlet://auth/Callback?code=" + code, Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback/?code=" + code, Error::invalidCallback, std::nullopt},
        {"marlet://auth:8080/callback?code=" + code, Error::invalidCallback, std::nullopt},
        {"marlet://user:pw@auth/callback?code=" + code, Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback?code=" + code + "#top", Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback?code=" + code + "&state=1", Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback?code=" + code.substr(1), Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback?code={" + code + "}", Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback?code", Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback?Code=" + code, Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback?code=%zz", Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback?", Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback", Error::invalidCallback, std::nullopt},
        {"marlet://other/callback?code=" + code, Error::invalidCallback, std::nullopt},
        {"marlet-local://auth/callback?code=" + code, Error::invalidCallback, std::nullopt},
        {"marlet://auth/callback?error=access_denied&error_description=no", Error::authorizationFailed,
         std::nullopt},
        {"marlet://auth/callback?code=" + code + "&error=server_error", Error::authorizationFailed,
         std::nullopt},
    };
    for (const auto& c : cases) {
        const std::size_t exchangesBefore = auth.journalOf("pkce").size();
        // The browser hands back this address without visiting the service, which is why the
        // journal must show no authorization at the end.
        browser.script(Behaviour::returnURL, c.callback);
        EXPECT_EQ(signIn(), Outcome(std::unexpected(c.expected))) << c.callback;
        const auto exchanges = auth.journalOf("pkce");
        ASSERT_EQ(exchanges.size(), exchangesBefore + (c.sentCode ? 1 : 0)) << c.callback;
        if (c.sentCode) {
            EXPECT_EQ(Json::parse(exchanges.back()["body"].get<std::string>())["auth_code"], *c.sentCode)
                << "sent as received";
        }
    }
    EXPECT_TRUE(auth.journalOf("authorize").empty());
}

TEST_F(GoogleSignInTest, TheExchangeAnswerDecidesTheOutcomeAndARedirectIsNotFollowed) {
    // This second service is reachable through the same Http, so a followed redirect would arrive
    // and be journaled. Were it unreachable, its empty journal would prove nothing.
    testing::AuthStandIn other{AUTH_STANDIN_PATH, home() / "other", publishableKey, "other.test"};
    ASSERT_TRUE(other.reachThrough(platform::Http::shared()));
    // Without a logLine the case must add no line at all to the log.
    struct Case {
        Json answer;
        Error expected;
        std::optional<std::string> logLine;
    };
    // authorizationFailed takes an error status together with the service's own words refusing the
    // code. Other error statuses, the redirect and a body cut short count as transport trouble,
    // even under status 200. A complete 200 answer that is no token object is invalidResponse. A
    // 307 keeps method and body, so following it would carry the code and verifier along.
    const Case cases[] = {
        {{{"status", 400}, {"body", R"({"error":"invalid_grant"})"}},
         Error::authorizationFailed,
         std::nullopt},
        {{{"status", 400}, {"body", R"({"code":400,"error_code":"flow_state_expired","msg":"expired"})"}},
         Error::authorizationFailed,
         std::nullopt},
        // A status without the service's words is whatever stands in front of it: no refusal.
        {{{"status", 403}}, Error::transportUnavailable, std::nullopt},
        {{{"status", 400}, {"contentType", "text/html"}, {"body", "<html>Bad Request</html>"}},
         Error::transportUnavailable,
         std::nullopt},
        // The service's own words that refuse no code: it is busy, not the code that is wrong.
        {{{"status", 429}, {"body", R"({"code":429,"error_code":"over_request_rate_limit","msg":"slow"})"}},
         Error::transportUnavailable,
         std::nullopt},
        {{{"status", 307}, {"headers", {{"Location", "https://other.test/auth/v1/token?grant_type=pkce"}}}},
         Error::transportUnavailable,
         std::nullopt},
        {{{"status", 500}}, Error::transportUnavailable, std::nullopt},
        {{{"status", 503}, {"filler", 2 * 1024 * 1024}}, Error::transportUnavailable, std::nullopt},
        {{{"status", 200}, {"body", R"({"access_token":"a")"}, {"end", "cut"}},
         Error::transportUnavailable,
         std::nullopt},
        {{{"status", 200}, {"contentType", "text/html"}, {"body", "<html>signed in</html>"}},
         Error::invalidResponse,
         "account/OAuth: Supabase token response could not be decoded (keys: not-an-object)"},
    };
    Json entries = Json::array();
    for (const auto& c : cases) {
        entries.push_back(c.answer);
    }
    // The answers are handed over once, in table order. The loop below relies on one exchange for
    // each case; a repeated exchange would shift the answers of the cases after it.
    auth.script({{"answers", {{"pkce", entries}}}});
    for (const auto& c : cases) {
        const auto lines = logLines().size();
        EXPECT_EQ(signIn(), Outcome(std::unexpected(c.expected))) << c.answer.dump().substr(0, 80);
        auto added = logLines();
        // Drops the lines logged before this sign-in, leaving its own for an exact comparison.
        added.erase(added.begin(), added.begin() + static_cast<long>(lines));
        EXPECT_EQ(added, c.logLine ? std::vector<std::string>{*c.logLine} : std::vector<std::string>{})
            << c.answer.dump().substr(0, 80);
    }
    EXPECT_TRUE(other.journal().empty()) << "the code and its verifier never went elsewhere";
    EXPECT_FALSE(account()->isSignedIn());
}

TEST_F(GoogleSignInTest, TheCallbackSchemeMustBeAWellFormedScheme) {
    browser.script(Behaviour::close);
    struct Case {
        std::string scheme;
        bool starts;
    };
    // A scheme has 2 to 64 characters and begins with a letter; digits, plus, dot and hyphen may
    // follow, an underscore may not. Both sides of the upper limit are tried, 64 and 65.
    const Case cases[] = {
        {"a", false},
        {"1marlet", false},
        {"marlet_x", false},
        {std::string(64, 'm'), true},
        {std::string(65, 'm'), false},
        {"m+a.r-l3t", true},
        {"Ma", true},
    };
    for (const auto& c : cases) {
        // A copy of the services with another scheme, given to an account of its own, so the
        // shared account keeps its scheme.
        auto services = MarletSupabaseAccount::liveServices();
        services.callbackScheme = c.scheme;
        auto own = std::make_shared<MarletSupabaseAccount>(*MarletSupabaseConfiguration::current(), services);
        const std::size_t startsBefore = browser.starts().size();
        // browserUnavailable alone does not tell a refused scheme from a browser that failed to
        // start, so the number of starts is checked as well.
        EXPECT_EQ(signIn(own),
                  Outcome(std::unexpected(c.starts ? Error::browserCancelled : Error::browserUnavailable)))
            << c.scheme;
        const auto starts = browser.starts();
        ASSERT_EQ(starts.size(), startsBefore + (c.starts ? 1 : 0)) << "no browser for " << c.scheme;
        if (c.starts) {
            EXPECT_EQ(starts.back().callbackScheme, c.scheme);
            // The scheme goes into the redirect address as given, capitals included, as with "Ma".
            EXPECT_EQ(itemValue(queryOf(starts.back().url), "redirect_to"), c.scheme + "://auth/callback");
        }
    }
}

TEST_F(GoogleSignInTest, TheChallengeIsTheVerifiersDigestAndBothKeepTheirForms) {
    // RFC 7636, appendix B.
    EXPECT_EQ(GoogleSignIn::codeChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    // A verifier has 43 to 128 characters, and both ends are tried along with one step beyond
    // each. The plus sign below brings the length to a valid 43, so only the character can be what
    // is refused.
    EXPECT_TRUE(GoogleSignIn::codeChallenge(std::string(43, 'a')));
    EXPECT_TRUE(GoogleSignIn::codeChallenge(std::string(128, '~')));
    EXPECT_FALSE(GoogleSignIn::codeChallenge(std::string(42, 'a')));
    EXPECT_FALSE(GoogleSignIn::codeChallenge(std::string(129, 'a')));
    EXPECT_FALSE(GoogleSignIn::codeChallenge(std::string(42, 'a') + "+"));

    // This local object hides the fixture's signIn. authorizeURL takes a challenge, whose alphabet
    // is narrower than a verifier's: the dot is fine in a verifier but is no base64url character,
    // and padding is refused too.
    GoogleSignIn signIn(*account());
    EXPECT_TRUE(signIn.authorizeURL(std::string(42, 'a') + "-"));
    EXPECT_FALSE(signIn.authorizeURL(std::string(42, 'a')));
    EXPECT_FALSE(signIn.authorizeURL(std::string(42, 'a') + "="));
    EXPECT_FALSE(signIn.authorizeURL(std::string(42, 'a') + "."));
}

TEST_F(GoogleSignInTest, ARefusedSaveKeepsTheEarlierSession) {
    ASSERT_EQ(signIn(), Outcome());
    const auto earlier = storedItem();
    ASSERT_TRUE(earlier);
    // The item already exists from the first sign-in, so the second one saves by an update; the
    // error has to be forced on that operation to hit it.
    platform::SecretStore::shared().forceNextStatus(platform::SecretStore::Operation::update,
                                                    platform::SecretStore::ioError);
    EXPECT_EQ(signIn(), Outcome(std::unexpected(Error::secureStorageUnavailable)));
    EXPECT_EQ(storedItem(), earlier);
    // Memory and Keychain must agree on the earlier session. The tokens just obtained are dropped,
    // and the earlier access token is still answered at once.
    EXPECT_EQ(account()->cachedSession(), earlier);
    EXPECT_EQ(tokenNow(), TokenResult(earlier->accessToken));
}

} // namespace
} // namespace marlet
