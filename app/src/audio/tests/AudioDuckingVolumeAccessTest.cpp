/*
 * Checks how volume, mute, data source and transport of an output device are read and set, against
 * simulated audio objects whose reads and writes can be scripted to fail or to give odd values. A
 * test plugs in a device or takes the default one, calls the access object and compares its
 * answer, or the last write the simulation recorded. A device is a pair of number and UID, and
 * both must still belong together for an answer. An absent value means that nothing usable could
 * be read, which the tests keep apart from a real value such as 0 or unmuted.
 */
#include "audio/CoreAudioDuckingVolumeAccess.hpp"
#include "audio/DictationAudioDevices.hpp"
#include "audio/tests/CaptureTest.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::AudioDeviceDescription;
using platform::AudioReadScript;
using platform::AudioStatus;
using platform::AudioVolumeControl;
namespace Selector = platform::AudioSelector;
namespace Transport = platform::AudioTransport;
namespace Source = platform::AudioDataSource;

// The address of a property on the output side of a device's main element, the one form in which
// these tests script, change and compare properties.
constexpr platform::AudioPropertyAddress output(std::uint32_t selector) {
    return {selector, platform::AudioScope::output, platform::mainElement};
}

class AudioDuckingVolumeAccessTest : public testing::CaptureTest {
protected:
    // A reference to the fixture's simulation, so devices added here are the ones `access` finds.
    platform::AudioObjects& objects = audio.objects();
    CoreAudioDuckingVolumeAccess access;

    // Returns the pair that a lookup of the same UID is expected to give.
    AudioDuckingDevice plug(AudioDeviceDescription description) {
        const auto id = objects.addDevice(description);
        return {id, description.uid};
    }
    // The value of the last write the app made.
    float lastWritten() { return std::get<float>(objects.writes().back().value); }
};

TEST_F(AudioDuckingVolumeAccessTest, TheMainVolumeWhereSettableElseTheVirtualOneElseNone) {
    struct Case {
        const char* name;
        std::optional<AudioVolumeControl> main;
        std::optional<AudioVolumeControl> virtualMain;
        std::optional<std::uint32_t> written; // the selector written; none: no volume at all
    };
    // Where one control is fixed and the other settable they hold different values, and the
    // settable one must win even when the fixed one is the main volume.
    const Case cases[] = {
        {"main", AudioVolumeControl{0.62f, true}, AudioVolumeControl{0.4f, true}, Selector::volumeScalar},
        {"main fixed", AudioVolumeControl{0.4f, false}, AudioVolumeControl{0.62f, true},
         Selector::virtualMainVolume},
        {"virtual only", std::nullopt, AudioVolumeControl{0.62f, true}, Selector::virtualMainVolume},
        {"both fixed", AudioVolumeControl{0.62f, false}, AudioVolumeControl{0.62f, false}, std::nullopt},
        {"neither", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto description = AudioDeviceDescription::output(c.name, c.name, Transport::usb);
        description.mainVolume = c.main;
        description.virtualMainVolume = c.virtualMain;
        const auto device = plug(description);
        EXPECT_EQ(access.device(c.name), device);
        EXPECT_EQ(access.hasSettableVolume(device), c.written.has_value());
        // Without a settable control the write reports failure instead of doing nothing quietly.
        EXPECT_EQ(access.setVolume(0.3f, device), c.written.has_value());
        if (c.written) {
            // Exact equality holds because the same float is stored and read back, with no
            // arithmetic between.
            EXPECT_EQ(access.volume(device), 0.3f);
            EXPECT_EQ(objects.writes().back().address, output(*c.written));
        } else {
            // Also for "both fixed", where 0.62 could be read: a volume that cannot be set is not
            // reported.
            EXPECT_EQ(access.volume(device), std::nullopt);
        }
    }
}

TEST_F(AudioDuckingVolumeAccessTest, ValuesAreClampedAndWhatCannotBeTrustedIsAbsent) {
    const auto speakers = *access.defaultOutputDevice();
    EXPECT_EQ(speakers.uid, AudioDeviceDescription::builtInSpeakersUID);
    const std::string& uid = speakers.uid;
    // Each script answers one read and they are used up in this order, so the first four reads
    // below get 1.2, -0.1, NaN and a failure, and the fifth sees the device's own volume again. An
    // extra read inside `volume()` would shift them all.
    objects.scriptReads(uid, output(Selector::volumeScalar), AudioReadScript::reading(1.2f, 1));
    objects.scriptReads(uid, output(Selector::volumeScalar), AudioReadScript::reading(-0.1f, 1));
    objects.scriptReads(uid, output(Selector::volumeScalar), AudioReadScript::reading(NAN, 1));
    objects.scriptReads(uid, output(Selector::volumeScalar),
                        AudioReadScript::failing(AudioStatus::unspecified, 1));
    EXPECT_EQ(access.volume(speakers), 1.0f);
    EXPECT_EQ(access.volume(speakers), 0.0f);
    // A NaN cannot be clamped to either end, so it is dropped like a failed read.
    EXPECT_EQ(access.volume(speakers), std::nullopt) << "NaN";
    EXPECT_EQ(access.volume(speakers), std::nullopt) << "a failed read";
    EXPECT_EQ(access.volume(speakers), AudioDeviceDescription::builtInSpeakersVolume);

    // A value out of range is not refused: the nearest end is written and the call succeeds.
    ASSERT_TRUE(access.setVolume(1.5f, speakers));
    EXPECT_EQ(lastWritten(), 1.0f);
    ASSERT_TRUE(access.setVolume(-1.0f, speakers));
    EXPECT_EQ(lastWritten(), 0.0f);
    // Refuses the next write alone; 0.5 is in range, so the false below comes from the refusal.
    objects.scriptWrites(uid, output(Selector::volumeScalar),
                         platform::AudioWriteScript::refused(AudioStatus::illegalOperation, 1));
    EXPECT_FALSE(access.setVolume(0.5f, speakers));

    objects.setDefaultOutput(std::nullopt);
    EXPECT_EQ(access.defaultOutputDevice(), std::nullopt);
}

TEST_F(AudioDuckingVolumeAccessTest, MuteIsUnsupportedUnreadableOrItsValue) {
    auto description = AudioDeviceDescription::output("dac", "DAC", Transport::usb);
    // Without a value the device has no mute control at all, which is an answer, unlike the failed
    // read at the end of this test.
    description.muted.reset();
    const auto dac = plug(description);
    EXPECT_EQ(access.muteState(dac), AudioDuckingMuteState::unsupported);

    const auto speakers = *access.defaultOutputDevice();
    EXPECT_EQ(access.muteState(speakers), AudioDuckingMuteState::unmuted);
    objects.change(speakers.uid, output(Selector::mute), std::uint32_t{1});
    EXPECT_EQ(access.muteState(speakers), AudioDuckingMuteState::muted);
    // The device was muted just before. A failed read must give neither that old state nor
    // unsupported.
    objects.scriptReads(speakers.uid, output(Selector::mute),
                        AudioReadScript::failing(AudioStatus::unspecified, 1));
    EXPECT_EQ(access.muteState(speakers), std::nullopt);
}

TEST_F(AudioDuckingVolumeAccessTest, AnUnpluggedDeviceAnswersNothingThroughItsOldNumber) {
    const auto old = *access.defaultOutputDevice();
    // The device comes back with the same UID under a new number, so `old` now holds a UID that
    // exists and a number that no longer belongs to it.
    const auto renumbered = *objects.replug(old.uid);
    EXPECT_EQ(access.device(old.uid), (AudioDuckingDevice{renumbered, old.uid}));
    EXPECT_EQ(access.volume(old), std::nullopt);
    EXPECT_EQ(access.muteState(old), std::nullopt);
    EXPECT_EQ(access.dataSource(old), std::nullopt);
    EXPECT_EQ(access.transportType(old), std::nullopt);
    // The write is held back too; otherwise a volume could be set on whatever device the number
    // stands for.
    EXPECT_FALSE(access.setVolume(0.2f, old));

    objects.removeDevice(old.uid);
    EXPECT_EQ(access.device(old.uid), std::nullopt);
}

TEST_F(AudioDuckingVolumeAccessTest, OnlySpeakersHeadphonesAndBluetoothPassTheOutputKindRule) {
    struct Case {
        const char* name;
        std::uint32_t transport;
        std::optional<std::uint32_t> source;
        bool sourceUnreadable;
        bool passes;
    };
    // Built-in outputs pass by their data source, Bluetooth by its transport alone: the headset
    // passes although its source is line out, which fails a built-in output. In "source
    // unreadable" the device does have headphones, so it fails because the source could not be
    // read.
    const Case cases[] = {
        {"speaker", Transport::builtIn, Source::internalSpeaker, false, true},
        {"headphones", Transport::builtIn, Source::headphones, false, true},
        {"line out", Transport::builtIn, Source::lineOut, false, false},
        {"source unreadable", Transport::builtIn, Source::headphones, true, false},
        {"headset", Transport::bluetooth, Source::lineOut, false, true},
        {"buds", Transport::bluetoothLE, std::nullopt, false, true},
        {"usb", Transport::usb, std::nullopt, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto description = AudioDeviceDescription::output(c.name, c.name, c.transport);
        description.outputDataSource = c.source;
        const auto device = plug(description);
        if (c.sourceUnreadable) {
            // No count is given here, unlike the single failures in the tests above.
            objects.scriptReads(c.name, output(Selector::dataSource),
                                AudioReadScript::failing(AudioStatus::unspecified));
        }
        // Both arguments may be absent, and the rule takes them as they are: the buds pass without
        // a source.
        EXPECT_EQ(DictationAudioDevices::isSpeakerHeadphonesOrBluetooth(access.transportType(device),
                                                                        access.dataSource(device)),
                  c.passes);
    }
}

} // namespace
} // namespace marlet
