#include "ai/ScreenCommandRoute.hpp"
#include "ai/tests/AIPromptCatalogueFixture.hpp"
#include "ai/tests/SignedInGateway.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/CodexStandIn.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace marlet {
namespace {

using platform::Json;
using Kind = MeetingNotes::Kind;

// The card number is there to be masked: the stored file keeps it, and the request body must not.
const std::string transcript = "# Встреча\n\n**Я** (00:01): карта 4111 1111 1111 1111\n";

// Notes sent for real: over https to the stand-in gateway as a signed-in person, or through the
// stand-in `codex` as the person's ChatGPT; the send blocks a thread of its own while the main
// loop runs, as it would behind the choice panel.
class MeetingNotesSendTest : public testing::InstalledAppTest, protected testing::SignedInGateway {
protected:
    // Bases are built in declaration order, so InstalledAppTest stands before the gateway is given
    // its directory. The prompt catalogue goes into the bundle here, ahead of any sending.
    MeetingNotesSendTest() : SignedInGateway(home() / "gateway") {
        bundle.writeResource("prompt_text.json", testing::promptCatalogueJson().dump());
    }
    void SetUp() override {
        // From here on each test has a signed-in person, the cloud setting on, a record and a
        // transcript. A refusal test has to undo one of these itself.
        signIn(clock);
        MeetingNotes::setCloudSetting(true);
        std::filesystem::create_directories(meeting.url);
        auto meta = MeetingStore::Meta::fresh(platform::Date::fromUnix(1741072500), "Zoom");
        meta.seconds = 600;
        MeetingStore::writeMeta(meta, meeting);
        std::ofstream(meeting.transcriptURL(), std::ios::binary) << transcript;
    }

    std::expected<std::filesystem::path, MeetingNotes::Error>
    send(Kind kind, const MeetingNotes::Sending& sending = {}) {
        std::optional<std::expected<std::filesystem::path, MeetingNotes::Error>> result;
        std::atomic<bool> done = false;
        std::thread sender([&] {
            result = MeetingNotes::send(meeting, kind, sending);
            done = true;
        });
        // EXPECT rather than ASSERT, because the function must go on to join(): destroying a
        // thread that is still joinable terminates the process. The result is stored before `done`
        // is set and read after the join, so the two threads do not touch it at once.
        EXPECT_TRUE(testing::runMainUntil([&] { return done.load(); })) << gateway.program().standardError();
        sender.join();
        return std::move(*result);
    }
    std::string file(std::string_view name) const {
        // A file that is missing reads as an empty string, so tests that care about absence check
        // exists() instead.
        std::ifstream in(meeting.url / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Reads the record from disk at each call, so it sees what the last sending wrote. The record
    // must exist, since the result is dereferenced unchecked.
    MeetingStore::Meta meta() const { return *MeetingStore::readMeta(meeting); }

    MeetingStore::Folder meeting{home() / "meetings" / "2025-03-04 10-15 Zoom"};
};

TEST_F(MeetingNotesSendTest, TheGatewaysNotesAreWrittenUnderTheHeaderAndRecorded) {
    // The notes come from the `markdown` field of the final answer, not from the streamed text,
    // which is why "ignored" shows up nowhere below.
    answerWithStream({"ignored"}, {{"markdown", "\n- Решили всё\n\n"}, {"title", "  Планёрка \n"}});
    const auto written = send(Kind::notes);
    ASSERT_TRUE(written) << MeetingNotes::errorText(written.error()).resolved();
    EXPECT_EQ(*written, meeting.url / "notes.md");

    const auto journal = gateway.journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0]["path"], "/functions/v1/ai/v1/operations/meeting-notes");
    const auto body = Json::parse(journal[0]["body"].get<std::string>());
    // Four fields exactly: kind, response_mode, transcript and context. A field added to the
    // request fails here, so nothing new leaves unnoticed.
    EXPECT_EQ(body.size(), 4u);
    EXPECT_EQ(body["kind"], "notes");
    EXPECT_EQ(body["response_mode"], "stream");
    EXPECT_FALSE(body["transcript"].get<std::string>().contains("4111 1111")) << "masked before it leaves";
    // Reading the draft after the sending still gives the same context, because the title just
    // recorded is not part of it.
    const auto draft = MeetingNotes::readDraft(meeting, Kind::notes);
    EXPECT_EQ(body["context"], draft->context);

    EXPECT_EQ(meta().title, "Планёрка");
    EXPECT_TRUE(meta().notesCreated);
    EXPECT_FALSE(meta().summaryCreated);
    // The blank lines around the answer are trimmed and one newline ends the file. The header
    // already carries the title from this same answer, so the title has to be settled before the
    // header is built.
    EXPECT_EQ(file("notes.md"), MeetingNotes::header(meeting, Kind::notes, "Marlet") + "- Решили всё\n");
    EXPECT_TRUE(file("notes.md").starts_with("# Заметки · Планёрка\n\n_Zoom · "));
    // Read and write for the owner, nothing for group or others.
    EXPECT_EQ(testing::modeOf(meeting.url / "notes.md"), 0600u);
    // 15 counts the answer as it arrived: "- Решили всё" is 12 characters, plus one newline before
    // it and two after. The file itself holds the trimmed text.
    EXPECT_EQ(logLinesStarting("meeting/notes"),
              (std::vector<std::string>{"meeting/notes: sending " +
                                            std::to_string(MeetingNotes::characterCount(*draft)) +
                                            " chars to the Marlet server",
                                        "meeting/notes: done in 0 s, 15 chars"}));

    // This answer has no title, and the summary's heading shows that the one recorded earlier
    // stays.
    answerWithStream({}, {{"markdown", "Коротко"}});
    ASSERT_TRUE(send(Kind::summary));
    EXPECT_TRUE(file("summary.md").starts_with("# Резюме · Планёрка\n"));
    EXPECT_EQ(file("notes.md"), MeetingNotes::header(meeting, Kind::notes, "Marlet") + "- Решили всё\n")
        << "a summary leaves the notes alone";
    EXPECT_TRUE(meta().notesCreated && meta().summaryCreated);
}

TEST_F(MeetingNotesSendTest, ABlankAnswerWritesNothingAndKeepsTheTitle) {
    // Four shapes of an unusable answer: whitespace, no markdown, an empty object and a number in
    // place of text. Two of them carry a title, which must not be recorded when there are no
    // notes.
    for (const Json& answer : {Json{{"markdown", " \n\t"}, {"title", "Новое"}}, Json{{"title", "Новое"}},
                               Json::object(), Json{{"markdown", 5}}}) {
        answerWithStream({}, answer);
        const auto written = send(Kind::notes);
        ASSERT_FALSE(written);
        EXPECT_EQ(MeetingNotes::errorText(written.error()).resolved(),
                  "Модель вернула пустой ответ. Попробуйте ещё раз.");
    }
    EXPECT_FALSE(std::filesystem::exists(meeting.url / "notes.md"));
    EXPECT_EQ(meta().title, std::nullopt);
    EXPECT_FALSE(meta().notesCreated);

    answerWithStream({}, {{"markdown", "ok"}, {"title", "   "}});
    ASSERT_TRUE(send(Kind::notes));
    EXPECT_EQ(meta().title, std::nullopt) << "a blank title changes nothing";
}

TEST_F(MeetingNotesSendTest, NothingLeavesWithoutConsentOrATranscript) {
    // The key holds whether the cloud is enabled, so storing false is what turns "everything
    // local" on.
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set(CloudConsent::everythingLocalKey, false);
    auto refused = send(Kind::notes);
    ASSERT_FALSE(refused);
    EXPECT_EQ(std::get<AIError>(refused.error()),
              AIError(CloudConsentError{CloudConsentError::Kind::localOnly}));

    (void)defaults.remove(CloudConsent::everythingLocalKey);
    (void)defaults.remove(consentKey(CloudRecipient::marletCloud));
    // The consent question answers no without being shown.
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    refused = send(Kind::notes);
    ASSERT_FALSE(refused);
    EXPECT_EQ(std::get<AIError>(refused.error()),
              AIError(CloudConsentError{CloudConsentError::Kind::refused, CloudRecipient::marletCloud}));

    // Consent is still missing at this point, yet the error is about the transcript: it is looked
    // for before consent is asked.
    std::filesystem::remove(meeting.transcriptURL());
    refused = send(Kind::notes);
    ASSERT_FALSE(refused);
    EXPECT_EQ(std::get<MeetingNotes::Failure>(refused.error()), MeetingNotes::Failure::noTranscript());
    // One check covers all three refused attempts above.
    EXPECT_TRUE(gateway.journal().empty());
    EXPECT_FALSE(std::filesystem::exists(meeting.url / "notes.md"));
}

// However the sending was started (the one-shot sending mode too), the transcript leaves only with
// the person's setting and the recipient's consent, and the route named is the one it takes.
TEST_F(MeetingNotesSendTest, EveryRoadAsksTheSettingAndTheConsentAndNamesItsRoute) {
    testing::CodexStandIn codex{home()};
    ScreenCommandRouteStore::setPersonalCodex(true);
    auto& defaults = platform::Defaults::standard();
    (void)defaults.set(consentKey(CloudRecipient::openAIChatGPT), false);
    platform::Environment::current().set("MARLET_CONTRACT_TEST_RUNTIME", "1");
    std::vector<std::string> told;
    // Records the destination each time a sending is announced; the character count is not needed
    // here.
    const MeetingNotes::Sending tell = [&](std::size_t, std::string_view destination) {
        told.emplace_back(destination);
    };

    // The setting is tested first and on the ChatGPT route, so turning the cloud off also covers
    // the person's own account.
    MeetingNotes::setCloudSetting(false);
    auto refused = send(Kind::notes, tell);
    ASSERT_FALSE(refused);
    EXPECT_EQ(std::get<MeetingNotes::Failure>(refused.error()), MeetingNotes::Failure::cloudOff());
    EXPECT_EQ(MeetingNotes::errorText(refused.error()).resolved(),
              "Отправка в облако выключена в Настройках. Включите её там, чтобы делать заметки.");

    MeetingNotes::setCloudSetting(true);
    refused = send(Kind::notes, tell);
    ASSERT_FALSE(refused);
    EXPECT_EQ(std::get<AIError>(refused.error()),
              AIError(CloudConsentError{CloudConsentError::Kind::refused, CloudRecipient::openAIChatGPT}));
    EXPECT_TRUE(codex.journal().empty()) << "nothing went to the person's ChatGPT";
    EXPECT_TRUE(gateway.journal().empty());
    // The callback and the "sending" log line both wait until consent is given; a refused attempt
    // announces no destination.
    EXPECT_TRUE(told.empty());
    EXPECT_TRUE(logLinesStarting("meeting/notes: sending").empty());

    testing::CodexStandIn::allowChatGPT();
    codex.script({{"turn", {testing::agentCompleted("m1", "- Итог"), testing::turnCompleted()}}});
    ASSERT_TRUE(send(Kind::notes, tell));
    EXPECT_EQ(told, std::vector<std::string>{"the person's ChatGPT"});
}

TEST_F(MeetingNotesSendTest, ThePersonsChatGPTWritesTheNotesAndIsNamedInThem) {
    testing::CodexStandIn codex{home()};
    testing::CodexStandIn::allowChatGPT();
    ScreenCommandRouteStore::setPersonalCodex(true);
    // ChatGPT answers in plain text, so the title travels as a marked first line. It goes to the
    // record and is cut from the body together with the blank line after it.
    codex.script(
        {{"turn", {testing::agentCompleted("m1", "ЗАГОЛОВОК: Созвон\n\n- Итог"), testing::turnCompleted()}}});
    const auto written = send(Kind::summary);
    ASSERT_TRUE(written) << MeetingNotes::errorText(written.error()).resolved();
    EXPECT_TRUE(gateway.journal().empty());
    EXPECT_EQ(meta().title, "Созвон");
    // The header names the model that wrote the text, so the same meeting gets a different
    // disclaimer on each route.
    EXPECT_EQ(file("summary.md"), MeetingNotes::header(meeting, Kind::summary, "ChatGPT") + "- Итог\n");
    EXPECT_TRUE(file("summary.md").contains("облачной модели ChatGPT —"));
    EXPECT_EQ(logLinesStarting("meeting/summary: sending").at(0).ends_with(" chars to the person's ChatGPT"),
              true);
}

} // namespace
} // namespace marlet
