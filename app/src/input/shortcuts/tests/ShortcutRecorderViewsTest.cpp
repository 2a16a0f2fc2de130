/*
 * Runs ShortcutRecorderButton in a window of the test desktop and follows a recording from the
 * click to the owner's callback. The click opens a popover and the recorder session becomes
 * active; keys then arrive as desktop input. A pick is added to picks by the callback and the
 * popover closes, while a refusal leaves it open. Text and colors are read from the popover's
 * dump.
 */
#include "input/shortcuts/ShortcutRecorderButton.hpp"
#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/Node.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
namespace KeyCode = platform::KeyCode;
using B = ShortcutBinding;

namespace {

constexpr ui::Color accent = ui::Color::hex(0x1FAAA3);
// Expected text colors are made from this one: full strength for the current shortcut, 0.62 for
// the promise to save on release, 0.48 while waiting for a key.
constexpr ui::Color ink = ui::Color::hex(0x11242C);

class ShortcutRecorderViewsTest : public AppUiTest {
protected:
    // One entry for each callback. An entry of nullopt means the shortcut was switched off; an
    // empty list means nothing was picked.
    std::vector<std::optional<B>> picks;

    std::shared_ptr<ui::HostingWindow> button(std::optional<B> binding, bool allowsOff, double x = 100) {
        return show(ShortcutRecorderButton{binding,
                                           allowsOff,
                                           {},
                                           accent,
                                           ink,
                                           ui::Color::white(),
                                           accent.opacity(0.3),
                                           [this](std::optional<B> b) { picks.push_back(b); }},
                    {{x, 100}, {200, 60}});
    }
    // The popover, when one is open.
    ui::HostingWindow* popover() {
        // Searched afresh on each call, since the popover closes and opens again within a test.
        // The pointer returned does not own the host.
        for (const auto& window : desktop.windows().windows()) {
            if (window->identifier() == "popover" && window->isVisible()) {
                return ui::Hosting::current().hostOf(*window).get();
            }
        }
        return nullptr;
    }
    ui::HostingWindow& open(ui::HostingWindow& host) {
        host.window().makeKeyAndOrderFront(); // a click that only makes the window key acts on nothing
        clock.runUntilIdle();
        click(host, "shortcut-recorder-change");
        EXPECT_NE(popover(), nullptr) << "the popover opens";
        return *popover();
    }
    // Gives the dump from the matching text up to the line end, or an empty string when there is
    // none. The quotes in the search make the whole text match, so a longer one that starts the
    // same is passed over. Needs an open popover.
    std::string textLine(std::string_view text) {
        std::string dump = popover()->dump();
        std::size_t at = dump.find("text \"" + std::string(text) + "\" (");
        return at == std::string::npos ? "" : dump.substr(at, dump.find('\n', at) - at);
    }
    static std::string hex(ui::Color c) { return c.resolve({}, {}).hex(); }
};

} // namespace

TEST_F(ShortcutRecorderViewsTest, ARecordedCombinationReachesTheOwnerAndClosesThePopover) {
    auto host = button(std::nullopt, false);
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    ui::HostingWindow& shown = open(*host);
    EXPECT_TRUE(ShortcutRecorderSession::isActive()) << "keys go to the recorder while it is shown";
    EXPECT_EQ(shown.window().frame().size.width, 310);
    // An absent line comes back empty and holds no fg=, so this fails for a missing text as well
    // as for a wrong color.
    EXPECT_NE(textLine("Жду нажатия…").find("fg=" + hex(ink.opacity(0.48))), std::string::npos)
        << shown.dump();
    tapKey(2, control | option);
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], key(2, control | option, "d"));
    EXPECT_EQ(popover(), nullptr);
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
}

TEST_F(ShortcutRecorderViewsTest, ARefusalStaysOpenInOrangeAndALoneModifierIsSavedOnRelease) {
    auto host = button(key(2, control | option, "d"), false);
    open(*host);
    EXPECT_NE(textLine(B::displayLabel(key(2, control | option, "d"))).find("fg=" + hex(ink)),
              std::string::npos)
        << "the current shortcut at full strength";
    EXPECT_EQ(textLine(" "), "") << "no message line before anything was heard";
    tapKey(2);
    ASSERT_NE(popover(), nullptr) << "a key without a modifier is refused";
    EXPECT_TRUE(picks.empty());
    std::string dump = popover()->dump();
    EXPECT_NE(dump.find("fg=" + hex(ui::Color::systemOrange())), std::string::npos) << dump;

    // Press and release are sent apart, to look at the promise while the key is still down.
    desktop.inputEvents().pressKey(KeyCode::rightCommand);
    clock.runUntilIdle();
    EXPECT_NE(textLine("Отпустите — и я запомню эту клавишу.").find("fg=" + hex(ink.opacity(0.62))),
              std::string::npos)
        << popover()->dump();
    desktop.inputEvents().releaseKey(KeyCode::rightCommand);
    clock.runUntilIdle();
    // Just one entry: the refused D before it left nothing behind.
    EXPECT_EQ(picks, std::vector<std::optional<B>>{lone(54)});
    EXPECT_EQ(popover(), nullptr);
}

TEST_F(ShortcutRecorderViewsTest, SwitchingOffIsOfferedOnlyWhenAllowed) {
    auto strict = button(std::nullopt, false);
    open(*strict);
    EXPECT_EQ(popover()->findText("Выключить"), nullptr);
    // With allowsOff false Delete is refused; further down, with it true, the same key picks
    // nullopt and closes the popover.
    tapKey(KeyCode::deleteKey);
    EXPECT_NE(popover(), nullptr) << "Delete is a key without a modifier like any other";
    EXPECT_TRUE(picks.empty());
    // Escape without a modifier cancels instead of being refused like other bare keys.
    tapKey(KeyCode::escape);
    EXPECT_EQ(popover(), nullptr);
    EXPECT_TRUE(picks.empty()) << "Escape picks nothing";

    auto lenient = button(key(2, control | option, "d"), true, 500);
    open(*lenient);
    tapKey(KeyCode::deleteKey);
    EXPECT_EQ(picks, std::vector<std::optional<B>>{std::nullopt});
    EXPECT_EQ(popover(), nullptr);
    open(*lenient);
    click(*popover(), "Выключить");
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[1], std::nullopt);
    open(*lenient);
    click(*popover(), "Отмена");
    EXPECT_EQ(popover(), nullptr);
    EXPECT_EQ(picks.size(), 2u) << "Cancel picks nothing";
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
}

TEST_F(ShortcutRecorderViewsTest, ThePopoverClosesWhenTheApplicationResignsActiveThoughItsWindowStaysKey) {
    auto host = button(lone(54), false);
    ui::HostingWindow& shown = open(*host);
    ASSERT_TRUE(shown.window().isKey());
    // Option is still down when the popover closes. Were the recording to live on, its release
    // would be saved as a lone modifier.
    desktop.inputEvents().pressKey(KeyCode::option);
    clock.runUntilIdle();
    // Posted by hand, so the window does not lose key status and the close has to come from the
    // notification.
    platform::NotificationCenter::defaultCenter().post(platform::Application::didResignActive,
                                                       &desktop.application());
    clock.runUntilIdle();
    EXPECT_EQ(popover(), nullptr);
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    desktop.inputEvents().releaseKey(KeyCode::option);
    clock.runUntilIdle();
    EXPECT_TRUE(picks.empty()) << "the held key was let go of with the recording";
}
