/*
 * Exercises the shared panel shown after a recording: its place and auto-hide, its texts, its
 * three actions, the missing model and the mirrored layout. SetUp replaces the panel's transcribe
 * and openMeetings steps with ones that write a fixed transcript and record what would be opened,
 * while notes and summaries go to the gateway. A test prepares the files and the gateway's answer,
 * shows the panel, makes a choice by click or act(), then calls waitForJob() before looking at the
 * outcome.
 */
#include "meetings/MeetingChoicePanel.hpp"

#include "ai/tests/SignedInGateway.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "models/tests/LoopbackMeetingModel.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "settings/models/MeetingModelWindow.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <atomic>
#include <fstream>
#include <future>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Kind = MeetingNotes::Kind;
using ::testing::HasSubstr;
using ::testing::Not;

// The panel after a stop, over a meeting model installer that fetches from a loopback server, notes
// going to the stand-in gateway; the transcriber is a step that writes the transcript.
class MeetingChoicePanelTest : public testing::AppUiTest, protected testing::SignedInGateway {
protected:
    MeetingChoicePanelTest() : SignedInGateway(home() / "gateway") {}
    void SetUp() override {
        signIn(clock);
        MeetingNotes::setCloudSetting(true);
        fs::create_directories(modelsDir);
        // With this file in place the panel offers its ordinary actions; the test of the missing
        // model removes it before showing the panel.
        std::ofstream(modelsDir / "ggml-q5.bin") << model;
        fs::create_directories(meeting.url);
        auto meta = MeetingStore::Meta::fresh(platform::Date::fromUnix(1741072500), "Zoom");
        // 45 minutes 12 seconds.
        meta.seconds = 2712;
        MeetingStore::writeMeta(meta, meeting);
        // Runs off the main thread: a test can go on checking the panel while this step is held,
        // which is also why the counter is atomic. held is valid only after holdTranscription(),
        // and waiting on an invalid future is undefined, hence the check.
        panel.work.transcribe = [this](const MeetingStore::Folder& folder) {
            if (held.valid()) {
                held.wait();
            }
            ++transcriptions;
            std::ofstream(folder.transcriptURL()) << "**Я** (00:01): привет\n";
        };
        panel.work.openMeetings = [this](const MeetingStore::Folder& folder, std::optional<Kind> kind) {
            opened.emplace_back(folder, kind);
        };
    }

    platform::ui::HostingWindow& host() { return *panel.window(); }
    // A hidden panel has no window, and host() dereferences it, so the window is tested first; the
    // same goes for offers().
    bool shows(const std::string& text) { return panel.window() && host().findText(text) != nullptr; }
    bool offers(const char* button) { return panel.window() && host().find(button) != nullptr; }
    void writeTranscript() const { std::ofstream(meeting.transcriptURL()) << "**Я** (00:01): привет\n"; }
    // Main thread until the job ended, in the meetings window or in the hint.
    void waitForJob() {
        // Success shows as an entry in opened, failure as busy going back to false. Call it after
        // the choice has been made: before that busy is false and the wait would end at once.
        ASSERT_TRUE(testing::runMainUntil([&] { return !opened.empty() || !panel.state.busy.get(); }))
            << gateway.program().standardError();
        clock.runUntilIdle();
    }

    testing::LoopbackServer server;
    fs::path modelsDir = home() / "models";
    std::string model = std::string(3000, 'q');
    // Built from server, modelsDir and model, which must therefore stay declared above it: members
    // are initialised in declaration order.
    MeetingModelInstaller& installer = platform::Platform::current().install(
        std::make_shared<MeetingModelInstaller>(testing::loopbackMeetingModel(server, modelsDir, model)));
    MeetingChoicePanel& panel = MeetingChoicePanel::shared();
    MeetingStore::Folder meeting{home() / "meetings" / "2025-03-04 10-15 Zoom"};
    std::vector<std::pair<MeetingStore::Folder, std::optional<Kind>>> opened;
    std::atomic<int> transcriptions = 0;
    // While held, the transcription goes on once the test lets it.
    void holdTranscription() { held = gate.get_future().share(); }
    // Does nothing when the transcription was not held or has already been released. A promise
    // takes its value once and a second set_value() throws, yet both a test and TearDown call
    // this.
    void letTranscriptionGo() {
        if (held.valid() && held.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            gate.set_value();
        }
    }
    void TearDown() override {
        // Released before the base class tears down, so a test that stopped early does not leave
        // the job waiting for good.
        letTranscriptionGo();
        testing::AppUiTest::TearDown();
    }
    // get_future() works once for a promise, so a test can hold the transcription one time.
    std::promise<void> gate;
    std::shared_future<void> held;
};

TEST_F(MeetingChoicePanelTest, TheCardTellsTheRecordingInTheCornerAndHidesAfterNinetySeconds) {
    panel.show(meeting);
    ASSERT_TRUE(panel.window());
    EXPECT_TRUE(host().window().isVisible());
    EXPECT_EQ(panel.state.title.get().resolved(), "Запись готова");
    EXPECT_EQ(panel.state.meta.get().resolved(), MeetingTranscriber::durationText(2712) + " · Zoom");
    EXPECT_EQ(panel.state.hint.get().resolved(),
              "Расшифровка местная. Заметки и резюме делает облачная модель — расшифровка уйдёт наружу.");
    const auto visible = platform::Desktop::current().screens().mainScreen()->visibleFrame;
    const auto frame = host().window().frame();
    EXPECT_EQ(frame.size.width, 380);
    // The card sits 20 in from the edges of the visible frame: if that frame ended at x = 1440,
    // the card would start at 1040.
    EXPECT_EQ(frame.origin.x, visible.maxX() - 380 - 20);
    EXPECT_EQ(frame.origin.y, visible.minY() + 20);
    EXPECT_EQ(host().window().level(), platform::WindowLevel::popUpMenu);
    EXPECT_TRUE(shows("Расшифровать") && shows("Заметки") && shows("Резюме"));
    EXPECT_TRUE(host().writePng((home() / "meeting-choice-panel-ready.png").string(), 2));

    clock.advance(60);
    // Kept so that the first window can still be asked about after the second show has replaced
    // it.
    const auto first = panel.window();
    panel.show(meeting);
    EXPECT_FALSE(first->window().isVisible()) << "a second stop replaces the panel";
    // 120 seconds after the first show but only 60 after the second, so a timer left over from the
    // first would have hidden the panel by now. The next 30 complete the second show's 90.
    clock.advance(60);
    ASSERT_TRUE(panel.window()) << "the second show started the 90 s again";
    clock.advance(30);
    EXPECT_FALSE(panel.window());
}

TEST_F(MeetingChoicePanelTest, TheSecondLineAndTheHintFollowWhatIsKnown) {
    // The second line joins what is known. A length of 0 counts as unknown, so that row shows the
    // application alone, with no separator.
    struct Case {
        const char* name;
        std::optional<std::string> app;
        double seconds;
        bool writeMeta;
        std::string meta;
    } cases[] = {
        {"no record", std::nullopt, 0, false, ""},
        {"application only", "Zoom", 0, true, "Zoom"},
        {"length only", std::nullopt, 90, true, MeetingTranscriber::durationText(90)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed for each row, so that no row sees the record of the one before.
        fs::remove(meeting.url / "meta.json");
        if (c.writeMeta) {
            auto meta = MeetingStore::Meta::fresh(platform::Date::fromUnix(1741072500), c.app);
            meta.seconds = c.seconds;
            MeetingStore::writeMeta(meta, meeting);
        }
        panel.show(meeting);
        EXPECT_EQ(panel.state.meta.get().resolved(), c.meta);
    }
    // Two changes at once: the cloud setting alters the hint, the transcript alters the first
    // button.
    MeetingNotes::setCloudSetting(false);
    writeTranscript();
    panel.show(meeting);
    EXPECT_EQ(panel.state.hint.get().resolved(),
              "Расшифровка местная. Отправка в облако выключена в настройках, заметки и резюме недоступны.");
    EXPECT_FALSE(panel.state.offersTranscript.get());
    EXPECT_TRUE(shows("Расшифровка")) << "an existing transcript is opened, not made";
}

TEST_F(MeetingChoicePanelTest, ATranscriptThatExistsOpensAtOnceWithoutTranscribing) {
    writeTranscript();
    panel.show(meeting);
    // The same button that would start a transcription; as the file exists, the panel goes
    // straight to opening it, with no kind, and closes.
    click(host(), "meeting-choice-transcript");
    waitForJob();
    EXPECT_EQ(transcriptions, 0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, meeting);
    EXPECT_EQ(opened[0].second, std::nullopt);
    EXPECT_FALSE(panel.window());
}

TEST_F(MeetingChoicePanelTest, NotesWithoutATranscriptAreTranscribedSentAndOpened) {
    answerWithStream({}, {{"markdown", "- Итог"}});
    panel.show(meeting);
    // Held before the choice, so that the busy state lasts long enough to be examined.
    holdTranscription();
    // Chosen without the clock: the test's clock waits for the held job.
    panel.act(Kind::notes);
    EXPECT_TRUE(panel.state.busy.get());
    EXPECT_EQ(panel.state.hint.get().resolved(), "Расшифровываю…");
    // The state has changed since the card was last laid out; the nodes are examined after a new
    // layout.
    host().layoutIfNeeded();
    EXPECT_THAT(platform::ui::dumpLine(node(host(), "meeting-choice-summary")), HasSubstr(" disabled"));
    EXPECT_THAT(platform::ui::dumpLine(node(host(), "meeting-choice-close")), Not(HasSubstr(" disabled")));
    EXPECT_NE(host().find("meeting-choice-progress"), nullptr);
    EXPECT_TRUE(host().writePng((home() / "meeting-choice-panel-busy.png").string(), 2));
    letTranscriptionGo();
    waitForJob();
    // One choice runs the whole chain: transcribe, send, write notes.md, open the meeting with the
    // chosen kind, close the panel.
    EXPECT_EQ(transcriptions, 1);
    EXPECT_TRUE(fs::exists(meeting.url / "notes.md"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, Kind::notes);
    EXPECT_FALSE(panel.window());
}

TEST_F(MeetingChoicePanelTest, AFailedSummaryKeepsThePanelOpenWithTheReason) {
    writeTranscript();
    // A single space counts as an empty answer, which makes the job fail after the model has
    // replied.
    answerWithStream({}, {{"markdown", " "}});
    panel.show(meeting);
    panel.act(Kind::summary);
    EXPECT_EQ(panel.state.hint.get().resolved(), "Спрашиваю модель…");
    waitForJob();
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(panel.state.busy.get());
    EXPECT_EQ(
        panel.state.hint.get().resolved(),
        "Модель вернула пустой ответ. Попробуйте ещё раз. Расшифровка на месте — попробовать можно позже.");
    EXPECT_EQ(logCount("⚠ meeting/summary: Модель вернула пустой ответ. Попробуйте ещё раз."), 1);
    // Past the 90 seconds after which an untouched panel hides, so the reason stays until the
    // person closes it.
    clock.advance(120);
    EXPECT_TRUE(panel.window() && host().window().isVisible()) << "a failure is not hidden away";

    click(host(), "meeting-choice-close");
    EXPECT_FALSE(panel.window());
}

TEST_F(MeetingChoicePanelTest, WithTheCloudOffNotesAreRefusedInTheHint) {
    writeTranscript();
    MeetingNotes::setCloudSetting(false);
    panel.show(meeting);
    click(host(), "meeting-choice-notes");
    // The refusal comes within the click: no job starts, so there is nothing to wait for.
    EXPECT_FALSE(panel.state.busy.get());
    EXPECT_EQ(panel.state.hint.get().resolved(),
              "Отправка в облако выключена в Настройках. Включите её там, чтобы делать заметки.");
    EXPECT_EQ(logCount("Meeting notes: not sent - everything-local is on"), 0);
    (void)platform::Defaults::standard().set(CloudConsent::everythingLocalKey, false);
    // The notes setting is still off, but now the everything-local refusal comes first and leaves
    // its log line.
    click(host(), "meeting-choice-summary");
    EXPECT_EQ(logCount("Meeting notes: not sent - everything-local is on"), 1);
    clock.advance(120);
    EXPECT_TRUE(panel.window()) << "a choice cancels the auto-hide";
    EXPECT_TRUE(gateway.journal().empty());
}

TEST_F(MeetingChoicePanelTest, AMissingModelIsOfferedAndItsDownloadTakesOverFromThePanel) {
    // Removed before show(), which is when the panel looks for the model.
    fs::remove(modelsDir / "ggml-q5.bin");
    panel.show(meeting);
    EXPECT_TRUE(panel.state.modelMissing.get());
    EXPECT_TRUE(offers("meeting-choice-model"));
    EXPECT_FALSE(offers("meeting-choice-transcript"));
    EXPECT_THAT(panel.state.hint.get().resolved(), HasSubstr("нужна модель распознавания"));
    EXPECT_TRUE(host().writePng((home() / "meeting-choice-panel-model.png").string(), 2));

    // The response is opened but not finished, so the download stays under way while the panel is
    // closed and shown again.
    auto stream = server.stream("GET", "/q5.bin", 200, "application/octet-stream", model.size());
    click(host(), "meeting-choice-model");
    EXPECT_FALSE(panel.window());
    EXPECT_FALSE(panel.state.modelMissing.get());
    EXPECT_TRUE(panel.state.modelBusy.get());
    ASSERT_TRUE(MeetingModelWindow::shared().window());
    EXPECT_TRUE(MeetingModelWindow::shared().window()->window().isVisible());

    panel.show(meeting);
    EXPECT_TRUE(panel.state.modelBusy.get());
    EXPECT_FALSE(panel.state.modelMissing.get());
    EXPECT_FALSE(offers("meeting-choice-model") || offers("meeting-choice-transcript"))
        << "nothing but waiting";
    EXPECT_THAT(panel.state.hint.get().resolved(), HasSubstr("Модель расшифровки загружается"));
    // No choice was made since this show, so the auto-hide still applies while the model
    // downloads.
    clock.advance(90);
    EXPECT_FALSE(panel.window());
    // Cancelled before the stream ends, so that the finished response does not count as an
    // installed model and the next show finds it missing.
    installer.cancel();
    stream->finish();
    clock.runUntilIdle();
    panel.show(meeting);
    EXPECT_FALSE(panel.state.modelBusy.get()) << "a stopped download is no longer waited for";
    EXPECT_TRUE(panel.state.modelMissing.get());
}

TEST_F(MeetingChoicePanelTest, TheActionsRowFollowsTheStateAndTheCardMirrorsRightToLeft) {
    panel.show(meeting);
    // The flags are set by hand to reach a combination in which both are true; the row must then
    // offer nothing.
    panel.state.modelMissing.set(true);
    panel.state.modelBusy.set(true);
    host().layoutIfNeeded();
    EXPECT_FALSE(offers("meeting-choice-model") || offers("meeting-choice-transcript"))
        << "a download under way wins";
    panel.state.modelBusy.set(false);
    host().layoutIfNeeded();
    EXPECT_TRUE(offers("meeting-choice-model"));
    EXPECT_FALSE(offers("meeting-choice-notes"));

    // 400 letters without a space cannot fit in one line of the card, so only wrapping keeps the
    // width at 380.
    panel.state.hint.set(InterfaceText::verbatim(std::string(400, 'w') + " end"));
    host().layoutIfNeeded();
    EXPECT_EQ(node(host(), "meeting-choice").frame().size.width, 380)
        << "a long hint wraps, the card keeps its width";

    // Measured before forceRTL is set; the panel is then shown again to be laid out mirrored. The
    // setting is put back at the end because Defaults is shared.
    const double leftToRight = node(host(), "meeting-choice-close").frame().minX();
    (void)platform::Defaults::standard().set("forceRTL", true);
    panel.show(meeting);
    EXPECT_LT(node(host(), "meeting-choice-close").frame().minX(), leftToRight)
        << "the close mark runs to the left";
    (void)platform::Defaults::standard().set("forceRTL", false);
}

} // namespace
} // namespace marlet
