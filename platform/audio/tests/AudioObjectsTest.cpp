/*
 * Checks how simulated audio devices answer property reads, writes and listeners addressed by
 * selector, scope and element. Each test starts from the built-in microphone and speakers, adds or
 * alters devices through descriptions, and asks the object layer for values or errors. Scripts
 * attached to a device's uid and address bend later reads or writes, while `change` plays the
 * person moving a control. Time moves when a test advances `clock`, so delayed writes and queued
 * listener calls show up after that step and not before. Object ids last as long as one plug-in of
 * a device, while uids survive a replug, so ids are looked up again after a device is swapped.
 */
#include "platform/audio/Audio.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/PlatformTest.hpp"

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {
namespace {

// The three parts match together: a selector that answers in one scope is an unknown property in
// another, so these addresses can't be swapped between input and output.
constexpr AudioPropertyAddress outputVolume{AudioSelector::volumeScalar, AudioScope::output, mainElement};
constexpr AudioPropertyAddress virtualVolume{AudioSelector::virtualMainVolume, AudioScope::output,
                                             mainElement};
constexpr AudioPropertyAddress outputMute{AudioSelector::mute, AudioScope::output, mainElement};
// The element is the index into a description's `inputVolume` list. With {none, 0.4, 0.4},
// elements 1 and 2 answer, while 0 and 3 are unknown properties.
constexpr AudioPropertyAddress inputVolume(std::uint32_t element) {
    return {AudioSelector::volumeScalar, AudioScope::input, element};
}
constexpr AudioPropertyAddress global(std::uint32_t selector) {
    return {selector, AudioScope::global, mainElement};
}

class AudioObjectsTest : public testing::PlatformTest {
protected:
    // `objects` is initialised from `audio`, so the two must stay declared in this order.
    Audio& audio = platform.shared<Audio>();
    AudioObjects& objects = audio.objects();

    // The uid must belong to a device that is present, because the lookup is dereferenced
    // directly. It is looked up on each call, so after a replug it gives the new id, which one
    // kept in a variable would not.
    AudioObjectID id(std::string_view uid) { return *objects.deviceID(uid); }
    AudioObjectID speakers() { return id(AudioDeviceDescription::builtInSpeakersUID); }
};

TEST_F(AudioObjectsTest, TheMachineStartsWithABuiltInMicrophoneAndSpeakersAsDefaults) {
    auto list = objects.objectListProperty(AudioObject::system, global(AudioSelector::devices));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    // The size is in bytes: two devices at four bytes an id make 8.
    EXPECT_EQ(objects.propertyDataSize(AudioObject::system, global(AudioSelector::devices)), 8u);
    const auto mic = objects.uint32Property(AudioObject::system, global(AudioSelector::defaultInputDevice));
    const auto out = objects.uint32Property(AudioObject::system, global(AudioSelector::defaultOutputDevice));
    EXPECT_EQ(objects.stringProperty(*mic, global(AudioSelector::deviceUID)), "BuiltInMicrophoneDevice");
    EXPECT_EQ(objects.stringProperty(*mic, global(AudioSelector::name)), "Built-in Microphone");
    EXPECT_EQ(objects.uint32Property(*out, global(AudioSelector::transportType)), fourCharCode("bltn"));
    EXPECT_EQ(objects.uint32Property(*out, {AudioSelector::dataSource, AudioScope::output, mainElement}),
              fourCharCode("ispk"));
    EXPECT_EQ(objects.uint32Property(*mic, {AudioSelector::dataSource, AudioScope::input, mainElement}),
              fourCharCode("imic"));
    // Exact comparison works here because 0.25 and 0.5 have exact float representations.
    EXPECT_EQ(objects.float32Property(*out, outputVolume), 0.25f);
    EXPECT_EQ(objects.uint32Property(*out, outputMute), 0u);
    EXPECT_EQ(objects.float32Property(*mic, inputVolume(0)), 0.5f);
    // What the device lacks, or an address it answers in no other scope, is an unknown property.
    EXPECT_EQ(objects.float32Property(*mic, inputVolume(1)).error(), AudioStatus::unknownProperty);
    EXPECT_EQ(objects.stringProperty(*mic, {AudioSelector::deviceUID, AudioScope::input, 0}).error(),
              AudioStatus::unknownProperty);
    // No device has id 999. The address itself is valid for speakers, so the error has to be about
    // the object and not about the property, for reads, settability and size alike.
    EXPECT_EQ(objects.float32Property(999, outputVolume).error(), AudioStatus::badObject);
    EXPECT_EQ(objects.isPropertySettable(999, outputVolume).error(), AudioStatus::badObject);
    EXPECT_EQ(objects.propertyDataSize(999, outputVolume).error(), AudioStatus::badObject);
    // The microphone has a transport type, but it is a number. Asking for it as a string is
    // therefore a size error, not an unknown property.
    EXPECT_EQ(objects.stringProperty(*mic, global(AudioSelector::transportType)).error(),
              AudioStatus::badPropertySize);
}

TEST_F(AudioObjectsTest, AStreamListPerScopeSaysWhichWaysADeviceCarriesSound) {
    const auto mic = id(AudioDeviceDescription::builtInMicrophoneUID);
    const AudioPropertyAddress inputStreams{AudioSelector::streams, AudioScope::input, mainElement};
    const AudioPropertyAddress outputStreams{AudioSelector::streams, AudioScope::output, mainElement};
    // One stream takes four bytes. A direction the device doesn't carry is a successful answer of
    // 0 bytes, not an error, so a caller can tell inputs from outputs by size. The global scope,
    // in contrast, has no stream list at all.
    EXPECT_EQ(objects.propertyDataSize(mic, inputStreams), 4u);
    EXPECT_EQ(objects.propertyDataSize(mic, outputStreams), 0u);
    EXPECT_EQ(objects.propertyDataSize(speakers(), inputStreams), 0u);
    EXPECT_EQ(objects.propertyDataSize(speakers(), outputStreams), 4u);
    EXPECT_EQ(objects.propertyDataSize(mic, global(AudioSelector::streams)).error(),
              AudioStatus::unknownProperty);
}

// One write of 0.2 to the speakers' main volume under a script, then reads at once and a second later.
struct VolumeCase {
    // Goes into the failure trace, so a failing row can be told from the others in the same loop.
    const char* name;
    // Runs after the volume is back at 0.25 and before the write, so it can shape the write, the
    // reads or the device itself.
    std::function<void(AudioObjects&)> script;
    // 0.2 in each row except "clamped", which writes 1.5 to show that the stored value stops at
    // 1.0.
    float written;
    // What the write returns, which does not tell whether the value landed: "never" reports
    // noError and still reads 0.25.
    AudioStatus status;
    std::optional<float> now;   // none: the read fails
    std::optional<float> later; // NaN compares as NaN
};

// Two missing values match, and a missing one never matches a number. NaN needs its own test
// because NaN == NaN is false, which would fail the "NaN" row even when the read is right.
bool sameVolume(std::optional<float> a, std::optional<float> b) {
    if (!a || !b) {
        return !a && !b;
    }
    return (std::isnan(*a) && std::isnan(*b)) || *a == *b;
}

TEST_F(AudioObjectsTest, SpeakerVolumeScriptsShapeReadsAndWrites) {
    const std::string uid = AudioDeviceDescription::builtInSpeakersUID;
    // The returned function copies `uid` and `script`. It runs after this lambda has returned,
    // when a reference to the `script` parameter would dangle.
    auto writes = [&](AudioWriteScript script) {
        return [=](AudioObjects& o) { o.scriptWrites(uid, outputVolume, script); };
    };
    auto reads = [&](AudioReadScript script) {
        return [=](AudioObjects& o) { o.scriptReads(uid, outputVolume, script); };
    };
    const float nan = std::nanf("");
    // The last two columns are the read right after the write and the one a second later. For
    // "late elsewhere" the write is accepted, the first read still gives 0.25, and after the 0.5 s
    // delay the second gives 0.1875 instead of the 0.2 written. In "read fails once" the single
    // failure is spent on the first read, so the second shows that the write had landed.
    const std::vector<VolumeCase> cases = {
        {"plain", [](AudioObjects&) {}, 0.2f, AudioStatus::noError, 0.2f, 0.2f},
        {"clamped", [](AudioObjects&) {}, 1.5f, AudioStatus::noError, 1.0f, 1.0f},
        {"refused", writes(AudioWriteScript::refused(AudioStatus::illegalOperation)), 0.2f,
         AudioStatus::illegalOperation, 0.25f, 0.25f},
        {"late", writes(AudioWriteScript::late(0.5)), 0.2f, AudioStatus::noError, 0.25f, 0.2f},
        {"never", writes(AudioWriteScript::ignored()), 0.2f, AudioStatus::noError, 0.25f, 0.25f},
        {"elsewhere", writes(AudioWriteScript::landingAt(0.203f)), 0.2f, AudioStatus::noError, 0.203f,
         0.203f},
        {"late elsewhere", writes(AudioWriteScript::late(0.5, 0.1875f)), 0.2f, AudioStatus::noError, 0.25f,
         0.1875f},
        {"once refused", writes(AudioWriteScript::refused(AudioStatus::unspecified, 1)), 0.2f,
         AudioStatus::unspecified, 0.25f, 0.25f},
        {"read fails once", reads(AudioReadScript::failing(AudioStatus::unspecified, 1)), 0.2f,
         AudioStatus::noError, std::nullopt, 0.2f},
        {"NaN", reads(AudioReadScript::reading(nan)), 0.2f, AudioStatus::noError, nan, nan},
        {"1.2 then -0.1",
         [&](AudioObjects& o) {
             // Scripts for one address queue up: the second call does not replace the first, so
             // each serves one read in order. Scripted readings are not clamped, which lets a
             // device report 1.2 or -0.1.
             o.scriptReads(uid, outputVolume, AudioReadScript::reading(1.2f, 1));
             o.scriptReads(uid, outputVolume, AudioReadScript::reading(-0.1f, 1));
         },
         0.2f, AudioStatus::noError, 1.2f, -0.1f},
        {"not settable",
         [&](AudioObjects& o) {
             // Takes a copy of the description first, because the device is removed before the
             // altered copy is added. The swap stays in place after the row, and the start of the
             // loop only clears scripts and sets the volume, so a row placed after this one would
             // meet a fixed volume.
             auto description = *o.device(uid);
             description.mainVolume->settable = false;
             o.removeDevice(uid);
             o.addDevice(description);
         },
         0.2f, AudioStatus::illegalOperation, 0.25f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one pair of speakers. Without this reset the 1.0 left by "clamped" would
        // still be there in "refused", which expects 0.25.
        objects.clearScripts(uid);
        objects.change(uid, outputVolume, 0.25f);
        c.script(objects);
        // Looked up after the script has run, since "not settable" replaces the device and an
        // earlier id could be stale.
        const auto speaker = id(uid);
        EXPECT_EQ(objects.setPropertyData(speaker, outputVolume, c.written), c.status);
        // Turns a failed read into an empty value, dropping the error code. Each call is one real
        // read and uses up a counted script, so an extra call here would shift the results of the
        // rows that fail or answer once.
        auto read = [&] {
            auto value = objects.float32Property(speaker, outputVolume);
            return value ? std::optional(*value) : std::nullopt;
        };
        EXPECT_PRED2(sameVolume, read(), c.now);
        // One second is longer than the 0.5 s delay of the late rows, so their writes have landed
        // by the second read.
        clock.advance(1.0);
        EXPECT_PRED2(sameVolume, read(), c.later);
    }
}

TEST_F(AudioObjectsTest, OutputControlsAreOnlyWhatTheDeviceHas) {
    auto description = AudioDeviceDescription::output("usb-dac", "USB DAC", AudioTransport::usb);
    // A control that can't be set still exists and can be read. A control that is reset, like the
    // mute below, is gone: it has no property, and both reading and asking for settability give
    // unknownProperty.
    description.mainVolume->settable = false;
    description.virtualMainVolume = AudioVolumeControl{0.6f, true};
    description.muted.reset();
    const auto dac = objects.addDevice(description);
    EXPECT_TRUE(objects.hasProperty(dac, outputVolume));
    EXPECT_EQ(objects.isPropertySettable(dac, outputVolume), false);
    EXPECT_EQ(objects.isPropertySettable(dac, virtualVolume), true);
    EXPECT_EQ(objects.setPropertyData(dac, virtualVolume, 0.3f), AudioStatus::noError);
    EXPECT_EQ(objects.float32Property(dac, virtualVolume), 0.3f);
    EXPECT_FALSE(objects.hasProperty(dac, outputMute));
    EXPECT_EQ(objects.uint32Property(dac, outputMute).error(), AudioStatus::unknownProperty);
    EXPECT_EQ(objects.isPropertySettable(dac, outputMute).error(), AudioStatus::unknownProperty);
    // A written value of the wrong type changes nothing.
    EXPECT_EQ(objects.setPropertyData(dac, virtualVolume, std::uint32_t{1}), AudioStatus::badPropertySize);

    // Mute: readable, changed by the person, then failing.
    const auto out = speakers();
    EXPECT_TRUE(objects.change(AudioDeviceDescription::builtInSpeakersUID, outputMute, std::uint32_t{1}));
    EXPECT_EQ(objects.uint32Property(out, outputMute), 1u);
    objects.scriptReads(AudioDeviceDescription::builtInSpeakersUID, outputMute,
                        AudioReadScript::failing(AudioStatus::unspecified));
    EXPECT_EQ(objects.uint32Property(out, outputMute).error(), AudioStatus::unspecified);
    // A failing read does not make the property disappear, so `hasProperty` is no promise that the
    // next read succeeds.
    EXPECT_TRUE(objects.hasProperty(out, outputMute));

    // A microphone whose volume is on channels 1 and 2 only.
    auto mic = AudioDeviceDescription::microphone("usb-mic", "USB Microphone", AudioTransport::usb);
    mic.inputVolume = {std::nullopt, AudioVolumeControl{0.4f, true}, AudioVolumeControl{0.4f, false}};
    const auto usb = objects.addDevice(mic);
    EXPECT_FALSE(objects.hasProperty(usb, inputVolume(0)));
    EXPECT_EQ(objects.isPropertySettable(usb, inputVolume(1)), true);
    EXPECT_EQ(objects.isPropertySettable(usb, inputVolume(2)), false);
    // Settability is kept per channel: the same write of 0.9 lands on channel 1 and is refused on
    // channel 2, which stays at 0.4.
    EXPECT_EQ(objects.setPropertyData(usb, inputVolume(1), 0.9f), AudioStatus::noError);
    EXPECT_EQ(objects.setPropertyData(usb, inputVolume(2), 0.9f), AudioStatus::illegalOperation);
    EXPECT_EQ(objects.float32Property(usb, inputVolume(1)), 0.9f);
    EXPECT_EQ(objects.float32Property(usb, inputVolume(2)), 0.4f);
    EXPECT_FALSE(objects.hasProperty(usb, inputVolume(3)));
}

TEST_F(AudioObjectsTest, PluggingDevicesTellsTheListenersOnTheirQueue) {
    std::vector<std::string> heard;
    for (auto selector :
         {AudioSelector::devices, AudioSelector::defaultInputDevice, AudioSelector::defaultOutputDevice}) {
        ASSERT_TRUE(objects.addPropertyListener(AudioObject::system, global(selector), DispatchQueue::main(),
                                                [&](AudioObjectID object, const auto& changed) {
                                                    EXPECT_EQ(object, AudioObject::system);
                                                    // A failed ASSERT leaves just this callback, which
                                                    // is enough to keep `changed[0]` from being read
                                                    // when the list is empty.
                                                    ASSERT_EQ(changed.size(), 1u);
                                                    heard.push_back(fourCharText(changed[0].selector));
                                                }));
    }
    auto headset = AudioDeviceDescription::microphone("bt-headset", "Headset", AudioTransport::bluetooth);
    // One object now serves both directions, so the same uid can be the default input and the
    // default output.
    headset.hasOutput = true;
    const auto first = objects.addDevice(headset);
    EXPECT_TRUE(objects.setDefaultInput("bt-headset"));
    EXPECT_TRUE(objects.setDefaultOutput("bt-headset"));
    EXPECT_TRUE(heard.empty()) << "listeners run on their queue, not inside the change";
    // The three changes were queued in the order they were made, and the texts come out in that
    // order.
    clock.runUntilIdle();
    EXPECT_EQ(heard, (std::vector<std::string>{"dev#", "dIn ", "dOut"}));

    heard.clear();
    // Moves time on from the first plug-in, so the removal time checked below can't be mistaken
    // for the time the device was added.
    clock.advance(2);
    // A replug ends the old id for good and gives a new one. The uid stays, and so do both default
    // roles, which now lead to the new id.
    const auto second = objects.replug("bt-headset");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, first);
    EXPECT_EQ(objects.removedAt(first), clock.uptime());
    EXPECT_EQ(objects.defaultInputUID(), "bt-headset");
    EXPECT_EQ(objects.uint32Property(AudioObject::system, global(AudioSelector::defaultOutputDevice)),
              *second);
    EXPECT_EQ(objects.stringProperty(first, global(AudioSelector::deviceUID)).error(),
              AudioStatus::badObject);

    EXPECT_TRUE(objects.removeDevice("bt-headset"));
    clock.runUntilIdle();
    EXPECT_EQ(objects.defaultInputUID(), AudioDeviceDescription::builtInMicrophoneUID);
    EXPECT_EQ(objects.defaultOutputUID(), AudioDeviceDescription::builtInSpeakersUID);
    // Nothing ran the queue between the replug and the removal, so both sets arrive here. The
    // replug counts as one change of the device list, although the device left and came back. The
    // removal moves both defaults to the built-in devices.
    EXPECT_EQ(heard, (std::vector<std::string>{"dev#", "dIn ", "dOut", "dev#", "dIn ", "dOut"}));
    EXPECT_FALSE(objects.removeDevice("bt-headset"));

    heard.clear();
    // No input is left to fall back on, so the default input becomes the unknown object. The
    // speakers remain the default output, hence no "dOut".
    EXPECT_TRUE(objects.removeDevice(AudioDeviceDescription::builtInMicrophoneUID));
    clock.runUntilIdle();
    EXPECT_EQ(objects.uint32Property(AudioObject::system, global(AudioSelector::defaultInputDevice)),
              AudioObject::unknown);
    EXPECT_EQ(heard, (std::vector<std::string>{"dev#", "dIn "}));

    objects.refuseListeners(global(AudioSelector::devices), AudioStatus::illegalOperation);
    EXPECT_EQ(objects
                  .addPropertyListener(AudioObject::system, global(AudioSelector::devices),
                                       DispatchQueue::main(), [](auto, const auto&) {})
                  .error(),
              AudioStatus::illegalOperation);
}

TEST_F(AudioObjectsTest, EveryWriteIsRecordedWithItsTimeAndStatus) {
    const std::string uid = AudioDeviceDescription::builtInSpeakersUID;
    std::vector<float> heard;
    ASSERT_TRUE(
        objects.addPropertyListener(speakers(), outputVolume, DispatchQueue::main(), [&](auto, const auto&) {
            // Reads the volume when the callback runs, not when the change was made. The accepted
            // write of 0.2 and the person's 0.3 each queue a call, and both run after the second
            // change, so the list is 0.3 twice. The refused write queues none.
            heard.push_back(*objects.float32Property(speakers(), outputVolume));
        }));
    const double start = clock.uptime();
    // The count of 1 is used up by the first write, so the same write half a second later goes
    // through.
    objects.scriptWrites(uid, outputVolume, AudioWriteScript::refused(AudioStatus::unspecified, 1));
    EXPECT_EQ(objects.setPropertyData(speakers(), outputVolume, 0.2f), AudioStatus::unspecified);
    clock.advance(0.5);
    EXPECT_EQ(objects.setPropertyData(speakers(), outputVolume, 0.2f), AudioStatus::noError);
    objects.change(uid, outputVolume, 0.3f); // the person, not recorded
    EXPECT_EQ(objects.setPropertyData(77, outputVolume, 0.2f), AudioStatus::badObject);
    clock.runUntilIdle();
    // Failed writes are recorded next to the accepted one, even for id 77, which names no device.
    // The last two share a time because the clock does not move between them.
    EXPECT_EQ(objects.writes(), (std::vector<AudioPropertyWrite>{
                                    {start, speakers(), uid, outputVolume, 0.2f, AudioStatus::unspecified},
                                    {start + 0.5, speakers(), uid, outputVolume, 0.2f, AudioStatus::noError},
                                    {start + 0.5, 77, "", outputVolume, 0.2f, AudioStatus::badObject},
                                }));
    EXPECT_EQ(heard, (std::vector<float>{0.3f, 0.3f}));
}

} // namespace
} // namespace marlet::platform
