/*
 * Runs textual microphone steps through a scenario and checks what the default input device's
 * playback then holds. The scenario and the assertions share one clock, so an "advance" step moves
 * the uptime against which playback starts and event times are checked. Sounds, a scripted death
 * and silence are applied in turn to the same device, each run building on the state the one
 * before left.
 */
#include "platform/audio/Audio.hpp"
#include "platform/audio/CaptureSession.hpp"
#include "tests/support/DesktopTest.hpp"
#include "tests/support/Scenario.hpp"
#include "tests/support/TempFolder.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"

namespace marlet::platform {
namespace {

class MicrophoneScenarioTest : public testing::DesktopTest {
protected:
    Audio& audio = platform.shared<Audio>();
    testing::Scenario scenario{desktop, clock};
};

TEST_F(MicrophoneScenarioTest, StepsSetWhatTheDefaultMicrophoneHears) {
    audio.objects().addDevice(
        AudioDeviceDescription::microphone("usb", "USB Microphone", AudioTransport::usb));
    audio.objects().setDefaultInput("usb");
    testing::TempFolder folder("marlet-mic-scenario");
    const auto samples = tone::ToneSpeech::encode("wav");
    // The scenario reads this file back by path, so nothing below is meaningful unless the write
    // succeeded.
    ASSERT_TRUE(tone::ToneWave::write(folder.file("said.wav"), *samples));

    auto outcome = scenario.run("mic play tone \"hello there\" 48000 stereo\n"
                                "advance 0.5\n"
                                "mic play wav " +
                                folder.file("said.wav") +
                                "\n"
                                "mic play tone \"x\" 48000 surround\n"
                                "mic play wav " +
                                folder.file("missing.wav") +
                                "\n"
                                "mic hum\n");
    ASSERT_EQ(outcome.failures.size(), 3u);
    EXPECT_EQ(outcome.failures[0], "line 4: not a sample rate: surround");
    EXPECT_TRUE(outcome.failures[1].starts_with("line 5: open ")) << outcome.failures[1];
    EXPECT_EQ(outcome.failures[2], "line 6: unknown microphone step hum");

    auto playing = audio.playback("usb");
    EXPECT_EQ(playing->source.format(), AudioFormat::standard(16000, 1));
    EXPECT_EQ(playing->source.frames(), static_cast<std::int64_t>(samples->size()));
    EXPECT_EQ(playing->start, clock.uptime());

    EXPECT_TRUE(scenario.run("mic play tone \"hello there\" 48000 stereo").ok());
    EXPECT_EQ(audio.playback("usb")->source.format(), AudioFormat::standard(48000, 2));
    // Event times count from the start of the playback: the tone began at the current uptime, so a
    // death 0.25 seconds later is recorded at 0.25.
    EXPECT_TRUE(scenario.run("advance 0.25\nmic die").ok());
    const auto& events = audio.playback("usb")->source.events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, MicrophoneSource::Event::Kind::dies);
    EXPECT_DOUBLE_EQ(events[0].at, 0.25) << "the running captures die now, in the same playback";
    EXPECT_TRUE(scenario.run("mic silence").ok());
    // Silence has no end, which shows as an empty frame count rather than zero.
    EXPECT_FALSE(audio.playback("usb")->source.frames());
    EXPECT_EQ(audio.playback(AudioDeviceDescription::builtInMicrophoneUID)->source.frames(), std::nullopt);
}

} // namespace
} // namespace marlet::platform
