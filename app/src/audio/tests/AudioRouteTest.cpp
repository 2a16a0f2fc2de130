/*
 * Checks how changes of the audio devices reach the app's handler, and how the default input is
 * named for people. Changes made to the simulated objects set off the route's listeners, and the
 * handler runs once the test clock has passed a quiet period after the last one. The clock moves
 * only when a test advances it, so the delay can be checked to the hundredth of a second.
 */
#include "audio/AudioRoute.hpp"

#include "audio/DictationMicrophones.hpp"
#include "audio/tests/CaptureTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::AudioDeviceDescription;

using AudioRouteTest = testing::CaptureTest;

TEST_F(AudioRouteTest, ABurstOfChangesSettlesOnceHalfASecondAfterItsLast) {
    int handled = 0;
    AudioRoute::install([&] { ++handled; });
    // Must have no effect: if this handler ran as well or instead, `handled` would be 100 or more.
    AudioRoute::install([&] { handled += 100; });
    auto& objects = audio.objects();
    const int revision = DictationMicrophones::shared().revision();
    // The changes come at 0, 0.2 and 0.4 seconds. Each restarts the wait, so nothing has happened
    // at 0.89 and the handler runs at 0.9.
    objects.addDevice(
        AudioDeviceDescription::microphone("USB", "USB Microphone", platform::AudioTransport::usb));
    clock.advance(0.2);
    objects.setDefaultInput("USB");
    clock.advance(0.2);
    objects.setDefaultOutput(std::nullopt);
    clock.advance(0.49);
    EXPECT_EQ(handled, 0);
    clock.advance(0.01);
    EXPECT_EQ(handled, 1) << "one call, by the handler installed first";
    EXPECT_EQ(logCount("audio: settled device change; invalidating idle dictation capture"), 1);
    // Three changes raise the revision by one, in step with the single call.
    EXPECT_EQ(DictationMicrophones::shared().revision(), revision + 1);
}

TEST_F(AudioRouteTest, ARefusedListenerIsLoggedAndTheOthersStillWork) {
    audio.objects().refuseListeners({platform::AudioSelector::defaultInputDevice},
                                    platform::AudioStatus::unspecified);
    int handled = 0;
    AudioRoute::install([&] { ++handled; });
    EXPECT_EQ(logLinesStarting("audio: route listener failed"),
              std::vector<std::string>{"audio: route listener failed: 2003329396"});
    // This change does not involve the default input, whose listener was refused, so another
    // listener has to report it.
    audio.objects().removeDevice(AudioDeviceDescription::builtInSpeakersUID);
    clock.advance(0.5);
    EXPECT_EQ(handled, 1);
}

TEST_F(AudioRouteTest, TheDefaultInputIsNamedByItsNameItsNumberOrItsAbsence) {
    EXPECT_EQ(AudioRoute::defaultInputName(), "Built-in Microphone");
    // The device is still there but its name cannot be read, so its number has to serve.
    audio.objects().scriptReads(AudioDeviceDescription::builtInMicrophoneUID, {platform::AudioSelector::name},
                                platform::AudioReadScript::failing(platform::AudioStatus::unspecified));
    EXPECT_EQ(AudioRoute::defaultInputName(), "device " + std::to_string(*audio.objects().deviceID(
                                                              AudioDeviceDescription::builtInMicrophoneUID)));
    audio.objects().removeDevice(AudioDeviceDescription::builtInMicrophoneUID);
    EXPECT_EQ(AudioRoute::defaultInputName(), "no device");
}

} // namespace
} // namespace marlet
