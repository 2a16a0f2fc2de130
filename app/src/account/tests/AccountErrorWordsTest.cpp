/*
 * Checks how account failures become words: a fixed English description for the log, and a
 * sentence in the person's language chosen by the kind of failure. The tests go from the error
 * texts to the classification by kind, then to describe, which logs the cause and returns the
 * sentence, and last to the built-in sentences used when no strings tables are installed. The
 * language is read from the stored setting, so a test that compares translated text sets it first.
 */
#include "account/AccountErrorWords.hpp"

#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <set>

namespace marlet {
namespace {

using AccountErrorWords::Kind;
using Code = platform::Http::Error::Code;
using enum MarletSupabaseAccountError;

// Kept by hand: a new enumerator has to be added here and the two counts of 10 below raised, or it
// goes untested.
constexpr MarletSupabaseAccountError everyCase[] = {
    notConfigured,       signInAlreadyActive,  browserCancelled, browserUnavailable,       invalidCallback,
    authorizationFailed, transportUnavailable, invalidResponse,  secureStorageUnavailable, sessionUnanswered};

TEST(MarletSupabaseAccountErrorTest, EveryCaseHasItsOwnFixedTextAndName) {
    // Sets drop duplicates, so two cases sharing a text or a name would leave fewer than 10
    // entries.
    std::set<std::string_view> texts;
    std::set<std::string_view> names;
    for (auto error : everyCase) {
        EXPECT_FALSE(errorDescription(error).empty());
        texts.insert(errorDescription(error));
        names.insert(accountErrorNames.rawValue(error));
    }
    EXPECT_EQ(texts.size(), 10u);
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(errorDescription(secureStorageUnavailable),
              "Marlet could not save the account session in macOS Keychain.");
    EXPECT_EQ(accountErrorNames.rawValue(transportUnavailable), "transportUnavailable");
}

class AccountErrorWordsTest : public testing::InstalledAppTest {
protected:
    // Installs the English and Russian tables while the fixture is built, before a test body
    // resolves its first sentence.
    AccountErrorWordsTest() { testing::installAppStrings(bundle, {"en", "ru"}); }
};

// A "network" failure is one where the service could not be reached, a proxy asking for
// credentials included. An answer that makes no sense is "server". Cancellation, a bad address,
// too many redirects and a TLS failure fall to "unknown", so the person is not told to check a
// connection that may be fine.
TEST_F(AccountErrorWordsTest, FailuresAreToldByTheirKind) {
    struct Case {
        AccountErrorWords::Error error;
        Kind kind;
    };
    std::vector<Case> cases = {
        {authorizationFailed, Kind::session},
        {transportUnavailable, Kind::network},
        {invalidResponse, Kind::server},
        {platform::Http::Error{Code::timedOut, "timed out"}, Kind::network},
        {platform::Http::Error{Code::cannotFindHost, "no host"}, Kind::network},
        {platform::Http::Error{Code::connectionRefused, "refused"}, Kind::network},
        {platform::Http::Error{Code::connectionLost, "lost"}, Kind::network},
        {platform::Http::Error{Code::badResponse, "not HTTP"}, Kind::server},
        {platform::Http::Error{Code::authenticationRequired, "proxy wants credentials"}, Kind::network},
        {platform::Http::Error{Code::cancelled, "cancelled"}, Kind::unknown},
        {platform::Http::Error{Code::badURL, "not http(s)"}, Kind::unknown},
        {platform::Http::Error{Code::tooManyRedirects, "17 redirects"}, Kind::unknown},
        {platform::Http::Error{Code::badRequest, "CR in a header"}, Kind::unknown},
        {platform::Http::Error{Code::responseTooLarge, "too large"}, Kind::unknown},
        {platform::Http::Error{Code::transport, "TLS"}, Kind::unknown},
        {AccountErrorWords::OtherError{"SecretStoreStatus", "-25308"}, Kind::unknown},
    };
    // Adds the seven account errors not listed above, each expected as unknown: 16 rows written
    // out and 7 added make 23.
    for (auto error : everyCase) {
        if (error != authorizationFailed && error != transportUnavailable && error != invalidResponse) {
            cases.push_back({error, Kind::unknown});
        }
    }
    for (const auto& c : cases) {
        // On a mismatch the sentence of the expected kind is printed, which helps to find the row.
        EXPECT_EQ(AccountErrorWords::kind(c.error), c.kind) << AccountErrorWords::text(c.kind).resolved();
    }
    EXPECT_TRUE(logLines().empty()) << "classifying logs nothing";
}

TEST_F(AccountErrorWordsTest, DescribingLogsTheCauseOnceAndGivesTheSentenceOfTheLanguage) {
    (void)AppLanguage::store("ru", platform::Defaults::standard());
    EXPECT_EQ(AccountErrorWords::describe(browserCancelled).resolved(),
              "Не получилось. Попробуйте ещё раз — причину я записала в журнал.");
    // The same error a second time, to show that repeated failures are not merged in the log: five
    // calls in this test, five lines below.
    EXPECT_EQ(AccountErrorWords::describe(browserCancelled).resolved(),
              "Не получилось. Попробуйте ещё раз — причину я записала в журнал.");
    EXPECT_EQ(AccountErrorWords::describe(platform::Http::Error{Code::timedOut, "the request timed out"})
                  .resolved(),
              "Нет связи с интернетом. Проверьте подключение и попробуйте снова.");
    EXPECT_EQ(AccountErrorWords::describe(invalidResponse).resolved(),
              "Сервис Marlet сейчас не отвечает. Попробуйте чуть позже.");
    EXPECT_EQ(AccountErrorWords::describe(AccountErrorWords::OtherError{"SecretStoreStatus", "code -25308"})
                  .resolved(),
              "Не получилось. Попробуйте ещё раз — причину я записала в журнал.");
    // Each line names the type of the error before its text, and a transport error appears as
    // "URLError". The log stays in English although the sentences shown were Russian.
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{
                  "account: failure shown in own words - MarletSupabaseAccountError: Google sign-in was "
                  "cancelled.",
                  "account: failure shown in own words - MarletSupabaseAccountError: Google sign-in was "
                  "cancelled.",
                  "account: failure shown in own words - URLError: the request timed out",
                  "account: failure shown in own words - MarletSupabaseAccountError: Supabase returned "
                  "an invalid sign-in response.",
                  "account: failure shown in own words - SecretStoreStatus: code -25308",
              }));

    (void)AppLanguage::store("en", platform::Defaults::standard());
    // Changing the stored language takes effect on the next sentence that is resolved; nothing has
    // to be created anew.
    EXPECT_EQ(AccountErrorWords::text(Kind::session).resolved(),
              "Your sign-in has expired. Sign in to your account again.");
    EXPECT_EQ(AccountErrorWords::text(Kind::network).resolved(),
              "No internet connection. Check your connection and try again.");
    EXPECT_EQ(errorDescription(browserCancelled), "Google sign-in was cancelled.")
        << "the same in every language";
}

// Built on the plain application fixture, with no tables installed, so a lookup has nothing to
// find.
class AccountErrorWordsWithoutTablesTest : public testing::AppTest {};

TEST_F(AccountErrorWordsWithoutTablesTest, WithoutStringsTablesTheSentencesAreTheDefaults) {
    // The defaults are the Russian sentences, word for word those of the Russian table for the
    // kinds both tests show.
    EXPECT_EQ(AccountErrorWords::text(Kind::network).resolved(),
              "Нет связи с интернетом. Проверьте подключение и попробуйте снова.");
    EXPECT_EQ(AccountErrorWords::text(Kind::server).resolved(),
              "Сервис Marlet сейчас не отвечает. Попробуйте чуть позже.");
    EXPECT_EQ(AccountErrorWords::text(Kind::session).resolved(), "Вход истёк. Войдите в аккаунт снова.");
    EXPECT_EQ(AccountErrorWords::text(Kind::unknown).resolved(),
              "Не получилось. Попробуйте ещё раз — причину я записала в журнал.");
}

} // namespace
} // namespace marlet
