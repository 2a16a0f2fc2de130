#include "input/SecureInput.hpp"

#include "platform/desktop/IORegistry.hpp"
#include "shell/AppState.hpp"
#include "tests/support/AppTest.hpp"

#include <algorithm>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using ::testing::ElementsAre;
using FieldProbe = SecureInput::FieldProbe;
using WriteVerdict = SecureInput::WriteVerdict;

namespace {

class SecureInputTest : public marlet::testing::AppTest {
protected:
    SecureInputTest() {
        AppState::shared().buildStatusMenu(false);
        AppState::shared().installStatusItem();
    }

    // The warning rows the opened status menu shows, below its header and model line.
    std::vector<std::string> shownWarnings() {
        auto titles = openMenu(AppState::shared().statusMenu());
        return {titles.begin() + 2, std::ranges::find(titles, "-")};
    }
    static const platform::MenuItem& row() {
        return *AppState::shared().warningRow(AppState::WarningRow::secureInput);
    }
    static std::string toolTip() { return AppState::shared().statusItem()->button().toolTip(); }
    std::vector<std::string> secureLines() const { return logLinesStarting("secure input:"); }

    platform::InputEvents& input = desktop.inputEvents();
    const std::string on =
        "secure input: ON - the system hides keys from interception; typing corrections are "
        "silent, modifier dictation works, paste is decided by the field under the caret";
};

} // namespace

TEST_F(SecureInputTest, AnEpisodeIsLoggedWithItsHolderShownInTheMenuAndTimedWhenItEnds) {
    auto terminal = launch("com.apple.Terminal", "Terminal");
    input.enableSecureEventInput(terminal->pid());
    SecureInput::startPolling();
    clock.runUntilIdle();
    EXPECT_TRUE(SecureInput::isOn()) << "on before the start: the first poll reports it";
    EXPECT_THAT(secureLines(),
                ElementsAre(on, "secure input: holder per ioreg - Terminal (pid " +
                                    std::to_string(terminal->pid()) +
                                    "; the property sticks to the FIRST enabler of the session, name is for "
                                    "analysis only)"));
    EXPECT_FALSE(row().isHidden());
    EXPECT_EQ(row().title(), "Скрытый ввод: система прячет клавиатуру — правки молчат, диктовка работает");
    EXPECT_EQ(toolTip(), row().title());
    EXPECT_EQ(shownWarnings(), std::vector<std::string>{row().title()});

    for (int tap = 0; tap < 5; ++tap) {
        SecureInput::noteDoubleTapDisarmed();
    }
    clock.advance(74);
    input.disableSecureEventInput(terminal->pid());
    clock.advance(1);
    EXPECT_FALSE(SecureInput::isOn());
    EXPECT_EQ(secureLines().size(), 4u) << "later polls while on stay silent";
    EXPECT_EQ(secureLines()[2],
              "secure input: double ⇧ disarmed - keys between taps are invisible, a «clean» double "
              "tap cannot be proven");
    EXPECT_EQ(secureLines()[3], "secure input: off (held ~75 s)");
    EXPECT_TRUE(shownWarnings().empty());
    EXPECT_EQ(toolTip(), "");

    input.enableSecureEventInput(terminal->pid());
    input.disableSecureEventInput(terminal->pid());
    clock.advance(2.5);
    EXPECT_EQ(secureLines().size(), 4u) << "a change between two polls is never seen";
    input.enableSecureEventInput(terminal->pid());
    clock.advance(2.5);
    SecureInput::noteDoubleTapDisarmed();
    EXPECT_EQ(
        std::ranges::count_if(secureLines(), [](auto& line) { return line.contains("double ⇧ disarmed"); }),
        2)
        << "once per episode";
}

// The holder's pid lies past the most the kernel ever gives (PID_MAX_LIMIT, 4194304), so no process
// of the machine's (another test's launched app among them) can have it.
TEST_F(SecureInputTest, TheHolderIsThePidWhenNoApplicationHasIt) {
    input.enableSecureEventInput(4194305);
    SecureInput::startPolling();
    clock.runUntilIdle();
    EXPECT_THAT(secureLines(),
                ElementsAre(on,
                            "secure input: holder per ioreg - pid 4194305 (pid 4194305; the property sticks to the "
                            "FIRST enabler of the session, name is for analysis only)"));
}

TEST(SecureInputRegistryTest, TheHolderIsReadFromTheRegistryDump) {
    struct Case {
        std::string dump;
        std::optional<std::int32_t> pid;
    };
    for (const Case& c : std::vector<Case>{
             {R"("IOConsoleUsers" = ({"kCGSSessionSecureInputPID"=812,"kCGSSessionOnConsoleKey"=Yes}))", 812},
             {R"("IOConsoleUsers" = ({"kCGSSessionOnConsoleKey"=Yes}))", std::nullopt},
             {R"(kCGSSessionSecureInputPID=812)", std::nullopt},
             {R"("kCGSSessionSecureInputPID"=2147483648)", std::nullopt},
             {R"("kCGSSessionSecureInputPID"=7 "kCGSSessionSecureInputPID"=9)", 7},
         }) {
        EXPECT_EQ(SecureInput::holderProcessID(c.dump), c.pid) << c.dump;
    }
}

TEST_F(SecureInputTest, TheWriteVerdictComesFromTheFieldAndTheSecureInputState) {
    EXPECT_EQ(SecureInput::probeFocusedField(), FieldProbe::unknown) << "the Finder has no focused field";
    auto editor = launchTextEditor();
    EXPECT_EQ(SecureInput::probeFocusedField(), FieldProbe::normal);
    EXPECT_EQ(SecureInput::writeVerdict(), WriteVerdict::allow);
    std::shared_ptr<platform::TextField> field;
    editor->modify([&] { field = editor->focusedField(); });
    editor->modify([&] { field->setSecure(true); });
    EXPECT_EQ(SecureInput::probeFocusedField(), FieldProbe::secure) << "a text field with the secure subrole";
    EXPECT_EQ(SecureInput::writeVerdict(), WriteVerdict::denySecureField);

    struct Case {
        bool on;
        FieldProbe probe;
        WriteVerdict verdict;
    };
    for (const Case& c : std::vector<Case>{
             {false, FieldProbe::secure, WriteVerdict::denySecureField},
             {true, FieldProbe::secure, WriteVerdict::denySecureField},
             {false, FieldProbe::normal, WriteVerdict::allow},
             {true, FieldProbe::normal, WriteVerdict::allow},
             {false, FieldProbe::unknown, WriteVerdict::allow},
             {true, FieldProbe::unknown, WriteVerdict::denyBlindAX},
         }) {
        EXPECT_EQ(SecureInput::writeVerdict(c.on, c.probe), c.verdict);
    }
}
