// Dictation capture in the app launched as it starts: the microphone playing tone speech, the
// dictation key held and let go on the stand-in desktop, a real recognition worker following the
// capture file; and the prepared device through a route change and the quit. The worker runs in real
// time: its answers are awaited with a generous bound that says nothing about speed.

#include "audio/Recorder.hpp"
#include "common/Log.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/Process.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/FinishedFirstRun.hpp"
#include "tests/support/JsonLines.hpp"
#include "tests/support/Scenario.hpp"
#include "tone/ToneSpeech.hpp"

#include <gtest/gtest.h>
#include <regex>

namespace marlet {
namespace {

using platform::Json;

constexpr double patience = 30; // seconds of real time before the test gives up on the worker

// The recognition worker with its protocol pipes: commands in, events out.
class Worker {
public:
    // The worker's commands and events travel over pipes, while its third stream goes to the null
    // device, so its diagnostics never mix with the JSON events.
    Worker() {
        auto launched = platform::Process::launch(
            {MARLET_WORKER_PATH,
             {"--native-asr-worker", "--library", MARLET_PARAKEET_LIBRARY, "--model",
              std::string(MARLET_TONE_MODELS_DIR) + "/parakeet-q8.gguf", "--engine", "parakeet"},
             platform::Environment::current().all(),
             std::nullopt,
             platform::Process::Stdio::pipe(),
             platform::Process::Stdio::pipe(),
             platform::Process::Stdio::nullDevice()});
        EXPECT_TRUE(launched) << launched.error().message();
        // launched_ has to stay declared before lines_, whose initialiser takes launched_.output
        // before this body runs.
        launched_ = std::move(*launched);
    }
    ~Worker() {
        // A failed ASSERT leaves the test early and still ends here, so a running worker is killed
        // and waited for, and none outlives its test.
        if (launched_.process && launched_.process->isRunning()) {
            launched_.process->kill();
            launched_.process->waitUntilExit();
        }
    }

    // The newline ends the command, one JSON object to a line. The write result is dropped, so a
    // failed write shows only as an answer that never comes.
    void send(const Json& command) { std::ignore = launched_.input.write(command.dump() + "\n"); }
    // The next event; none when the worker said nothing in time.
    std::optional<Json> next() { return lines_.next(); }
    // Events until one of `type`, which is returned.
    std::optional<Json> until(const std::string& type) {
        // Events of other types are read and thrown away, so callers must ask for types in the
        // order they arrive: waiting for "final" also swallows the partials before it.
        while (auto event = next()) {
            if ((*event)["type"] == type) {
                return event;
            }
        }
        return std::nullopt;
    }

private:
    platform::Process::Launched launched_;
    testing::JsonLines lines_{launched_.output, patience};
};

// Both tests begin with the app launched and its first run marked as done. The app runs on the
// manual clock, the worker on real time.
class DictationScenarioTest : public testing::ShellTest {
protected:
    DictationScenarioTest() {
        marlet::testing::finishFirstRun();
        AppDelegate::shared().setArguments({"Marlet"});
        AppDelegate::shared().finishLaunching();
        clock.advance(1.0); // the event taps settle
    }

    platform::Audio& audio = platform.shared<platform::Audio>();
    testing::Scenario scenario{desktop, clock};
};

// The key is held for 2.5 + 1.5 = 4 s of manual time. The worker reads the capture file while it
// grows, then is told to finish once the file is complete.
TEST_F(DictationScenarioTest, AHeldKeyRecordsToneSpeechThatTheWorkerStreamsAndRecognises) {
    const std::string said = "hello from the capture file";
    Worker worker;
    // Uses next() and not until(), so "ready" has to be the very first event.
    ASSERT_EQ(worker.next(), (Json{{"type", "ready"}}));
    ASSERT_TRUE(scenario
                    .run("launch texteditor\n"
                         "mic play tone \"" +
                         said +
                         "\" 48000 stereo\n"
                         "down rightcmd\n")
                    .ok());

    const auto capture = Recorder::shared().activeURL();
    ASSERT_TRUE(capture);
    EXPECT_TRUE(
        std::regex_match(capture->filename().string(), std::regex("marlet_rec_[0-9]+_1099511627778\\.wav")))
        << *capture;
    EXPECT_EQ(capture->parent_path(), temporary());
    EXPECT_EQ(mode(*capture), 0600u);
    EXPECT_TRUE(Recorder::shared().hasTapPress()) << "started on the tap thread, claimed by the press";

    // The path is handed over while the recorder still writes to it. The id "live" is repeated in
    // the finish command to name the same job.
    worker.send(Json{{"op", "start"}, {"id", "live"}, {"path", capture->string()}, {"language", "en"}});
    ASSERT_TRUE(scenario.run("advance 2.5").ok());
    auto partial = worker.until("partial");
    ASSERT_TRUE(partial) << "the worker follows the growing file";
    EXPECT_TRUE(said.starts_with((*partial)["text"].get<std::string>())) << partial->dump();
    // 2.5 s at 32000 bytes a second is 80000 bytes, and the + 1 lets the strict comparison accept
    // exactly 80000. The count is of captured audio, not of the 48000 stereo the microphone plays.
    EXPECT_LT((*partial)["bytes"].get<std::int64_t>(), 2.5 * 32000 + 1) << "read while the key is held";

    ASSERT_TRUE(scenario
                    .run("advance 1.5\n"
                         "up rightcmd\n"
                         "advance 0.11\n")
                    .ok());
    // Together with the next step this brackets the tail after the release: no pipeline at 0.11 s,
    // exactly one at 0.12 s.
    EXPECT_TRUE(logLinesStarting("Dictation pipeline: phase=begin ").empty())
        << "the capture tail still runs";
    ASSERT_TRUE(scenario.run("advance 0.01").ok());
    EXPECT_EQ(logLinesStarting("Dictation pipeline: phase=begin ").size(), 1u);
    // An ASSERT, because the size and hash below mean something only for a file that no longer
    // grows.
    ASSERT_TRUE(Recorder::isCaptureFileComplete(*capture));

    // The samples follow the 44-byte WAV header, so the size and hash cover audio bytes alone.
    const std::string samples = read(*capture).substr(44);
    worker.send(Json{{"op", "finish"},
                     {"id", "live"},
                     {"bytes", samples.size()},
                     {"sha256", platform::Crypto::sha256Hex(samples)}});
    auto final = worker.until("final");
    ASSERT_TRUE(final);
    EXPECT_EQ((*final)["text"], tone::ToneSpeech::canonicalText(said));
    // The worker's count must match the whole capture: a tail left unread would make it smaller.
    EXPECT_EQ((*final)["bytes"], samples.size());
}

TEST_F(DictationScenarioTest, TheLaunchPrimesTheMicrophoneARouteChangeRearmsItAndTheQuitDiscardsIt) {
    // Lists the capture files now on disk. Directory order is unspecified, so callers check for a
    // single file before they look at one.
    auto primed = [this] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(temporary())) {
            if (entry.path().filename().string().starts_with("marlet_rec_")) {
                files.push_back(entry.path());
            }
        }
        return files;
    };
    const auto atLaunch = primed();
    ASSERT_EQ(atLaunch.size(), 1u);
    EXPECT_TRUE(atLaunch[0].filename().string().ends_with("_1.wav"));

    audio.objects().addDevice(
        platform::AudioDeviceDescription::microphone("USB", "USB Microphone", platform::AudioTransport::usb));
    audio.objects().setDefaultInput("USB");
    // Adding the device and making it the default are two changes, but after the clock moves on
    // they must have led to one invalidation.
    clock.advance(0.5);
    EXPECT_EQ(logCount("audio: settled device change; invalidating idle dictation capture"), 1);
    const auto rearmed = primed();
    ASSERT_EQ(rearmed.size(), 1u);
    // With the count of one above, a different path shows that the old file was removed and a new
    // one made, not that a second was added.
    EXPECT_NE(rearmed, atLaunch);

    AppDelegate::shared().terminate();
    EXPECT_TRUE(primed().empty());
}

} // namespace
} // namespace marlet
