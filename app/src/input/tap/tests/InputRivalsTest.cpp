#include "input/tap/InputRivals.hpp"

#include "input/tap/EventTaps.hpp"
#include "shell/AppState.hpp"
#include "tests/support/AppTest.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace marlet;

namespace {

class InputRivalsTest : public marlet::testing::AppTest {
protected:
    InputRivalsTest() { AppState::shared().buildStatusMenu(false); }
    // The warning rows the opened status menu shows, below its header and model line.
    std::vector<std::string> shownWarnings() {
        auto titles = openMenu(AppState::shared().statusMenu());
        return {titles.begin() + 2, std::ranges::find(titles, "-")};
    }

    static const platform::MenuItem& row() {
        return *AppState::shared().warningRow(AppState::WarningRow::rival);
    }
    std::vector<std::string> rivalLines() const {
        std::vector<std::string> lines;
        for (auto& line : logLines()) {
            if (line.starts_with("⚠ ANOTHER EVENT TAP") || line.starts_with("input event taps")) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    static std::string warning(const std::string& names) {
        return "⚠ ANOTHER EVENT TAP IS RUNNING ALONGSIDE: " + names +
               ". Both programs edit the same keys: doubled letters, half-converted words and corrections "
               "fighting "
               "each other are possible. Before analysing a text complaint, ask whether it is running";
    }
    void installKeyTap(int pid, bool enabled = true) {
        desktop.inputEvents().installForeignTap(pid, EventTaps::keyboardMask, enabled);
    }
};

} // namespace

TEST_F(InputRivalsTest, OtherKeyTapsAndKnownSwitchersAreNamedInTheLogAndTheMenu) {
    installKeyTap(launch("com.apple.universalaccessd", "Universal Access")->pid());
    installKeyTap(launch("com.example.Ghost", "Ghost")->pid(), false);
    desktop.inputEvents().installForeignTap(launch("com.example.Mouse", "Mouse")->pid(), EventTaps::clickMask,
                                            true);
    InputRivals::startChecking();
    EXPECT_EQ(rivalLines(), std::vector<std::string>{"input event taps: nobody but us"})
        << "system taps, disabled taps and mouse taps are no rivals";
    EXPECT_TRUE(row().isHidden());
    InputRivals::refresh(false);
    EXPECT_EQ(rivalLines().size(), 1u) << "an unchanged list is not logged again";

    auto karabiner = launch("org.pqrs.KARABINER-Menu", std::nullopt);
    auto mapper = launch("Com.Example.KeyMapper", std::nullopt);
    installKeyTap(mapper->pid());
    EXPECT_EQ(shownWarnings(),
              std::vector<std::string>{"Рядом работает Karabiner-Elements, com.example.keymapper — "
                                       "правки могут спорить"})
        << "opening the menu looks again";
    EXPECT_EQ(rivalLines().back(), warning("Karabiner-Elements, com.example.keymapper"));
    EXPECT_FALSE(row().isHidden());
    EXPECT_EQ(row().title(),
              "Рядом работает Karabiner-Elements, com.example.keymapper — правки могут спорить");

    desktop.workspace().terminate(karabiner->pid());
    desktop.workspace().terminate(mapper->pid());
    clock.advance(InputRivals::checkInterval);
    EXPECT_EQ(rivalLines().size(), 3u);
    EXPECT_EQ(rivalLines().back(), "input event taps: nobody but us");
    EXPECT_TRUE(shownWarnings().empty());
    EXPECT_EQ(row().title(), "");
}

TEST_F(InputRivalsTest, AnUnreadableTapListStillNamesKnownRivals) {
    desktop.inputEvents().failTapList(true);
    launch("ru.yandex.desktop.PuntoSwitcher", "Punto");
    InputRivals::startChecking();
    EXPECT_EQ(InputRivals::current(), std::vector<std::string>{"Punto"});
}
