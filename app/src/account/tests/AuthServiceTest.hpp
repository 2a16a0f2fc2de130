#pragma once

#include "account/MarletSupabaseAccount.hpp"
#include "account/MarletSupabaseKeychainStore.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Json.hpp"
#include "tests/support/Answers.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/AuthStandIn.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace marlet::testing {

// The stand-in authentication service reached over https as "auth.test", which the environment
// names as the account's service. After every test no log line, preference or output of the run
// holds a token, code, verifier or e-mail address that the service's journal shows.
class AuthServiceTest : public AppTest {
protected:
    using Outcome = MarletSupabaseAccount::Outcome;
    using TokenResult = MarletSupabaseAccount::TokenResult;
    using Error = MarletSupabaseAccountError;

    static inline const std::string publishableKey =
        std::string(MarletSupabaseConfiguration::publishableKeyPrefix) + "0123456789";

    AuthStandIn auth{AUTH_STANDIN_PATH, home() / "auth", publishableKey};

    void SetUp() override {
        ASSERT_TRUE(auth.reachThrough(platform::Http::shared())) << auth.program().standardError();
        platform::Environment::current().set("SUPABASE_URL", "https://auth.test");
        platform::Environment::current().set("SUPABASE_PUBLISHABLE_KEY", publishableKey);
        // The endpoint taken from the environment is told once a run: told here, before a test's own lines.
        MarletSupabaseConfiguration::current();
    }
    void TearDown() override {
        expectNoSecretShown();
        AppTest::TearDown();
    }

    static std::shared_ptr<MarletSupabaseAccount> account() {
        return MarletSupabaseAccount::shared(MarletSupabaseConfiguration::current());
    }
    static platform::SecretStore::Query itemQuery() {
        return {MarletSupabaseKeychainStore().service(), std::string(MarletSupabaseKeychainStore::account)};
    }
    // The session in the Keychain item, read as the test (no dialog, no gate).
    static std::optional<StoredSession> storedItem() {
        auto attributes = platform::SecretStore::shared().attributes(itemQuery());
        return attributes ? StoredSession::decoded(attributes->data) : std::nullopt;
    }
    static void storeItem(const StoredSession& session) {
        ASSERT_TRUE(MarletSupabaseKeychainStore().save(*session.encoded()));
    }
    StoredSession sessionExpiringIn(double seconds) const {
        return {"access-token-0", "refresh-token-0", (clock.now() + seconds).sinceReference,
                "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "person@example.com"};
    }

    // Signs in through the browser, which follows the service's redirects; the sign-in's outcome.
    Outcome signIn(const std::shared_ptr<MarletSupabaseAccount>& on = account(),
                   std::shared_ptr<platform::Window> window = nullptr) {
        Answers<Outcome> outcomes;
        on->signIn(std::move(window), outcomes.collector());
        EXPECT_TRUE(outcomes.waitFor()) << auth.program().standardError();
        return outcomes.count() ? outcomes.all()[0] : std::unexpected(Error::notConfigured);
    }
    // A token answered before the call returns.
    TokenResult tokenNow() {
        std::optional<TokenResult> answer;
        account()->withAccessToken([&](TokenResult result) { answer = std::move(result); });
        EXPECT_TRUE(answer) << "answered at once";
        return answer.value_or(std::unexpected(Error::notConfigured));
    }
    bool waitForLog(const std::string& line, long count = 1) const {
        return runMainUntil([&] { return logCount(line) >= count; });
    }
    bool waitForRequests(const std::string& route, std::size_t count) const {
        return runMainUntil([&] { return auth.journalOf(route).size() >= count; });
    }
    static inline const std::string rotatedLine =
        "account/session: Supabase session refreshed and rotated in Keychain";
    static inline const std::string rejectedLine =
        "account/session: Supabase rejected the refresh token; local session cleared";
    // The service's own answer, after it rotated the tokens, cut as it goes.
    static inline const platform::Json cut = {{"end", "cut"}};
    // An answer whose body never comes: the request's time limit ends it.
    static inline const platform::Json hang = {{"status", 200}, {"body", ""}, {"end", "hang"}};
    // The answers of `refreshes` refreshes that nothing answers: each request, and the two that go
    // beside it.
    static platform::Json unanswered(std::size_t refreshes = 1) {
        return platform::Json(std::vector<platform::Json>(3 * refreshes, hang));
    }
    // The refresh that goes out `after` seconds from now is not answered (the script answers it so):
    // two more requests go beside it 4 and 8 s on, and the last one's time limit, 15 s on the test's
    // clock, ends the refresh with its line then and not a second before.
    void expectUnansweredRefreshIn(double after) {
        const std::string tooLate =
            "account/session: Supabase refresh outcome unknown (held to the time limit); "
            "too late to send it again";
        const long before = logCount(tooLate);
        const std::size_t sent = auth.journalOf("refresh").size();
        clock.advance(after);
        // Each reaches the service before the next goes, so the script's count stays true.
        for (std::size_t beside = 1; beside <= 3; ++beside) {
            EXPECT_TRUE(waitForRequests("refresh", sent + beside)) << "not out at " << after << " s";
            clock.advance(beside < 3 ? 4 : 14);
        }
        EXPECT_EQ(logCount(tooLate), before) << "went out before " << after << " s";
        clock.advance(1);
        EXPECT_EQ(logCount(tooLate), before + 1) << "not out at " << after << " s";
        EXPECT_EQ(auth.journalOf("refresh").size(), sent + 3);
    }
    // A file whose existence lets a held answer go.
    std::filesystem::path gate(const std::string& name) const { return home() / "auth" / (name + ".go"); }
    static void release(const std::filesystem::path& gate) { std::ofstream(gate).put('\n'); }

private:
    void expectNoSecretShown() const {
        const auto secrets = auth.secrets();
        const auto keychain = home() / "Library" / "Keychains";
        const std::filesystem::path journal = auth.folder() / "journal.jsonl";
        const std::filesystem::path script = auth.folder() / "script.json";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home())) {
            const auto& path = entry.path();
            if (!entry.is_regular_file() || path.string().starts_with(keychain.string()) || path == journal ||
                path == script) {
                continue;
            }
            std::ifstream file(path, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
            for (const auto& secret : secrets) {
                EXPECT_EQ(text.find(secret), std::string::npos) << path << " shows a secret of the journal";
            }
        }
    }
};

} // namespace marlet::testing
