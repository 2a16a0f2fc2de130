/*
 * Checks which microphone dictation picks and how the live device list feeds that pick. The first
 * two tests work on hand-made values: a table runs the resolver, and a few inputs check how
 * transport and data source are named. The fixture tests then add, remove and re-default devices
 * in the capture fixture's audio objects, and read them back through the device queries or a
 * chooser that stores its choice in the defaults. Steps within a test build on each other, since
 * every later expectation sees the devices left by the earlier ones.
 */
#include "audio/DictationMicrophones.hpp"

#include "audio/DictationAudioDevices.hpp"
#include "audio/tests/CaptureTest.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::AudioDeviceDescription;
using platform::fourCharCode;
namespace Transport = platform::AudioTransport;
namespace Source = platform::AudioDataSource;

// This one and the jack share the built-in transport, so only the data source tells them apart.
// The rules that prefer the built-in microphone are tested against that difference.
const DictationMicrophone builtIn{"BuiltIn", "Built-in Microphone", Transport::builtIn,
                                  Source::internalMicrophone};
const DictationMicrophone jack{"Jack", "External Microphone", Transport::builtIn, Source::externalMicrophone};
// Neither this one nor the headset carries a data source; their transport alone decides their
// kind.
const DictationMicrophone usb{"USB", "USB Microphone", Transport::usb, std::nullopt};
const DictationMicrophone headset{"Headset", "Headset", Transport::bluetooth, std::nullopt};

TEST(DictationMicrophoneResolution, FirstRuleThatPicksWins) {
    struct Case {
        const char* name;
        std::vector<DictationMicrophone> list;
        std::optional<std::string> stored;
        std::optional<std::string> defaultUID;
        bool bluetoothOutput;
        // Empty when no rule picks, which is also expected for some lists that are not empty.
        std::optional<DictationMicrophone> picked;
    };
    // With USB stored but the list {headset, builtIn}, the choice is not found and the next rule
    // runs: Bluetooth output passes over the default headset and gives builtIn. The same list with
    // wired output and nothing stored gives the headset, because the default input then decides. A
    // default that is not in the list, as in the second row, must do no harm.
    const Case cases[] = {
        {"no microphone", {}, "USB", "USB", false, std::nullopt},
        {"the stored choice beats the Bluetooth rule", {builtIn, usb}, "USB", "Headset", true, usb},
        {"an unplugged choice with Bluetooth output", {headset, builtIn}, "USB", "Headset", true, builtIn},
        {"automatic with a Bluetooth headset", {headset, builtIn}, std::nullopt, "Headset", true, builtIn},
        {"automatic with wired output", {headset, builtIn}, std::nullopt, "Headset", false, headset},
        {"a jack microphone as default input", {jack, usb}, std::nullopt, "Jack", false, jack},
        {"a jack microphone is not the built-in one",
         {jack, usb},
         std::nullopt,
         std::nullopt,
         true,
         std::nullopt},
        {"the only microphone", {jack}, std::nullopt, std::nullopt, false, jack},
        {"the built-in one without a readable default",
         {usb, builtIn},
         std::nullopt,
         std::nullopt,
         false,
         builtIn},
        {"two, none built in, no default", {usb, headset}, std::nullopt, std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DictationMicrophones::resolve(c.list, c.stored, c.defaultUID, c.bluetoothOutput), c.picked)
            << c.name;
    }
}

TEST(DictationMicrophoneKinds, TransportAndSourceNameTheInput) {
    EXPECT_EQ(builtIn.description(), "Built-in Microphone (built-in)");
    EXPECT_EQ(jack.description(), "External Microphone (built-in jack)");
    EXPECT_TRUE(headset.isBluetooth());
    // Empty names and an absent source show that the transport alone answers here.
    EXPECT_TRUE((DictationMicrophone{"", "", Transport::bluetoothLE, {}}).isBluetooth());
    EXPECT_EQ((DictationMicrophone{"", "", fourCharCode("grup"), {}}).inputKind(), MicInputKind::aggregate);
    // A transport code without a kind of its own still gets a printable name instead of failing.
    EXPECT_EQ(MicInputKinds::rawValue((DictationMicrophone{"", "", fourCharCode("zzzz"), {}}).inputKind()),
              "unknown type");
}

class DictationMicrophonesTest : public testing::CaptureTest {
protected:
    platform::AudioObjects& objects = audio.objects();
};

TEST_F(DictationMicrophonesTest, ListsTheCaptureDevicesWhoseNameAndTransportRead) {
    // Left out of the list below by its capture flag, yet it stays a device of the system and
    // becomes the default input at the end of the test.
    auto outputOnly = AudioDeviceDescription::microphone("Loopback", "Loopback", Transport::usb);
    outputOnly.listedForCapture = false;
    objects.addDevice(outputOnly);
    objects.addDevice(AudioDeviceDescription::microphone("Nameless", "Nameless", Transport::usb));
    // A device whose name cannot be read is dropped from the list altogether.
    objects.scriptReads("Nameless", {platform::AudioSelector::name},
                        platform::AudioReadScript::failing(platform::AudioStatus::unspecified));
    auto sourceless = AudioDeviceDescription::microphone("Jack", "External Microphone");
    sourceless.inputDataSource = Source::externalMicrophone;
    objects.addDevice(sourceless);
    // A failed source read costs only the source: the jack stays in the list with an empty one,
    // although its description sets the external microphone.
    objects.scriptReads("Jack", {platform::AudioSelector::dataSource, platform::AudioScope::input},
                        platform::AudioReadScript::failing(platform::AudioStatus::unknownProperty, 1));

    // Comparing whole vectors fixes the order as well as the contents: the built-in microphone
    // comes before the jack added later.
    EXPECT_EQ(DictationAudioDevices::inputMicrophones(),
              (std::vector<DictationMicrophone>{
                  {AudioDeviceDescription::builtInMicrophoneUID, "Built-in Microphone", Transport::builtIn,
                   Source::internalMicrophone},
                  {"Jack", "External Microphone", Transport::builtIn, std::nullopt}}));
    // The test has set no default device yet, so these three lines check the fixture's starting
    // state.
    EXPECT_EQ(DictationAudioDevices::defaultInputUID(), AudioDeviceDescription::builtInMicrophoneUID);
    EXPECT_FALSE(DictationAudioDevices::defaultOutputIsBluetooth());
    EXPECT_TRUE(DictationAudioDevices::defaultOutputIsSpeakerHeadphonesOrBluetooth());

    objects.addDevice(AudioDeviceDescription::output("Line", "Line Out"));
    objects.setDefaultOutput("Line");
    EXPECT_FALSE(DictationAudioDevices::defaultOutputIsSpeakerHeadphonesOrBluetooth())
        << "built in, no source";
    objects.addDevice(AudioDeviceDescription::output("Buds", "Buds", Transport::bluetoothLE));
    objects.setDefaultOutput("Buds");
    EXPECT_TRUE(DictationAudioDevices::defaultOutputIsBluetooth());
    // The default input can therefore be a device that the microphone list leaves out, so a
    // default UID has to be looked up in the list before use.
    objects.removeDevice(AudioDeviceDescription::builtInMicrophoneUID);
    EXPECT_EQ(DictationAudioDevices::defaultInputUID(), "Loopback") << "the first input device left";
}

TEST_F(DictationMicrophonesTest, AChoiceIsStoredOrRemovedAndRunsTheChoiceCallback) {
    auto& defaults = platform::Defaults::standard();
    int choices = 0;
    // The counter is declared before the chooser because the callback holds a reference to it.
    DictationMicrophones microphones(defaults, [&] { ++choices; });
    objects.addDevice(AudioDeviceDescription::microphone("USB", "USB Microphone", Transport::usb));

    microphones.choose("USB");
    EXPECT_EQ(defaults.string(DictationMicrophones::uidKey), "USB");
    EXPECT_EQ(microphones.selectedMicrophone()->uid, "USB");
    // Only the device goes away here; the stored key is left alone, which is why the selected UID
    // and the selected microphone differ below.
    objects.removeDevice("USB");
    EXPECT_EQ(microphones.selectedMicrophone()->uid, AudioDeviceDescription::builtInMicrophoneUID)
        << "an unplugged choice falls back";
    EXPECT_EQ(microphones.selectedUID(), "USB") << "and stays stored for its return";

    microphones.choose(std::nullopt);
    // Choosing nothing removes the key rather than storing an empty string, so automatic choice is
    // the absence of a value.
    EXPECT_FALSE(defaults.string(DictationMicrophones::uidKey));
    microphones.devicesChanged();
    // Two choices and one device change make 3. The callback ran for the two choices only, so a
    // device change moves the revision without counting as a choice.
    EXPECT_EQ(microphones.revision(), 3);
    EXPECT_EQ(choices, 2);
}

} // namespace
} // namespace marlet
