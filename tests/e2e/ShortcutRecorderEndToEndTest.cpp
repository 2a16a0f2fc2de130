// A shortcut recorded in the settings window through the app's real input tap: the app launched on
// the stand-in desktop, and a window holding the dictation keycap, whose recorder knows the right
// Option as the voice-command key. While it listens the dictation key dictates nothing and early
// capture holds no key; refusals keep it listening, and a chord the system takes never reaches it;
// Escape or another application in front end it, after which the dictation key dictates again.

#include "audio/EarlyCapture.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "settings/keys/V4Keycap.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "tests/e2e/desk/AppDesk.hpp"
#include "tests/support/SymbolicHotKeys.hpp"

#include <filesystem>
#include <gtest/gtest.h>

using namespace marlet;
namespace KeyCode = platform::KeyCode;
namespace ui = platform::ui;
using Picks = std::vector<std::optional<ShortcutBinding>>;

namespace {

class RecorderDesk : public marlet::testing::AppDesk {
public:
    RecorderDesk() {
        launch();
        markLog();
    }
};

class ShortcutRecorderEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        V4KeyRecorder recorder{*ShortcutBinding::modifierOnly(54),
                               false,
                               {{*ShortcutBinding::modifierOnly(61), "Voice commands"}},
                               [this](std::optional<ShortcutBinding> picked) { picks.push_back(picked); }};
        window = ui::HostingWindow::make(
            {.title = "Keyboard shortcuts", .frame = {{300, 200}, {320, 80}}},
            ui::View(V4Keycap{{"⌘", "r", false, std::nullopt}, p, recorder, false, false, nullptr})
                .accessibilityIdentifier("dictation-keycap"));
        bringTheWindowForward();
    }

    void bringTheWindowForward() {
        desk.desktop.application().activate();
        window->window().makeKeyAndOrderFront();
        desk.clock.runUntilIdle();
    }
    void clickTheKeycap() {
        const ui::Rect f = window->find("dictation-keycap")->frame();
        desk.desktop.inputEvents().click(
            window->screenPoint({f.minX() + f.size.width / 2, f.minY() + f.size.height / 2}));
        desk.clock.runUntilIdle();
    }
    void hold(std::string_view key, bool down) {
        desk.scenario.hold(key, down);
        desk.clock.runUntilIdle();
    }
    void tap(std::uint16_t keyCode, std::uint64_t modifiers = 0) {
        desk.desktop.inputEvents().tapKey(keyCode, modifiers);
        desk.clock.runUntilIdle();
    }
    bool listening() const { return V4ShortcutRecorderFocus::shared().owner().has_value(); }
    // The capture files in the app's temporary folder that hold audio: the recorder keeps one ready
    // with its bare header.
    std::vector<std::filesystem::path> recordedCaptures() const {
        constexpr std::uintmax_t bareHeader = 44;
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(desk.home())) {
            if (entry.path().filename().string().find("_rec_") != std::string::npos &&
                entry.is_regular_file() && entry.file_size() > bareHeader) {
                found.push_back(entry.path());
            }
        }
        return found;
    }
    // The dump line of the text view that shows `text`; empty when none does.
    std::string shown(std::string_view text) {
        std::vector<ui::Node*> found = ui::findAll(*window->graph().root(), [text](const ui::Node& n) {
            return n.blueprint().kind() == "text" && n.blueprint().textContent(n) == text;
        });
        return found.empty() ? "" : ui::dumpLine(*found.front());
    }
    // The lines of a dictation starting, since the desk's mark.
    std::vector<std::string> dictationLines() const {
        std::vector<std::string> lines;
        for (const auto& line : desk.logSinceMark()) {
            if (line.starts_with("=== recording start") || line.starts_with("Dictation pipeline:") ||
                line.starts_with("dictation/trigger:")) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    RecorderDesk desk;
    V4Palette p = V4Palette::current(ui::ColorScheme::light);
    std::shared_ptr<ui::HostingWindow> window;
    Picks picks;
};

} // namespace

TEST_F(ShortcutRecorderEndToEndTest, TheDictationKeyIsRecordedNotDictatedWhileTheKeycapListens) {
    clickTheKeycap();
    ASSERT_TRUE(listening());
    ASSERT_TRUE(ShortcutRecorderSession::isActive());
    EXPECT_EQ(EarlyCapture::shared().keys(), EarlyCapture::Gate{}) << "early capture holds no key";
    hold("rightcmd", true);
    desk.clock.advance(1.0);
    EXPECT_TRUE(recordedCaptures().empty()) << "no microphone recorded";
    EXPECT_TRUE(dictationLines().empty()) << desk.logTextSinceMark();
    EXPECT_TRUE(picks.empty()) << "nothing is picked while the key is down";
    hold("rightcmd", false);
    EXPECT_EQ(picks, Picks{ShortcutBinding::modifierOnly(54)}) << "its release is the pick";
    EXPECT_FALSE(listening());
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    EXPECT_TRUE(dictationLines().empty()) << desk.logTextSinceMark();
}

TEST_F(ShortcutRecorderEndToEndTest, RefusedKeysKeepTheKeycapListeningWithTheirReason) {
    clickTheKeycap();
    hold("rightoption", true);
    hold("rightoption", false);
    const std::string taken = shown("Already used by Voice commands");
    EXPECT_NE(taken.find("fg=" + p.warn().resolve({}, {}).hex()), std::string::npos) << window->dump();
    EXPECT_TRUE(listening());
    tap(KeyCode::f11); // the desktop's: the system takes it
    EXPECT_NE(shown("Already used by Voice commands"), "") << "nothing reached the recorder";
    // With the previous input source turned off, Control-Space reaches the recorder, which keeps
    // refusing it.
    marlet::testing::setSymbolicHotKeys(
        {{"60", marlet::testing::symbolicHotKey(false, KeyCode::space, 0x40000)}});
    tap(KeyCode::space, ShortcutBinding::controlFlag);
    EXPECT_NE(shown("macOS already uses this shortcut for switching input sources"), "") << window->dump();
    tap(KeyCode::a);
    EXPECT_NE(shown("Hold ⌘, ⌥ or ⌃ first, then the key"), "") << window->dump();
    EXPECT_TRUE(listening());
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(dictationLines().empty()) << desk.logTextSinceMark();
}

TEST_F(ShortcutRecorderEndToEndTest, EscapeOrAnotherApplicationEndsItAndTheDictationKeyDictatesAgain) {
    clickTheKeycap();
    tap(KeyCode::escape);
    EXPECT_FALSE(listening());
    EXPECT_FALSE(ShortcutRecorderSession::isActive());

    clickTheKeycap();
    ASSERT_TRUE(listening());
    desk.desktop.workspace().activate(desk.editor()->pid());
    desk.clock.runUntilIdle();
    EXPECT_FALSE(listening()) << "the editor came to the front";
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    EXPECT_TRUE(picks.empty());
    EXPECT_NE(EarlyCapture::shared().keys(), EarlyCapture::Gate{}) << "early capture has its keys back";

    hold("rightcmd", true);
    desk.clock.advance(1.0);
    EXPECT_EQ(recordedCaptures().size(), 1u) << "the dictation key records again";
    EXPECT_EQ(desk.logSinceMarkStarting("=== recording start").size(), 1u) << desk.logTextSinceMark();
    hold("rightcmd", false);
    desk.clock.advance(2.0);
    EXPECT_EQ(desk.logSinceMarkStarting("Dictation pipeline: phase=begin ").size(), 1u)
        << desk.logTextSinceMark();
}
