/*
 * Gathers the failure messages of downloads, AI calls, accounts, feedback, notes and polishing,
 * and checks their wording in English and Russian. everyFailure builds most of them straight from
 * the error types; installerRefusals gets two more by making a real installer refuse. They are
 * kept as unresolved InterfaceText, so the test can store a language and resolve the same message
 * in each. The checks cover form, script and words that name inner parts.
 */
#include "account/AccountErrorWords.hpp"
#include "ai/AIErrors.hpp"
#include "ai/CloudConsent.hpp"
#include "common/AppLanguage.hpp"
#include "feedback/FeedbackErrorMessage.hpp"
#include "meetings/MeetingNotes.hpp"
#include "models/DownloadFailure.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "quick/QuickActionTypes.hpp"
#include "quick/QuickReplyAPIClient.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace marlet {
namespace {

// Every failure a person reads, each kind of each failure the app tells of, by the type that tells it.
std::vector<std::pair<std::string, InterfaceText>> everyFailure() {
    // Pairs and not a map, because names may repeat: "consent refused" is added once for each
    // recipient. The name only labels a failed check.
    std::vector<std::pair<std::string, InterfaceText>> all;
    const auto add = [&](std::string name, InterfaceText text) { all.emplace_back(std::move(name), text); };
    // Counts from 0 to the last kind by casting. This needs the kinds to be numbered without gaps
    // and notPlaced to stay last: a kind added after it would go unchecked until this bound moves.
    // The other counted loops here rest on the same rule.
    for (int kind = 0; kind <= int(DownloadFailure::Kind::notPlaced); ++kind) {
        add("download " + std::to_string(kind), DownloadFailure{DownloadFailure::Kind(kind)}.text());
    }
    for (int code = 0; code <= int(GatewayError::Code::internalError); ++code) {
        add("gateway " + std::string(GatewayError::rawValue(GatewayError::Code(code))),
            GatewayError::text(GatewayError::Code(code)));
    }
    using Access = AIProviderError::AccessRefusal;
    add("sign-in required", AIProviderError::accessRefused(Access::signInRequired).text());
    add("keychain unanswered", AIProviderError::accessRefused(Access::keychainUnanswered).text());
    add("missing key", AIProviderError::missingKey().text());
    add("no backend", AIProviderError::backendNotConfigured().text());
    // A raw library message goes in. Shown as it stands it would fail twice, having no full stop
    // and no Cyrillic in the Russian run.
    add("transport", GatewayStreamError::transport("Couldn't resolve host name").text());
    add("stream cut", GatewayStreamError::streamCut().text());
    add("invalid answer", GatewayStreamError::invalidResponse().text());
    add("everything local", CloudConsentError{CloudConsentError::Kind::localOnly}.text());
    for (auto recipient : {CloudRecipient::marletCloud, CloudRecipient::openAIChatGPT}) {
        add("consent refused", CloudConsentError{CloudConsentError::Kind::refused, recipient}.text());
    }
    for (int kind = 0; kind <= int(CodexBridgeError::Kind::invalidResponse); ++kind) {
        // The lower-case "detail" would be caught in the same way if it became the whole message.
        add("codex " + std::to_string(kind), CodexBridgeError{CodexBridgeError::Kind(kind), "detail"}.text());
    }
    for (auto kind :
         {ChatGPTRoute::Failure::Kind::promptsMissing, ChatGPTRoute::Failure::Kind::invalidRequest}) {
        add("chatgpt route", ChatGPTRoute::Failure{kind}.text());
    }
    for (int kind = 0; kind <= int(AccountErrorWords::Kind::unknown); ++kind) {
        add("account " + std::to_string(kind), AccountErrorWords::text(AccountErrorWords::Kind(kind)));
    }
    // Wrapped in an AIError, so this covers the way an account failure is worded when it surfaces
    // in an AI call.
    add("account error in an AI call", errorText(AIError(MarletSupabaseAccountError::transportUnavailable)));
    add("quick action request", errorDescription(QuickActionAPIError::invalidRequest()));
    add("quick action answer", errorDescription(QuickActionAPIError::invalidResponse()));
    add("quick reply request", QuickReplyError::invalidRequest().text());
    add("quick reply answer", QuickReplyError::invalidResponse().text());
    add("notes cloud off", MeetingNotes::Failure::cloudOff().text());
    add("notes without transcript", MeetingNotes::Failure::noTranscript().text());
    add("notes empty answer", MeetingNotes::Failure::emptyAnswer().text());
    using Validation = FeedbackValidationError;
    for (int kind = 0; kind <= int(Validation::Kind::attachmentChanged); ++kind) {
        Validation refusal{Validation::Kind(kind)};
        // Set for each kind alike, so a message that quotes the size limit has a number to show.
        refusal.limitBytes = 25'000'000;
        add("feedback refused " + std::to_string(kind),
            feedbackErrorMessage(FeedbackError::validation(refusal)));
    }
    // The wording can depend on whether a waiting time is known, so the busy answer is tried with
    // 30 seconds and with none. The status codes 503 and 302 go through different factories,
    // server and http.
    for (const auto& [name, error] :
         {std::pair{"feedback busy", FeedbackError::rateLimited(30)},
          std::pair{"feedback busy a while", FeedbackError::rateLimited(std::nullopt)},
          std::pair{"feedback not taken", FeedbackError::server(503)},
          std::pair{"feedback answered oddly", FeedbackError::http(302)},
          std::pair{"feedback not set up", FeedbackError::of(FeedbackError::Kind::notConfigured)},
          std::pair{"feedback unreachable", FeedbackError::of(FeedbackError::Kind::network)}}) {
        add(name, feedbackErrorMessage(error));
    }
    using Upload = FeedbackAttachmentUploadFailure;
    for (const Upload& upload :
         {Upload::rateLimited(30), Upload::rateLimited(std::nullopt), Upload::rejected(413),
          Upload::of(Upload::Kind::network), Upload::of(Upload::Kind::fileChanged),
          Upload::of(Upload::Kind::invalidResponse)}) {
        add("feedback attachment",
            feedbackErrorMessage(FeedbackError::attachmentUploadFailed("FB-7", upload)));
    }
    // The literal beside the key is Russian, so the English sentence has to come from the
    // installed strings: the literal itself would fail the English run for its Cyrillic letters.
    add("polish without corrector",
        TableText{"polish.note.engineMissing", "В этой сборке нет корректора знаков."});
    add("polish corrector silent", TableText{"polish.note.noCorrector", "Корректор знаков не отвечает."});
    add("polish model not downloaded",
        TableText{"polish.note.modelFailed", "Не удалось загрузить модель знаков."});
    add("polish text changed", TableText{"polish.note.changed", "Текст изменился, пока его проверяли."});
    add("polish selection refused", TableText{"polish.note.selectionRefused", "Не смогла выделить правку."});
    add("polish selection unchecked", TableText{"polish.note.gateRefused", "Не смогла проверить выделение."});
    return all;
}

// The meeting model installer's own refusals, as it gives them when asked to fetch: while the first
// run's model is still coming, and in a build whose entry has no address to fetch from.
std::vector<std::pair<std::string, InterfaceText>> installerRefusals(const std::filesystem::path& models) {
    std::vector<std::pair<std::string, InterfaceText>> all;
    // The first pass has a usable address but a first-run model still pending. The second has
    // nothing pending and "none" for an address. Each pass thus leaves one reason to refuse.
    for (bool pending : {true, false}) {
        MeetingModelInstaller::Sources sources;
        sources.catalogue = [pending] {
            return std::vector<MeetingModelEntry>{{"q5", "ggml-q5.bin",
                                                   pending ? "https://models.test/q5" : "none",
                                                   std::string(64, 'a'), true}};
        };
        // Nothing is downloaded and the bridge is not usable, so the installer cannot finish early
        // with a model it already has.
        sources.isDownloaded = [](const MeetingModelEntry&) { return false; };
        sources.bridgeUsable = [] { return false; };
        sources.modelsDir = [models] { return models; };
        sources.firstRunModelPending = [pending] { return pending; };
        auto installer = std::make_shared<MeetingModelInstaller>(sources);
        installer->install(MeetingModelInstaller::Purpose::dictation);
        // Read straight after install() with no clock run between, so the refusal must come at
        // once and not from a later download step.
        EXPECT_EQ(installer->phase().kind, MeetingModelInstaller::Phase::Kind::failed);
        all.emplace_back(pending ? "meeting model busy" : "meeting model without entry",
                         installer->phase().reason);
    }
    return all;
}

class FailureWordsTest : public testing::InstalledAppTest {
protected:
    // Both string tables are installed up front, so changing the stored language is enough to
    // change what resolved() returns.
    FailureWordsTest() { testing::installAppStrings(bundle, {"en", "ru"}); }
    static void pick(const char* code) { (void)AppLanguage::store(code, platform::Defaults::standard()); }
};

// Every failure says what happened in the person's words and what they can do, in a full sentence:
// a capital first, a full stop last, in English and in Russian, each language its own, naming none of
// the app's inner parts. Product names a person knows from macOS are theirs ("Keychain").
TEST_F(FailureWordsTest, EveryFailureIsAFullSentenceInThePersonsWordsInBothLanguages) {
    auto failures = everyFailure();
    for (auto& refusal : installerRefusals(home() / "models")) {
        failures.push_back(std::move(refusal));
    }
    // A floor on the list: if it came back short or empty, the loop below would pass having
    // checked little or nothing.
    ASSERT_GE(failures.size(), 55u);
    // The words a person has no use for: the app's inner parts, by the words and stems that name them.
    const auto innerName = [](const std::string& text) -> std::string {
        // English names are matched as whole words: "key" is refused, while "keyboard" passes.
        static const std::vector<std::string> names = {"server",  "checksum", "route", "file",
                                                       "json",    "key",      "api",   "supabase",
                                                       "gateway", "backend",  "http"};
        // Russian words change their endings, so these match from the start of a word: "сервер"
        // also catches "сервера" and "серверу".
        static const std::vector<std::string> stems = {"сервер", "контрольн", "маршрут", "файл",
                                                       "ключ",   "промпт",    "бэкенд"};
        std::u32string word;
        std::vector<std::string> words;
        // The added space ends the last word. Without it a text ending in a letter would lose that
        // word, since words are stored only when a non-letter follows.
        for (char32_t point : platform::Text::codePoints(text + " ")) {
            if (platform::Text::isLetter(point)) {
                word += point;
            } else if (!word.empty()) {
                // The exchange hands over the finished word and leaves an empty one for the next.
                // Lower-casing lets "Server" match "server".
                words.push_back(platform::Text::lowercased(platform::Text::toUtf8(std::exchange(word, {}))));
            }
        }
        for (const std::string& w : words) {
            // Returns the first offending word and not just a flag, so a failed check shows which
            // one it was.
            if (std::ranges::find(names, w) != names.end() ||
                std::ranges::any_of(stems, [&](const std::string& stem) { return w.starts_with(stem); })) {
                return w;
            }
        }
        return {};
    };
    // Matches bytes, not characters: in UTF-8 the letters of Russian take two bytes, the first D0
    // or D1. "В", for one, is D0 92.
    const std::regex cyrillic("[\xD0\xD1][\x80-\xBF]");
    // Names of macOS's own a person knows, which hold such words.
    const auto personsOwn = [](std::string text) {
        for (const char* name : {"Keychain", "связки ключей"}) {
            // Searches again after each removal, so a name used twice is taken out twice. "связки
            // ключей" has to go because "ключей" begins with the stem "ключ".
            for (auto at = text.find(name); at != std::string::npos; at = text.find(name)) {
                text.erase(at, std::string_view(name).size());
            }
        }
        return text;
    };
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        std::string byLanguage[2];
        for (int i = 0; const char* code : {"en", "ru"}) {
            // The language is stored before resolved() is called, as the same InterfaceText gives
            // its words for the language set at that moment.
            pick(code);
            const std::string text = failure.resolved();
            byLanguage[i++] = text;
            SCOPED_TRACE(code + std::string(": ") + text);
            // An ASSERT, because points.front() below needs at least one code point.
            ASSERT_FALSE(text.empty());
            // Works on code points because a Russian capital is two bytes, and its first byte
            // alone is no letter.
            const auto points = platform::Text::codePoints(text);
            EXPECT_TRUE(platform::Text::isUppercase(points.front())) << "begins with a capital";
            EXPECT_TRUE(text.ends_with(".")) << "ends with a full stop";
            EXPECT_EQ(innerName(personsOwn(text)), "") << "names an inner part";
            // English must hold no Cyrillic at all, while Russian needs only one such letter, so
            // Latin product names may stand in a Russian sentence.
            EXPECT_EQ(std::regex_search(text, cyrillic), std::string(code) == "ru") << "in its own language";
        }
        // The script check already tells the two apart; this compares the whole sentences side by
        // side.
        EXPECT_NE(byLanguage[0], byLanguage[1]) << "each language has its own words";
    }
}

} // namespace
} // namespace marlet
