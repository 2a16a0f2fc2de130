// The home stage's key line: its rest and recording texts, the recording it starts in place through
// the window's one recorder focus, and what the capture behind it makes of keys.
#include "settings/home/V4HomeKeyLine.hpp"

#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/keys/V4Keycap.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
namespace KeyCode = platform::KeyCode;
using Picks = std::vector<std::optional<ShortcutBinding>>;

namespace {

// A line shown while its flag is up, beside a keycap of the Keyboard shortcuts page.
struct LineAndKeycap {
    V4HomeKeyLine line;
    V4Keycap keycap;
    // A pointer to the test's own value, read while the body is built, so setting it adds or
    // removes the line in a window that is already open. The value must outlive the window.
    ui::Published<bool>* lineShown;
    ui::View body() const {
        std::vector<ui::View> items;
        if (lineShown->get()) {
            items.emplace_back(line);
        }
        items.push_back(ui::View(keycap).accessibilityIdentifier("keycap"));
        return ui::VStack({.spacing = 20}, std::move(items));
    }
};

class V4HomeKeyLineTest : public SettingsTextTest {
protected:
    // One focus object is installed for the whole test and both recorders go through it. Its
    // effect passes the recording state on, which ShortcutRecorderSession::isActive() then
    // reports.
    V4ShortcutRecorderFocus& focus = platform.install(std::make_shared<V4ShortcutRecorderFocus>(
        V4ShortcutRecorderFocus::Effects{[](bool active) { setShortcutRecordingActive(active); }}));
    // What the line's recorder hands over. An empty list means nothing was stored, while a list
    // with one empty entry means the shortcut was turned off.
    Picks picks;
    Picks keycapPicks;
    ui::Published<bool> lineShown{true};
    // The answer the line gets when it asks whether it may record; asked counts the questions.
    bool allowed = true;
    int asked = 0;

    // The recorder only appends to picks and does not change current, so a line goes on showing
    // the key it was built with.
    V4HomeKeyLine line(std::optional<ShortcutBinding> current, bool allowsOff = false,
                       std::vector<ShortcutConflict> conflicts = {}) {
        return {V4Key::make(current), light,
                V4KeyRecorder{current, allowsOff, std::move(conflicts),
                              [this](std::optional<ShortcutBinding> b) { picks.push_back(std::move(b)); }},
                [this] {
                    ++asked;
                    return allowed;
                }};
    }
    // The keycap has its own list of picks, so a key recorded by one control cannot be mistaken
    // for the other's.
    std::shared_ptr<ui::HostingWindow> showLine(V4HomeKeyLine keyLine) {
        V4Keycap keycap{
            {"⌥", "r", false, std::nullopt},
            light,
            V4KeyRecorder{
                lone(61), false, {}, [this](std::optional<ShortcutBinding> b) { keycapPicks.push_back(b); }},
            false,
            false,
            nullptr};
        return show(LineAndKeycap{std::move(keyLine), keycap, &lineShown}, {{100, 100}, {420, 200}});
    }
    // The line's message, dot and action word as they read, and the message's colour.
    std::string reads(ui::HostingWindow& host) {
        host.layoutIfNeeded();
        std::string all;
        for (ui::Node* text : ui::findAll(node(host, "settings-home-key"),
                                          [](const ui::Node& n) { return n.blueprint().kind() == "text"; })) {
            // The parts are joined with one space, which gives strings such as right Command ·
            // Change.
            all += (all.empty() ? "" : " ") + text->blueprint().textContent(*text);
        }
        return all;
    }
    std::string messageColour(ui::HostingWindow& host) {
        ui::Node* first = ui::findAll(node(host, "settings-home-key"), [](const ui::Node& n) {
                              return n.blueprint().kind() == "text";
                          }).at(0);
        // The message is the first text in the line. Its colour is the seven characters after fg=,
        // # and six digits; a text without a colour gives an empty string.
        std::string dumped = ui::dumpLine(*first);
        std::size_t at = dumped.find("fg=");
        return at == std::string::npos ? "" : dumped.substr(at + 3, 7);
    }
};

TEST_F(V4HomeKeyLineTest, AtRestItNamesTheKeyOrSaysItIsNotAssigned) {
    auto host = showLine(line(lone(54)));
    EXPECT_EQ(reads(*host), "right Command · Change");
    EXPECT_EQ(messageColour(*host), hex(light.sec()));
    auto empty = showLine(line(std::nullopt, true));
    EXPECT_EQ(reads(*empty), "Not assigned · Assign");
}

TEST_F(V4HomeKeyLineTest, RecordingShowsHeldKeysInInkAndRefusalsInTheWarningColourUntilAKeyIsTaken) {
    // The right Option, 61, is already taken here, so that recording it can be refused further
    // down.
    auto host = showLine(line(lone(54), false, {{lone(61), "Proofreading"}}));
    click(*host, "settings-home-key");
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(ShortcutRecorderSession::isActive()) << "the global shortcuts stand aside";
    EXPECT_EQ(reads(*host), "Press a key… · Esc to cancel");
    EXPECT_EQ(messageColour(*host), hex(light.ink()));

    hold(KeyCode::command, true);
    hold(KeyCode::option, true);
    // Held modifiers are listed while they are down, and the dots show that more may follow.
    EXPECT_EQ(reads(*host), "⌘ ⌥ … · Esc to cancel");
    EXPECT_EQ(messageColour(*host), hex(light.ink()));
    // Letting go of two modifiers together stores nothing; the exact comparison of picks at the
    // end would show an extra entry.
    hold(KeyCode::option, false);
    hold(KeyCode::command, false);

    // A single modifier is taken when it is released. This one makes 61, which is in the conflict
    // list, so the refusal names its holder.
    hold(KeyCode::rightOption, true);
    hold(KeyCode::rightOption, false);
    EXPECT_EQ(reads(*host), "Already used by Proofreading · Esc to cancel");
    EXPECT_EQ(messageColour(*host), hex(light.warn()));
    EXPECT_TRUE(focus.owner().has_value()) << "a refusal keeps recording";

    // Clicking during a recording starts it afresh and does not end it.
    click(*host, "settings-home-key");
    EXPECT_EQ(reads(*host), "Press a key… · Esc to cancel") << "a restart clears the refusal";
    EXPECT_TRUE(focus.owner().has_value());

    hold(KeyCode::option, true);
    hold(KeyCode::option, false);
    // The left Option gives 58, which has no conflict. It is the only entry, so the refused key
    // was not stored either.
    EXPECT_EQ(picks, Picks{lone(58)});
    EXPECT_EQ(focus.owner(), std::nullopt);
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    EXPECT_EQ(reads(*host), "right Command · Change") << "the line shows what the owner stored";
}

TEST_F(V4HomeKeyLineTest, DeleteTurnsTheShortcutOffOnlyWhereTheLineAllowsIt) {
    auto commands = showLine(line(lone(61)));
    click(*commands, "settings-home-key");
    // Where turning off is not allowed, Delete is treated like any other key without a modifier:
    // the line shows the hint and goes on recording.
    tapKey(KeyCode::deleteKey);
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(reads(*commands), "Hold ⌘, ⌥ or ⌃ first, then the key · Esc to cancel") << "an ordinary key";
    tapKey(KeyCode::escape);
    EXPECT_EQ(focus.owner(), std::nullopt);
    EXPECT_TRUE(picks.empty()) << "Escape stores nothing";
    // The first window hangs on the same flag. Lowering it and running the clock takes that line
    // away before the next window is built.
    lineShown.set(false);
    clock.runUntilIdle();

    lineShown.set(true);
    auto polish = showLine(line(key(35, control | option), true));
    click(*polish, "settings-home-key");
    tapKey(KeyCode::deleteKey);
    // One empty entry: the owner is told to clear the shortcut, and the recording ends.
    EXPECT_EQ(picks, Picks{std::nullopt});
    EXPECT_EQ(focus.owner(), std::nullopt);
}

TEST_F(V4HomeKeyLineTest, ALineAndAKeycapShareOneRecordingAndAFalseConditionStartsNone) {
    auto host = showLine(line(lone(54)));
    click(*host, "keycap");
    // Copied before the next click, because the owner changes as soon as the other control starts.
    const std::optional<std::string> keycap = focus.owner();
    ASSERT_TRUE(keycap.has_value());
    click(*host, "settings-home-key");
    EXPECT_NE(focus.owner(), keycap) << "the line took the recording from the keycap";
    click(*host, "keycap");
    EXPECT_EQ(reads(*host), "right Command · Change") << "and gave it back";

    // The refusal applies to the new recording only. The click has already ended the one that was
    // running, so nobody holds the focus afterwards.
    allowed = false;
    click(*host, "settings-home-key");
    EXPECT_EQ(focus.owner(), std::nullopt) << "the keycap's recording ended and none began";
    EXPECT_EQ(reads(*host), "right Command · Change");

    allowed = true;
    click(*host, "settings-home-key");
    ASSERT_TRUE(focus.owner().has_value());
    // Removing the line has to release the focus as well; otherwise the session would stay active
    // with no control left to end it.
    lineShown.set(false);
    clock.runUntilIdle();
    EXPECT_EQ(focus.owner(), std::nullopt) << "a line that goes away ends its recording";
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
}

} // namespace
