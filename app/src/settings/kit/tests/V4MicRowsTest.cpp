/*
 * Checks how the microphone rows present the state of the microphone test behind them. The
 * fixture's world plays the probes that the test reads, such as window visibility, a running
 * recording, access and the capture, while the audio object holds the simulated devices. A test
 * arranges both, shows the rows, and reads the result from the text dump, the found nodes and the
 * counts of opened and closed captures. Showing the rows starts the test and dropping the host
 * stops it, so the order of arranging, showing and resetting matters.
 */
#include "settings/kit/V4MicRows.hpp"

#include "audio/DictationMicrophones.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/audio/AudioDeviceDescription.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Node.hpp"
#include "settings/kit/tests/MicTestProbes.hpp"
#include "settings/kit/tests/V4KitTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using Status = V4MicTest::AuthorizationStatus;

namespace {

// Looked for in full text, both where it has to appear and where it must be absent.
constexpr std::string_view bluetoothHint =
    "Live level; no audio is saved. A Bluetooth microphone may change headphone audio quality.";

class V4MicRowsTest : public marlet::testing::V4KitTest {
protected:
    // Runs on the fixture's clock, so advancing that clock also moves the time the microphone test
    // sees.
    marlet::testing::MicTestProbes world{clock};
    platform::Audio& audio = platform.shared<platform::Audio>();

    std::shared_ptr<ui::HostingWindow> showRows() {
        return show(V4MicRows{light, world.probes()}, {{0, 0}, {640, 80}});
    }
    // The first line of a dump describes the node itself, here the pop-up with its items and
    // selection. The rows must be on show with a pop-up in them, as front() needs an element.
    static std::string popUpLine(ui::HostingWindow& host) {
        ui::Node* popUp = all(host, "popup").front();
        return ui::dumpTree(*popUp).substr(0, ui::dumpTree(*popUp).find('\n'));
    }
    // Returns the whole dump line holding the quoted text, or an empty string if it is absent. On
    // the first line rfind finds nothing, and npos + 1 wraps to 0, which is the right start.
    static std::string lineOf(ui::HostingWindow& host, std::string_view text) {
        std::string dump = host.dump();
        auto at = dump.find("\"" + std::string(text) + "\"");
        if (at == std::string::npos) {
            return {};
        }
        auto begin = dump.rfind('\n', at) + 1;
        return dump.substr(begin, dump.find('\n', at) - begin);
    }
    // The device also becomes the default input, because the automatic choice follows the default
    // and would otherwise stay on the built-in microphone.
    void addBluetoothMicrophone() {
        audio.objects().addDevice(platform::AudioDeviceDescription::microphone(
            "BudsMic", "Buds", platform::AudioTransport::bluetooth));
        audio.objects().setDefaultInput("BudsMic");
    }
};

} // namespace

TEST_F(V4MicRowsTest, ThePhaseChoosesTheStatusControlTheHintAndTheWarning) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::optional<std::string> button;
        std::optional<std::string> hint;
        bool warn;
    };
    // The arrangements start from a visible window, no recording and granted access, which is why
    // listening has nothing to arrange. The loop restores that state after a case.
    const Case cases[] = {
        {"idle", [&] { world.windowVisible = false; }, std::nullopt, std::nullopt, false},
        {"listening", [] {}, std::nullopt, std::nullopt, false},
        {"busy", [&] { world.busy = true; }, std::nullopt, "Meter paused during recording", false},
        {"denied", [&] { world.authorization = Status::denied; }, "Check access", "No microphone access",
         true},
        {"failed",
         [&] {
             world.capture.failure = platform::AudioError{"Marlet.MicrophoneMeter", 1, {}};
         },
         "Retry", "Couldn’t open the microphone", true},
        {"failed with a Bluetooth microphone",
         [&] {
             // Same failure as in the case before; with a Bluetooth microphone in use its hint
             // takes the place of the error text.
             world.capture.failure = platform::AudioError{"Marlet.MicrophoneMeter", 1, {}};
             addBluetoothMicrophone();
         },
         "Retry", std::string(bluetoothHint), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        auto host = showRows();
        std::string dump = host->dump();
        EXPECT_NE(host->findText("Microphone"), nullptr) << dump;
        // An empty optional compares unequal to a string, so cases without a button also check
        // that neither button is shown.
        EXPECT_EQ(host->findText("Check access") != nullptr, c.button == "Check access") << dump;
        EXPECT_EQ(host->findText("Retry") != nullptr, c.button == "Retry") << dump;
        // The meter and a button share one place: the meter shows exactly when the case names no
        // button.
        EXPECT_EQ(dump.find("label=\"Microphone level\"") != std::string::npos, !c.button) << "the meter";
        // Going through the known hints, rather than just the expected one, also catches a second
        // hint shown beside it.
        for (std::string_view hint :
             std::initializer_list<std::string_view>{"Meter paused during recording", "No microphone access",
                                                     "Couldn’t open the microphone", bluetoothHint}) {
            EXPECT_EQ(host->findText(hint) != nullptr, c.hint == hint) << hint;
        }
        // The warning is recognised by the warn colour on the dump line of the Microphone label.
        EXPECT_EQ(lineOf(*host, "Microphone").find(hex(light.warn())) != std::string::npos, c.warn)
            << lineOf(*host, "Microphone");
        // The rows go before the world is restored. Otherwise the old test could react to the
        // restored state and open a capture in the next case.
        host.reset();
        clock.runUntilIdle();
        world.windowVisible = true, world.busy = false, world.authorization = Status::authorized;
        world.capture = {};
        audio.objects().removeDevice("BudsMic");
    }
}

TEST_F(V4MicRowsTest, TheMeterFollowsTheLevelAndAnnouncesWholePercents) {
    auto host = showRows();
    ASSERT_EQ(world.capture.opens, 1) << "the rows start the test when they appear";
    // Percentages are cut, not rounded: 0.629 gives 62% and 0.005 gives 0%. The last level, 0.5,
    // stays in place for the bar measured below.
    const std::pair<float, std::string> levels[] = {
        {0.629f, "62%"}, {0.005f, "0%"}, {1.0f, "100%"}, {0.5f, "50%"}};
    for (const auto& [level, announced] : levels) {
        world.capture.receive(level);
        clock.advance(0.2); // past the bar's ease-out
        EXPECT_NE(host->dump().find("value=\"" + announced + "\""), std::string::npos) << host->dump();
    }
    // The track precedes the bar in the tree. The bar's 48 points at level 0.5 imply a track of
    // 96, and both start at the same left edge.
    auto capsules = all(*host, "capsule(continuous)");
    ASSERT_EQ(capsules.size(), 2u);
    EXPECT_EQ(capsules[0]->frame().size, (ui::Size{V4MicRows::meterWidth, 6})) << "the track";
    EXPECT_EQ(capsules[1]->frame().size, (ui::Size{48, 6})) << "the bar at half the track";
    EXPECT_EQ(capsules[0]->frame().minX(), capsules[1]->frame().minX());

    host.reset();
    clock.runUntilIdle();
    EXPECT_EQ(world.capture.closes, 1) << "the rows stop the test when they go";
}

TEST_F(V4MicRowsTest, ThePickerOffersTheAutomaticChoiceTheDevicesAndAStoredOneThatIsGone) {
    auto& microphones = DictationMicrophones::shared();
    // Stored before the rows appear, and no device has this identifier, so the picker adds an
    // entry for it at index 2, behind the automatic choice and the one real device.
    microphones.choose("GoneMic");
    auto host = showRows();
    EXPECT_NE(popUpLine(*host).find("items=[Automatic · Built-in Microphone|Built-in Microphone|Selected "
                                    "microphone unavailable] selected=2"),
              std::string::npos)
        << popUpLine(*host);

    // Choosing the automatic entry forgets the stored microphone and measures afresh.
    desktop.menus().whenNextMenuOpens([](platform::OpenMenu& menu) { menu.click("#0"); });
    // The handler for the menu has to be registered before this click, which is what opens it. The
    // pop-up is found by the title of its current selection.
    click(*host, "Selected microphone unavailable");
    EXPECT_EQ(microphones.selectedUID(), std::nullopt);
    EXPECT_EQ(world.capture.opens, 2);
    EXPECT_NE(popUpLine(*host).find("items=[Automatic · Built-in Microphone|Built-in Microphone] selected=0"),
              std::string::npos)
        << popUpLine(*host);

    // A device plugged in shows once the change has settled.
    addBluetoothMicrophone();
    // The new device is announced here, and the picker is read once the queue is idle. The
    // automatic entry then names Buds, and the capture reopens on it as the third opening.
    microphones.devicesChanged();
    clock.runUntilIdle();
    EXPECT_NE(popUpLine(*host).find("items=[Automatic · Buds|Built-in Microphone|Buds] selected=0"),
              std::string::npos)
        << popUpLine(*host);
    EXPECT_EQ(world.capture.opens, 3);
    EXPECT_NE(host->findText(bluetoothHint), nullptr)
        << "the automatic choice is the Bluetooth default input";

    // No input device at all.
    audio.objects().removeDevice("BudsMic");
    audio.objects().removeDevice("BuiltInMicrophoneDevice");
    microphones.devicesChanged();
    clock.runUntilIdle();
    // With both devices gone just the automatic entry is left, and it says that there is no
    // microphone.
    EXPECT_NE(popUpLine(*host).find("items=[Automatic · no microphone] selected=0"), std::string::npos)
        << popUpLine(*host);
}

TEST_F(V4MicRowsTest, TheAccessButtonOpensThePrivacySettingsOrAsks) {
    world.authorization = Status::denied;
    auto host = showRows();
    click(*host, "Check access");
    EXPECT_EQ(desktop.workspace().openedURLs(),
              std::vector<std::string>{
                  "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"});
    EXPECT_TRUE(world.accessRequests.empty());

    // Access not yet determined shows the same button as denied access, so the rows stay up and
    // the same click now asks the system. The list of opened URLs must remain at one entry.
    world.authorization = Status::notDetermined;
    click(*host, "Check access");
    EXPECT_EQ(world.accessRequests.size(), 1u);
    EXPECT_EQ(desktop.workspace().openedURLs().size(), 1u);
}

TEST_F(V4MicRowsTest, TheStandShowsItsMicrophoneAndItsChosenMeter) {
    platform::Environment::current().set("MARLET_STAND_MIC", "Studio Mic");
    platform::Environment::current().set("MARLET_STAND_MIC_TEST", "silent");
    // A real Bluetooth default input is present on purpose: the missing hint and the missing
    // device names show that the stand's microphone replaces it.
    addBluetoothMicrophone();
    auto host = showRows();
    EXPECT_NE(popUpLine(*host).find("items=[Automatic · Studio Mic] selected=0"), std::string::npos)
        << popUpLine(*host);
    auto capsules = all(*host, "capsule(continuous)");
    ASSERT_EQ(capsules.size(), 2u);
    // The silent stand has level 0.06, so the bar is 96 * 0.06 = 5.76 points wide; the tolerance
    // covers float rounding.
    EXPECT_NEAR(capsules[1]->frame().size.width, V4MicRows::meterWidth * 0.06, 1e-5)
        << "the bar at the stand's level";
    EXPECT_EQ(host->findText(bluetoothHint), nullptr);
    EXPECT_EQ(world.capture.opens, 0);
}
