// A call recognised live by the real recognition worker on the stand-in model: the test writes tone
// speech into both channel files as a recorder would, the live timer runs on the manual clock, and
// what the worker answers is awaited in real time with a bound that only stops a broken run.

#include "meetings/MeetingRecovery.hpp"
#include "meetings/MeetingTranscriber.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/live/MeetingLive.hpp"
#include "meetings/store/tests/MeetingStoreFixture.hpp"
#include "meetings/tests/TranscribeOffMain.hpp"
#include "meetings/transcription/MeetingEngineRoute.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Thread.hpp"
#include "recognition/NativePilot.hpp"
#include "recognition/tests/NativePilotBundle.hpp"
#include "recognition/tests/WorkerShimControl.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <atomic>
#include <csignal>
#include <fstream>
#include <gmock/gmock.h>
#include <mutex>
#include <set>
#include <sstream>
#include <unistd.h>

#ifdef MARLET_WORKER_PATH
namespace marlet {
namespace {

namespace fs = std::filesystem;
using LiveLine = MeetingLiveLines::Line;
using ::testing::ElementsAre;

constexpr int callRate = tone::ToneSpeech::sampleRate;
// Tone frames and the cutter's frames meet every 0.4 s: a phrase starting there is read from the
// first sample of any stretch that opens there.
constexpr std::size_t callGrid = 6400;

// One speaker's words, numbered: "l001 l002 ..." for the own side, "f001 ..." for the far side.
std::string callWords(char side, int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) {
        char word[16];
        std::snprintf(word, sizeof word, "%c%03d", side, i);
        text += (text.empty() ? "" : " ") + std::string(word);
    }
    return text;
}

// Both channels of a call laid out in advance: a phrase on one side, the far side also reaching the
// microphone 20 dB down as speakers do. The files grow as the clock runs.
class CallChannels {
public:
    CallChannels(fs::path mic, fs::path system) : mic_(std::move(mic)), system_(std::move(system)) {
        // The header a recorder writes first, its sizes not yet known.
        for (const auto& path : {mic_, system_}) {
            fs::create_directories(path.parent_path());
            std::ofstream(path, std::ios::binary) << tone::ToneWave::header(0);
        }
    }
    // `text` said on one side from the next grid point at least `pause` seconds after the end so far.
    // Returns where it starts.
    std::size_t say(bool mine, std::string_view text, double pause, bool bleed = true) {
        const auto at =
            (end_ + static_cast<std::size_t>(pause * callRate) + callGrid - 1) / callGrid * callGrid;
        sayAt(mine, text, at, bleed);
        return at;
    }
    // `text` said from sample `at` on; the far side's reaches the microphone unless `bleed` is false.
    void sayAt(bool mine, std::string_view text, std::size_t at, bool bleed = true) {
        tone::ToneSpeech::Options options;
        options.leadFrames = 0;
        const auto speech = tone::ToneSpeech::encode(text, options).value();
        place(mine ? micSamples_ : systemSamples_, at, speech, 1.0);
        if (!mine && bleed) {
            place(micSamples_, at, speech, 0.1);
        }
        end_ = at + speech.size();
    }
    double seconds() const { return static_cast<double>(end_) / callRate; }
    // Appends the next `seconds` of both channels to their files.
    void write(double seconds) {
        const auto to = std::min(end_, written_ + static_cast<std::size_t>(seconds * callRate));
        for (auto [path, samples] : {std::pair{mic_, &micSamples_}, std::pair{system_, &systemSamples_}}) {
            samples->resize(std::max(samples->size(), end_), 0.0f);
            std::ofstream(path, std::ios::binary | std::ios::app)
                << tone::ToneWave::pcm16(std::span(samples->data() + written_, to - written_));
        }
        written_ = to;
    }
    bool done() const { return written_ >= end_; }
    double writtenSeconds() const { return static_cast<double>(written_) / callRate; }
    void retarget(fs::path mic, fs::path system) {
        mic_ = std::move(mic);
        system_ = std::move(system);
    }

private:
    static void place(std::vector<float>& samples, std::size_t at, const std::vector<float>& speech,
                      float gain) {
        samples.resize(std::max(samples.size(), at + speech.size()), 0.0f);
        for (std::size_t i = 0; i < speech.size(); ++i) {
            samples[at + i] += gain * speech[i];
        }
    }

    fs::path mic_, system_;
    std::vector<float> micSamples_, systemSamples_;
    std::size_t end_ = 0;
    std::size_t written_ = 0;
};

// The recognition workers this test process started.
std::vector<pid_t> callWorkers() {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close == std::string::npos || line.find("(MarletNativeASR") == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && state != 'Z') {
            found.push_back(std::stoi(name));
        }
    }
    return found;
}

class MeetingWorkerCallTest : public testing::MeetingStoreTest {
protected:
    MeetingStore::Folder folder{MeetingStore::rootPath() / "2026-03-05 14-07"};
    fs::path recording = MeetingStore::rootPath() / "recording";
    CallChannels call{recording / "mic.wav", recording / "system.wav"};

    std::mutex mutex;
    std::vector<std::pair<std::string, std::int64_t>> asked; // path and offset of every stretch
    std::vector<LiveLine> lines;
    std::atomic<int> inFlight = 0;
    std::atomic<std::size_t> sent = 0;
    std::shared_ptr<MeetingLive> live;

    MeetingWorkerCallTest() {
        testing::installNativePilot(bundle.path());
        testing::installWorkerHelper(bundle.path(), MARLET_WORKER_PATH);
        (void)platform::Defaults::standard().set(MeetingPolish::enabledKey, false);
        NativePilot::shared().launchWorker();
        workerReady = testing::runMainUntil([] { return NativePilot::shared().ready(); });
    }
    ~MeetingWorkerCallTest() override {
        for (const pid_t worker : callWorkers()) {
            ::kill(worker, SIGCONT);
        }
        live.reset();
        NativePilot::shared().shutDownWorker(false);
        clock.advance(60);
    }

    // The worker route as the app starts it, watched: what is asked and when it is answered.
    void start() {
        MeetingLive::Options options;
        options.drafts = false;
        options.decode = [this, worker = options.decode](const std::string& path, std::int64_t offset,
                                                         std::int64_t bytes, const std::string& sha256,
                                                         std::function<void()> sent, MeetingLive::Done done) {
            {
                std::lock_guard lock(mutex);
                asked.emplace_back(path, offset);
            }
            ++inFlight;
            auto counted = [this, sent = std::move(sent)] {
                sent();
                ++this->sent;
            };
            worker(path, offset, bytes, sha256, counted, [this, done](NativePilotStretchOutcome outcome) {
                done(std::move(outcome));
                --inFlight;
            });
        };
        live = MeetingLive::create(recording / "mic.wav", recording / "system.wav", std::move(options));
        live->setReader([this](std::vector<LiveLine> batch, std::vector<MeetingLiveLines::Draft>) {
            std::lock_guard lock(mutex);
            lines.insert(lines.end(), batch.begin(), batch.end());
        });
        live->start();
        clock.runUntilIdle();
    }
    bool answered() {
        return testing::runMainUntil([&] {
            clock.runUntilIdle();
            return inFlight == 0;
        });
    }
    // The recorder's ticks up to `seconds` of audio; with `await`, each answer is awaited before the
    // clock moves on, so the worker's own time limits never run out on the manual clock.
    void recordUntil(double seconds, bool await = true) {
        while (!call.done() && call.writtenSeconds() < seconds - 1e-9) {
            call.write(MeetingLive::tickSeconds);
            clock.advance(MeetingLive::tickSeconds);
            if (await) {
                ASSERT_TRUE(answered());
            }
        }
    }
    void recordAll(bool await = true) { recordUntil(call.seconds() + 1, await); }

    // Holds or lets go of the worker's process, so that what is asked meanwhile waits in its pipe.
    void pauseWorker(bool paused) {
        const auto workers = callWorkers();
        ASSERT_EQ(workers.size(), 1u);
        ASSERT_EQ(::kill(workers.front(), paused ? SIGSTOP : SIGCONT), 0);
    }
    // Until `count` stretches have been asked for and gone to the worker.
    bool sentToWorker(std::size_t count) {
        return testing::runMainUntil(
            [&] {
                clock.runUntilIdle();
                return askedCount() >= count && sent.load() >= count;
            });
    }
    // The worker behind worker-shim from now on, which holds back or lets through its events as
    // `shim` commands say; false when it does not come up.
    bool relaunchBehindShim() {
        fs::create_directories(shimFolder);
        platform::Environment::current().set("MARLET_WORKER_SHIM_DIR", shimFolder.string());
        NativePilot::shared().shutDownWorker(false);
        clock.advance(5);
        testing::installWorkerHelper(bundle.path(), MARLET_WORKER_SHIM_PATH);
        NativePilot::shared().launchWorker();
        return testing::runMainUntil([] { return NativePilot::shared().ready(); });
    }
    void shim(const std::string& command) const { ASSERT_TRUE(testing::commandWorkerShim(shimFolder, command)); }
    std::vector<pid_t> shimLaunches() const {
        std::ifstream in(shimFolder / "launches");
        std::vector<pid_t> pids;
        for (std::string line; std::getline(in, line);) {
            pids.push_back(std::stoi(line));
        }
        return pids;
    }
    // The times shim `pid` passed the stretch at `offset` on to its worker.
    int decodesReaching(pid_t pid, std::int64_t offset) const {
        std::ifstream in(shimFolder / "requests");
        int count = 0;
        for (std::string line; std::getline(in, line);) {
            count += line.starts_with(std::to_string(pid) + " ") &&
                     line.find(R"("op":"decode")") != std::string::npos &&
                     line.find("\"offset\":" + std::to_string(offset) + ",") != std::string::npos;
        }
        return count;
    }
    fs::path shimFolder = home() / "shim";

    std::size_t askedCount() {
        std::lock_guard lock(mutex);
        return asked.size();
    }

    // The recording stops, its folder gets its final name and the words go to transcription.
    void stopAndHand() {
        live->finishAudio();
        fs::rename(recording, folder.url);
        call.retarget(folder.micURL(), folder.systemURL());
        live->retarget(folder.micURL(), folder.systemURL());
        MeetingLive::hand(live, folder.url);
        auto meta = MeetingStore::Meta::fresh(at(march5At1407), std::nullopt);
        meta.seconds = call.seconds();
        meta.engine = std::string(MeetingEngineRoute::rawValue(MeetingEngineRoute::Destination::bridge));
        meta.language = "en";
        MeetingStore::writeMeta(meta, folder);
    }

    std::optional<fs::path> transcribe() { return testing::transcribeOffMain(clock, folder, 0.05); }

    // The words of the transcript in order.
    std::vector<std::string> transcriptWords() {
        std::istringstream in(readFile(folder.transcriptURL()));
        std::vector<std::string> words;
        for (std::string word; in >> word;) {
            const auto begin = word.find_first_not_of("*:,.()");
            const auto end = word.find_last_not_of("*:,.()");
            if (begin != std::string::npos) {
                word = word.substr(begin, end - begin + 1);
                std::ranges::transform(word, word.begin(), [](unsigned char c) { return std::tolower(c); });
                words.push_back(word);
            }
        }
        return words;
    }

    bool workerReady = false;
};

// Whether `said` is in `heard` in order, other words allowed between.
bool heardInOrder(const std::vector<std::string>& said, const std::vector<std::string>& heard) {
    auto at = heard.begin();
    for (const auto& word : said) {
        at = std::find(at, heard.end(), word);
        if (at == heard.end()) {
            return false;
        }
        ++at;
    }
    return true;
}

std::vector<std::string> callWordList(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

TEST_F(MeetingWorkerCallTest, ThreeMinutesOfTurnsWithBleedNeedNoSecondPass) {
    ASSERT_TRUE(workerReady);
    start();
    struct Said {
        bool mine;
        std::string text;
    };
    std::vector<Said> script;
    std::vector<std::string> unchecked;
    const auto say = [&](bool mine, std::string text, double pause) {
        const auto at = call.say(mine, text, pause);
        script.push_back({mine, std::move(text)});
        return at;
    };
    say(true, callWords('l', 1, 10), 0);
    say(false, callWords('f', 1, 12), 3);
    // 70 s of one's own: past the 60 s maximum, so a continuation opens 53 s into the stretch, which
    // opened 0.4 s before the speech. Its tone frames lie half a frame off the first stretch's, so
    // the second phrase starts on the continuation's frames, and its words inside the 7 s overlap,
    // which the first stretch hears garbled, are not checked.
    const std::size_t opened = say(true, callWords('l', 11, 128), 3) - callGrid;
    const std::size_t continuation = opened + 53 * callRate;
    const std::string second = callWords('l', 139, 45);
    call.sayAt(true, second, continuation);
    script.push_back({true, second});
    const auto secondWords = callWordList(second);
    unchecked.assign(secondWords.begin(), secondWords.begin() + 18);
    say(false, callWords('f', 13, 20), 3);
    say(true, callWords('l', 184, 15), 3);
    say(false, callWords('f', 33, 40), 3);
    say(true, callWords('l', 199, 20), 3);
    say(false, callWords('f', 73, 20), 3);
    say(true, callWords('l', 219, 20), 3);
    const double lastOwnEnd = call.seconds();
    // The far side is still speaking when the recording stops.
    say(false, callWords('f', 93, 30), 3);
    ASSERT_GT(call.seconds(), 170);
    ASSERT_LT(call.seconds(), 190);

    recordUntil(lastOwnEnd + 1);
    // The last own stretch waits in the worker's pipe while the folder gets its final name: it
    // fails on the old path and goes once more to the new one.
    pauseWorker(true);
    const std::size_t held = askedCount();
    recordUntil(lastOwnEnd + 2.75, false);
    ASSERT_TRUE(sentToWorker(held + 1));
    ASSERT_EQ(askedCount(), held + 1);
    recordAll(false);
    stopAndHand();
    pauseWorker(false);
    ASSERT_TRUE(answered());
    {
        std::lock_guard lock(mutex);
        ASSERT_GT(asked.size(), held + 1);
        EXPECT_EQ(asked[held].first, (recording / "mic.wav").string());
        EXPECT_EQ(asked[held + 1], std::pair(folder.micURL().string(), asked[held].second));
        EXPECT_EQ(
            std::ranges::count(asked, asked[held].second, &std::pair<std::string, std::int64_t>::second), 2);
    }

    const auto records = live->records();
    std::set<MeetingLiveCutter::Reason> reasons;
    int micWords = 0;
    int ownWords = 0;
    for (const auto& turn : script) {
        ownWords += turn.mine ? static_cast<int>(callWordList(turn.text).size()) : 0;
    }
    for (const auto& record : records) {
        reasons.insert(record.reason);
        EXPECT_FALSE(record.failure) << *record.failure;
        micWords += record.channel == MeetingLive::Channel::mic ? record.words : 0;
    }
    EXPECT_THAT(reasons, ElementsAre(MeetingLiveCutter::Reason::quiet, MeetingLiveCutter::Reason::maximum,
                                     MeetingLiveCutter::Reason::stop));

    ASSERT_EQ(transcribe(), folder.transcriptURL());
    EXPECT_EQ(logCount("meeting: the words were collected during the call - no second recognition pass"), 1);
    EXPECT_EQ(MeetingLive::take(folder.url), nullptr);
    const auto heard = transcriptWords();
    std::vector<std::string> said;
    for (const auto& turn : script) {
        for (const auto& word : callWordList(turn.text)) {
            if (std::ranges::find(unchecked, word) == unchecked.end()) {
                said.push_back(word);
            }
            if (!turn.mine) {
                EXPECT_EQ(std::ranges::count(heard, word), 1) << word << " heard by the microphone too";
            }
        }
    }
    EXPECT_TRUE(heardInOrder(said, heard)) << readFile(folder.transcriptURL());
    EXPECT_GT(micWords, ownWords + static_cast<int>(unchecked.size()))
        << "the microphone heard the far side too";

    // The lines came out in the order they were spoken, own lines waiting for the far side.
    std::lock_guard lock(mutex);
    ASSERT_FALSE(lines.empty());
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_LE(lines[i - 1].start, lines[i].start) << lines[i].text;
    }
    std::vector<bool> sides;
    for (const auto& line : lines) {
        if (sides.empty() || sides.back() != line.mine) {
            sides.push_back(line.mine);
        }
    }
    EXPECT_THAT(sides, ElementsAre(true, false, true, false, true, false, true, false, true, false));
}

// A stretch the worker cannot take gives the live words up: the reason is logged, nothing more is
// asked, no outcome comes, and transcription decodes what the files hold.
TEST_F(MeetingWorkerCallTest, AStretchTheWorkerCannotTakeGivesTheLiveWordsUpForTheSavedAudio) {
    ASSERT_TRUE(workerReady);
    enum class Fault { bytesChanged, fileRemoved, workerDiesTwice };
    struct Case {
        std::string name;
        Fault fault;
        std::string reason;
    };
    const Case cases[] = {{"bytes changed", Fault::bytesChanged, "stretch-audio-mismatch"},
                          {"file removed", Fault::fileRemoved, "stretch-read-failed"},
                          {"worker dies twice", Fault::workerDiesTwice, "worker-died-twice"}};
    for (std::size_t run = 0; run < std::size(cases); ++run) {
        const auto& c = cases[run];
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.url);
        fs::remove_all(recording);
        call = CallChannels(recording / "mic.wav", recording / "system.wav");
        asked.clear();
        sent = 0;
        live.reset();
        if (c.fault == Fault::workerDiesTwice) {
            ASSERT_TRUE(relaunchBehindShim());
        }
        start();
        // The far side's file goes; otherwise the stretch is one's own.
        const bool removed = c.fault == Fault::fileRemoved;
        call.say(true, callWords('l', 1, 8), 0);
        const std::size_t refused = call.say(!removed, callWords('l', 9, 8), 3, false);
        const double refusedEnd = call.seconds();
        call.say(true, callWords('l', 17, 8), 3);
        recordUntil(refusedEnd - 1);
        if (c.fault == Fault::workerDiesTwice) {
            shim("hold decoded");
        } else {
            pauseWorker(true);
        }
        recordUntil(refusedEnd + 2.75, false);
        ASSERT_TRUE(sentToWorker(2));
        ASSERT_EQ(askedCount(), 2u);
        const fs::path changed = recording / (removed ? "system.wav" : "mic.wav");
        switch (c.fault) {
        case Fault::fileRemoved:
            fs::remove(changed);
            break;
        case Fault::bytesChanged: {
            tone::ToneSpeech::Options options;
            options.leadFrames = 0;
            std::fstream file(changed, std::ios::binary | std::ios::in | std::ios::out);
            file.seekp(static_cast<std::streamoff>(44 + 2 * refused));
            file << tone::ToneWave::pcm16(tone::ToneSpeech::encode(callWords('r', 9, 8), options).value());
            break;
        }
        case Fault::workerDiesTwice:
            // Each launch is killed once the refused stretch has reached it, and only the death
            // under it launches the next.
            for (std::size_t death = 0; death < 2; ++death) {
                const std::int64_t offset = [&] {
                    std::lock_guard lock(mutex);
                    return asked.back().second;
                }();
                ASSERT_TRUE(testing::runMainUntil([&] {
                    clock.runUntilIdle();
                    const auto launches = shimLaunches();
                    return launches.size() > death && decodesReaching(launches[death], offset) > 0;
                }));
                ASSERT_EQ(shimLaunches().size(), death + 1);
                ASSERT_EQ(::kill(-shimLaunches()[death], SIGKILL), 0);
            }
            break;
        }
        if (c.fault != Fault::workerDiesTwice) {
            pauseWorker(false);
        }
        ASSERT_TRUE(answered());
        if (c.fault == Fault::workerDiesTwice) {
            shim("release decoded");
        }
        recordAll();
        EXPECT_EQ(askedCount(), 2u) << "nothing is asked after the live words are given up";
        const auto warnings = logLinesStarting("⚠ meeting live");
        ASSERT_EQ(warnings.size(), run + 1);
        EXPECT_THAT(warnings.back(), ::testing::HasSubstr("was not decoded (" + c.reason + ")"));
        stopAndHand();
        EXPECT_EQ(live->wait(live->settleBudget()), std::nullopt);

        ASSERT_EQ(transcribe(), folder.transcriptURL());
        EXPECT_EQ(logCount("meeting: the words collected during the call are incomplete - decoding the saved "
                           "audio"),
                  static_cast<int>(run + 1));
        const auto heard = transcriptWords();
        const std::string middle = c.fault == Fault::bytesChanged ? " " + callWords('r', 9, 8)
                                   : removed                      ? ""
                                                                  : " " + callWords('l', 9, 8);
        const auto said = callWordList(callWords('l', 1, 8) + middle + " " + callWords('l', 17, 8));
        EXPECT_TRUE(heardInOrder(said, heard)) << readFile(folder.transcriptURL());
    }
}

// A recording cut off by a crash: no length in its record, and a header whose sizes stopped 2 s
// before the last samples reached the file. Recovery at launch transcribes it through its last phrase.
TEST_F(MeetingWorkerCallTest, ACrashedRecordingIsRecoveredThroughItsLastPhrase) {
    ASSERT_TRUE(workerReady);
    fs::remove_all(recording);
    fs::create_directories(folder.url);
    auto meta = MeetingStore::Meta::fresh(at(march5At1407), std::nullopt);
    meta.engine = std::string(MeetingEngineRoute::rawValue(MeetingEngineRoute::Destination::bridge));
    MeetingStore::writeMeta(meta, folder);
    const std::string first = callWords('l', 1, 20);
    const std::string last = callWords('l', 21, 4);
    const std::string pcm = tone::ToneWave::pcm16(tone::ToneSpeech::encode(first + "\n" + last).value());
    ASSERT_GT(pcm.size(), 3 * 32000u);
    std::ofstream(folder.micURL(), std::ios::binary)
        << tone::ToneWave::header(static_cast<std::uint32_t>(pcm.size() - 2 * 32000)) << pcm;

    std::atomic<int> recovered = -1;
    platform::Thread thread("com.marlet.test.recovery",
                            [&] { recovered = MeetingRecovery::run(MeetingRecovery::longRecording); });
    EXPECT_TRUE(testing::advanceClockUntil(clock, [&] { return recovered.load() >= 0; }, {0.05, 3600}));
    thread.join();
    EXPECT_EQ(recovered.load(), 1);
    EXPECT_TRUE(heardInOrder(callWordList(first + " " + last), transcriptWords()))
        << readFile(folder.transcriptURL());
}

} // namespace
} // namespace marlet
#endif
