// Meetings recorded on the desk: the app launched with the whisper-server stand-in as its recogniser,
// the call application in a meeting, the microphone at 48 kHz stereo. The recogniser answers in real
// time; the waits for it are bounded only to stop a broken run.
#include "ai/tests/AIPromptCatalogueFixture.hpp"
#include "ai/tests/SignedInGateway.hpp"
#include "design/MarletDialog.hpp"
#include "meetings/MeetingChoicePanel.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/MeetingsWindow.hpp"
#include "meetings/capture/MeetingSpeakerTrack.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "platform/audio/AudioConverter.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "shell/StatusMenuActions.hpp"
#include "tests/e2e/desk/MeetingDesk.hpp"
#include "tests/support/AppLog.hpp"
#include "tests/support/ChildProcesses.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tone/ToneSpeech.hpp"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <unistd.h>
#include <utility>

namespace marlet {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The 16 kHz mono frames of a growing meeting file, judged from its size.
std::int64_t wavFrames(const std::filesystem::path& wav) {
    // The error-code overload reports a missing file through `error` instead of throwing, so a
    // meeting with no file yet counts as 0 frames.
    std::error_code error;
    const auto size = std::filesystem::file_size(wav, error);
    // Past the 44-byte WAV header each mono 16-bit frame takes 2 bytes: 1,920,044 bytes give
    // 960,000 frames, a minute. The test for less than 44 comes before the subtraction because the
    // size is unsigned and would wrap round to a huge count.
    return error || size < 44 ? 0 : static_cast<std::int64_t>(size - 44) / 2;
}

double wavSeconds(const std::filesystem::path& wav) {
    return static_cast<double>(wavFrames(wav)) / 16000;
}

// The 16 kHz frames the platform's converter makes of `frames` frames at 48 kHz while the stream goes
// on: the resampler holds its last few back until the stream ends.
std::int64_t resampledFrames(std::int64_t frames) {
    const auto from = platform::AudioFormat::standard(48000, 1);
    const auto to = platform::AudioFormat::standard(16000, 1);
    auto converter = platform::AudioConverter::makeUnscripted(from, to);
    auto input = platform::PCMBuffer::make(from, static_cast<std::uint32_t>(frames));
    // 48 kHz to 16 kHz is a third of the frames, and the extra 1,024 keep the output's capacity
    // from being what limits the count.
    auto output = platform::PCMBuffer::make(to, static_cast<std::uint32_t>(frames / 3 + 1024));
    if (!converter || !input || !output) {
        // wavFrames is never negative, so -1 cannot equal a file's count and a failed conversion
        // fails the comparison instead of passing for an empty recording.
        return -1;
    }
    // Only the number of frames that come out matters, so silence will do as input.
    const std::vector<float> silence(static_cast<std::size_t>(frames));
    input->assign(silence.data(), static_cast<std::uint32_t>(frames));
    using Status = platform::AudioConverter::InputStatus;
    bool given = false;
    const auto converted =
        converter->convert(*output, [&](std::uint32_t, Status& status) -> const platform::PCMBuffer* {
            // The first pull finds `given` false, sets it and gets the whole buffer. Later pulls
            // are told there is no data now, not that the stream has ended; an end would flush the
            // held-back frames and make the count larger than that of a recording cut off midway.
            if (std::exchange(given, true)) {
                status = Status::noDataNow;
                return nullptr;
            }
            status = Status::haveData;
            return &*input;
        });
    return converted ? output->frameLength() : -1;
}

// How long a phrase lasts in seconds when played as tones, so that a test can start it early
// enough to end at a chosen moment.
double spoken(std::string_view text) {
    return static_cast<double>(tone::ToneSpeech::encode(text)->size()) / tone::ToneSpeech::sampleRate;
}

std::string transcriptOf(const MeetingStore::Folder& folder) {
    // A transcript that cannot be read becomes empty text. An empty text passes any check that
    // something is absent, so callers also need a check that something is present.
    return platform::Files::read(folder.transcriptURL(), 1 << 20).value_or("");
}


// The meetings window as the status menu opens it.
platform::ui::HostingWindow& openMeetingsWindow() {
    StatusMenuActions::openMeetings();
    return *MeetingsWindow::shared().window();
}

// Each test gets a fresh fixture and with it a desk of its own. A test starts phrases with say and
// hear, which leave the clock where it is, and moves time on with desk.pass; the lengths of the
// meetings and the times in the transcripts are sums of those passes.
class MeetingEndToEndTest : public ::testing::Test {
protected:
    using Recogniser = testing::MeetingDesk::Recogniser;
    // The desk is built here, before the test's body runs, so the recogniser has to be chosen in
    // the constructor. Whisper is the default because the test macro creates the fixture without
    // arguments.
    explicit MeetingEndToEndTest(Recogniser recogniser = Recogniser::whisper) : desk(recogniser) {}

    testing::MeetingDesk desk;

    // The person speaks into the microphone, the other side through the call, then both stay quiet.
    void say(std::string_view text) {
        // The text goes between double quotes in the scenario command, so a phrase must not
        // contain one. A failed assertion here returns from this helper only; the test's body goes
        // on.
        ASSERT_TRUE(desk.run().scenario.run("mic play tone \"" + std::string(text) + "\" 48000 stereo").ok());
    }
    void hear(std::string_view text) {
        // Every far phrase is played as voice 1, which is why the bridge test can expect a single
        // far speaker.
        ASSERT_TRUE(desk.run().scenario.run("output play tone \"" + std::string(text) + "\" voice 1").ok());
    }

    // Three minutes of both sides by turn, the microphone also hearing the speakers, stopped and
    // transcribed: every phrase to its speaker in order, and no line of mine repeats the far side.
    void talkByTurns(std::optional<MeetingStore::Folder>& folder) {
        // The echo is set up before the recording starts, so it is there from the first far phrase
        // on. The folder comes back through a parameter because fatal assertions need a function
        // that returns void.
        ASSERT_TRUE(desk.run().scenario.run("mic hears output -25").ok());
        ASSERT_TRUE(desk.record("record"));
        // True marks the person's own phrases. Twelve turns of 15 s make the 180 s whose duration
        // text the bridge test looks for in the window.
        const std::vector<std::pair<bool, std::string>> turns{
            {true, "good morning everyone"},        {false, "morning to you"},
            {true, "shall we look at the numbers"}, {false, "yes the budget went up"},
            {true, "how much did it grow"},         {false, "about ten percent this quarter"},
            {true, "that is more than planned"},    {false, "we hired two people"},
            {true, "fine let us keep it"},          {false, "i will send the report"},
            {true, "thank you all"},                {false, "goodbye then"},
        };
        for (const auto& [mine, text] : turns) {
            if (mine) {
                say(text);
            } else {
                hear(text);
            }
            desk.pass(15);
        }
        folder = desk.stop();
        ASSERT_TRUE(folder);
        ASSERT_TRUE(desk.settle([&] { return folder->hasTranscript(); })) << "no transcript after the stop";

        const auto transcript = transcriptOf(*folder);
        std::size_t at = 0;
        for (const auto& [mine, text] : turns) {
            const std::string line = std::string(mine ? " Я:** " : " Собеседник:** ") + text;
            // Each search starts behind the line found before it, so a phrase that is present but
            // too early is not found and the order is checked together with the text. Positions
            // and sizes are both in bytes, so the Cyrillic names do not upset the sum.
            const auto found = transcript.find(line, at);
            ASSERT_NE(found, std::string::npos) << line << " in order, in\n" << transcript;
            at = found + line.size();
        }
        // The ordered pass above would step over an extra line between two turns, so the echo
        // needs this search of the whole transcript.
        for (const auto& [mine, text] : turns) {
            if (!mine) {
                EXPECT_THAT(transcript, Not(HasSubstr("Я:** " + text))) << "the microphone's echo of the call";
            }
        }
    }

    // `recogniser` and the corrector run as children of the app before the quit, and no child of the
    // app is left after it.
    void quitLeavingNoChild(const std::string& recogniser) {
        // The gateway stand-in is the test's own and the spelling service the system's, not the app's.
        const auto appChildren = [] {
            // The process list is read anew on each call, since the same lambda serves the look
            // before the quit, the wait and the final check.
            std::vector<std::string> names;
            for (const auto& child : testing::livingChildren()) {
                names.push_back(child.name);
            }
            // Whole names are compared, so these have to be spelled as the process list gives
            // them: both are 15 characters, the length to which Linux cuts a process name.
            std::erase(names, "ai-gateway-stan");
            std::erase(names, "marlet-spell-se");
            return names;
        };
        // Taken before the quit, both to prove that there were children to end and to name them if
        // the last check fails. Without it an app that never started its recogniser would pass.
        const auto before = appChildren();
        EXPECT_THAT(before, ::testing::Contains(recogniser)) << "the recogniser runs as a child";
        EXPECT_THAT(before, ::testing::Contains("fixup-daemon")) << "the corrector runs as a child";
        desk.quit();
        // A health pulse in the quit's last minute reads the process table with `ps`, which ends by itself.
        (void)testing::runMainUntil([&] { return std::ranges::count(appChildren(), "ps") == 0; }, 10);
        // The wait's own result is dropped, so a `ps` that outlives the ten seconds is reported
        // here like any other child.
        EXPECT_THAT(appChildren(), ::testing::IsEmpty())
            << "running before the quit: " << ::testing::PrintToString(before);
    }
};

// Differs from its base only in the recogniser, and is a class rather than an alias because that
// choice is a constructor argument.
class MeetingEndToEndBridgeTest : public MeetingEndToEndTest {
protected:
    MeetingEndToEndBridgeTest() : MeetingEndToEndTest(Recogniser::bridge) {}
};

// The long scenarios are suites of their own, so each runs beside the others within its own time.
using MeetingEndToEndCrashTest = MeetingEndToEndTest;
using MeetingEndToEndWhisperTest = MeetingEndToEndTest;

TEST_F(MeetingEndToEndTest, AMinuteOfACallIsRecordedOnBothSidesAndTranscribedAfterTheStop) {
    platform::ui::WindowCaptureDrawer::install();
    // The permission and the speaker track's setting are in place before the recording starts, as
    // the names are read from the call window while it runs.
    desk.run().desktop.permissions().setScreenCaptureGranted(true);
    (void)platform::Defaults::standard().set(MeetingSpeakerTrack::settingKey, true);
    say("good morning everyone");
    ASSERT_TRUE(desk.record("record"));
    EXPECT_EQ(MarletDialog::presentationCount(), 1) << "the consent question came once";
    desk.pass(5);
    hear("morning to you");
    desk.pass(15);
    say("shall we start with the numbers from last week");
    desk.pass(20);
    hear("yes please go ahead");
    desk.pass(20);
    const auto folder = desk.stop();
    ASSERT_TRUE(folder);

    // 4,096 frames of 48 kHz are one buffer.
    constexpr double oneBuffer = 4096.0 / 48000;
    // One buffer is about 0.085 s, so each file may be that much shorter or longer than the 5 + 15
    // + 20 + 20 = 60 s passed. These checks need only the stop, not the transcript.
    EXPECT_NEAR(wavSeconds(folder->micURL()), 60, oneBuffer);
    EXPECT_NEAR(wavSeconds(folder->systemURL()), 60, oneBuffer);
    EXPECT_THAT(folder->name(), HasSubstr("zoom.us")) << "named after the call application heard most";
    const auto meta = MeetingStore::readMeta(*folder);
    ASSERT_TRUE(meta);
    EXPECT_FALSE(meta->micOnly);
    EXPECT_EQ(meta->engine, "whisper");
    EXPECT_TRUE(meta->language);
    EXPECT_NEAR(meta->seconds, 60, oneBuffer);
    EXPECT_EQ(meta->nameCandidates, (std::vector<std::string>{"Anna Petrova", "Boris Orlov"}))
        << "read from the call window at 20 s, the person's own tile left out";
    const auto track = platform::Files::read(folder->url / MeetingSpeakerTrack::fileName, 1 << 20);
    ASSERT_TRUE(track);
    EXPECT_THAT(*track, HasSubstr(R"("kind":"ax")"));
    EXPECT_EQ(testing::AppLog::linesStarting("meeting/track: wrote").size(), 1u);
    EXPECT_EQ(testing::AppLog::linesStarting("=== meeting recording start === folder").size(), 1u);
    // The prefix ends at the point, so 60.0 and 60.9 both match but 59.9 does not: stricter
    // towards the short side than the tolerance above.
    EXPECT_EQ(testing::AppLog::linesStarting("=== meeting recording stop === microphone 60.").size(), 1u);

    ASSERT_TRUE(desk.settle([&] { return folder->hasTranscript(); })) << "no transcript after the stop";
    const auto transcript = transcriptOf(*folder);
    // The times are the running sums of the passes before each phrase: 0, 5, 5 + 15 = 20 and 20 +
    // 20 = 40 s.
    for (const char* turn : {"**00:00 Я:** good morning everyone", "**00:05 Собеседник:** morning to you",
                             "**00:20 Я:** shall we start with the numbers from last week",
                             "**00:40 Собеседник:** yes please go ahead"}) {
        EXPECT_THAT(transcript, HasSubstr(turn));
    }
}

TEST_F(MeetingEndToEndTest, TheRecordingRefusedOnTheConsentQuestionLeavesNothing) {
    EXPECT_FALSE(desk.record("cancel"));
    // Gives a recording that started in spite of the refusal two seconds to show itself before the
    // folders are looked at.
    desk.pass(2);
    EXPECT_TRUE(testing::MeetingDesk::meetings().empty());
    EXPECT_EQ(
        testing::AppLog::linesStarting("⚠ meeting did NOT start: recording cancelled on the warning screen")
            .size(),
        1u);
}

TEST_F(MeetingEndToEndTest, AMicrophoneThatHearsTheSpeakersGetsTheEchoHintOnce) {
    ASSERT_TRUE(desk.run().scenario.run("mic hears output -12").ok());
    ASSERT_TRUE(desk.record("record"));
    // Fifty seconds in which only the far side is played, so what the microphone picks up is the
    // echo. Ten phrases give the hint ten chances to repeat, which the count of one rules out.
    for (int phrase = 0; phrase < 10; ++phrase) {
        hear("and then we talked about phrase number " + std::to_string(phrase));
        desk.pass(5);
    }
    desk.stop();
    EXPECT_EQ(
        testing::AppLog::linesStarting("meeting: microphone hears the speakers (envelope correlation").size(),
        1u);
}

TEST_F(MeetingEndToEndCrashTest, ASecondMeetingDroppedAtAHundredSecondsIsRecoveredWholeHalfAMinuteAfterTheRelaunch) {
    // A first meeting, stopped and transcribed, is listed beside the dropped one.
    ASSERT_TRUE(desk.record("record"));
    hear("a short first call");
    desk.pass(15);
    const auto first = desk.stop();
    ASSERT_TRUE(first);
    // The first meeting has to be finished before the drop; otherwise it too would lack a
    // transcript and its row could not be told from the dropped one's.
    ASSERT_TRUE(desk.settle([&] { return first->hasTranscript(); })) << "no transcript after the stop";

    ASSERT_TRUE(desk.record("record"));
    // The devices' counts run on from the first meeting, so they are noted here and subtracted at
    // the crash to leave the second meeting's frames alone.
    const auto handedBefore = desk.handedOut();
    const double started = desk.run().clock.uptime();
    const auto recorded = [&] { return desk.run().clock.uptime() - started; };
    hear("hello from the far side");
    const std::string last = "the very last words";
    // Starts the last phrase so that it ends at 99 s: one lasting 4 s would start at 95.
    desk.pass(99 - spoken(last));
    say(last);
    // Computed from the clock, so the drop comes at 100 s however long the phrase is, one second
    // after its end.
    desk.pass(100 - recorded());
    // There is no stop to return the folder, so it is taken from the list; the next line makes
    // sure that it is not the first meeting's.
    const auto folder = testing::MeetingDesk::meetings().front();
    ASSERT_NE(folder.name(), first->name());
    const auto handed = desk.crash() - handedBefore;

    desk.launch(); // one second of the new run passes in it
    auto& window = openMeetingsWindow();
    MeetingsWindow::shared().show(folder, std::nullopt);
    desk.pass(1);
    EXPECT_EQ(MeetingsWindow::shared().state().selected.get(), folder.name());
    // The row is looked up on each call. A missing row gives empty text, which would satisfy a
    // check for an absent label, hence the two assertions below that both rows exist.
    const auto rowText = [&](const MeetingStore::Folder& of) {
        const auto* node = window.find("meetings-row-" + of.name());
        return node ? platform::ui::dumpTree(*node) : std::string();
    };
    ASSERT_NE(window.find("meetings-row-" + folder.name()), nullptr) << window.dump();
    ASSERT_NE(window.find("meetings-row-" + first->name()), nullptr) << window.dump();
    EXPECT_THAT(rowText(folder), HasSubstr("нет расшифровки"));
    EXPECT_THAT(rowText(*first), Not(HasSubstr("нет расшифровки")));
    EXPECT_THAT(window.dump(), Not(HasSubstr(last))) << "nothing to read in the detail yet";

    const std::string recovering = "meeting/recovery: transcribing abandoned recording «" + folder.name() + "»";
    // One second passed in the launch and one after the window was shown, and these 27 make 29.
    desk.pass(27); // 29 s after the relaunch
    EXPECT_TRUE(testing::AppLog::linesStarting(recovering).empty()) << "recovery waits half a minute";
    ASSERT_TRUE(desk.settle([&] { return folder.hasTranscript(); })) << "recovery made no transcript";
    EXPECT_EQ(testing::AppLog::linesStarting(recovering).size(), 1u);
    const auto transcript = transcriptOf(folder);
    EXPECT_THAT(transcript, HasSubstr("Я:** " + last)) << "through the last phrase before the drop";
    EXPECT_THAT(transcript, HasSubstr("Собеседник:** hello from the far side"));
    // The last drain ran at the drop itself: every frame the devices handed out is in the files.
    EXPECT_EQ(wavFrames(folder.micURL()), resampledFrames(handed.microphone));
    // Compared exactly, with no buffer of tolerance as after an ordinary stop: a single lost frame
    // fails.
    EXPECT_EQ(wavFrames(folder.systemURL()), resampledFrames(handed.system));

    desk.pass(1);
    EXPECT_NE(window.find("meetings-row-" + folder.name()), nullptr);
    // The whole window is searched, so neither meeting's row may still carry the label. The window
    // is the one opened before the recovery, not a reopened one.
    EXPECT_THAT(window.dump(), Not(HasSubstr("нет расшифровки"))) << "the list is read again";
    EXPECT_THAT(window.dump(), Not(HasSubstr("расшифровывается")));
    EXPECT_THAT(window.dump(), HasSubstr(last)) << "the open detail shows the recovered transcript";
}

TEST_F(MeetingEndToEndBridgeTest, ThreeMinutesOfTwoVoicesAreTranscribedByTurnAndTheirNotesOpenTheWindowOnTheNotesTab) {
    std::optional<MeetingStore::Folder> folder;
    // Without the wrapper a fatal failure in the helper would only end the helper, and the next
    // line would dereference an empty folder.
    ASSERT_NO_FATAL_FAILURE(talkByTurns(folder));
    EXPECT_EQ(MeetingStore::readMeta(*folder)->engine, "bridge");
    EXPECT_EQ(testing::AppLog::linesStarting("meeting engine: bridge (Parakeet), fixed for this recording").size(), 1u);

    // The choice panel's notes button: the transcript goes to the gateway, the notes come back.
    marlet::testing::SignedInGateway cloud{desk.home() / "gateway"};
    cloud.signIn(desk.run().clock);
    desk.run().bundle.writeResource("prompt_text.json", marlet::testing::promptCatalogueJson().dump());
    (void)platform::Defaults::standard().set(MeetingNotes::cloudSettingKey, true);
    // The answer is scripted before the click that asks for it. The streamed text differs from the
    // markdown field, so the notes file shows which of the two was saved.
    cloud.answerWithStream({"ignored"}, {{"markdown", "- The budget stays"}, {"title", "Budget"}});
    auto panel = MeetingChoicePanel::shared().window();
    ASSERT_TRUE(panel) << "the choice panel came after the stop";
    auto* notesButton = panel->find("meeting-choice-notes");
    ASSERT_NE(notesButton, nullptr) << panel->dump();
    const auto frame = notesButton->frame();
    // The click goes to the middle of the button in screen coordinates, through the desktop's
    // input, so it has to land on the button as a person's would.
    desk.run().desktop.inputEvents().click(
        panel->screenPoint({frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2}));
    const auto notesFile = folder->url / MeetingNotes::fileName(MeetingNotes::Kind::notes);
    // Waits for the file and the window together, since either may come first. The window is
    // fetched on each poll and tested before use, as it may not exist yet.
    ASSERT_TRUE(desk.settle([&] {
        const auto& shown = MeetingsWindow::shared().window();
        return std::filesystem::exists(notesFile) && shown && shown->window().isVisible();
    })) << cloud.gateway.program().standardError();
    const auto journal = cloud.gateway.journal();
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_THAT(journal[0].dump(), HasSubstr("shall we look at the numbers")) << "the transcript was sent";
    EXPECT_THAT(platform::Files::read(notesFile, 1 << 20).value_or(""), HasSubstr("- The budget stays"));

    auto& window = *MeetingsWindow::shared().window();
    desk.pass(1);
    EXPECT_EQ(MeetingsWindow::shared().state().selected.get(), folder->name());
    EXPECT_EQ(MeetingsWindow::shared().state().kind.get(), MeetingNotes::Kind::notes);
    const std::string dump = window.dump();
    EXPECT_THAT(dump, HasSubstr(MeetingTranscriber::durationText(180)));
    EXPECT_THAT(dump, HasSubstr("zoom.us"));
    EXPECT_NE(window.find("meetings-row-" + folder->name()), nullptr) << dump;
    std::map<std::string, std::string> tabs;
    for (const char* tab : {"transcript", "notes", "summary"}) {
        const auto* node = window.find(std::string("meetings-tab-") + tab);
        ASSERT_NE(node, nullptr) << dump;
        tabs[tab] = platform::ui::dumpTree(*node);
    }
    EXPECT_THAT(tabs["transcript"], Not(HasSubstr("plus.circle"))) << "the transcript is ready";
    EXPECT_THAT(tabs["notes"], Not(HasSubstr("plus.circle"))) << "the notes are written";
    EXPECT_THAT(tabs["summary"], HasSubstr("plus.circle")) << "no summary yet";
    // The open tab is the one drawn in its own colours; the other two look alike.
    const auto fill = [](const std::string& tab) {
        // Cuts from the first "fill=" to the next space. A tab without a fill gives empty text, so
        // if none had one the comparison of notes with transcript would fail rather than pass.
        const auto at = tab.find("fill=");
        return at == std::string::npos ? std::string() : tab.substr(at, tab.find(' ', at) - at);
    };
    EXPECT_NE(fill(tabs["notes"]), fill(tabs["transcript"])) << tabs["notes"];
    EXPECT_EQ(fill(tabs["transcript"]), fill(tabs["summary"])) << tabs["transcript"];
    const auto* count = window.find("meetings-speakers-count");
    ASSERT_NE(count, nullptr) << "the speakers pill\n" << dump;
    // The quotes belong to the text searched for, so a longer count such as 10/1 does not match.
    EXPECT_THAT(platform::ui::dumpTree(*count), HasSubstr("\"0/1\"")) << "one far voice, not named";
    const auto split = testing::AppLog::linesStarting("meeting/voices: ");
    ASSERT_EQ(split.size(), 1u) << "the splitter ran once over the far side";
    // The cleanup leaves none of the one voice found, while the pill above still counts one far
    // speaker.
    EXPECT_THAT(split[0], HasSubstr(", 0 voices (of 1 before fragment cleanup)")) << split[0];
    EXPECT_TRUE(window.writePng((desk.home() / "meetings-window.png").string()));
    EXPECT_TRUE(std::filesystem::exists(desk.home() / "meetings-window.png"));

    // Comes last because it quits the app, after which the window and its state are no longer
    // used.
    ASSERT_NO_FATAL_FAILURE(quitLeavingNoChild("MarletNativeASR"));
}

// Runs the shared script on the fixture's default recogniser, so the order and echo checks hold
// for both engines; the engine in the meeting's record proves which one was used.
TEST_F(MeetingEndToEndWhisperTest, TheSameThreeMinutesOnWhisperGiveTheSameLines) {
    std::optional<MeetingStore::Folder> folder;
    ASSERT_NO_FATAL_FAILURE(talkByTurns(folder));
    EXPECT_EQ(MeetingStore::readMeta(*folder)->engine, "whisper");
    ASSERT_NO_FATAL_FAILURE(quitLeavingNoChild("whisper-server"));
}

} // namespace
} // namespace marlet
