/*
 * Runs AudioEngine against simulated devices on a test clock. A test gives the built-in microphone
 * a source, installs a tap that copies what it receives into a shared record, starts the engine
 * and advances the clock so that buffers arrive. It then compares the recorded samples, formats
 * and times with the source. Sources and scripts are set on the shared Audio, and those that shape
 * the tap's format have to be in place before the tap is installed.
 */
#include "platform/audio/AudioEngine.hpp"

#include "platform/audio/Audio.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tone/ToneSpeech.hpp"

#include <atomic>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

namespace marlet::platform {
namespace {

// The engines are never told a device. They hear what is played here because this microphone is
// the default input until a test changes that.
const std::string engineMic = AudioDeviceDescription::builtInMicrophoneUID;

class AudioEngineTest : public testing::PlatformTest {
protected:
    Audio& audio = platform.shared<Audio>();

    // Shared between the test and the tap's callback, which holds its own reference and writes
    // under the mutex.
    struct Heard {
        std::mutex mutex;
        std::vector<AudioFormat> formats;
        std::vector<AudioTime> times;
        std::vector<float> firstChannel; // channel 0 of every buffer, in order
        std::int64_t frames = 0;
    };

    std::shared_ptr<AudioEngine> tapped(const std::shared_ptr<Heard>& heard) {
        auto engine = AudioEngine::make();
        // Takes the input format of this moment. The 4096 frames are a request: the first test
        // finds its buffers 1024 frames apart.
        engine->installTap(0, 4096, engine->inputFormat(0), [heard](const PCMBuffer& buffer, AudioTime when) {
            std::lock_guard lock(heard->mutex);
            heard->formats.push_back(buffer.format());
            heard->times.push_back(when);
            heard->frames += buffer.frameLength();
            for (std::uint32_t f = 0; f < buffer.frameLength(); ++f) {
                // sample() goes by channel and frame, so the same tap serves the interleaved
                // buffers of the script test.
                heard->firstChannel.push_back(buffer.sample(0, f));
            }
        });
        return engine;
    }
};

TEST_F(AudioEngineTest, TheTapHearsTheDefaultInputWithHostTimesAndNothingAfterTheStop) {
    const std::string text = "the engine hears this";
    auto speech = MicrophoneSource::toneSpeech(text, 16000, 2);
    ASSERT_TRUE(speech);
    audio.play(engineMic, *speech);
    auto heard = std::make_shared<Heard>();
    auto engine = tapped(heard);
    EXPECT_EQ(engine->inputFormat(0), AudioFormat::standard(16000, 2));
    engine->prepare();
    ASSERT_TRUE(engine->start());
    EXPECT_TRUE(engine->isRunning());
    // The extra 0.2 s leaves time for the buffer that holds the end of the speech, as 1024 frames
    // last 0.064 s.
    clock.advance(static_cast<double>(*speech->frames()) / 16000 + 0.2);
    engine->stop();
    const auto frames = heard->frames;
    clock.advance(1.0);
    std::lock_guard lock(heard->mutex);
    EXPECT_EQ(heard->frames, frames) << "nothing after the stop";
    EXPECT_EQ(audio.tappedFrames(engineMic), frames) << "counted as handed out";
    // Frames are counted by device, so a name that no engine listened to stays at 0.
    EXPECT_EQ(audio.tappedFrames("OtherMicrophone"), 0);
    ASSERT_FALSE(heard->times.empty());
    EXPECT_TRUE(heard->times.front().hostTimeValid);
    EXPECT_NEAR(heard->times[1].hostSeconds - heard->times[0].hostSeconds, 1024.0 / 16000, 1e-6);
    EXPECT_EQ(tone::ToneSpeech::decode(heard->firstChannel), tone::ToneSpeech::canonicalText(text));
}

TEST_F(AudioEngineTest, AMicrophoneNearTheSpeakersHearsTheOutputAtItsGain) {
    // A silent microphone, so whatever is heard comes from the output.
    audio.play(engineMic, MicrophoneSource::silence(48000, 1));
    const auto played = MicrophoneSource::noise(7, 0.4f, 48000, 2);
    // The clock doesn't move between here and the start, so frame f heard lines up with frame f
    // played.
    audio.playOutput(77, played);
    audio.setHearsOutput(engineMic, -6);
    auto heard = std::make_shared<Heard>();
    auto engine = tapped(heard);
    engine->prepare();
    ASSERT_TRUE(engine->start());
    clock.advance(0.5);
    audio.setHearsOutput(engineMic, std::nullopt);
    clock.advance(0.5);
    engine->stop();

    std::lock_guard lock(heard->mutex);
    // One second is 48000 frames, with some slack for a last buffer not yet delivered. The 20000
    // compared below lie within the first half second, before hearing the output is turned off.
    ASSERT_GE(heard->firstChannel.size(), 40000u);
    std::vector<float> output(2 * 20000);
    played.render(0, 20000, output.data());
    int unlike = 0;
    for (std::size_t f = 0; f < 20000; ++f) {
        // A gain of -6 dB is 10^(-6/20) = 0.501187. The render is interleaved stereo, so 2 * f
        // picks its first channel.
        unlike += std::abs(heard->firstChannel[f] - 0.501187f * output[2 * f]) > 1e-5f;
    }
    EXPECT_EQ(unlike, 0) << "every frame, the last of each buffer too";
    EXPECT_EQ(heard->firstChannel.back(), 0.0f) << "not after it was turned off";
}

TEST_F(AudioEngineTest, ScriptsRefuseEachStepAndShapeTheBuffers) {
    audio.scriptEngines({.voiceProcessingError = AudioError{"AVAudioEngine", -10875, "no voice processing"}});
    auto engine = AudioEngine::make();
    EXPECT_EQ(engine->setVoiceProcessingEnabled(true).error().code, -10875);
    EXPECT_FALSE(engine->isVoiceProcessingEnabled());
    // The scripted error applies to turning voice processing on; turning it off still succeeds.
    EXPECT_TRUE(engine->setVoiceProcessingEnabled(false));

    // Engine scripts also reach an engine that already exists, so the one made above is used for
    // the next steps.
    audio.scriptEngines({.prepareRaises = "NSInternalInconsistencyException"});
    EXPECT_THROW(engine->prepare(), ObjectException);
    audio.scriptEngines({.startError = AudioError{"com.apple.coreaudio.avfaudio", 561145187, ""}});
    EXPECT_EQ(engine->start().error().code, 561145187);
    EXPECT_FALSE(engine->isRunning());
    audio.scriptEngines({.inputFormat = AudioFormat::standard(0, 1)});
    EXPECT_EQ(engine->inputFormat(0).sampleRate, 0);

    audio.scriptEngines({.interleaved = true, .invalidHostTime = true});
    audio.play(engineMic, MicrophoneSource::noise(3, 0.5f, 48000, 2));
    auto heard = std::make_shared<Heard>();
    auto shaped = tapped(heard);
    // tapped() has already put a tap on bus 0, so a second one raises.
    EXPECT_THROW(shaped->installTap(0, 4096, shaped->inputFormat(0), {}), ObjectException)
        << "one tap per bus";
    ASSERT_TRUE(shaped->start());
    clock.advance(0.1);
    std::lock_guard lock(heard->mutex);
    ASSERT_FALSE(heard->formats.empty());
    EXPECT_TRUE(heard->formats.front().interleaved);
    EXPECT_EQ(heard->formats.front().channelCount, 2u);
    EXPECT_FALSE(heard->times.front().hostTimeValid);
}

TEST_F(AudioEngineTest, AFormatChangeIsAnnouncedAndAMovedInputStopsTheEngine) {
    auto source = MicrophoneSource::silence(48000, 2);
    // Half a second in, the source turns from 48000 Hz stereo to 44100 Hz mono.
    source.changesFormat(0.5, AudioFormat::standard(44100, 1));
    audio.play(engineMic, source);
    auto heard = std::make_shared<Heard>();
    auto engine = tapped(heard);
    DispatchQueue observers("test.engine-observers");
    // Atomic because the observer runs on its own queue while the test reads the count.
    std::atomic<int> changes = 0;
    engine->addConfigurationObserver(observers, [&] { ++changes; });
    ASSERT_TRUE(engine->start());
    clock.advance(1.0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(engine->inputFormat(0), AudioFormat::standard(44100, 1));
    {
        // Held in a block of its own, since the tap takes the same mutex when the clock moves on.
        // The tap was installed with the old format and still receives buffers in the new one.
        std::lock_guard lock(heard->mutex);
        EXPECT_EQ(heard->formats.back(), AudioFormat::standard(44100, 1));
    }
    auto other = AudioDeviceDescription::microphone("USBMic", "USB Microphone");
    audio.objects().addDevice(other);
    audio.objects().setDefaultInput("USBMic");
    clock.advance(0.1);
    // Adding the device and making it the default add up to one more announcement. This time the
    // engine stops, where the format change left it delivering.
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(engine->isRunning());
}

} // namespace
} // namespace marlet::platform
