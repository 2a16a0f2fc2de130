/*
 * Drives a live meeting transcription through a hand-run clock, with growing channel files as
 * input and recorded callbacks as the recogniser. A test appends loud or silent audio, runs ticks
 * so that the meeting cuts it into stretches, then answers or fails the requests that arrive and
 * checks lines, drafts, records and log text. The closing sequence is finishAudio, then retarget
 * with the final paths, then wait. Expected offsets count bytes after the header at 32000 bytes
 * per second, while word positions count samples at 16000 per second. Two further groups check the
 * sound comparison and the sliding products directly, without a recording.
 */
#include "meetings/live/MeetingLive.hpp"

#include "common/Log.hpp"
#include "meetings/live/MeetingLiveCorrelation.hpp"
#include "meetings/live/MeetingLiveDraft.hpp"
#include "meetings/live/MeetingLiveGate.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <gmock/gmock.h>
#include <mutex>
#include <numeric>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using LiveLine = MeetingLiveLines::Line;
using LiveDraft = MeetingLiveLines::Draft;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A growing channel file as the recorder leaves it: a header, then 16 kHz samples appended.
class LiveChannelFile {
public:
    explicit LiveChannelFile(fs::path path) : path_(std::move(path)) {
        fs::create_directories(path_.parent_path());
        // The 44 header bytes are all zero, and pcm skips the same 44 bytes, so its offsets start
        // at the first sample.
        std::ofstream(path_, std::ios::binary) << std::string(44, '\0');
    }
    const fs::path& path() const { return path_; }
    // A 440 Hz tone (loud frames for the cutter) or silence.
    void append(double seconds, bool loud, double amplitude = 0.3, double hertz = 440) {
        std::string bytes;
        const auto count = static_cast<std::int64_t>(std::llround(seconds * 16000));
        for (std::int64_t i = 0; i < count; ++i) {
            const double x =
                loud ? amplitude * std::sin(2 * M_PI * hertz * static_cast<double>(written_ + i) / 16000) : 0;
            const auto v = static_cast<std::int16_t>(std::lround(x * 32767));
            // Samples are 16-bit with the low byte first, so one second takes 32000 bytes.
            bytes += static_cast<char>(v & 0xFF);
            bytes += static_cast<char>((v >> 8) & 0xFF);
        }
        // Counts samples, not bytes, and silence counts too. Audio written through appendBytes
        // alone does not move it.
        written_ += count;
        appendBytes(bytes);
    }
    void appendBytes(const std::string& bytes) {
        std::ofstream(path_, std::ios::binary | std::ios::app) << bytes;
    }
    // Reads back audio by byte offset after the header. A range running past the end of the file
    // gives a shorter string instead of zero padding, so a hash over it covers just the bytes that
    // exist.
    std::string pcm(std::int64_t offset, std::int64_t bytes) const {
        std::ifstream in(path_, std::ios::binary);
        in.seekg(44 + offset);
        std::string data(static_cast<std::size_t>(bytes), '\0');
        in.read(data.data(), bytes);
        data.resize(static_cast<std::size_t>(in.gcount()));
        return data;
    }

private:
    fs::path path_;
    std::int64_t written_ = 0;
};

// One stretch handed to the recogniser.
struct LiveRequest {
    std::string path;
    std::int64_t offset = 0;
    std::int64_t bytes = 0;
    std::string sha256;
    bool strict = false;
    // Held until the test calls it; until then the request counts as in flight.
    MeetingLive::Done done;
};

// Fixture that stands in for the recogniser, the draft worker and the reader of a meeting. Its
// callbacks store what they are given, and the tests decide when and how each request ends.
class MeetingLiveTest : public testing::AppTest {
protected:
    fs::path folder = home() / "meeting";
    LiveChannelFile mic{folder / "mic.wav"};
    LiveChannelFile system{folder / "system.wav"};

    // Guards the vectors below in the callbacks and helpers. It is not recursive, so a meeting
    // callback must not be invoked while it is held.
    std::mutex mutex;
    std::vector<LiveRequest> requests;
    std::vector<LiveLine> lines;
    // One full list of the current drafts per reader call, so the last element is what is on show.
    std::vector<std::vector<LiveDraft>> drafts;
    struct OpenedDraft {
        std::string path;
        std::int64_t offset;
        std::function<void(const std::string&)> onText, onEnd;
        bool closed = false;
    };
    // Shared pointers keep a draft's callbacks usable after the meeting has closed it, which lets
    // a test deliver a late hypothesis.
    std::vector<std::shared_ptr<OpenedDraft>> opened;

    MeetingLive::Decode recorder(bool strict) {
        return [this, strict](const std::string& path, std::int64_t offset, std::int64_t bytes,
                              const std::string& sha256, std::function<void()> sent, MeetingLive::Done done) {
            // Reports the request as sent at once, so the queue times in the log end here and the
            // decoding time runs until the test answers.
            sent();
            std::lock_guard lock(mutex);
            requests.push_back({path, offset, bytes, sha256, strict, std::move(done)});
        };
    }
    // Sets drafts explicitly, so the stored setting has no say in tests that use these options.
    // Without withStrict the strict recogniser is left as the default options have it.
    MeetingLive::Options options(bool withStrict = false, bool withDrafts = false) {
        MeetingLive::Options made;
        made.decode = recorder(false);
        if (withStrict) {
            made.strictDecode = recorder(true);
        }
        made.drafts = withDrafts;
        made.draftOpen = [this](const std::string& path, std::int64_t offset,
                                std::function<void(const std::string&)> onText,
                                std::function<void(const std::string&)> onEnd) {
            auto draft = std::make_shared<OpenedDraft>(OpenedDraft{path, offset, onText, onEnd});
            std::lock_guard lock(mutex);
            opened.push_back(draft);
            // Closing a draft just sets a flag for the test to look at; neither onText nor onEnd
            // is called.
            return [draft] { draft->closed = true; };
        };
        return made;
    }
    std::shared_ptr<MeetingLive> live(MeetingLive::Options made, bool withSystem = true) {
        auto made_live = MeetingLive::create(
            mic.path(), withSystem ? std::optional(system.path()) : std::nullopt, std::move(made));
        // The reader is set before start, since drafts do not open without one. Lines pile up over
        // the calls, while each list of drafts is kept as a separate snapshot.
        made_live->setReader([this](std::vector<LiveLine> batch, std::vector<LiveDraft> current) {
            std::lock_guard lock(mutex);
            lines.insert(lines.end(), batch.begin(), batch.end());
            drafts.push_back(std::move(current));
        });
        made_live->start();
        clock.runUntilIdle();
        return made_live;
    }
    // Runs the ticks of `seconds` of recording.
    void record(double seconds) {
        // The small margin keeps rounding in the sum from adding a tick. A duration that is not a
        // whole number of ticks is rounded up to the next one.
        for (double t = 0; t < seconds - 1e-9; t += MeetingLive::tickSeconds) {
            clock.advance(MeetingLive::tickSeconds);
        }
    }
    std::size_t requestCount() {
        std::lock_guard lock(mutex);
        return requests.size();
    }
    LiveRequest request(std::size_t index) {
        std::lock_guard lock(mutex);
        // Returns a copy, so the caller can run its done callback after the lock is released. A
        // missing index throws instead of reading past the end.
        return requests.at(index);
    }
    // Answers request `index` with one word per pair of sample offsets in the stretch.
    void answer(std::size_t index, const std::string& text,
                std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> words) {
        NativePilotStretchOutcome::Decoded decoded{text, {}};
        for (auto& [word, start, end] : words) {
            decoded.words.push_back({word, start, end});
        }
        // Finishing a request may make the meeting send the next stretch, which takes the mutex
        // again in recorder; the lock has to be free by now.
        request(index).done(NativePilotStretchOutcome{decoded});
        clock.runUntilIdle();
    }
    std::shared_ptr<OpenedDraft> draft(std::size_t index) {
        std::lock_guard lock(mutex);
        return opened.at(index);
    }
    std::size_t draftCount() {
        std::lock_guard lock(mutex);
        return opened.size();
    }
    std::vector<LiveDraft> lastDrafts() {
        std::lock_guard lock(mutex);
        return drafts.empty() ? std::vector<LiveDraft>{} : drafts.back();
    }
    void fail(std::size_t index, const std::string& reason) {
        // Ends the request with a failure instead of words. Whether the stretch is then sent again
        // depends on the path it was sent with.
        request(index).done(NativePilotStretchOutcome::failed(reason));
        clock.runUntilIdle();
    }
};

TEST_F(MeetingLiveTest, EachFinishedStretchIsSentOnceWithItsBytesAndTheOutcomeHasTheWords) {
    auto meeting = live(options(), false);
    mic.append(1.0, false);
    mic.append(1.0, true);
    mic.append(3.0, false);
    record(5.0);
    ASSERT_EQ(requestCount(), 1u);
    const auto sent = request(0);
    // The stretch opens 0.4 s before the first loud frame and ends 0.4 s after the last.
    EXPECT_EQ(sent.offset, 19200);
    // 54400 bytes are 1.7 s, from 0.6 s to 2.3 s; the offset of 19200 bytes is the 0.6 s.
    EXPECT_EQ(sent.bytes, 54400);
    EXPECT_EQ(sent.path, mic.path().string());
    EXPECT_EQ(sent.sha256, platform::Crypto::sha256Hex(mic.pcm(sent.offset, sent.bytes)));
    EXPECT_FALSE(sent.strict);

    answer(0, "привет всем", {{"привет", 8000, 16000}, {"всем", 16000, 20000}});
    // No far side: the own line is shown at once.
    EXPECT_THAT(lines, ElementsAre(LiveLine{0, 1.1, true, "привет всем"}));
    // All the audio was in the file before the first tick, so the stretch is sent at 0.25 s on the
    // clock. The answer comes at 5.0 s, which makes 4.75 s of decoding.
    EXPECT_EQ(
        logCount("meeting live mic: stretch 0.6-2.3 s (1.7 s, quiet), waited for quiet 2.1 s, queued 0.00 s, "
                 "decoded in 4.75 s, 2 words"),
        1);

    meeting->finishAudio();
    meeting->retarget(mic.path(), std::nullopt);
    // With nothing left to recognise, just the fixed 30 s remain.
    EXPECT_EQ(meeting->settleBudget(), 30.0);
    const auto outcome = meeting->wait(0);
    ASSERT_TRUE(outcome);
    ASSERT_EQ(outcome->mic.words.size(), 2u);
    // The word starts 8000 samples, or 0.5 s, into a stretch that opens at 0.6 s, hence 1.1 s; its
    // end at 16000 samples gives 1.6 s.
    EXPECT_EQ(outcome->mic.words[0], (MeetingWord{"привет", 1.1, 1.6, -1}));
    EXPECT_TRUE(outcome->system.words.empty());
    ASSERT_EQ(outcome->records.size(), 1u);
    EXPECT_EQ(outcome->records[0].words, 2);
    EXPECT_EQ(meeting->wordCount(), 2);
}

TEST_F(MeetingLiveTest, OwnLinesWaitForTheFarSideAndStretchesGoOneAtATimeOldestFirst) {
    auto meeting = live(options());
    mic.append(0.5, true);
    system.append(0.5, true);
    mic.append(2.5, false);
    system.append(2.5, false);
    record(3.0);
    // Both closed; only the microphone's, queued first, is in flight.
    ASSERT_EQ(requestCount(), 1u);
    EXPECT_EQ(request(0).path, mic.path().string());
    answer(0, "да", {{"да", 0, 4000}});
    // The own words are known but held back, because the far side's stretch over the same time has
    // no answer yet.
    EXPECT_THAT(lines, IsEmpty());
    ASSERT_EQ(requestCount(), 2u);
    EXPECT_EQ(request(1).path, system.path().string());
    answer(1, "hello", {{"hello", 0, 4000}});
    // The far side is known through the audio read (3 s) now: the own batch (until 0.8 s) needs 2.3 s.
    EXPECT_THAT(lines, ElementsAre(LiveLine{0, 0, false, "hello"}, LiveLine{1, 0, true, "да"}));

    meeting->finishAudio();
    meeting->retarget(mic.path(), system.path());
    const auto outcome = meeting->wait(0);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->mic.words, (std::vector<MeetingWord>{{"да", 0, 0.25, -1}}));
    EXPECT_EQ(outcome->system.words, (std::vector<MeetingWord>{{"hello", 0, 0.25, -1}}));
    ASSERT_EQ(outcome->records.size(), 2u);
    // Records follow the order of the queue, with the microphone first, although the far side's
    // line was shown first.
    EXPECT_EQ(outcome->records[0].channel, MeetingLive::Channel::mic);
    EXPECT_EQ(outcome->records[1].channel, MeetingLive::Channel::system);
}

TEST_F(MeetingLiveTest, NothingIsSentBetweenTheEndOfTheAudioAndTheFinalPathsAndAMovedRequestIsResentOnce) {
    auto meeting = live(options(), false);
    mic.append(0.5, true);
    mic.append(2.5, false);
    record(3.0);
    mic.append(0.5, true);
    // The recording stops in the middle of speech, so the end of the audio closes a second stretch
    // and queues it behind the one in flight.
    meeting->finishAudio();
    ASSERT_EQ(requestCount(), 1u);
    // The folder gets its final name while the first request runs.
    const fs::path moved = home() / "final" / "mic.wav";
    fs::create_directories(moved.parent_path());
    fs::rename(mic.path(), moved);
    clock.runUntilIdle();
    EXPECT_EQ(requestCount(), 1u);
    meeting->retarget(moved, std::nullopt);
    // The request was sent with the old path and the meeting now has a new one, so this failure
    // leads to a second try at the same stretch.
    fail(0, "worker-died-twice");
    ASSERT_EQ(requestCount(), 2u);
    EXPECT_EQ(request(1).path, moved.string());
    EXPECT_EQ(request(1).offset, request(0).offset);
    // The second try already used the final path, so the same failure now gives up the whole live
    // result.
    fail(1, "worker-died-twice");
    EXPECT_EQ(
        logCount("⚠ meeting live mic: stretch 0.0-0.8 s was not decoded (worker-died-twice) - the words "
                 "collected so far will not be used; the saved audio is decoded after the call"),
        1);
    // Given up: the stretch queued by the end of the audio is never sent.
    EXPECT_EQ(requestCount(), 2u);
    EXPECT_EQ(meeting->wait(0), std::nullopt);
    const auto records = meeting->records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].failure, "worker-died-twice");
    // The unsent stretch keeps its record, without a failure of its own.
    EXPECT_EQ(records[1].failure, std::nullopt);
}

TEST_F(MeetingLiveTest, WithNothingInFlightTheLastStretchWaitsForTheFinalPaths) {
    auto meeting = live(options(), false);
    mic.append(0.5, true);
    mic.append(2.5, false);
    record(3.0);
    ASSERT_EQ(requestCount(), 1u);
    answer(0, "да", {{"да", 0, 4000}});
    // The recording ends in speech while the recogniser is idle.
    mic.append(0.5, true);
    meeting->finishAudio();
    EXPECT_EQ(requestCount(), 1u);
    const fs::path moved = home() / "final" / "mic.wav";
    fs::create_directories(moved.parent_path());
    fs::rename(mic.path(), moved);
    // Ticks alone must not release the stretch, however long the final paths take; the file under
    // the old name is already gone.
    record(2.0);
    EXPECT_EQ(requestCount(), 1u);
    // The wait runs out with a stretch still pending. That does not end the meeting: the same call
    // gives an outcome after the last answer.
    EXPECT_EQ(meeting->wait(0), std::nullopt);

    meeting->retarget(moved, std::nullopt);
    ASSERT_EQ(requestCount(), 2u);
    EXPECT_EQ(request(1).path, moved.string());
    // From the pre-roll before the speech at 3 s.
    EXPECT_EQ(request(1).offset, 83200);
    answer(1, "нет", {{"нет", 0, 4000}});
    const auto outcome = meeting->wait(0);
    ASSERT_TRUE(outcome);
    // One word from before the move and one from after it, so the change of path loses nothing
    // already collected.
    EXPECT_EQ(outcome->mic.words.size(), 2u);
}

TEST_F(MeetingLiveTest, AGivenUpLiveResultClearsTheDraftStillShown) {
    auto meeting = live(options(false, true), false);
    mic.append(1.0, true);
    record(0.5);
    ASSERT_EQ(draftCount(), 1u);
    draft(0)->onText("при");
    clock.runUntilIdle();
    meeting->finishAudio();
    meeting->retarget(mic.path(), std::nullopt);
    ASSERT_EQ(requestCount(), 1u);
    // The draft stays up while its stretch is being recognised.
    EXPECT_THAT(lastDrafts(), ElementsAre(LiveDraft{true, 0.0, "при"}));
    // The path has not changed since the request was sent, so there is no second try and the
    // result is given up at once.
    fail(0, "worker-died-twice");
    EXPECT_EQ(meeting->wait(0), std::nullopt);
    EXPECT_THAT(lastDrafts(), IsEmpty());
}

TEST_F(MeetingLiveTest, AStretchThatCannotBeReadGivesTheLiveResultUp) {
    auto meeting = live(options(), false);
    for (int k = 0; k < 2; ++k) {
        mic.append(0.5, true);
        mic.append(2.5, false);
    }
    // Two stretches close, 0.0-0.8 s and 2.6-3.8 s; the second waits in the queue while the first
    // is in flight.
    record(6.0);
    ASSERT_EQ(requestCount(), 1u);
    // The audio of the queued stretch is gone by the time it is to be sent.
    fs::resize_file(mic.path(), 44);
    answer(0, "да", {{"да", 0, 4000}});
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_EQ(logCount("⚠ meeting live mic: stretch 2.6-3.8 s was not decoded (stretch-not-read) - the words "
                       "collected so far will not be used; the saved audio is decoded after the call"),
              1);
    mic.append(0.5, true);
    mic.append(3.0, false);
    record(3.5);
    meeting->finishAudio();
    meeting->retarget(mic.path(), std::nullopt);
    EXPECT_EQ(requestCount(), 1u);
    EXPECT_EQ(meeting->wait(0), std::nullopt);
    const auto records = meeting->records();
    // Audio recorded after the giving up adds no record.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].failure, "stretch-not-read");
}

TEST_F(MeetingLiveTest, OddBytesWaitForTheirPartnerAndAShortFileIsNoAudio) {
    auto meeting = live(options(), false);
    // 20 bytes are less than the header, so the ticks must find no audio here and must not take
    // later header bytes for samples.
    std::ofstream(mic.path(), std::ios::binary | std::ios::trunc) << std::string(20, '\0');
    record(0.5);
    std::ofstream(mic.path(), std::ios::binary | std::ios::trunc) << std::string(44, '\0');
    // One loud second whose last byte comes a tick later.
    std::string loud;
    for (int i = 0; i < 16000; ++i) {
        const auto v = static_cast<std::int16_t>(i % 2 == 0 ? 9000 : -9000);
        loud += static_cast<char>(v & 0xFF);
        loud += static_cast<char>((v >> 8) & 0xFF);
    }
    // 31999 bytes leave the last sample with its low byte alone.
    mic.appendBytes(loud.substr(0, loud.size() - 1));
    record(0.25);
    mic.appendBytes(loud.substr(loud.size() - 1) + std::string(2 * 16000 * 3, '\0'));
    record(3.0);
    ASSERT_EQ(requestCount(), 1u);
    // An equal hash shows that the split sample was joined again: with a byte lost or doubled, the
    // bytes after it would be shifted.
    EXPECT_EQ(request(0).sha256, platform::Crypto::sha256Hex(mic.pcm(request(0).offset, request(0).bytes)));
    EXPECT_EQ(request(0).offset % 2, 0);
}

TEST_F(MeetingLiveTest, AMostlyQuietChannelGoesToTheStrictRecogniser) {
    auto meeting = live(options(true), false);
    mic.append(0.3, true);
    mic.append(3.0, false);
    // 0.3 s of sound in 3.3 s of audio is quiet enough for the strict recogniser.
    record(3.5);
    ASSERT_EQ(requestCount(), 1u);
    EXPECT_TRUE(request(0).strict);

    // Without a strict recogniser the same audio goes to the ordinary one.
    auto worker = live(options(false), false);
    record(0.5);
    ASSERT_EQ(requestCount(), 2u);
    EXPECT_FALSE(request(1).strict);
}

TEST_F(MeetingLiveTest, TheHandOverIsByTheFolderAndTakenOnce) {
    auto meeting = live(options(), false);
    // The path normalises to the meeting folder, so the hand-over must not depend on how the path
    // is spelled.
    MeetingLive::hand(meeting, folder / "." / "sub" / "..");
    EXPECT_EQ(MeetingLive::take(home() / "other"), nullptr);
    EXPECT_EQ(MeetingLive::take(folder), meeting);
    EXPECT_EQ(MeetingLive::take(folder), nullptr);
}

TEST_F(MeetingLiveTest, TheBudgetGrowsWithTheAudioStillToRecognise) {
    auto made = options();
    // One second of budget for each second of audio, so that the sum below can be read directly.
    made.settlePerSecond = 1.0;
    auto meeting = live(std::move(made), false);
    mic.append(0.5, true);
    mic.append(2.5, false);
    mic.append(1.5, true);
    mic.append(2.5, false);
    record(7.0);
    // 0.8 s in flight and 2.2 s queued.
    EXPECT_NEAR(meeting->settleBudget(), 30.0 + 0.8 + 2.2, 1e-9);
}

TEST_F(MeetingLiveTest, ADraftReachesBackAtMostThreeSecondsBeforeTheAudioRead) {
    struct Case {
        double quietBefore;
        std::int64_t offset;
    } cases[] = {{4.4, 288000}, {10.4, 320000}};
    for (const auto& c : cases) {
        LiveChannelFile channel{home() / ("draft-" + std::to_string(c.offset)) / "mic.wav"};
        channel.append(c.quietBefore, false);
        channel.append(12.0 - c.quietBefore, true);
        auto made = options(false, true);
        // Created directly because live() would set a reader before the start, and the first half
        // of this case needs a meeting without one.
        auto meeting = MeetingLive::create(channel.path(), std::nullopt, std::move(made));
        // Drafts of both cases collect in the same fixture, so the checks count from here.
        const auto before = draftCount();
        // Without a reader no draft opens.
        meeting->start();
        record(0.5);
        EXPECT_EQ(draftCount(), before) << c.offset;
        meeting->setReader([](auto, auto) {});
        record(0.25);
        ASSERT_EQ(draftCount(), before + 1) << c.offset;
        EXPECT_EQ(draft(before)->offset, c.offset);
        EXPECT_EQ(draft(before)->path, channel.path().string());
    }
}

TEST_F(MeetingLiveTest, TheOwnDraftIsWithheldWhileTheFarSideSpeaks) {
    auto meeting = live(options(false, true));
    mic.append(1.0, true);
    system.append(1.0, false);
    record(0.5);
    ASSERT_EQ(draftCount(), 1u);
    draft(0)->onText("при");
    clock.runUntilIdle();
    EXPECT_THAT(lastDrafts(), ElementsAre(LiveDraft{true, 0.0, "при"}));
    // The far side starts speaking: the person's draft goes until it has stopped and its draft is gone.
    system.append(1.0, true);
    record(0.5);
    EXPECT_THAT(lastDrafts(), IsEmpty());
    ASSERT_EQ(draftCount(), 2u);
    draft(1)->onText("hello");
    clock.runUntilIdle();
    // The draft starts at 0.6 s, 0.4 s before the far side's speech at 1.0 s.
    EXPECT_THAT(lastDrafts(), ElementsAre(LiveDraft{false, 0.6, "hello"}));
    // A hypothesis of the person's draft after its stretch closed changes nothing.
    mic.append(2.5, false);
    record(0.5);
    EXPECT_TRUE(draft(0)->closed);
    draft(0)->onText("привет");
    clock.runUntilIdle();
    EXPECT_THAT(lastDrafts(), ElementsAre(LiveDraft{false, 0.6, "hello"}));
}

TEST_F(MeetingLiveTest, ADraftWithoutAReadyWorkerIsTriedAgainAndAFailedOneIsNot) {
    auto meeting = live(options(false, true), false);
    mic.append(1.0, true);
    record(0.25);
    ASSERT_EQ(draftCount(), 1u);
    // No worker was free, which says nothing about the audio, so the next tick may open a draft
    // for the same stretch again.
    draft(0)->onEnd("no-ready-worker");
    clock.runUntilIdle();
    mic.append(0.25, true);
    record(0.25);
    ASSERT_EQ(draftCount(), 2u);
    // A real failure is final for this stretch: a further second of speech in it opens no third
    // draft.
    draft(1)->onEnd("draft-failed");
    clock.runUntilIdle();
    mic.append(1.0, true);
    record(1.0);
    EXPECT_EQ(draftCount(), 2u);
}

TEST_F(MeetingLiveTest, WithDraftsOffNoneOpens) {
    (void)platform::Defaults::standard().set(MeetingLiveDraft::enabledKey, false);
    // Default options take the value from the stored setting; the options used below switch drafts
    // off themselves, so both ways are covered.
    EXPECT_FALSE(MeetingLive::Options().drafts);
    auto meeting = live(options(false, false), false);
    mic.append(2.0, true);
    record(1.0);
    EXPECT_EQ(draftCount(), 0u);
}

TEST_F(MeetingLiveTest, RepeatScoreMatchesOneShapeAtAnyLoudnessAndIgnoresClicks) {
    std::vector<double> chime(4000), louder(6000, 0.0), other(4000), click(700);
    for (std::size_t i = 0; i < chime.size(); ++i) {
        chime[i] =
            0.2 * std::sin(2 * M_PI * 880 * static_cast<double>(i) / 16000) * std::exp(-double(i) / 1500);
        // Three times as loud and 1000 samples later: the score must depend neither on level nor
        // on position.
        louder[i + 1000] = 3 * chime[i];
        other[i] =
            0.2 * std::sin(2 * M_PI * 523 * static_cast<double>(i) / 16000) * std::exp(-double(i) / 1500);
    }
    for (std::size_t i = 0; i < click.size(); ++i) {
        click[i] = 0.5 * std::sin(2 * M_PI * 880 * static_cast<double>(i) / 16000);
    }
    // The template loses its mean, the signal keeps it: a hair under 1.
    EXPECT_NEAR(MeetingLive::repeatScore(chime, chime), 1.0, 1e-5);
    EXPECT_NEAR(MeetingLive::repeatScore(chime, louder), 1.0, 1e-5);
    // The longer sound may come first; the arguments can be swapped without changing the score.
    EXPECT_NEAR(MeetingLive::repeatScore(louder, chime), 1.0, 1e-5);
    // A faint chime, far below the loudness of speech, still matches its faint copy.
    std::vector<double> faint(chime.size()), faintLater(louder.size());
    std::ranges::transform(chime, faint.begin(), [](double x) { return x / 100; });
    std::ranges::transform(louder, faintLater.begin(), [](double x) { return x / 100; });
    EXPECT_NEAR(MeetingLive::repeatScore(faint, faintLater), 1.0, 1e-5);
    EXPECT_LT(MeetingLive::repeatScore(chime, other), MeetingLiveGate::repeatThreshold);
    // 700 samples are about 44 ms, too short to compare, so even a sound matched with itself
    // scores zero.
    EXPECT_EQ(MeetingLive::repeatScore(click, click), 0.0);
    EXPECT_EQ(MeetingLive::repeatScore({}, chime), 0.0);
    // Quiet edges are trimmed off: the click inside 900 samples is still too short.
    std::vector<double> padded(100, 0.0);
    padded.insert(padded.end(), click.begin(), click.end());
    padded.resize(900, 0.0);
    EXPECT_EQ(MeetingLive::repeatScore(padded, louder), 0.0);
    // Low byte first, 00 80 is -32768 and gives -1.0, while ff 7f is 32767. The fifth byte is half
    // a sample and is dropped. The explicit length is needed because the text contains a zero
    // byte.
    EXPECT_THAT(MeetingLive::samples(std::string("\x00\x80\xff\x7f\x01", 5)),
                ElementsAre(-1.0, 32767.0 / 32768));
}

TEST(MeetingLiveCorrelationTest, SlidingProductsAreTheSumsAtEveryLagWhereThePatternFits) {
    struct Case {
        std::vector<double> pattern, signal, products;
    };
    // For {1, 2} over {1, 0, 3}, lag 0 gives 1*1 + 2*0 = 1 and lag 1 gives 1*0 + 2*3 = 6. An empty
    // pattern, or one longer than the signal, has no lag and gives an empty result.
    const std::vector<Case> cases = {
        {{1, 2}, {1, 0, 3}, {1, 6}},
        {{1}, {2, -1}, {2, -1}},
        {{0.5, -1, 2}, {3, 1, -2, 4, 0}, {-3.5, 10.5, -5}},
        {{1, 2}, {3, 4}, {11}},
        {{1, 1, 1}, {1, 1}, {}},
        {{}, {1, 2}, {}},
    };
    for (const auto& c : cases) {
        const auto products = MeetingLiveCorrelation::slidingProducts(c.pattern, c.signal);
        ASSERT_EQ(products.size(), c.products.size());
        for (std::size_t k = 0; k < products.size(); ++k) {
            EXPECT_NEAR(products[k], c.products[k], 1e-12) << k;
        }
    }
    // A pattern placed at lag 1234 of a 3 s signal with an odd length: the transform's size and
    // ordering only show at this scale.
    std::vector<double> pattern(16001), signal(48001, 0.0);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        pattern[i] = std::sin(0.37 * static_cast<double>(i)) * std::exp(-static_cast<double>(i) / 4000);
        signal[i + 1234] = pattern[i];
    }
    const auto products = MeetingLiveCorrelation::slidingProducts(pattern, signal);
    // The number of lags is 48001 - 16001 + 1.
    ASSERT_EQ(products.size(), 32001u);
    const double energy = std::inner_product(pattern.begin(), pattern.end(), pattern.begin(), 0.0);
    // At its own lag the pattern meets itself, so the product is its energy. The tolerance scales
    // with that energy because rounding errors grow with the size of the sums.
    EXPECT_NEAR(products[1234], energy, 1e-9 * energy);
    EXPECT_EQ(std::ranges::max_element(products) - products.begin(), 1234);
    EXPECT_NEAR(products[0], std::inner_product(pattern.begin(), pattern.end(), signal.begin(), 0.0),
                1e-9 * energy);
}

TEST_F(MeetingLiveTest, ShortFillerStretchesOfOneSoundAreDroppedTogether) {
    auto meeting = live(options(), false);
    // Three short sounds: a chime, a phrase of the same sound, the chime again; and one of 3.1 s.
    for (int k = 0; k < 3; ++k) {
        mic.append(0.5, true, 0.3, 880);
        mic.append(2.5, false);
    }
    // With its margins this stretch runs from 8.6 s to 11.7 s, which is the 3.1 s.
    mic.append(2.4, true, 0.3, 880);
    mic.append(2.5, false);
    record(15.0);
    // The answers follow each other without the clock moving; each one releases the next queued
    // stretch, so the later ones show 0.00 s of decoding.
    answer(0, "", {});
    answer(1, "да да", {{"да", 0, 2000}, {"да", 4000, 6000}});
    answer(2, "Субтитры", {{"Субтитры", 0, 4000}});
    answer(3, "", {});
    const auto records = meeting->records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_TRUE(records[0].droppedAsRepeat);
    EXPECT_GT(records[0].repeatScore, 0.95);
    // The same sound as its neighbours, but with words that are a real phrase, so it stays.
    EXPECT_FALSE(records[1].droppedAsRepeat);
    EXPECT_TRUE(records[2].droppedAsRepeat);
    // The same sound and no words either, but too long to count as a short repeat.
    EXPECT_FALSE(records[3].droppedAsRepeat);
    EXPECT_EQ(
        logCount(
            "meeting live mic: stretch 5.6-6.8 s (1.2 s, quiet), waited for quiet 2.1 s, queued 14.75 s, "
            "decoded in 0.00 s, 1 words, dropped as a repeated filler"),
        1);
    EXPECT_THAT(lines, ElementsAre(LiveLine{0, 2.6, true, "да да"}));
}

TEST_F(MeetingLiveTest, AFillerStretchIsLeftOutOfTheLinesAndTheOutcome) {
    auto meeting = live(options(), false);
    // Loud enough to be speech, its peak below -40 dB.
    mic.append(0.5, true, 0.009);
    mic.append(2.5, false);
    mic.append(0.5, true);
    mic.append(2.5, false);
    record(6.0);
    answer(0, "Yeah, okay.", {{"Yeah,", 0, 2000}, {"okay.", 2000, 4000}});
    // This stretch is at normal loudness, so a hesitation is dropped without the sound having to
    // be faint.
    answer(1, "Мм...", {{"Мм...", 0, 2000}});
    meeting->finishAudio();
    meeting->retarget(mic.path(), std::nullopt);
    const auto outcome = meeting->wait(0);
    // Dropping fillers is not a failure: the outcome exists with no words, and the records still
    // say why each stretch was left out.
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->mic.words.empty());
    EXPECT_EQ(outcome->records[0].droppedAsFiller, MeetingFiller::Kind::englishFiller);
    EXPECT_EQ(outcome->records[1].droppedAsFiller, MeetingFiller::Kind::hesitation);
    EXPECT_THAT(lines, IsEmpty());
    EXPECT_EQ(
        logCount("meeting live mic: stretch 2.6-3.8 s (1.2 s, quiet), waited for quiet 2.1 s, queued 5.75 s, "
                 "decoded in 0.00 s, 1 words, dropped as a filler (hesitation)"),
        1);
}

TEST_F(MeetingLiveTest, WithoutTheBridgeARecordingHasLiveLinesOnlyThroughADownloadedWhisperModel) {
    EXPECT_NE(MeetingLive::make(true, mic.path(), system.path(), "ru"), nullptr);
    // No catalogue model in this home.
    EXPECT_EQ(MeetingLive::make(false, mic.path(), system.path(), "ru"), nullptr);
}

} // namespace
} // namespace marlet
