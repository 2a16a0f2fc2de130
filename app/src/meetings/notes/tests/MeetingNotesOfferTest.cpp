/*
 * Runs the notes offer through its dialogs and checks what each one said, which status indicators
 * fired, which file was opened and whether the gateway was asked. A test first queues the person's
 * answers with then(), in the order the dialogs will come, and afterwards calls run(), which waits
 * for the flow's completion. Each answer adds the dialog's dump to one list, so the index given to
 * saw() goes on counting over a second run in the same test.
 */
#include "meetings/notes/MeetingNotesOffer.hpp"

#include "ai/tests/SignedInGateway.hpp"
#include "common/AppLanguage.hpp"
#include "design/MarletDialog.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Hosting.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace marlet {
namespace {

// The offer's dialogs answered by the person, its send going to the stand-in gateway.
class MeetingNotesOfferTest : public testing::AppUiTest, protected testing::SignedInGateway {
protected:
    // Bases are built in the order they are declared, so AppUiTest is complete when home() is
    // asked for the gateway's folder.
    MeetingNotesOfferTest() : SignedInGateway(home() / "gateway") {}
    void SetUp() override {
        signIn(clock);
        MeetingNotes::setCloudSetting(true);
        std::filesystem::create_directories(meeting.url);
        MeetingStore::writeMeta(MeetingStore::Meta::fresh(platform::Date::fromUnix(1741072500), "Zoom"), meeting);
        // The indicators live behind a shared reference, so each SetUp assigns them anew: the
        // lambdas capture this fixture and note the calls in the order the flow makes them.
        MeetingNotesOffer::statusIndicators() = {[this] { indicators.push_back("recognizing"); },
                                                 [this] { indicators.push_back("idle"); },
                                                 [this] { indicators.push_back("succeeded"); }};
    }
    void writeTranscript() const { std::ofstream(meeting.transcriptURL()) << "**Я** (00:01): привет\n"; }

    // The person's answer to the next dialog: a button by its id, or Escape; what it said is kept.
    void then(std::string answer) {
        // Registered before the flow starts, because a modal dialog holds the flow until it is
        // answered. The answer is captured by value: the parameter is gone by the time the dialog
        // comes up.
        desktop.application().whenNextModalRuns([this, answer] {
            auto key = desktop.windows().keyWindow();
            ASSERT_NE(key, nullptr);
            auto& shown = *ui::Hosting::current().hostOf(*key);
            // The dump is taken before the key or click, which ends the dialog.
            dialogs.push_back(shown.dump());
            if (answer == "escape") {
                tapKey(platform::KeyCode::escape);
            } else {
                click(shown, "marlet-dialog-" + answer);
            }
        });
    }
    // Runs an entry point to its completion.
    void run(const std::function<void(MeetingNotesOffer::Completion)>& entry) {
        // The wait ends at the first completion; the clock then runs until idle so that a late
        // second one would still be counted, and the last check demands exactly one.
        int completions = 0;
        entry([&] { ++completions; });
        ASSERT_TRUE(testing::runMainUntil([&] { return completions > 0; })) << gateway.program().standardError();
        clock.runUntilIdle();
        EXPECT_EQ(completions, 1);
    }
    // A dialog that did not come gives false, so the expectation fails instead of the index
    // running past the list.
    bool saw(std::size_t dialog, const std::string& text) const {
        return dialog < dialogs.size() && dialogs[dialog].contains(text);
    }

    MeetingStore::Folder meeting{home() / "meetings" / "2025-03-04 10-15 Zoom"};
    std::vector<std::string> dialogs;
    std::vector<std::string> indicators;
};

TEST_F(MeetingNotesOfferTest, OfferedOnceAMeetingIsNeverAskedAgainEvenWithoutATranscriptThen) {
    // Without a transcript the first offer completes silently and still marks the meeting as
    // offered. That mark keeps the second call silent too, though there is now a transcript to
    // send.
    run([&](auto done) { MeetingNotesOffer::offerOnce(meeting, done); });
    EXPECT_TRUE(MeetingNotes::wasOffered(meeting));
    writeTranscript();
    run([&](auto done) { MeetingNotesOffer::offerOnce(meeting, done); });
    EXPECT_EQ(MarletDialog::presentationCount(), 0);

    // offer() does not heed the mark. With the transcript gone again it has a failure to tell, so
    // one answer must be queued.
    std::filesystem::remove(meeting.transcriptURL());
    then("ok");
    run([&](auto done) { MeetingNotesOffer::offer(meeting, done); });
    EXPECT_TRUE(saw(0, "Заметки не получились"));
    EXPECT_TRUE(saw(0, "Нет расшифровки — заметки делать не из чего. Сначала расшифруйте встречу."));
}

TEST_F(MeetingNotesOfferTest, ThePreviewFileStaysWhenThePersonSaysNotNow) {
    writeTranscript();
    // Two answers for two dialogs: the first opens the preview, the second declines there.
    then("preview");
    then("escape");
    run([&](auto done) { MeetingNotesOffer::offer(meeting, done); });
    // Built again from the same transcript, so the count and the file can be compared with what
    // the flow itself worked out.
    const auto draft = MeetingNotes::makeDraft(meeting, MeetingNotes::Kind::notes);
    EXPECT_TRUE(saw(0, "Сделать заметки по встрече?"));
    EXPECT_TRUE(saw(0, MeetingNotesOffer::countText(static_cast<std::int64_t>(MeetingNotes::characterCount(*draft)))));
    EXPECT_TRUE(saw(1, "Посмотрите, что уйдёт"));
    const auto file = meeting.url / "что-уйдёт-в-облако.txt";
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), MeetingNotes::previewText(*draft));
    // Read and write for the owner, nothing for anyone else.
    EXPECT_EQ(testing::modeOf(file), 0600u);
    EXPECT_EQ(desktop.workspace().viewerRoots(),
              (std::vector<std::pair<std::string, std::string>>{{file.string(), meeting.url.string()}}));
    EXPECT_TRUE(gateway.journal().empty());
    EXPECT_TRUE(indicators.empty());
}

TEST_F(MeetingNotesOfferTest, AgreedNotesAreSentAndShownOrTheFailureIsTold) {
    writeTranscript();
    answerWithStream({}, {{"markdown", "- Итог"}});
    then("notes");
    run([&](auto done) { MeetingNotesOffer::offer(meeting, done); });
    EXPECT_TRUE(std::filesystem::exists(meeting.url / "notes.md"));
    EXPECT_EQ(indicators, (std::vector<std::string>{"recognizing", "succeeded"}));
    EXPECT_EQ(desktop.workspace().viewerRoots().back(),
              (std::pair<std::string, std::string>{(meeting.url / "notes.md").string(), meeting.url.string()}));

    indicators.clear();
    // Two spaces count as an empty answer, so this run ends in idle and a notice.
    answerWithStream({}, {{"markdown", "  "}});
    then("notes");
    then("ok");
    run([&](auto done) { MeetingNotesOffer::offer(meeting, done); });
    EXPECT_EQ(indicators, (std::vector<std::string>{"recognizing", "idle"}));
    // Index 2 because the two questions, one from each run, took 0 and 1.
    EXPECT_TRUE(saw(2, "Заметки не получились"));
    EXPECT_TRUE(saw(2, "Расшифровка на месте, попробуйте позже."));
    EXPECT_EQ(logCount("⚠ meeting/notes: Модель вернула пустой ответ. Попробуйте ещё раз."), 1);
}

TEST_F(MeetingNotesOfferTest, WithTheCloudOffTheNoticeSaysWhichSwitchAndNothingGoes) {
    writeTranscript();
    MeetingNotes::setCloudSetting(false);
    // The question comes even with the cloud off; the refusal follows the agreement. Each run
    // therefore needs two answers and adds two dumps, with the notices at 1 and 3.
    then("notes");
    then("ok");
    run([&](auto done) { MeetingNotesOffer::offer(meeting, done); });
    EXPECT_TRUE(saw(1, "Включите «Заметки после встречи» в Настройках → Встречи."));
    EXPECT_EQ(logCount("Meeting notes: not sent - everything-local is on"), 0);

    (void)platform::Defaults::standard().set(CloudConsent::everythingLocalKey, false);
    then("notes");
    then("ok");
    run([&](auto done) { MeetingNotesOffer::offer(meeting, done); });
    // The notes setting is still off here, yet the notice and the log line speak of the
    // everything-local switch: it takes precedence when both apply.
    EXPECT_TRUE(saw(3, "Облако выключено"));
    EXPECT_TRUE(saw(3, "Включено «Отключить облачную обработку» в Настройках."));
    EXPECT_EQ(logCount("Meeting notes: not sent - everything-local is on"), 1);
    EXPECT_TRUE(gateway.journal().empty());
    EXPECT_TRUE(indicators.empty());
}

TEST_F(MeetingNotesOfferTest, TheCountIsGroupedAndKeptOnOneLine) {
    EXPECT_EQ(MeetingNotesOffer::countText(48213), "48,213");
    EXPECT_EQ(MeetingNotesOffer::countText(7), "7");
    // countText reads the language at each call, so changing the default is enough. The Russian
    // separator is the no-break space U+00A0, which keeps 48 and 213 on one line.
    ASSERT_TRUE(platform::Defaults::standard().set(AppLanguage::defaultsKey, "ru"));
    EXPECT_EQ(MeetingNotesOffer::countText(48213), "48\u00A0213");
}

} // namespace
} // namespace marlet
