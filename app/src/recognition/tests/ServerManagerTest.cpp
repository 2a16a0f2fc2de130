/*
 * Runs the shared server manager against a server program linked into a temporary app folder, from
 * start and warm-up to parking, restarts, stops and the repair of a mixed-language answer. A
 * typical test links the program, calls start and moves the manual clock in small steps until a
 * log line shows that the server is warm. The log is the main way to see what the manager did; the
 * child process, the port file and the registered pid back it up. Scripts given to the server make
 * it crash or answer wrongly, and they have to be in place before it starts. Everything here is
 * built only when a server path is defined.
 */
#include "recognition/ServerManager.hpp"

#include "diagnostics/DeathChild.hpp"
#include "dictation/WavHeader.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Http.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Semaphore.hpp"
#include "recognition/WhisperCodeSwitching.hpp"
#include "recognition/WhisperCodeSwitchingRecovery.hpp"
#include "recognition/WhisperEndpoint.hpp"
#include "recognition/WhisperRequest.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

#include <atomic>
#include <csignal>
#include <gmock/gmock.h>
#include <sys/stat.h>

#ifdef WHISPER_SERVER_PATH
namespace marlet {
namespace {

// A catalogue entry with only what the server manager reads.
ModelChoice sidecarModel(std::string id, std::string filename, ASREngine engine) {
    ModelChoice model;
    model.id = std::move(id);
    model.filename = std::move(filename);
    model.engine = engine;
    return model;
}

using ::testing::ElementsAre;
using ::testing::StartsWith;

class ServerManagerTest : public testing::InstalledAppTest {
protected:
    ServerManagerTest() {
        // The folder is made here but the program is not put in it, so a test can also run without
        // one. The model is linked under the name by which the home folder is searched, and the
        // stored selection gives `tiny` its answer.
        std::filesystem::create_directories(bundle.path() / "Contents/MacOS");
        std::filesystem::create_directories(home() / ".whisper-models");
        std::filesystem::create_symlink(std::string(MARLET_TONE_MODELS_DIR) + "/whisper-models/ggml-tiny.bin",
                                        home() / ".whisper-models/ggml-tiny.bin");
        ModelChoice::storeSelectedID("tiny");
    }

    // Creating the link fails when the name is taken, so this can be called once in a test.
    // Another program can be linked under the same name to play a server that misbehaves.
    void installServer(const std::string& program = WHISPER_SERVER_PATH) const {
        std::filesystem::create_symlink(program, bundle.path() / "Contents/MacOS/whisper-server");
    }

    void writeScript(const std::string& json) {
        auto script = home() / "script.json";
        std::ofstream(script) << json;
        // A process gets its environment when it starts, so a server that is already running would
        // not learn of the path.
        platform::Environment::current().set("MARLET_WHISPER_STANDIN_SCRIPT", script.string());
    }

    // Moves the manual clock on in small steps (`advanceClockUntil`), the server's answers let come,
    // until `done` holds.
    bool advanceUntil(const std::function<bool()>& done, double step = 0.01) {
        return testing::advanceClockUntil(clock, done, {step, 300});
    }

    // Counts every line since the test began and is content with more than asked. To wait for a
    // second occurrence pass 2: with 1 the old line would satisfy it at once.
    bool logged(std::string_view prefix, std::size_t count = 1) {
        return logLinesStarting(prefix).size() >= count;
    }

    // Gives whatever model is selected at the moment of the call. After a test has stored another
    // id this is no longer the tiny one, and with no valid selection it throws.
    static ModelChoice tiny() { return ModelChoice::selected().value(); }

    // A dictation's request, as the pipeline sends it, answered as text.
    static std::optional<std::string> recognise(std::string_view text) {
        // The words are turned into tones that the server turns back into text, so a test can
        // compare what it sent with what came back.
        auto audio = tone::ToneSpeech::encode(text).value();
        std::string pcm = tone::ToneWave::pcm16(audio);
        std::string boundary = WhisperRequest::boundary("Boundary-torvane-");
        platform::Http::Request request;
        request.method = "POST";
        request.url = localWhisperInferenceURL();
        request.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
        request.body = WhisperRequest::multipartBody(
            boundary, "rec.wav", tone::ToneWave::header(static_cast<std::uint32_t>(pcm.size())) + pcm,
            {{"response_format", "text"}, {"temperature", "0"}});
        platform::Semaphore done;
        std::optional<std::string> body;
        // The answer is delivered on a global queue because this thread blocks below and could not
        // run it.
        platform::Http::shared().send(request, platform::DispatchQueue::global(), [&](auto result) {
            if (result && result->status == 200) {
                body = result->body;
            }
            // Signalled after a failure or another status too, where the body stays empty;
            // otherwise the wait below would not end.
            done.signal();
        });
        done.wait();
        return body;
    }

    ServerManager& manager = ServerManager::shared();
};

TEST_F(ServerManagerTest, StartsWarmsServesParksRevivesAndStopsForParakeet) {
    installServer();
    manager.start(tiny());
    ASSERT_TRUE(advanceUntil([&] { return logged("whisper-server: background warmup completed in "); }))
        << ::testing::PrintToString(logLines());
    auto child = manager.launcher().currentChild();
    ASSERT_TRUE(child);
    const int port = manager.launcher().port();
    auto portFile = Log::pathInLogDirectory("whisper-server.port");
    // The file holds the number of the port in use and a line end. It is there while the server
    // runs and gone once it is parked, as checked further down.
    EXPECT_EQ(testing::readBack(portFile).value_or(""), std::to_string(port) + "\n");
    struct stat info {};
    ASSERT_EQ(::stat(portFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_THAT(logLinesStarting("whisper-server start:"),
                ElementsAre("whisper-server start: ggml-tiny.bin (pid " +
                            std::to_string(child->processIdentifier()) + ")"));
    // The registered pid follows the child: set while it runs, 0 after a park or a stop.
    EXPECT_EQ(DeathChild::registered(DeathChild::whisperServer), child->processIdentifier());
    EXPECT_TRUE(manager.waitUntilAnswering(5));
    // With no time allowed the answer is false, even though the same server has just answered.
    EXPECT_EQ(manager.waitUntilAnswering(0), false);
    EXPECT_EQ(recognise("hello there"), "hello there");
    // In the warm-up line checked below, 16044 bytes are a 44-byte WAV header and 8000 samples of
    // two bytes; 8000 samples at 16000 Hz last 0.50 s.
    const auto serverLog = testing::readBack(whisperServerLogPath()).value_or("");
    EXPECT_THAT(serverLog,
                ::testing::HasSubstr("whisper-server start ggml-tiny.bin port " + std::to_string(port)));
    // The warm-up is half a second of 16 kHz audio in which nothing is heard.
    EXPECT_THAT(serverLog, ::testing::HasSubstr("processing warmup.wav (16044 bytes, 0.50 s at 16000 Hz, "
                                                "response_format text, language auto)"));
    EXPECT_THAT(serverLog, ::testing::HasSubstr("answered warmup.wav: 0 segments"));

    // Idle with a Whisper model selected: parked, and raised again on demand.
    manager.beginSidecarRequest();
    // One request is open, so the release leaves the server alone.
    manager.releaseIfIdle(3);
    EXPECT_TRUE(manager.isSidecarProcessRunning());
    manager.endSidecarRequest();
    manager.endSidecarRequest(); // never below 0
    manager.releaseIfIdle(3);
    EXPECT_TRUE(manager.isParked());
    EXPECT_FALSE(manager.isSidecarProcessRunning());
    EXPECT_FALSE(std::filesystem::exists(portFile));
    EXPECT_EQ(DeathChild::registered(DeathChild::whisperServer), 0);
    // A request raises it first and waits until it answers.
    std::atomic<bool> prepared = false;
    // prepareForRequest blocks until the server answers, and the server's start needs the clock
    // that this thread moves. Called from here directly, the two would wait for each other.
    platform::DispatchQueue caller("com.marlet.test.request");
    caller.async([&] {
        manager.prepareForRequest();
        prepared = true;
    });
    ASSERT_TRUE(advanceUntil([&] { return prepared.load(); }));
    EXPECT_TRUE(logged("whisper-server not running — starting on demand"));
    EXPECT_FALSE(logged("⚠ sidecar did not come up"));
    EXPECT_TRUE(manager.isSidecarProcessRunning());
    // The first warm-up is still in the log, so the restarted server is warm when the second line
    // appears.
    ASSERT_TRUE(advanceUntil([&] { return logged("whisper-server: background warmup completed in ", 2); }));
    EXPECT_FALSE(manager.isParked());
    EXPECT_EQ(recognise("again"), "again");

    // Parakeet: the server goes, and is not brought back as a death.
    auto second = manager.launcher().currentChild();
    manager.start(sidecarModel("parakeet-tdt-v3", "parakeet-tdt-v3", ASREngine::sherpa));
    EXPECT_EQ(second->waitUntilExit().reason, platform::Process::Termination::Reason::exit);
    // Lets everything that follows the exit run first; a death reported late would otherwise slip
    // past the check below.
    clock.runUntilIdle();
    EXPECT_FALSE(manager.isSidecarProcessRunning());
    EXPECT_TRUE(logged("Parakeet selected; Whisper sidecar is not started for dictation"));
    EXPECT_TRUE(logLinesStarting("⚰").empty());
}

TEST_F(ServerManagerTest, RestartsAfterDeathsUntilTheSixthInAMinute) {
    installServer();
    // The fault names no request, so it also hits the warm-up that each fresh server gets. One
    // start is therefore enough to produce all the deaths.
    writeScript(R"({"faults": [{"crash": true}]})");
    manager.start(tiny());
    ASSERT_TRUE(advanceUntil([&] { return logged("⚰ whisper-server died", 6); }));
    auto deaths = logLinesStarting("⚰");
    const std::string hint =
        ", SIGSEGV — almost certainly a speechless request to a cold server; the sender is in " +
        whisperServerLogPath() + " by the file name on the processing line";
    // The first five deaths each bring a restart and are numbered from 1; the sixth has a text of
    // its own, checked below.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(deaths[i], "⚰ whisper-server died (code 11)" + hint + " — restarting (death #" +
                                 std::to_string(i + 1) + " in a minute)");
    }
    EXPECT_EQ(deaths[5],
              "⚰ whisper-server died (code 11)" + hint +
                  " — sixth death in a minute, BACKGROUND restart stopped: the server does not stay up, "
                  "the cause is in " +
                  whisperServerLogPath() + ". The next dictation will start it on demand");
    // Time in which a seventh start would show: no further death follows and nothing is being
    // raised.
    clock.advance(5);
    EXPECT_EQ(logLinesStarting("⚰").size(), 6u);
    EXPECT_FALSE(manager.launcher().isUpOrRaising());
}

// A death counts with the one before it while that one is less than a minute old. The deaths are
// handled with the clock standing, so each happens exactly when the test says.
TEST_F(ServerManagerTest, DeathsAMinuteApartAreEachTheFirst) {
    installServer();
    manager.start(tiny());
    struct Death {
        double afterPrevious;
        int number;
    };
    // With the first death at T the others come at T + 60 and T + 119.5. At 60 s the first is no
    // longer less than a minute old, so the count begins again; 59.5 s is within the minute, which
    // makes the third death number 2.
    const std::vector<Death> deaths = {{0, 1}, {60, 1}, {59.5, 2}};
    double previous = 0;
    for (std::size_t i = 0; i < deaths.size(); ++i) {
        ASSERT_TRUE(
            advanceUntil([&] { return logged("whisper-server: background warmup completed in ", i + 1); }));
        if (i > 0) {
            // Waiting for the warm-up has moved the clock as well. If it had already passed the
            // planned moment, the death could not be placed there any more.
            ASSERT_LT(clock.uptime(), previous + deaths[i].afterPrevious);
            clock.advanceTo(previous + deaths[i].afterPrevious);
        }
        ::kill(manager.launcher().currentChild()->processIdentifier(), SIGKILL);
        // Runs the main queue without moving the clock, so the death is handled at the very time
        // it was caused and `previous` is exact.
        ASSERT_TRUE(testing::runMainUntil([&] { return logged("⚰", i + 1); }));
        previous = clock.uptime();
    }
    // Checks the beginning and the end of the line and leaves the hint between them open.
    const auto deathNumber = [](int number) {
        return ::testing::AllOf(
            StartsWith("⚰ whisper-server died (code 9), SIGKILL - the server was killed from outside"),
            ::testing::EndsWith("— restarting (death #" + std::to_string(number) + " in a minute)"));
    };
    EXPECT_THAT(logLinesStarting("⚰"), ElementsAre(deathNumber(1), deathNumber(1), deathNumber(2)));
}

TEST_F(ServerManagerTest, AStopDisarmsTheDeathSlotAndKillsAServerThatIgnoresTerm) {
    auto script = home() / "stubborn.sh";
    // The stop must come after the trap, or the server dies of the TERM it was meant to ignore.
    const auto ignoring = home() / "ignoring-term";
    // The marker is written after the trap is set. The exec keeps both the pid and the ignored
    // TERM, so the sleep is the very child that the manager knows.
    std::ofstream(script) << "#!/bin/sh\ntrap '' TERM\n: > '" << ignoring.string() << "'\nexec sleep 600\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    installServer(script.string());
    manager.start(tiny());
    ASSERT_TRUE(advanceUntil(
        [&] { return manager.launcher().currentChild() != nullptr && std::filesystem::exists(ignoring); }));
    auto child = manager.launcher().currentChild();
    EXPECT_EQ(DeathChild::registered(DeathChild::whisperServer), child->processIdentifier());
    manager.stopSidecar();
    // Cleared as soon as the stop is asked for, while the process itself is still alive.
    EXPECT_EQ(DeathChild::registered(DeathChild::whisperServer), 0);
    clock.advance(1.9);
    // A wait of 0 s only looks: no value means that the child is still running 1.9 s after the
    // stop.
    EXPECT_FALSE(child->waitUntilExit(0).has_value());
    // 1.9 s + 0.1 s = 2 s, the time given to the server to end by itself before it is killed.
    clock.advance(0.1);
    EXPECT_EQ(child->waitUntilExit(), (platform::Process::Termination{
                                          platform::Process::Termination::Reason::uncaughtSignal, SIGKILL}));
    clock.runUntilIdle();
    // Although the child ended by a signal, a stop that was asked for is not reported as a death
    // and brings no restart.
    EXPECT_TRUE(logLinesStarting("⚰").empty());
}

TEST_F(ServerManagerTest, AfterTheLastMeetingRunAServerDictationDoesNotUseStops) {
    installServer();
    // Parakeet is selected while a Whisper model is started by hand, so the server runs without
    // being needed for dictation.
    ModelChoice::storeSelectedID("parakeet-tdt-v3");
    manager.start(sidecarModel("tiny", "ggml-tiny.bin", ASREngine::whisper));
    ASSERT_TRUE(advanceUntil([&] { return logged("whisper-server: background warmup completed in "); }));
    manager.prepareForRequest(); // answered already: no wait, no word
    EXPECT_TRUE(logLinesStarting("dictation waited").empty());

    // Empty until the callback has come, so a false answer cannot be confused with no answer.
    std::optional<bool> ready;
    manager.checkSelectedReady([&](bool answer) { ready = answer; });
    ASSERT_TRUE(advanceUntil([&] { return ready.has_value(); }));
    EXPECT_FALSE(*ready); // Parakeet selected and not loaded

    // The runs are counted: two begun and one ended leave 1, which keeps the server. The next end
    // brings 0 and stops it.
    manager.meetingRunBegan();
    manager.meetingRunBegan();
    manager.meetingRunEnded();
    clock.runUntilIdle();
    EXPECT_TRUE(manager.isSidecarProcessRunning());
    manager.meetingRunEnded();
    manager.meetingRunEnded(); // never below 0
    clock.runUntilIdle();
    EXPECT_FALSE(manager.isSidecarProcessRunning());
    // Stopped and not parked: a parked server counts as ready for the next dictation, which this
    // one would not serve.
    EXPECT_FALSE(manager.isParked());
    // Exactly one message, so the surplus end neither stops nor announces anything again.
    EXPECT_EQ(
        logCount(
            "meeting transcribed; stopping whisper-server - dictation runs on Parakeet and the sidecar was "
            "holding 1-1.5 GB for nobody. The next meeting raises it again on demand"),
        1);
}

TEST_F(ServerManagerTest, AParkedServerCountsAsReady) {
    installServer();
    manager.start(tiny());
    ASSERT_TRUE(advanceUntil([&] { return logged("whisper-server: background warmup completed in "); }));
    // The manager asks this function at the time of the release; true stands for a dictation being
    // recorded and keeps the server.
    manager.setDictationRecording([] { return true; });
    manager.releaseIfIdle(3);
    EXPECT_TRUE(manager.isSidecarProcessRunning()); // the key is down
    // Removes the function again. The manager is shared by all tests here, so it must not be left
    // behind.
    manager.setDictationRecording(nullptr);
    manager.releaseIfIdle(3);
    ASSERT_TRUE(manager.isParked());
    std::optional<bool> ready;
    manager.checkSelectedReady([&](bool answer) { ready = answer; });
    // Nothing has to be started for this answer: running what is already queued is enough, and the
    // server stays parked.
    clock.runUntilIdle();
    EXPECT_EQ(ready, true);
    EXPECT_TRUE(
        logged("whisper sidecar released after idle; the next dictation raises it again (the raise starts on "
               "key-down)"));
}

TEST_F(ServerManagerTest, AMixedDictationWrittenWrongIsRepairedByRealCropRequests) {
    installServer();
    // Limited to the first request with this file name, so the warm-up and the later crop requests
    // are answered without the fault.
    writeScript(
        R"({"faults": [{"when": {"file": "rec.wav", "request": 1}, "mixedFirstPass": "otherScript"}]})");
    manager.start(tiny());
    ASSERT_TRUE(advanceUntil([&] { return logged("whisper-server: background warmup completed in "); }));

    // Between the two phrases lie 4800 silent samples of two bytes, 0.3 s at 16 kHz.
    std::string pcm = tone::ToneWave::pcm16(tone::ToneSpeech::encode("привет как дела мои друзья").value()) +
                      std::string(2 * 4800, '\0') +
                      tone::ToneWave::pcm16(tone::ToneSpeech::encode("hello my good friends today").value());
    const std::string wav = wavHeader(static_cast<std::int64_t>(pcm.size())).value() + pcm;
    // Answered on the main queue, where the test reads what they bring.
    auto post = [](platform::Http::Request request,
                   std::function<void(WhisperCodeSwitchingRecovery::Reply)> done) {
        platform::Http::shared().send(
            std::move(request), platform::DispatchQueue::main(), [done](auto result) {
                // A request that brought no response becomes a reply without body or status and
                // with the last field true, which sets it apart from an answer with an error
                // status.
                done(result ? WhisperCodeSwitchingRecovery::Reply{result->body, result->status, false}
                            : WhisperCodeSwitchingRecovery::Reply{std::nullopt, std::nullopt, true});
            });
    };
    std::string boundary = WhisperRequest::boundary("Boundary-torvane-");
    platform::Http::Request first;
    first.method = "POST";
    first.url = localWhisperInferenceURL();
    first.headers = {{"Content-Type", "multipart/form-data; boundary=" + boundary}};
    // Asks for JSON where `recognise` asks for plain text: the recovery takes this answer as its
    // input and gives back JSON with a text field.
    first.body = WhisperRequest::multipartBody(
        boundary, "rec.wav", wav,
        {{"response_format", "verbose_json"}, {"temperature", "0"}, {"beam_size", "5"}});
    std::optional<std::string> firstAnswer;
    // A failed request becomes an empty text, so the wait below ends and the check of the content
    // fails instead.
    post(first, [&](auto reply) { firstAnswer = reply.body.value_or(""); });
    ASSERT_TRUE(advanceUntil([&] { return firstAnswer.has_value(); }, 0.01));
    // The Arabic stretch came back in Latin letters.
    EXPECT_THAT(*firstAnswer, ::testing::HasSubstr(" privet kak dela"));

    std::optional<std::string> repaired;
    const double started = clock.uptime();
    WhisperCodeSwitchingRecovery::run(
        *firstAnswer, wav, std::nullopt, localWhisperInferenceURL(),
        WhisperCodeSwitchingRecovery::Timing::standard(), [] { return true; }, post,
        [&](std::string answer) { repaired = std::move(answer); });
    ASSERT_TRUE(advanceUntil([&] { return repaired.has_value(); }, 0.01));
    // Measured on the manual clock, from the start of the recovery to its answer, with all crop
    // requests included.
    EXPECT_LT(clock.uptime() - started, 16);
    auto text = platform::parseJson(*repaired).value()["text"].get<std::string>();
    // The part that was right from the start must come through the repair unchanged.
    EXPECT_THAT(text, ::testing::EndsWith(" hello my good friends today")) << *repaired;
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("privet")));
    EXPECT_EQ(WhisperCodeSwitching::scriptClass(platform::Text::codePoints(text)[1]), "ar") << text;
}

TEST_F(ServerManagerTest, MissingProgramOrModelStartsNothing) {
    // The program is missing at this point; the model is there, so the message can only be about
    // the program.
    manager.start(tiny());
    EXPECT_TRUE(
        logged("no whisper-server binary: " + (bundle.path() / "Contents/MacOS/whisper-server").string()));
    installServer();
    // Now the program exists and the model file does not. Each step removes one cause and leaves
    // another, so the messages cannot cover for each other.
    manager.start(sidecarModel("turbo", "ggml-large-v3-turbo.bin", ASREngine::whisper));
    EXPECT_TRUE(logged("model not downloaded: ggml-large-v3-turbo.bin"));
    EXPECT_FALSE(manager.launcher().isUpOrRaising());
    // Removes the link in the home folder; the model file that it points to stays for other tests.
    std::filesystem::remove(home() / ".whisper-models/ggml-tiny.bin");
    manager.ensureRunning();
    EXPECT_TRUE(logged("whisper-server: nothing to start with, no model downloaded"));
}

TEST_F(ServerManagerTest, IdleReleaseDecisions) {
    const ModelChoice whisper = sidecarModel("tiny", "ggml-tiny.bin", ASREngine::whisper);
    const ModelChoice parakeet = sidecarModel("parakeet-tdt-v3", "parakeet-tdt-v3", ASREngine::sherpa);
    using Release = ServerManager::SidecarIdleRelease;
    struct Case {
        int requests, meetings;
        bool recording;
        std::optional<ModelChoice> selected;
        Release release;
    };
    // A request, a meeting or a recording is enough to keep the server, whichever model is
    // selected. With none of them the engine decides: a Whisper model parks the server, Parakeet
    // stops it. Without a selection there is nothing to decide by, and it is kept.
    for (const auto& c : std::vector<Case>{{0, 0, false, whisper, Release::park},
                                           {0, 0, false, parakeet, Release::stop},
                                           {1, 0, false, whisper, Release::keep},
                                           {0, 1, false, parakeet, Release::keep},
                                           {0, 0, true, whisper, Release::keep},
                                           {0, 0, false, std::nullopt, Release::keep}}) {
        EXPECT_EQ(ServerManager::decideIdleRelease(c.requests, c.meetings, c.recording, c.selected),
                  c.release);
    }
    // Codes 11 and 9 bring a hint in the tests above; 6 has none, and the result is then an empty
    // text to append.
    EXPECT_EQ(ServerManager::deathHint(6), "");
}

} // namespace
} // namespace marlet
#endif
