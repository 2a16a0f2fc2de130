/*
 * Runs the transcription of a stored meeting end to end, with a loopback HTTP server answering in
 * place of the recogniser. The fixture points MARLET_SERVER at that server and gives it a one-word
 * default reply, so a test replaces the reply only where it needs a failure or silence. The tests
 * lay out a meeting folder, let transcription, recovery or the after-stop job work on it, and
 * judge by what is left: the transcript, the transcribed flag, the audio, the month's statistics,
 * the log and the requests received.
 */
#include "meetings/MeetingTranscriber.hpp"

#include "meetings/MeetingAfterStop.hpp"
#include "meetings/MeetingRecovery.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/live/MeetingLive.hpp"
#include "meetings/store/MeetingHousekeeping.hpp"
#include "meetings/store/tests/MeetingStoreFixture.hpp"
#include "meetings/tests/TranscribeOffMain.hpp"
#include "meetings/transcription/MeetingTranscriptionActivity.hpp"
#include "platform/foundation/Defaults.hpp"
#include "stats/MonthlyStats.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/FileMode.hpp"
#include "tests/support/LoopbackServer.hpp"

#include <cmath>
#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

class MeetingTranscriberTest : public testing::MeetingStoreTest {
protected:
    testing::LoopbackServer whisper;
    MeetingStore::Folder folder{MeetingStore::rootPath() / "2026-03-05 14-07"};

    // The turns go without the corrector, which has its own tests.
    MeetingTranscriberTest() {
        (void)platform::Defaults::standard().set(MeetingPolish::enabledKey, false);
        platform::Environment::current().set("MARLET_SERVER", whisper.url("/inference"));
        // The default word is «привет» at 1 to 1.5 s. The live test uses a different word, so the
        // transcript shows which source its text came from.
        whisper.reply("POST", "/inference",
                      {200, R"({"segments":[{"words":[{"word":" привет","start":1,"end":1.5}]}]})",
                       "application/json"});
    }

    // A channel of `seconds` of a 440 Hz tone.
    static void writeTone(const fs::path& path, double seconds) {
        // A step of 0.1728 radians at 16000 samples a second gives 0.1728 × 16000 / 2π ≈ 440 Hz.
        // Each sample takes two bytes, low byte first, so 2 s make 64000 bytes.
        std::string pcm;
        const auto count = static_cast<std::int64_t>(std::llround(seconds * 16000));
        for (std::int64_t i = 0; i < count; ++i) {
            const auto v = static_cast<std::int16_t>(std::lround(0.3 * 32767 * std::sin(i * 0.1728)));
            pcm += static_cast<char>(v & 0xFF);
            pcm += static_cast<char>((v >> 8) & 0xFF);
        }
        // The 44 header bytes are all zero and state no length, so a reader can only work it out
        // from the file's size.
        writeFile(path, std::string(44, '\0') + pcm);
    }

    // The audio's real length and the length in the meta are passed separately, so a test can make
    // them differ. Only the microphone channel is written; a test that needs a far side adds the
    // system file itself.
    void record(double seconds, double recordedSeconds) {
        auto meta = MeetingStore::Meta::fresh(at(march5At1407), std::nullopt);
        meta.seconds = recordedSeconds;
        meta.engine = "whisper";
        meta.language = "ru";
        fs::create_directories(folder.url);
        MeetingStore::writeMeta(meta, folder);
        writeTone(folder.micURL(), seconds);
    }

    // Reads the month of the meeting's own start time, the same moment that record() puts into the
    // meta.
    double statsSeconds() { return MonthlyStats::snapshot(at(march5At1407)).record.meetingSeconds; }

    std::optional<fs::path> transcribeOffMain() { return testing::transcribeOffMain(clock, folder, 0.5); }
};

TEST_F(MeetingTranscriberTest, AFolderCountsAsTranscribedUntilItsLastOverlappingRunEnds) {
    const auto a = home() / "m";
    MeetingTranscriptionActivity::began(a);
    // Another spelling of the same folder has to reach the same counter: two begins make 2, the
    // first end leaves 1 and the folder still counts as busy, the second leaves 0.
    MeetingTranscriptionActivity::began(a / ".");
    EXPECT_TRUE(MeetingTranscriptionActivity::isTranscribing(home() / "x" / ".." / "m" / ""));
    MeetingTranscriptionActivity::ended(a);
    EXPECT_TRUE(MeetingTranscriptionActivity::isTranscribing(a));
    MeetingTranscriptionActivity::ended(a);
    EXPECT_FALSE(MeetingTranscriptionActivity::isTranscribing(a));
    EXPECT_FALSE(MeetingTranscriptionActivity::isTranscribing(home() / "other"));
    // The folder is marked only while the callable runs, and the callable's result is passed back.
    EXPECT_EQ(MeetingTranscriptionActivity::during(
                  a, [&] { return MeetingTranscriptionActivity::isTranscribing(a); }),
              true);
    EXPECT_FALSE(MeetingTranscriptionActivity::isTranscribing(a));
}

TEST_F(MeetingTranscriberTest, ATranscriptIsSavedPrivatelyAndTheMeetingCountedOnce) {
    record(10, 10);
    ASSERT_EQ(transcribeOffMain(), folder.transcriptURL());
    EXPECT_EQ(testing::modeOf(folder.transcriptURL()), 0600u);
    EXPECT_THAT(readFile(folder.transcriptURL()), ::testing::HasSubstr("привет"));
    EXPECT_TRUE(MeetingStore::readMeta(folder)->transcribed);
    EXPECT_EQ(statsSeconds(), 10);
    EXPECT_EQ(logCount("meeting: transcript saved — 2026-03-05 14-07/transcript.md"), 1);

    // The second run works on a folder already marked as transcribed. It still returns a
    // transcript, but the month must stay at 10 s and not reach 20.
    ASSERT_TRUE(transcribeOffMain());
    EXPECT_EQ(statsSeconds(), 10) << "a second transcription counts nothing";
    // The language comes from the meta that record() wrote and travels as one of the request's
    // form parts.
    EXPECT_THAT(
        whisper.requests().back().parts,
        ::testing::Contains(::testing::Field(&testing::LoopbackServer::Request::Part::content, "ru")));
}

TEST_F(MeetingTranscriberTest, ATranscriptWithGapsKeepsTheMeetingUntranscribedAndItsAudio) {
    record(130, 130);
    // With retention at 0 days the audio may go as soon as the meeting is transcribed, so its
    // survival below can only be due to the gaps.
    ASSERT_TRUE(platform::Defaults::standard().set(MeetingStore::audioDaysKey, std::int64_t{0}));
    int served = 0;
    whisper.handle("POST", "/inference", [&](const testing::LoopbackServer::Request&) {
        // The first request still gets a whole, empty reply; while serving it the handler puts a
        // cut-off reply in its own place, so the later windows fail.
        if (++served == 1) {
            whisper.replyCut("POST", "/inference", std::string(100, '{'), 5);
        }
        return testing::LoopbackServer::Reply{200, R"({"segments":[]})", "application/json"};
    });
    ASSERT_EQ(transcribeOffMain(), folder.transcriptURL());
    EXPECT_FALSE(MeetingStore::readMeta(folder)->transcribed);
    EXPECT_TRUE(fs::exists(folder.micURL())) << "the audio still holds the missing words";
    // The meeting is counted although its flag stays false, so counting cannot depend on that flag
    // alone: the rerun below would then make 260.
    EXPECT_EQ(statsSeconds(), 130);
    EXPECT_EQ(
        logCount("⚠ meeting: 2 windows were not recognized - the transcript has gaps and the recording is "
                 "kept"),
        1);

    whisper.reply("POST", "/inference", {200, R"({"segments":[]})", "application/json"});
    ASSERT_TRUE(transcribeOffMain());
    EXPECT_TRUE(MeetingStore::readMeta(folder)->transcribed);
    EXPECT_FALSE(fs::exists(folder.micURL())) << "whole now: retention at 0 days takes the audio";
    EXPECT_EQ(statsSeconds(), 130) << "counted at the first transcript only";
}

TEST_F(MeetingTranscriberTest, WhenNoWindowIsRecognisedNothingIsWritten) {
    record(10, 10);
    // Every reply is cut off from the first request on. Unlike the case with gaps, no transcript
    // is saved and nothing is counted.
    whisper.replyCut("POST", "/inference", std::string(100, '{'), 5);
    EXPECT_EQ(transcribeOffMain(), std::nullopt);
    EXPECT_FALSE(fs::exists(folder.transcriptURL()));
    EXPECT_FALSE(MeetingStore::readMeta(folder)->transcribed);
    EXPECT_EQ(statsSeconds(), 0);
    EXPECT_EQ(logCount("meeting: transcript not made - recognition did not answer; the recording is kept"),
              1);
}

TEST_F(MeetingTranscriberTest, RecoveryLeavesLongRecordingsAndMeasuresACrashedOneByItsFiles) {
    // Leaves a folder with audio but no transcript. A `recorded` of 0 stands for a crash before
    // the length reached the meta.
    const auto leftover = [&](const std::string& name, double minutes, double recorded) {
        MeetingStore::Folder made{MeetingStore::rootPath() / name};
        auto meta = MeetingStore::Meta::fresh(at(march5At1407), std::nullopt);
        meta.seconds = recorded;
        fs::create_directories(made.url);
        MeetingStore::writeMeta(meta, made);
        writeAudio(made.micURL(), 0);
        // One second is 16000 samples of two bytes, so 12 minutes take 44 + 12 × 60 × 32000 =
        // 23040044 bytes. Growing the file fills it with zeros, which gives long silence without
        // building it in memory.
        fs::resize_file(made.micURL(), 44 + static_cast<std::uintmax_t>(minutes * 60 * 32000));
        return made;
    };
    // Nine minutes fall under the limit for long recordings and twelve over it. The third folder
    // has no recorded length, so only its file can show that it is long.
    leftover("2026-03-01 10-00", 9, 540);
    leftover("2026-03-02 10-00", 12, 720);
    leftover("2026-03-03 10-00", 12, 0);
    writeAudio((MeetingStore::rootPath() / "2026-03-04 10-00/mic.wav"), 32000);
    EXPECT_EQ(MeetingRecovery::candidates().size(), 3u) << "a second of audio is not a recording";

    EXPECT_EQ(MeetingRecovery::run(MeetingRecovery::longRecording), 1);
    EXPECT_EQ(logCount("meeting/recovery: transcribing abandoned recording «2026-03-01 10-00», 540 s"), 1);
    // The long ones are listed newest first, and the crashed one shows 12 min although its meta
    // says 0.
    EXPECT_EQ(logCount("meeting/recovery: long recordings left for an explicit command (--meeting-recover): "
                       "2026-03-03 10-00 (12 min), 2026-03-02 10-00 (12 min)"),
              1);
    EXPECT_EQ(logCount("meeting/recovery: transcripts recovered 1"), 1);
    EXPECT_EQ(
        MeetingRecovery::session(MeetingStore::Folder{MeetingStore::rootPath() / "2026-03-03 10-00"}).seconds,
        720);
}

TEST_F(MeetingTranscriberTest, AStoppedRecordingIsTranscribedOnceHoweverOftenItBegins) {
    record(10, 10);
    MeetingAfterStop::begin(folder.url);
    // The other spelling must join the pending job, or there would be a second transcript line in
    // the log and a second POST.
    MeetingAfterStop::begin(folder.url / ".");
    EXPECT_TRUE(MeetingAfterStop::isPending(folder.url));
    EXPECT_FALSE(MeetingAfterStop::isPending(home()));
    // Nothing is pending for this folder, so the wait has to return at once; the clock that the
    // real job needs is advanced only afterwards.
    MeetingAfterStop::waitUntilDone(home());
    ASSERT_TRUE(testing::advanceClockUntil(clock, [&] { return !MeetingAfterStop::isPending(folder.url); },
                                           {0.5, 3600}));
    MeetingAfterStop::waitUntilDone(folder.url);
    EXPECT_EQ(logCount("meeting: transcript saved — 2026-03-05 14-07/transcript.md"), 1);
    EXPECT_EQ(std::ranges::count(whisper.requests(), "POST", &testing::LoopbackServer::Request::method), 1);
    EXPECT_TRUE(MeetingAfterStop::isNeeded(false, true));
    EXPECT_FALSE(MeetingAfterStop::isNeeded(false, false));
}

// The live words reach transcription through the hand-over, or give way to the saved audio.
TEST_F(MeetingTranscriberTest, CompleteLiveWordsNeedNoSecondPassAndIncompleteOnesGiveWayToTheSavedAudio) {
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete);
        // The second pass must not find the transcript or the meta that the first one left.
        fs::remove_all(folder.url);
        // Both channels start as bare headers, as when a recording has just begun; the tone is
        // written after the live session has started.
        record(0, 0);
        writeFile(folder.systemURL(), std::string(44, '\0'));
        MeetingLive::Options options;
        options.drafts = false;
        // Answers within the call itself, so no worker process is needed: either one decoded word
        // or a failure that leaves the live words incomplete.
        options.decode = [complete](const std::string&, std::int64_t, std::int64_t, const std::string&,
                                    std::function<void()>, MeetingLive::Done done) {
            done(complete ? NativePilotStretchOutcome{NativePilotStretchOutcome::Decoded{"алло",
                                                                                         {{"алло", 0, 8000}}}}
                          : NativePilotStretchOutcome::failed("worker-unavailable"));
        };
        auto live = MeetingLive::create(folder.micURL(), folder.systemURL(), options);
        live->start();
        writeTone(folder.micURL(), 2);
        // The live session reads the grown file on its timer, which moves only with the manual
        // clock.
        for (int tick = 0; tick < 16; ++tick) {
            clock.advance(MeetingLive::tickSeconds);
        }
        live->finishAudio();
        live->retarget(folder.micURL(), folder.systemURL());
        // Handing over comes after the audio is finished and the paths are set, since
        // transcription takes the session from here by its folder.
        MeetingLive::hand(live, folder.url);
        // The server keeps its requests across both passes, so only the difference tells what this
        // pass sent.
        const auto posts =
            std::ranges::count(whisper.requests(), "POST", &testing::LoopbackServer::Request::method);
        ASSERT_EQ(transcribeOffMain(), folder.transcriptURL());
        // Transcription has already taken the session, whether or not it could use the words.
        EXPECT_EQ(MeetingLive::take(folder.url), nullptr);
        const auto sent =
            std::ranges::count(whisper.requests(), "POST", &testing::LoopbackServer::Request::method);
        EXPECT_EQ(sent - posts, complete ? 0 : 1);
        EXPECT_THAT(readFile(folder.transcriptURL()), ::testing::HasSubstr(complete ? "алло" : "привет"));
    }
    EXPECT_EQ(logCount("meeting: the words were collected during the call - no second recognition pass"), 1);
    EXPECT_EQ(
        logCount("meeting: the words collected during the call are incomplete - decoding the saved audio"),
        1);
}

} // namespace
} // namespace marlet
