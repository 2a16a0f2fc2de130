/*
 * Checks how the input level of the dictation microphone is raised before recording. Some tests
 * call the raiser directly and compare its outcome and the volumes left on the device; the others
 * go through the trigger entry point, which adds the preferences, the log lines and the published
 * answer on whether the level is adjustable. The fixture puts one microphone with chosen volume
 * controls into the audio objects and counts the change notifications.
 */
#include "audio/MicInputLevel.hpp"

#include "audio/CoreAudioMicInputLevelAccess.hpp"
#include "audio/DictationMicrophones.hpp"
#include "audio/MicInputLevelPreferences.hpp"
#include "audio/MicInputLevelRaiser.hpp"
#include "audio/tests/CaptureTest.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::AudioDeviceDescription;
using platform::AudioVolumeControl;
using Outcome = MicInputLevelOutcome;
using Trigger = MicInputLevel::Trigger;

class MicInputLevelTest : public testing::CaptureTest {
protected:
    MicInputLevelTest() {
        observer = platform::NotificationCenter::defaultCenter().observe(
            std::string(MicInputLevel::supportDidChangeNotification), [this](const auto&) { ++changes; });
    }

    // A microphone with these input volume elements (absent: none), chosen for dictation.
    void useMicrophone(std::array<std::optional<AudioVolumeControl>, 3> volumes,
                       std::uint32_t transport = platform::AudioTransport::usb) {
        // The first volume is the main element, the other two are the channels. The UID is the
        // same for each call, so a test that calls this again removes the old device first.
        auto description = AudioDeviceDescription::microphone("Mic", "Microphone", transport);
        description.inputVolume = volumes;
        audio.objects().addDevice(description);
        (void)defaults.set(DictationMicrophones::uidKey, "Mic");
    }
    float volume(std::uint32_t element) {
        // Needs the device to be present and the element to have a volume, because both results
        // are dereferenced unchecked.
        return std::get<float>(*audio.objects().propertyData(
            *audio.objects().deviceID("Mic"),
            {platform::AudioSelector::volumeScalar, platform::AudioScope::input, element}));
    }
    Outcome raise(float target) {
        // Goes straight to the raiser, so preferences, triggers and logging play no part in the
        // outcome.
        CoreAudioMicInputLevelAccess access;
        MicInputLevelRaiser raiser{access};
        return raiser.raise(*access.deviceID("Mic"), target);
    }
    void raiseIfNeeded(Trigger trigger) {
        // The work is queued, so the clock has to run before a volume, a log line or the published
        // answer can be checked.
        MicInputLevel::raiseIfNeeded(trigger);
        clock.runUntilIdle();
    }

    platform::Defaults& defaults = platform::Defaults::standard();
    platform::NotificationCenter::Token observer;
    int changes = 0;
};

TEST_F(MicInputLevelTest, OnAtNinetyPercentUnlessSetAndAlwaysWithinTenToAHundred) {
    EXPECT_TRUE(MicInputLevelPreferences::isEnabled(defaults));
    EXPECT_EQ(MicInputLevelPreferences::targetPercent(defaults), 90);
    (void)defaults.set(MicInputLevelPreferences::targetPercentKey, 5);
    // A value stored out of range is corrected on reading: 5 gives 10 and 150 gives 100.
    EXPECT_EQ(MicInputLevelPreferences::targetPercent(defaults), 10);
    (void)defaults.set(MicInputLevelPreferences::targetPercentKey, 150);
    EXPECT_EQ(MicInputLevelPreferences::targetPercent(defaults), 100);
    MicInputLevelPreferences::setTargetPercent(defaults, 5);
    // The setter limits the value too, so the stored number itself is 10 and not 5.
    EXPECT_EQ(defaults.integer(MicInputLevelPreferences::targetPercentKey), 10);
}

TEST_F(MicInputLevelTest, ARaiseNeverLowersAndWritesTheMainElementWhenItCan) {
    struct Case {
        const char* name;
        std::array<std::optional<AudioVolumeControl>, 3> volumes;
        float target;
        Outcome outcome;
        std::array<float, 3> after; // NaN: the element has no volume
    };
    const float none = NAN;
    // The second value marks the control as not settable: its level can be read but not changed.
    const AudioVolumeControl fixed{0.4f, false};
    // A level of 0.88 against a target of 0.90 counts as high enough, and 1.0 against 0.6 is not
    // lowered. When the main element can be set it alone goes from 0.4 to 0.9 and the channels
    // keep 0.4; without one, both channels are written.
    const Case cases[] = {
        {"within the tolerance",
         {AudioVolumeControl{0.88f}, std::nullopt, std::nullopt},
         0.90f,
         Outcome::alreadyHigh(0.88f),
         {0.88f, none, none}},
        {"above the target",
         {AudioVolumeControl{1.0f}, std::nullopt, std::nullopt},
         0.6f,
         Outcome::alreadyHigh(1.0f),
         {1.0f, none, none}},
        {"the main element",
         {AudioVolumeControl{0.4f}, AudioVolumeControl{0.4f}, AudioVolumeControl{0.4f}},
         0.9f,
         Outcome::raised(0.4f, 0.9f),
         {0.9f, 0.4f, 0.4f}},
        {"the channels",
         {std::nullopt, AudioVolumeControl{0.4f}, AudioVolumeControl{0.4f}},
         0.9f,
         Outcome::raised(0.4f, 0.9f),
         {none, 0.9f, 0.9f}},
        {"nothing settable",
         {fixed, std::nullopt, std::nullopt},
         0.9f,
         Outcome::of(Outcome::Kind::unsupported),
         {0.4f, none, none}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        audio.objects().removeDevice("Mic");
        useMicrophone(c.volumes);
        EXPECT_EQ(raise(c.target), c.outcome);
        for (std::uint32_t element = 0; element < 3; ++element) {
            // NaN does not equal even itself, so the marker has to be tested this way. Skipping it
            // also avoids reading an element that has no volume.
            if (!std::isnan(c.after[element])) {
                EXPECT_FLOAT_EQ(volume(element), c.after[element]) << element;
            }
        }
    }
    audio.objects().removeDevice("Mic");
    useMicrophone({AudioVolumeControl{0.4f}, std::nullopt, std::nullopt});
    // The write is dropped without effect, so only reading the level back reveals it: 0.4 before
    // and 0.4 after is reported as refused, not as raised.
    audio.objects().scriptWrites("Mic", {platform::AudioSelector::volumeScalar, platform::AudioScope::input},
                                 platform::AudioWriteScript::ignored());
    EXPECT_EQ(raise(0.9f), Outcome::refused(0.4f, 0.4f));
    // A level that is not a number cannot be compared with the target, so it gets an outcome of
    // its own.
    audio.objects().scriptReads("Mic", {platform::AudioSelector::volumeScalar, platform::AudioScope::input},
                                platform::AudioReadScript::reading(NAN));
    EXPECT_EQ(raise(0.9f), Outcome::of(Outcome::Kind::unreadable));
}

TEST_F(MicInputLevelTest, TheLinesNameTheKindAndTheTrigger) {
    useMicrophone({AudioVolumeControl{0.4f}, std::nullopt, std::nullopt});
    raiseIfNeeded(Trigger::warmUp);
    EXPECT_EQ(
        logLinesStarting("microphone:"),
        std::vector<std::string>{"microphone: input level 40% -> 90% before dictation (usb) [warm-up]"});
    // Stands for a change from outside after the first raise to 90%; without it the second call
    // would find the level high enough and have nothing to report.
    audio.objects().change("Mic", {platform::AudioSelector::volumeScalar, platform::AudioScope::input}, 0.5f);
    // This call names the microphone itself. Its line has no trigger tag, unlike the warm-up line
    // above.
    MicInputLevel::raiseIfNeeded(
        Trigger::dictationStart,
        DictationMicrophone{"Mic", "Microphone", platform::AudioTransport::usb, std::nullopt});
    clock.runUntilIdle();
    EXPECT_EQ(logLines().back(), "microphone: input level 50% -> 90% before dictation (usb)");
    EXPECT_EQ(MicInputLevel::adjustable(), true);
    // Two examinations but one notification, because the answer was true both times.
    EXPECT_EQ(changes, 1);
    // A level that could not be read back is shown as a question mark.
    EXPECT_EQ(
        *Outcome::refused(0.4f, std::nullopt).logLine(MicInputKind::builtIn),
        "microphone: input level 40% -> ? before dictation (built-in) (the system did not accept the value)");
}

TEST_F(MicInputLevelTest, ABluetoothMicrophoneIsRaisedOnlyAtThePress) {
    useMicrophone({AudioVolumeControl{0.4f}, std::nullopt, std::nullopt},
                  platform::AudioTransport::bluetooth);
    // Neither the warm-up nor the settings trigger may write to a Bluetooth microphone, so the
    // level stays at 0.4 until the press raises it to the default 90%.
    raiseIfNeeded(Trigger::warmUp);
    raiseIfNeeded(Trigger::settings);
    EXPECT_FLOAT_EQ(volume(0), 0.4f);
    EXPECT_EQ(MicInputLevel::adjustable(), true) << "examined all the same";
    raiseIfNeeded(Trigger::dictationStart);
    EXPECT_FLOAT_EQ(volume(0), 0.9f);
}

TEST_F(MicInputLevelTest, AMicrophoneWithoutALevelIsLoggedOnceAndTheAnswerPublishedOnChange) {
    useMicrophone({AudioVolumeControl{0.4f, false}, std::nullopt, std::nullopt});
    raiseIfNeeded(Trigger::warmUp);
    // The repeated examination gives the same answer, so it adds neither a log line nor a
    // notification.
    raiseIfNeeded(Trigger::warmUp);
    EXPECT_EQ(logLinesStarting("microphone:"),
              std::vector<std::string>{"microphone: usb has no adjustable input level"});
    EXPECT_EQ(MicInputLevel::adjustable(), false);
    EXPECT_EQ(changes, 1);

    audio.objects().removeDevice("Mic");
    // The built-in microphone has to go too, or the choice would fall back to it and there would
    // still be something to examine.
    audio.objects().removeDevice(AudioDeviceDescription::builtInMicrophoneUID);
    raiseIfNeeded(Trigger::warmUp);
    EXPECT_EQ(MicInputLevel::adjustable(), std::nullopt) << "no microphone";
    // The answer went from unknown to false and back to unknown, which makes two changes. No value
    // therefore differs from false: there is no microphone to judge.
    EXPECT_EQ(changes, 2);
}

TEST_F(MicInputLevelTest, SwitchedOffTheWarmUpStillExaminesAndThePressDoesNothing) {
    MicInputLevelPreferences::setEnabled(defaults, false);
    useMicrophone({AudioVolumeControl{0.4f}, std::nullopt, std::nullopt});
    // With the feature off the press does not even look at the device, so the answer stays
    // unknown.
    raiseIfNeeded(Trigger::dictationStart);
    EXPECT_EQ(MicInputLevel::adjustable(), std::nullopt);
    raiseIfNeeded(Trigger::warmUp);
    EXPECT_EQ(MicInputLevel::adjustable(), true);
    // The warm-up found the level adjustable but left it at 0.4 and logged nothing: examining is
    // separate from raising.
    EXPECT_FLOAT_EQ(volume(0), 0.4f);
    EXPECT_TRUE(logLinesStarting("microphone:").empty());
}

} // namespace
} // namespace marlet
