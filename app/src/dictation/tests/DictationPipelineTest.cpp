// One dictation through the pipeline, in process on the manual clock with the stand-in desktop and
// the app's own services; the worker client, the Whisper server's address and the measures of the
// world outside are played by the test.
#include "dictation/DictationPipeline.hpp"

#include "delivery/tests/DeliveryTest.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationLearningStore.hpp"
#include "dictation/DictationPipelineServices.hpp"
#include "dictation/RecordingHold.hpp"
#include "dictation/cleanup/SmartCleanupShadowMonitor.hpp"
#include "dictation/tests/DictationPipelineRequest.hpp"
#include "platform/foundation/Defaults.hpp"
#include "recognition/SherpaEngine.hpp"
#include "tests/support/FreePort.hpp"
#include "tests/support/LittleEndianBytes.hpp"
#include "tests/support/LoopbackServer.hpp"

#include <atomic>
#include <cmath>
#include <fstream>
#include <gmock/gmock.h>

namespace marlet::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Visual = DictationVisualCompletion;
using Services = DictationPipelineServices;

// A capture file: a 440 Hz tone whose largest sample is `peak`, `dataBytes` of PCM.
std::string captureBytes(std::size_t dataBytes, int peak) {
    // The capture is 16 kHz mono with 16-bit samples, so 32000 bytes make one second: 64000 bytes
    // are 32000 samples, or 2 s. The header adds 44 bytes, and an odd `dataBytes` loses its last
    // byte.
    std::string pcm;
    pcm.reserve(dataBytes);
    for (std::size_t i = 0; i < dataBytes / 2; ++i) {
        const double phase = std::sin(2 * M_PI * 440 * static_cast<double>(i) / 16000);
        auto sample = static_cast<std::int16_t>(std::lround(peak * phase));
        // Sample 9 lies nearest the first crest, but the sine there is about 0.9999, so a peak of
        // 8000 would round to 7999. Setting the sample outright makes the largest value exactly
        // `peak` even in a very short capture, which the tests of neighbouring peaks such as 16
        // and 17 rely on.
        if (i == 9) {
            sample = static_cast<std::int16_t>(peak);
        }
        pcm += le16(static_cast<std::uint16_t>(sample));
    }
    const std::string format =
        "fmt " + le32(16) + le16(1) + le16(1) + le32(16000) + le32(32000) + le16(2) + le16(16);
    const std::string body = "WAVE" + format + "data" + le32(static_cast<std::uint32_t>(pcm.size())) + pcm;
    // The RIFF size counts what follows its own field: "WAVE", the format chunk and the data chunk
    // with its samples. It is therefore 8 less than the file's length.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// Gives the first listed model that runs on `engine`, or none when the list has no such model.
std::optional<ModelChoice> modelOf(ASREngine engine) {
    for (const auto& model : ModelChoice::all()) {
        if (model.engine == engine) {
            return model;
        }
    }
    return std::nullopt;
}

// A Whisper answer with a single segment that repeats the text. `text` is put into the JSON as it
// stands, so a quote or backslash in it must already be escaped by the caller; one test uses this
// to send control characters as JSON escapes.
std::string verboseAnswer(const std::string& text, double langp = 0.98) {
    return R"({"text":")" + text + R"(","language":"en","detected_language_probability":)" +
           std::to_string(langp) + R"(,"segments":[{"text":")" + text +
           R"(","no_speech_prob":0.01,"words":[]}]})";
}

// Runs single dictations against services whose answers are plain members. The lambdas read those
// members when they are called, so a test can change the model, language, address or worker answer
// between two dictations without installing new lambdas. Counters and lists keep growing until the
// test resets them.
class DictationPipelineTest : public DeliveryTest {
protected:
    // What the worker client answers; none: no session, so no final comes.
    struct Worker {
        // The two levels mean different things. An empty outer value makes `finishSession` return
        // false; an engaged outer value with an empty inner one accepts the session and then
        // completes it without a text.
        std::optional<std::optional<std::string>> final;
        // False makes `askBridge` turn the pass down at once; true with an empty `passText`
        // accepts the pass and completes it with no text.
        bool passTaken = true;
        std::optional<std::string> passText;
        std::vector<bool> asked; // whole-file flags of the passes asked
        int finishes = 0;
    };

    DictationPipelineTest() {
        services.takeLiveReceipt = [](const Services::Path&) { return nullptr; };
        // The completion is posted to the main queue, so it runs after this call has returned
        // true. The text is copied into the posted block, and a later change to `worker` does not
        // alter an answer already on its way. Without a final the completion is not called at all.
        services.finishSession = [this](const Services::Path&, const std::string&,
                                        const std::optional<std::string>&,
                                        Services::WorkerCompletion completion) {
            ++worker.finishes;
            if (!worker.final) {
                return false;
            }
            platform::DispatchQueue::main().async(
                [completion, text = *worker.final] { completion(text, nullptr); });
            return true;
        };
        services.cancelSession = [this](const Services::Path&) { ++cancels; };
        services.askBridge = [this](const Services::Path&, const std::string&,
                                    const std::optional<std::string>&, bool wholeFile,
                                    Services::WorkerCompletion completion) {
            // The request is noted before it may be declined, so a refused pass also shows up in
            // `asked`.
            worker.asked.push_back(wholeFile);
            if (!worker.passTaken) {
                return false;
            }
            platform::DispatchQueue::main().async(
                [completion, text = worker.passText] { completion(text, nullptr); });
            return true;
        };
        services.forcedLanguage = [this] { return language; };
        services.selectedModel = [this] { return model; };
        services.finalRoute = [this] { return route; };
        services.pressGeneration = [this] { return generation.load(); };
        services.inferenceURL = [this] { return inferenceURL; };
        services.prepareSidecar = [] { return false; };
        services.beginSidecarRequest = [this] { ++inFlight; };
        services.endSidecarRequest = [this] { --inFlight; };
        // A restart moves the address to `restartedURL`. A test that sets `inferenceURL` alone
        // would be sent to the initial address on port 1 after a restart, so a test of the repeat
        // has to set both.
        services.ensureSidecarRunning = [this] {
            ++ensured;
            inferenceURL = restartedURL;
        };
        services.waitUntilAnswering = [](double) { return true; };
        services.sherpaModelFolder = [](const ModelChoice&) { return std::nullopt; };
        services.sherpaRuntimeLoaded = [] { return false; };
        // The speech measure is whatever the test put into `silero`; an empty value plays a
        // detector that gave no answer.
        services.speechMilliseconds = [this](std::string_view, double) { return silero; };
        services.countHealth = [this](std::string_view event) { health.emplace_back(event); };
        services.flashBarError = [this] { flashes.emplace_back("error"); };
        services.flashBarWarning = [this] { flashes.emplace_back("warning"); };
        services.warmUpRecorder = [] {};
        services.rebuildRecorder = [this] { ++rebuilds; };
        services.isRecording = [] { return false; };
        // The bookkeeping takes as long as the test says: the manual clock moves by
        // `bookkeepingSeconds` inside the call, with the main thread counted as blocked. The
        // default of 0 lets it take no time.
        services.recordStatistics = [this](std::string_view text, std::optional<double>, double, double) {
            statistics.emplace_back(text);
            clock.advance(bookkeepingSeconds, platform::ManualClock::Main::blocked);
        };
    }

    std::filesystem::path write(const std::string& bytes, const std::string& name = "capture.wav") {
        const auto path = temporary() / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is handed out. With the default name, a later call
        // overwrites the earlier capture.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    DictationPipeline::Request request(const std::filesystem::path& file) {
        return pipelineRequest(file, clock, finishes);
    }

    // Begins the dictation and runs the clock past every timer, answering the outside world on the way.
    void dictate(DictationPipeline::Request made) {
        // The services are installed anew for each dictation, so a service replaced in the test
        // body counts from the next `dictate` on. `finishes` is not cleared here: if it still
        // holds an earlier result, the wait for the finish has nothing to wait for and just the
        // closing advance of 30 s drives the new dictation. Tests that check one result per round
        // clear it first.
        DictationPipeline::useServices(services);
        DictationPipeline::begin(std::move(made));
        runUntilFinished(clock, finishes);
    }
    void dictate(const std::string& bytes) { dictate(request(write(bytes))); }

    // Cuts the name between "phase=" and the next space out of each phase line. The list covers
    // the whole log of the test so far, so a test with several dictations has to skip the phases
    // of the earlier ones.
    static std::vector<std::string> phases() {
        std::vector<std::string> names;
        for (const auto& line : logLinesStarting("Dictation pipeline: phase=")) {
            const auto start = std::string("Dictation pipeline: phase=").size();
            names.push_back(line.substr(start, line.find(' ', start) - start));
        }
        return names;
    }

    Services services = Services::live();
    Worker worker;
    std::optional<std::string> language;
    std::optional<ModelChoice> model = modelOf(ASREngine::sherpa);
    DictationFinalRoute::Destination route = DictationFinalRoute::Destination::sherpa;
    std::atomic<std::int64_t> generation = 1;
    std::string inferenceURL = "http://127.0.0.1:1/inference";
    // Copies the address above, so it has to stay declared after `inferenceURL`; members are
    // initialised in the order of their declaration.
    std::string restartedURL = inferenceURL;
    std::optional<std::int64_t> silero;
    double bookkeepingSeconds = 0;
    int cancels = 0;
    int ensured = 0;
    // Goes up when a sidecar request begins and down when it ends, so 0 after a dictation means
    // that the two calls were balanced, on failed and cancelled paths too.
    std::atomic<int> inFlight = 0;
    int rebuilds = 0;
    std::vector<Visual> finishes;
    std::vector<std::string> health;
    std::vector<std::string> flashes;
    std::vector<std::string> statistics;
};

TEST_F(DictationPipelineTest, AWorkerFinalIsRecognisedAndPastedIntoTheField) {
    auto editor = editorWith("");
    // The explicit inner optional is the worker's answer; assigning it engages the outer one,
    // which makes `finishSession` accept the session.
    worker.final = std::optional<std::string>("Привет world 2025");
    dictate(captureBytes(64000, 8000));
    // The "addressed" phase is logged for ordinary text as well. Its line says handled=false, and
    // the text then goes on to ordinary delivery.
    EXPECT_THAT(phases(),
                ElementsAre("begin", "recognition", "addressed", "ordinary-delivery", "completion"));
    EXPECT_THAT(finishes, ElementsAre(Visual::succeeded));
    EXPECT_EQ(editor.field->value(), "Привет world 2025");
    EXPECT_THAT(health, ElementsAre("dict"));
    EXPECT_THAT(statistics, ElementsAre("Привет world 2025"));
    EXPECT_THAT(logLines(), Contains(HasSubstr("Dictation pipeline: phase=addressed request=")));
    EXPECT_THAT(logLines(), Contains(HasSubstr(" handled=false")));
    EXPECT_EQ(cancels, 0);
    const auto& remembered = DictationLearningStore::shared().latestDelivered();
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->sourceText, "Привет world 2025");
    EXPECT_EQ(remembered->deliveredText, "Привет world 2025");
    EXPECT_EQ(remembered->context, (DictationContext{"com.example.Editor", "Editor"}));
    EXPECT_EQ(remembered->cleanupMode, SmartCleanupMode::literal);
}

// The opening words choose the cleanup mode for that one dictation. The same mode has to appear in
// the cleanup log line, in the remembered delivery and in whether a shadow comparison is stored:
// the structured row stores one, the literal row stores none. The comparison's key is removed
// before each row, or the second row would find what the first one left.
TEST_F(DictationPipelineTest, AModeSaidAtTheStartIsTheOneLoggedComparedAndRemembered) {
    auto editor = editorWith("");
    struct Row {
        const char* spoken;
        SmartCleanupMode mode;
        const char* logEnd; // of the cleanup line
        std::int64_t compared;
    };
    const Row rows[] = {
        {"Со знаками привет как дела", SmartCleanupMode::structured, " structured)", 1},
        {"Дословно, привет как дела", SmartCleanupMode::literal, " literal)", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spoken);
        (void)platform::Defaults::standard().remove(SmartCleanupShadowMonitor::key);
        worker.final = std::optional<std::string>(row.spoken);
        dictate(captureBytes(64000, 8000));
        const auto& remembered = DictationLearningStore::shared().latestDelivered();
        ASSERT_TRUE(remembered);
        // The source text keeps the spoken mode words, while the check after the loop makes sure
        // that they did not reach the field.
        EXPECT_EQ(remembered->sourceText, row.spoken);
        EXPECT_EQ(remembered->cleanupMode, row.mode);
        // Cleanup lines of both rows pile up in the log, so the last one belongs to the present
        // row.
        const auto cleanup = logLinesStarting("Smart Cleanup: trigger");
        ASSERT_FALSE(cleanup.empty());
        EXPECT_TRUE(cleanup.back().ends_with(row.logEnd)) << cleanup.back();
        const auto shadow = platform::Defaults::standard().object(SmartCleanupShadowMonitor::key);
        EXPECT_EQ(shadow.has_value(), row.compared > 0) << "only a cleaned dictation is compared";
    }
    EXPECT_EQ(editor.field->value().find("знаками"), std::string::npos) << editor.field->value();
}

TEST_F(DictationPipelineTest, RecognisedTextReachesTheFieldAndTheHistoryWithoutControlCharacters) {
    auto editor = editorWith("");
    LoopbackServer server;
    server.reply("POST", "/inference",
                 LoopbackServer::Reply(200, verboseAnswer(R"(Whisper\u001b[2J\u0000 says\u202e hi)"),
                                       "application/json"));
    inferenceURL = server.url("/inference");
    struct Row {
        const char* route;
        std::optional<ModelChoice> model;
        std::optional<std::optional<std::string>> final;
        std::string delivered;
    };
    // The worker row holds the real characters; its NUL is built with a count, because a literal
    // would end there. Removing ESC leaves the printable "[2J" behind: what goes is the control
    // character and not the whole terminal sequence. The Whisper row has no worker final, so its
    // text comes from the server.
    const Row rows[] = {
        {"worker final", modelOf(ASREngine::sherpa),
         std::optional<std::string>(std::string(1, '\0') + "\u001b[2J\u202eWorker\u0007 says hi"),
         "[2JWorker says hi"},
        {"whisper answer", modelOf(ASREngine::whisper), std::nullopt, "Whisper[2J says hi"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.route);
        model = row.model;
        worker.final = row.final;
        finishes.clear();
        dictate(captureBytes(64000, 8000));
        EXPECT_THAT(finishes, ElementsAre(Visual::succeeded));
        ASSERT_FALSE(DictationHistory::items().empty());
        EXPECT_EQ(DictationHistory::items().front(), row.delivered);
    }
    // Both dictations went into the same field, and the second was set off from the first by a
    // space.
    EXPECT_EQ(editor.field->value(), "[2JWorker says hi Whisper[2J says hi");
}

// The stop comes before a recogniser is asked: the live session is cancelled once and its final is
// not requested. The limits are tested by their neighbours. A peak of 16 is a dead capture, which
// flashes an error and rebuilds the recorder, while 17 to 49 is silence, which does neither. 50,
// the first value let through, is tested with the quiet captures.
TEST_F(DictationPipelineTest, LowSignalCapturesStopBeforeAnyRoute) {
    struct Row {
        int peak;
        std::string line;
        std::vector<std::string> flashes;
        int rebuilds;
    };
    // Peaks are logged as a share of 32768: 16 gives 0.00049 and 17 gives 0.00052, and both print
    // as 0.0005. The wording of the line therefore has to tell the two cases apart, not the
    // number. The 62KB are the 64044 bytes of the file divided by 1024.
    const Row rows[] = {
        {16, "⚠ DEAD CAPTURE (peak=0.0005, 62KB, device: ", {"error"}, 1},
        {17, "silence (peak=0.0005, ", {}, 0},
        {49, "silence (peak=0.0015, ", {}, 0},
    };
    for (const auto& row : rows) {
        finishes.clear();
        flashes.clear();
        rebuilds = 0;
        cancels = 0;
        dictate(captureBytes(64000, row.peak));
        EXPECT_THAT(finishes, ElementsAre(Visual::idle)) << row.peak;
        EXPECT_THAT(logLines(), Contains(HasSubstr(row.line))) << row.peak;
        EXPECT_EQ(flashes, row.flashes) << row.peak;
        EXPECT_EQ(rebuilds, row.rebuilds) << row.peak;
        EXPECT_EQ(cancels, 1) << row.peak;
        EXPECT_EQ(worker.finishes, 0) << row.peak;
    }
    // The row with peak 17 is the one that writes this line. A sine's peak is about 1.57 times its
    // mean size, which agrees with the spread of 1.6.
    EXPECT_EQ(logCount("silence (peak=0.0005, mean=0.0003, spread=1.6) — skipped"), 1);
}

// A quiet capture is still recognised, but under Whisper the worker's final is not asked for below
// a peak of 0.01: 327 / 32768 is 0.00998 and skips it, 328 / 32768 is 0.01001 and takes it.
// Parakeet asks the worker even at a peak of 50.
TEST_F(DictationPipelineTest, QuietCapturesAreSentAndSkipTheWorkerOnlyForWhisper) {
    worker.final = std::optional<std::string>("quiet words");
    dictate(captureBytes(64000, 50));
    EXPECT_THAT(logLines(), Contains(HasSubstr("quiet recording (peak=0.0015, ")));
    EXPECT_EQ(worker.finishes, 1) << "Parakeet still takes the worker's final";
    model = modelOf(ASREngine::whisper);
    for (const int peak : {327, 328}) {
        // Both counters have to start at zero, since the Parakeet dictation above has already
        // added to them.
        worker.finishes = 0;
        finishes.clear();
        dictate(captureBytes(64000, peak));
        EXPECT_EQ(worker.finishes, peak == 327 ? 0 : 1) << peak;
        EXPECT_EQ(finishes.size(), 1U) << peak;
    }
}

// At 32000 bytes a second, 41600 bytes are 1.3 s, exactly 0.3 s more than the 1.0 s recorded.
// 41602 bytes are one sample more. One cut for the two files puts the limit at 0.3 s, with a tail
// of just that length left alone.
TEST_F(DictationPipelineTest, TheTailRecordedWhileStoppingWaitedIsCutOnlyBeyondTheLeastCut) {
    auto editor = editorWith("");
    worker.final = std::optional<std::string>("words");
    for (const std::size_t data : {41600U, 41602U}) {
        // The files get names of their own, so the second capture does not overwrite the first.
        auto made = request(write(captureBytes(data, 8000), "tail" + std::to_string(data) + ".wav"));
        made.recordedSeconds = 1.0;
        dictate(std::move(made));
    }
    EXPECT_EQ(logLinesStarting("recording: tail cut").size(), 1U);
    EXPECT_THAT(logLines(),
                Contains("recording: tail cut 0.3 s — recorded while stopRec waited for the main thread "
                         "(was 1.3 s, now 1.0 s)"));
    EXPECT_THAT(logLinesStarting("wait "), Contains(HasSubstr("TAIL CUT 0.3 s")));
}

// Three dictations that end without a text, each counted as lost and each cancelling the live
// session. A missing file and an empty one flash an error. A pinned language that Parakeet cannot
// honour flashes a warning instead, because the audio exists and is kept.
TEST_F(DictationPipelineTest, LostRecordingsAndThePinnedLanguageOfParakeetFail) {
    dictate(request(temporary() / "missing.wav"));
    EXPECT_THAT(logLines(), Contains(HasSubstr("⚠ RECORDING LOST: file missing (missing.wav), device: ")));
    // An empty string writes a file of 0 bytes, which is reported apart from a file that does not
    // exist.
    dictate(std::string());
    EXPECT_THAT(logLines(), Contains(HasSubstr("⚠ RECORDING LOST: file exists, 0 bytes (capture.wav)")));
    EXPECT_THAT(health, ElementsAre("lost", "lost"));
    EXPECT_THAT(flashes, ElementsAre("error", "error"));
    language = "de";
    const auto file = write(captureBytes(64000, 8000));
    dictate(request(file));
    EXPECT_THAT(logLines(),
                Contains("Recognition failed: Parakeet cannot honor pinned language de; audio retained: " +
                         file.string()));
    EXPECT_THAT(health, ElementsAre("lost", "lost", "lost"));
    EXPECT_THAT(flashes, ElementsAre("error", "error", "warning"));
    // `finishes` is not cleared between the dictations, so the three results prove that each one
    // reported its end exactly once.
    EXPECT_THAT(finishes, ElementsAre(Visual::idle, Visual::idle, Visual::idle));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(cancels, 3);
}

// A blank final from the worker is checked in steps, each of which can end the search: a second
// worker pass over the whole file, then the speech measure, then the saved recording through the
// selected recogniser. Text from the pass makes the rest needless. An empty pass is believed when
// less than 128 ms of speech was heard. A pass without an answer goes straight to the recogniser,
// with no speech measure.
TEST_F(DictationPipelineTest, EmptyFinalsAreVerifiedBeforeTheyAreBelieved) {
    struct Row {
        std::string what;
        std::optional<std::optional<std::string>> final;
        int peak;
        bool sherpa;
        bool passTaken;
        std::optional<std::string> passText;
        std::optional<std::int64_t> silero;
        std::vector<bool> passes;
        std::string line;
        bool toNet; // the saved recording went to the selected recogniser
    };
    // The rows pair neighbours: 127 ms of speech skips the net and 128 ms loads it, and an unknown
    // measure counts as possible speech and loads it too. At a peak of 200, about 0.006, the blank
    // final is believed without a second pass. A declined pass logs no duration, while an accepted
    // one logs 0 ms, because the manual clock stands still until its answer arrives. A blank final
    // under Whisper goes to the server without a worker pass.
    const Row rows[] = {
        {"quiet sherpa", std::optional<std::string>("  "), 200, true, true, "x", {}, {}, "", false},
        {"declined pass",
         std::optional<std::string>(" "),
         8000,
         true,
         false,
         {},
         {},
         {true},
         "empty final: worker pass no answer -> speech not checked -> net loaded",
         true},
        {"pass without answer",
         std::optional<std::string>(" "),
         8000,
         true,
         true,
         std::nullopt,
         {},
         {true},
         "empty final: worker pass no answer (0 ms) -> speech not checked -> net loaded",
         true},
        {"pass with text",
         std::optional<std::string>(" "),
         8000,
         true,
         true,
         "hello there",
         {},
         {true},
         "empty final: worker pass 11 chars (0 ms) -> speech not checked -> net skipped",
         false},
        {"silence heard",
         std::optional<std::string>(" "),
         8000,
         true,
         true,
         "",
         127,
         {true},
         "empty final: worker pass 0 chars (0 ms) -> speech 127 ms (VAD 0 ms) -> net skipped",
         false},
        {"speech heard",
         std::optional<std::string>(" "),
         8000,
         true,
         true,
         "",
         128,
         {true},
         "empty final: worker pass 0 chars (0 ms) -> speech 128 ms (VAD 0 ms) -> net loaded",
         true},
        {"no Silero answer",
         std::optional<std::string>(" "),
         8000,
         true,
         true,
         "",
         std::nullopt,
         {true},
         "empty final: worker pass 0 chars (0 ms) -> speech unknown (VAD 0 ms) -> net loaded",
         true},
        {"whisper model",
         std::optional<std::string>(" "),
         8000,
         false,
         true,
         {},
         {},
         {},
         "attempt=0 transportFailed=true",
         true},
        {"no final", std::optional<std::string>(std::nullopt), 8000, true, true, {}, {}, {}, "", true},
    };
    for (const auto& row : rows) {
        finishes.clear();
        // The whole worker is replaced, which also empties the list of passes asked and sets its
        // count of finishes back to 0.
        worker = Worker{row.final, row.passTaken, row.passText, {}, 0};
        silero = row.silero;
        model = modelOf(row.sherpa ? ASREngine::sherpa : ASREngine::whisper);
        // Several rows log similar lines, so each row looks only at what was added after this
        // point; a match left by an earlier row would otherwise hide a failure.
        const auto before = logLines().size();
        dictate(captureBytes(64000, row.peak));
        const auto lines = logLines();
        const std::vector<std::string> added(lines.begin() + static_cast<long>(before), lines.end());
        EXPECT_EQ(finishes.size(), 1U) << row.what;
        // Compares the number of passes as well as their flags: an empty list means that no second
        // pass was asked, and a single true means one pass over the whole file.
        EXPECT_EQ(worker.asked, row.passes) << row.what;
        if (!row.line.empty()) {
            EXPECT_THAT(added, Contains(HasSubstr(row.line))) << row.what;
        }
        // Without the in-process runtime the net fails; the Whisper request finds no server.
        const bool wentToNet = std::any_of(added.begin(), added.end(), [](const std::string& line) {
            return line.starts_with(
                       "Recognition failed: the saved-WAV net could not take this dictation: ") ||
                   line.find("attempt=0 transportFailed=true") != std::string::npos;
        });
        EXPECT_EQ(wentToNet, row.toNet) << row.what;
    }
}

TEST_F(DictationPipelineTest, TheNetNamesWhyItCannotRun) {
    // The inner optional is empty but the outer one is engaged: the session is accepted and
    // completes without a text. Assigning a bare `std::nullopt` would empty the outer value
    // instead and have the session refused.
    worker.final = std::optional<std::string>(std::nullopt);
    dictate(captureBytes(64000, 8000));
    EXPECT_THAT(logLines(),
                Contains(HasSubstr(
                    "Recognition failed: the saved-WAV net could not take this dictation: the sherpa-onnx "
                    "runtime did not load in this build, so the in-process ONNX net does not exist here. "
                    "Nothing was loaded; audio retained: ")));
    // There is no "recognition" phase, because no recogniser produced an answer; the failure is
    // logged in its place and the dictation still completes.
    EXPECT_THAT(phases(), ElementsAre("begin", "failure", "completion"));
    EXPECT_THAT(health, ElementsAre("lost"));
}

// A command's text goes to the screen reply and not into the field. The finish is `continues`
// rather than `succeeded`, as the work goes on after the dictation itself has ended.
TEST_F(DictationPipelineTest, CommandDictationsGoToTheScreenReplyUnlessOnlyWhiteSpace) {
    auto editor = editorWith("");
    model = modelOf(ASREngine::whisper);
    LoopbackServer server;
    server.reply("POST", "/inference",
                 LoopbackServer::Reply(200, verboseAnswer("reply to them"), "application/json"));
    inferenceURL = server.url("/inference");
    auto made = request(write(captureBytes(64000, 8000)));
    made.isCommand = true;
    dictate(std::move(made));
    EXPECT_EQ(worker.finishes, 0) << "a command never asks the worker";
    EXPECT_THAT(phases(), ElementsAre("begin", "recognition", "command", "completion"));
    EXPECT_THAT(finishes, ElementsAre(Visual::continues));
    EXPECT_THAT(logLines(), Contains("Screen command (auto): dictation is not pasted into the field"));
    EXPECT_EQ(editor.field->value(), "");
}

// The first request carries the vocabulary in its prompt parts. When its answer holds no text, the
// same audio is sent once more without them, and a second empty answer ends the dictation as lost
// with the audio saved.
TEST_F(DictationPipelineTest, AnEmptyWhisperAnswerIsRetriedOnceWithoutVocabulary) {
    // The vocabulary has to be set for this test: it gives the first request the prompt parts
    // whose absence from the second is checked.
    platform::Defaults::standard().set("customVocab", std::string("Marlet, Torvane"));
    model = modelOf(ASREngine::whisper);
    LoopbackServer server;
    server.reply("POST", "/inference", LoopbackServer::Reply(200, verboseAnswer(""), "application/json"));
    inferenceURL = server.url("/inference");
    // 4 s of sound, 128044 bytes with the header, which the log gives as 125KB and 4.0s.
    dictate(captureBytes(4 * 32000, 8000));
    EXPECT_EQ(
        logCount(
            "Whisper returned no transcript; retrying the retained audio without vocabulary conditioning"),
        1);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2U);
    std::vector<std::string> first, second;
    for (const auto& part : requests[0].parts) {
        first.push_back(part.name);
    }
    for (const auto& part : requests[1].parts) {
        second.push_back(part.name);
    }
    EXPECT_THAT(first, Contains("prompt"));
    EXPECT_THAT(first, Contains("carry_initial_prompt"));
    // With the two prompt parts taken out of the first list, the lists must be equal. This shows
    // both that the retry dropped these parts and that it kept all the others in their order.
    std::erase_if(first,
                  [](const std::string& name) { return name == "prompt" || name == "carry_initial_prompt"; });
    EXPECT_EQ(first, second);
    EXPECT_THAT(health, ElementsAre("retry", "lost"));
    EXPECT_THAT(logLines(), Contains(HasSubstr(
                                "⚠ substantial recording (125KB, 4.0s) not pasted: empty — audio SAVED: ")));
    EXPECT_THAT(finishes, ElementsAre(Visual::idle));
    EXPECT_EQ(inFlight, 0);
}

// Nothing listens on the free port, so the first attempt is refused. `ensureSidecarRunning` then
// moves the address to the real server, and attempt 1 gets the answer. The single request seen by
// the server is that repeat.
TEST_F(DictationPipelineTest, ARefusedConnectionIsRepeatedOnceOnTheRestartedServer) {
    model = modelOf(ASREngine::whisper);
    LoopbackServer server;
    server.reply("POST", "/inference",
                 LoopbackServer::Reply(200, verboseAnswer("after the restart"), "application/json"));
    inferenceURL = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/inference";
    restartedURL = server.url("/inference");
    dictate(captureBytes(64000, 8000));
    EXPECT_EQ(ensured, 1);
    EXPECT_EQ(server.requests().size(), 1U);
    EXPECT_EQ(
        logCount("⚠ whisper-server did not answer (-1004) — raising the sidecar and repeating the request"),
        1);
    EXPECT_THAT(logLinesStarting("Dictation pipeline: phase=recognition"),
                ElementsAre(HasSubstr("attempt=0 transportFailed=true"),
                            HasSubstr("attempt=1 transportFailed=false")));
    EXPECT_THAT(logLinesStarting("recognized: "), ::testing::SizeIs(1));

    // Now the address after the restart refuses as well. `ensured` rises from 1 to 2, so this
    // dictation raised the server once and then gave up after its second refusal.
    inferenceURL = restartedURL = "http://127.0.0.1:" + std::to_string(freeLoopbackPort()) + "/inference";
    finishes.clear();
    dictate(captureBytes(64000, 8000));
    EXPECT_EQ(ensured, 2) << "the repeat's own refusal is not repeated";
    EXPECT_THAT(logLinesStarting("empty/error (short): "), ::testing::SizeIs(1));
    EXPECT_THAT(finishes, ElementsAre(Visual::idle));
}

// An address that cannot be parsed is no reason to lose the audio: the dictation ends like one
// with an empty answer, and the recording can be found in the hold folder under its hold name.
TEST_F(DictationPipelineTest, AnInferenceAddressThatDoesNotParseEndsAsAnEmptyAnswer) {
    model = modelOf(ASREngine::whisper);
    inferenceURL = "not an address";
    const auto file = write(captureBytes(64000, 8000));
    dictate(request(file));
    EXPECT_THAT(logLinesStarting("empty/error (short): "), ::testing::SizeIs(1));
    EXPECT_THAT(finishes, ElementsAre(Visual::idle));
    EXPECT_TRUE(std::filesystem::exists(RecordingHold::recordingFolder() / RecordingHold::holdName(file)))
        << "the audio is retained in the hold";
}

TEST_F(DictationPipelineTest, ANewerPressStopsPendingCropsAndTheFirstAnswerGoesOut) {
    auto editor = editorWith("");
    model = modelOf(ASREngine::whisper);
    LoopbackServer server;
    server.reply("POST", "/inference",
                 LoopbackServer::Reply(200, verboseAnswer("marhaba world"), "application/json"));
    inferenceURL = server.url("/inference");
    std::optional<RecognitionTransport::Result> crop;
    // Plays a recovery that is overtaken. The dictation is still current on entry, then the press
    // generation changes before the crop is sent. `send` therefore has to report a cancelled
    // result without contacting the server, and the recovery completes with the first answer it
    // was given.
    services.codeSwitchRecovery = [&](std::string first, std::string_view, std::string address,
                                      std::function<bool()> stillCurrent, Services::CropSend send,
                                      std::function<void(std::string)> completion) {
        EXPECT_TRUE(stillCurrent());
        generation = 2; // the person pressed the dictation key again
        platform::Http::Request request;
        request.method = "POST";
        request.url = address;
        request.timeout = 10;
        send(request, [&crop, first, completion](RecognitionTransport::Result result) {
            crop = std::move(result);
            completion(first);
        });
    };
    dictate(captureBytes(64000, 8000));
    // The one request is the first pass. A crop that had gone out would have been the second,
    // since it uses the same address and method.
    EXPECT_EQ(server.requests().size(), 1U) << "the crop never started";
    ASSERT_TRUE(crop && crop->error);
    EXPECT_EQ(crop->error->code, platform::Http::Error::Code::cancelled);
    EXPECT_EQ(logCount("Whisper code-switching: a newer dictation started - the first-pass answer goes out "
                       "now, in order"),
              1);
    EXPECT_EQ(editor.field->value(), "marhaba world");
    // The cancelled crop must not leave a sidecar request counted as open.
    EXPECT_EQ(inFlight, 0);
}

TEST_F(DictationPipelineTest, ALongRecordingWithTooFewCharactersIsHeldForItsLength) {
    auto editor = editorWith("");
    // The sentence has 43 characters, so it can be cut to 41 and to 42. On 21 s that is 1.95 and
    // exactly 2 characters a second: the first is held and the second delivered.
    const std::string text = "The quick brown fox jumps over the lazy dog";
    for (const std::size_t count : {41U, 42U}) {
        finishes.clear();
        worker.final = std::optional<std::string>(text.substr(0, count));
        // The 44 bytes taken off make room for the header: the whole file is then 672000 bytes,
        // which is 21 s at 32000 bytes a second.
        dictate(captureBytes(21 * 32000 - 44, 8000));
        const bool held = count == 41;
        // The log is not cleared between the rounds, so a count of 1 in both means that the 41
        // characters raised the suspicion and the 42 did not add another.
        EXPECT_EQ(
            logLinesStarting("⚠ SUSPICIOUS on 21.0s of audio, text does not look like speech of this length")
                .size(),
            1U)
            << count;
        EXPECT_EQ(finishes, std::vector<Visual>{held ? Visual::idle : Visual::succeeded}) << count;
    }
    EXPECT_THAT(logLinesStarting("final length guard: "),
                ElementsAre(HasSubstr("41 chars on 21.0 s of audio")));
    EXPECT_EQ(editor.field->value(), text.substr(0, 42));
    EXPECT_THAT(health, ElementsAre("susp", "dict"));
    EXPECT_THAT(flashes, ElementsAre("warning"));
}

// A language probability below 0.70 marks the answer as doubtful. Under a pinned language the
// speech measure can still save it, from 500 ms on; 480 ms or an unknown measure holds it. At
// exactly 0.70 the measure does not matter, and a speech of 0 ms is delivered. Without a pinned
// language a doubtful answer is held, and no line about the measure is logged.
TEST_F(DictationPipelineTest, AWeakLanguageIsHeldUnlessSileroHearsSpeechUnderThePinnedLanguage) {
    auto editor = editorWith("");
    model = modelOf(ASREngine::whisper);
    struct Row {
        double langp;
        std::optional<std::string> pinned;
        std::optional<std::int64_t> speech;
        bool held;
        std::string line;
    };
    const Row rows[] = {
        {0.69, "ru", 480, true,
         "weak language on pinned ru: langp=0.69, Silero 480 ms -> held: no speech under the pinned "
         "language"},
        {0.69, "ru", 500, false,
         "weak language on pinned ru: langp=0.69, Silero 500 ms -> delivered: speech in the pinned language"},
        {0.69, "ru", std::nullopt, true,
         "weak language on pinned ru: langp=0.69, Silero unknown -> held: no speech under the pinned "
         "language"},
        {0.70, "ru", 0, false, ""},
        {0.5, std::nullopt, 0, true, ""},
    };
    // Numbers the texts by what was delivered so far. The rows say "words 0", "words 0", "words
    // 1", "words 1" and "words 2", of which the second and fourth are delivered. The field must
    // then read "words 0 words 1", and a held text that slipped through would show as a repeat or
    // as "words 2".
    int delivered = 0;
    for (const auto& row : rows) {
        LoopbackServer server;
        server.reply("POST", "/inference",
                     LoopbackServer::Reply(200,
                                           verboseAnswer("words " + std::to_string(delivered), row.langp),
                                           "application/json"));
        inferenceURL = server.url("/inference");
        language = row.pinned;
        silero = row.speech;
        finishes.clear();
        const auto before = logLinesStarting("weak language on pinned").size();
        dictate(captureBytes(64000, 8000));
        EXPECT_EQ(finishes, std::vector<Visual>{row.held ? Visual::idle : Visual::succeeded}) << row.langp;
        const auto lines = logLinesStarting("weak language on pinned");
        EXPECT_EQ(lines.size() - before, row.line.empty() ? 0U : 1U) << row.langp;
        // The size is checked again so that `back()` is not called on an empty list and does not
        // compare a line of an earlier row.
        if (!row.line.empty() && lines.size() > before) {
            EXPECT_EQ(lines.back(), row.line);
        }
        delivered += row.held ? 0 : 1;
    }
    // The two lines come from the held rows at 0.69. The row saved by its speech logs no
    // suspicion, and the row at 0.5 would carry another number.
    EXPECT_EQ(
        logLinesStarting(
            "⚠ SUSPICIOUS on 2.0s of audio, language recognized with low confidence (langp=0.69 < 0.70)")
            .size(),
        2U);
    EXPECT_EQ(editor.field->value(), "words 0 words 1");
}

// The limit works on whole milliseconds. 50.5 ms counts as 50 and is not over fifty; 51.5 ms is
// logged as 51, so the fraction is cut off and not rounded. The half milliseconds also keep
// floating-point error from tipping either case over a whole number.
TEST_F(DictationPipelineTest, BookkeepingOverFiftyMillisecondsIsLogged) {
    auto editor = editorWith("");
    worker.final = std::optional<std::string>("first");
    bookkeepingSeconds = 0.0505;
    dictate(captureBytes(64000, 8000));
    EXPECT_THAT(logLinesStarting("bookkeeping after paste took "), IsEmpty());
    worker.final = std::optional<std::string>("second");
    bookkeepingSeconds = 0.0515;
    finishes.clear();
    dictate(captureBytes(64000, 8000));
    EXPECT_THAT(logLinesStarting("bookkeeping after paste took "),
                ElementsAre("bookkeeping after paste took 51 ms — the drop now hides this much earlier"));
}

// Text spoken to the app that is not taken up falls back to being pasted as it was said, the name
// at its start included. In a password field that paste is refused too, so the dictation also
// counts as lost, flashes a warning and leaves the audio in place. "dict" is counted in both
// cases.
TEST_F(DictationPipelineTest, AnAddressedDictationTheBridgeRefusedIsPastedAsSpokenOrKeptWhenThatIsRefused) {
    struct Row {
        const char* field;
        bool secure;
        std::vector<std::string> phases;
        Visual finish;
        std::string delivered;
        std::vector<std::string> health;
        std::vector<std::string> flashes;
    };
    const Row rows[] = {
        {"a text field",
         false,
         {"begin", "recognition", "addressed", "addressed-fallback", "completion"},
         Visual::succeeded,
         "Marlet, open the notes",
         {"dict"},
         {}},
        {"a password field",
         true,
         {"begin", "recognition", "addressed", "addressed-fallback", "failure", "completion"},
         Visual::idle,
         "",
         {"dict", "lost"},
         {"warning"}},
    };
    worker.final = std::optional<std::string>("Marlet, open the notes");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field);
        // Each row launches an editor with a field of its own, so the text pasted in the first row
        // cannot be taken for a delivery in the second.
        auto editor =
            launchEditor("com.example.Editor", "Editor", platform::TextField::make({.secure = row.secure}));
        clock.runUntilIdle();
        finishes.clear();
        health.clear();
        flashes.clear();
        // The file is named after the row, which lets the check after the loop tie the retained
        // audio to the password field.
        const auto file = write(captureBytes(64000, 8000), std::string(row.field) + ".wav");
        const auto phasesBefore = phases().size();
        dictate(request(file));
        const auto all = phases();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(phasesBefore), all.end()),
                  row.phases);
        EXPECT_EQ(editor.field->value(), row.delivered);
        // The fallback paste is left out of the statistics, unlike an ordinary delivery.
        EXPECT_THAT(statistics, IsEmpty());
        EXPECT_THAT(finishes, ElementsAre(row.finish));
        EXPECT_EQ(health, row.health);
        EXPECT_EQ(flashes, row.flashes);
    }
    EXPECT_THAT(logLines(),
                Contains("Recognition failed: addressed dictation fallback refused at delivery; audio "
                         "retained: " +
                         (temporary() / "a password field.wav").string()));
}

// The transcript goes to the callback, once, and the field stays empty. Such a dictation logs
// neither a recognition nor a delivery phase, though it finishes as succeeded.
TEST_F(DictationPipelineTest, APracticeDictationGetsItsTranscriptInsteadOfADelivery) {
    auto editor = editorWith("");
    worker.final = std::optional<std::string>("practice words");
    std::vector<std::optional<std::string>> heard;
    auto made = request(write(captureBytes(64000, 8000)));
    made.practiceCallback = [&](std::optional<std::string> transcript) { heard.push_back(transcript); };
    dictate(std::move(made));
    EXPECT_THAT(heard, ElementsAre(std::optional<std::string>("practice words")));
    EXPECT_THAT(finishes, ElementsAre(Visual::succeeded));
    EXPECT_EQ(editor.field->value(), "");
    EXPECT_THAT(phases(), ElementsAre("begin", "completion"));
}

// The in-process recogniser finds no text: a practice recording stays on disk only when it is too long
// for the encoder, where a shorter take would have been recognised.
TEST_F(DictationPipelineTest, AFailedPracticeRecordingIsKeptOnlyWhenTooLongForTheEncoder) {
    // The worker's session completes without a text and the in-process recogniser is made
    // available, so the recording reaches `recognizeSamples`, which finds nothing. What is left to
    // decide between the two rounds is the answer of `encoderAccepts`.
    worker.final = std::optional<std::string>(std::nullopt);
    services.sherpaModelFolder = [](const ModelChoice&) { return std::optional<std::string>("parakeet"); };
    services.sherpaRuntimeLoaded = [] { return true; };
    services.recognizeSamples = [](const Services::Samples&, const std::string&) { return std::nullopt; };
    services.releaseSherpaAfterPass = [] {};
    std::vector<std::pair<std::size_t, int>> asked;
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "fits the encoder" : "too long for the encoder");
        // `fits` is captured by value, as it belongs to one round of the loop, while `asked`
        // collects the calls of both rounds.
        services.encoderAccepts = [&asked, fits](std::size_t samples, int rate) {
            asked.emplace_back(samples, rate);
            return fits;
        };
        finishes.clear();
        std::vector<std::optional<std::string>> heard;
        const auto file = write(captureBytes(64000, 8000), fits ? "fits.wav" : "long.wav");
        auto made = request(file);
        made.practiceCallback = [&](std::optional<std::string> transcript) { heard.push_back(transcript); };
        dictate(std::move(made));
        EXPECT_EQ(std::filesystem::exists(file), !fits);
        // The callback is also called on failure, with no transcript, so whoever waits for the
        // practice result gets an answer.
        EXPECT_THAT(heard, ElementsAre(std::nullopt));
        EXPECT_THAT(finishes, ElementsAre(Visual::idle));
    }
    // 64000 bytes of data are 32000 samples, without the header. The two equal entries also show
    // that the encoder is asked once per dictation.
    const std::vector<std::pair<std::size_t, int>> recording(2, {32000, 16000});
    EXPECT_EQ(asked, recording) << "the recording's own samples and rate are measured";
}

// The text is recognised and kept for the history, but delivery ends in the "cancelled" phase with
// kept=true, and the focused field stays untouched.
TEST_F(DictationPipelineTest, AHistoryOnlyDictationIsKeptForTheListAlone) {
    auto editor = editorWith("");
    worker.final = std::optional<std::string>("only for the list");
    auto made = request(write(captureBytes(64000, 8000)));
    made.historyOnly = true;
    dictate(std::move(made));
    EXPECT_THAT(phases(), ElementsAre("begin", "recognition", "cancelled", "completion"));
    EXPECT_THAT(logLines(), Contains(HasSubstr("kept=true")));
    EXPECT_EQ(editor.field->value(), "");
}

} // namespace
} // namespace marlet::testing
