/*
 * Shows keycaps in a hosted window, drives them with clicks and key events, and checks the view
 * tree, the picked shortcuts and who holds the recording focus. The fixture installs a focus of
 * its own whose effect logs each on or off mark in `marks` before passing it to the recording
 * flag, so a test can check the order of changes as well as the final state. A pick travels from
 * the keycap through the recorder's callback into `picks`. Looks are read from the text of the
 * tree dump.
 */
#include "settings/keys/V4Keycap.hpp"

#include "input/shortcuts/ShortcutRecorderSession.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/keys/V4ShortcutRecorderFocus.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
namespace KeyCode = platform::KeyCode;
using Picks = std::vector<std::optional<ShortcutBinding>>;

namespace {

// Keycaps as a page lays them out, one under the other, each present while its flag is up.
struct KeycapColumn {
    std::vector<V4Keycap> caps;
    // Points at the fixture's flag, so a test can flip it after the column is on screen.
    ui::Published<bool>* firstShown;
    ui::View body() const {
        std::vector<ui::View> rows;
        for (std::size_t i = 0; i < caps.size(); ++i) {
            // Only the first keycap can be taken away; the others stay whatever the flag says.
            if (i == 0 && !firstShown->get()) {
                continue;
            }
            // Identifier and id use the index in `caps`, not in `rows`, so "keycap-1" keeps its
            // name and identity when the first keycap goes.
            rows.push_back(ui::View(caps[i]).accessibilityIdentifier("keycap-" + std::to_string(i)).id(i));
        }
        return ui::VStack({.alignment = ui::HorizontalAlignment::trailing, .spacing = 12}, std::move(rows));
    }
};

class V4KeycapTest : public SettingsTextTest {
protected:
    std::vector<bool> marks;
    // Declared after `marks`, which the effect writes to, since members are constructed in the
    // order they are declared.
    V4ShortcutRecorderFocus& focus = platform.install(
        std::make_shared<V4ShortcutRecorderFocus>(V4ShortcutRecorderFocus::Effects{[this](bool active) {
            marks.push_back(active);
            setShortcutRecordingActive(active);
        }}));
    Picks picks;
    ui::Published<bool> firstShown{true};

    // An empty `current` means that no shortcut is set. The callback stores empty picks too, so
    // turning a shortcut off leaves one empty entry in `picks`, while a cancelled recording leaves
    // none.
    V4KeyRecorder recorder(std::optional<ShortcutBinding> current = lone(54), bool allowsOff = false,
                           std::vector<ShortcutConflict> conflicts = {}) {
        return {current, allowsOff, std::move(conflicts),
                [this](std::optional<ShortcutBinding> b) { picks.push_back(std::move(b)); }};
    }
    // Without a `canRecord` condition a click starts recording straight away.
    V4Keycap cap(V4Key key, std::optional<V4KeyRecorder> r, bool unassigned = false, bool dimmed = false,
                 std::function<bool()> canRecord = nullptr) {
        return {std::move(key), light, std::move(r), unassigned, dimmed, std::move(canRecord)};
    }
    std::shared_ptr<ui::HostingWindow> column(std::vector<V4Keycap> caps) {
        return show(KeycapColumn{std::move(caps), &firstShown}, {{100, 100}, {420, 300}});
    }
    static std::vector<ui::Node*> captures(ui::HostingWindow& host) {
        return ui::findAll(*host.graph().root(), [](const ui::Node& n) {
            // Nodes that host no control give null here, so the pointer is tested before its kind
            // is read.
            const ui::Control* control = ui::hostedControl(n);
            return control && control->kind() == "shortcut-capture";
        });
    }
    static std::vector<ui::Node*> faces(ui::HostingWindow& host) {
        return ui::findAll(*host.graph().root(),
                           [](const ui::Node& n) { return n.blueprint().kind() == "V4KeyFace"; });
    }
    // The text view itself: a button answers to its label's first text too.
    static ui::Node& textNode(ui::HostingWindow& host, std::string_view text) {
        std::vector<ui::Node*> found = ui::findAll(*host.graph().root(), [text](const ui::Node& n) {
            return n.blueprint().kind() == "text" && n.blueprint().textContent(n) == text;
        });
        // A wrong count is reported but does not return from the function; with no match at all,
        // `at(0)` throws instead of reading past the end.
        EXPECT_EQ(found.size(), 1u) << text << " in\n" << host.dump();
        return *found.at(0);
    }
    // Takes the seven characters after "fg=", so "fg=#FF9433B3" would give "#FF9433" and the
    // opacity is left out. Without a foreground the result is empty, which matches no colour.
    std::string colourOf(ui::HostingWindow& host, std::string_view text) {
        std::string line = ui::dumpLine(textNode(host, text));
        std::size_t at = line.find("fg=");
        return at == std::string::npos ? "" : line.substr(at + 3, 7);
    }

    V4Key rightCommand{"⌘", "r", false, std::nullopt};
};

} // namespace

TEST_F(V4KeycapTest, WithoutARecorderItIsAPictureThatIgnoresClicks) {
    auto host =
        column({cap(rightCommand, std::nullopt), cap({"⌃⌥ D", "", false, "Option + Control + D"}, recorder()),
                cap(rightCommand, recorder(std::nullopt), true)});
    ui::Node& picture = node(*host, "keycap-0");
    EXPECT_EQ(picture.frame().size.width, V4Keycap::width);
    EXPECT_NE(ui::findByText(picture, "right"), nullptr);
    EXPECT_EQ(ui::findByText(picture, "Change"), nullptr);
    EXPECT_EQ(ui::findByText(picture, "Assign"), nullptr);
    // The click must leave neither an owner nor a mark: without a recorder there is nothing to
    // start.
    click(*host, "keycap-0");
    EXPECT_EQ(focus.owner(), std::nullopt);
    EXPECT_TRUE(marks.empty());

    ui::Node& chord = node(*host, "keycap-1");
    EXPECT_NE(ui::findByText(chord, "Change"), nullptr);
    EXPECT_EQ(ui::findAll(chord, [](const ui::Node& n) { return n.blueprint().kind() == "text"; }).size(), 2u)
        << "no side, no first line: only the face's label and Change\n"
        << ui::dumpTree(chord);

    ui::Node& empty = node(*host, "keycap-2");
    EXPECT_NE(ui::findByText(empty, "Not assigned"), nullptr);
    EXPECT_NE(ui::findByText(empty, "Assign"), nullptr);
    EXPECT_NE(ui::findByText(empty, "—"), nullptr) << "the empty cap";
    EXPECT_EQ(ui::findAll(
                  empty,
                  [](const ui::Node& n) { return n.blueprint().kind() == "rounded-rectangle(8 continuous)"; })
                  .front()
                  ->frame()
                  .size,
              (ui::Size{84, 40}));
    EXPECT_NE(ui::dumpTree(empty).find("border=" + hex(light.ctlLine()) + " width=1 dash=4,3"),
              std::string::npos)
        << ui::dumpTree(empty);
}

TEST_F(V4KeycapTest, ListeningShowsTheHeldKeysAndRefusalsUntilAShortcutIsTaken) {
    auto host = column({cap(rightCommand, recorder())});
    click(*host, "keycap-0");
    ASSERT_EQ(captures(*host).size(), 1u) << "the capture sits behind the listening keycap";
    // The capture takes the keys without being seen, hence one point square and no focus ring.
    EXPECT_EQ(captures(*host)[0]->frame().size, (ui::Size{1, 1}));
    EXPECT_EQ(ui::hostedControl(*captures(*host)[0])->focusRingPath(), std::nullopt)
        << "not even a focus ring";
    EXPECT_EQ(colourOf(*host, "Press a key…"), hex(light.ink()));
    EXPECT_EQ(colourOf(*host, "Esc to cancel"), hex(light.accentColor()));
    // The listening cap is recognised by its two-point accent border; if no node has one, `at(0)`
    // throws and the test fails here.
    ui::Node* listeningCap = ui::findAll(*host->graph().root(), [this](const ui::Node& n) {
                                 return ui::dumpLine(n).find("border=" + hex(light.accentColor()) +
                                                             " width=2") != std::string::npos;
                             }).at(0);
    EXPECT_EQ(listeningCap->frame().size, (ui::Size{V4Keycap::capWidth, 40}));
    EXPECT_NE(host->findText("…"), nullptr) << "the listening cap";

    // Two modifiers are held and let go with no other key between them. That is neither a chord
    // nor a single key, so it is refused.
    hold(KeyCode::command, true);
    hold(KeyCode::shift, true);
    EXPECT_EQ(colourOf(*host, "⌘ ⇧ …"), hex(light.ink()));
    hold(KeyCode::shift, false);
    hold(KeyCode::command, false);
    const std::string refusal = "Add a letter, or press just one key";
    EXPECT_EQ(colourOf(*host, refusal), hex(light.warn()));
    // The bound is one and a half lines: at 12.5 points and a line height of 1.4, one line is 17.5
    // high and two are 35, so anything above 26.25 has wrapped.
    EXPECT_GT(textNode(*host, refusal).frame().size.height, 12.5 * 1.4 * 1.5) << "a refusal wraps";
    EXPECT_EQ(host->findText("Press a key…"), nullptr);
    EXPECT_EQ(focus.owner().has_value(), true) << "a refusal keeps listening";

    // The next key press replaces the refusal with the keys held now.
    hold(KeyCode::option, true);
    EXPECT_EQ(host->findText(refusal), nullptr);
    EXPECT_EQ(colourOf(*host, "⌥ …"), hex(light.ink()));
    // A modifier pressed alone is picked on its release, because until then it could still be the
    // start of a chord.
    hold(KeyCode::option, false);
    EXPECT_EQ(picks, Picks{lone(58)});
    EXPECT_EQ(focus.owner(), std::nullopt) << "the pick ends the recording";
    EXPECT_TRUE(captures(*host).empty());
    EXPECT_NE(host->findText("right"), nullptr) << "back to the key's own texts";
}

TEST_F(V4KeycapTest, EscapeDeleteAndRepeatsFollowTheCaptureGesture) {
    auto host =
        column({cap(rightCommand, recorder()), cap({"⌃⌥ D", "", false, "x"}, recorder(std::nullopt, true))});
    click(*host, "keycap-0");
    // This recorder does not allow turning the shortcut off, so Delete gets the same refusal as a
    // letter without a modifier.
    tapKey(KeyCode::deleteKey);
    EXPECT_NE(host->findText("Hold ⌘, ⌥ or ⌃ first, then the key"), nullptr) << "Delete is a plain key here";
    tapKey(KeyCode::escape);
    EXPECT_EQ(focus.owner(), std::nullopt);
    EXPECT_TRUE(picks.empty()) << "Escape picks nothing";

    click(*host, "keycap-1");
    // The second recorder allows turning off, so the delete key picks an empty shortcut and ends
    // the recording.
    tapKey(KeyCode::forwardDelete);
    EXPECT_EQ(picks, Picks{std::nullopt}) << "turned off";
    EXPECT_EQ(focus.owner(), std::nullopt);

    click(*host, "keycap-0");
    // The repeat goes straight to the desktop's input events, so the clock is run by hand before
    // the texts are read.
    desktop.inputEvents().repeatKey(KeyCode::a);
    clock.runUntilIdle();
    EXPECT_NE(host->findText("Press a key…"), nullptr) << "a repeated key-down is nothing";
    tapKey(KeyCode::escape, ShortcutBinding::commandFlag);
    // The inner parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(picks, (Picks{std::nullopt, key(KeyCode::escape, command)})) << "⌘Escape is a shortcut";
}

TEST_F(V4KeycapTest, ClickingAnotherKeycapMovesTheRecordingAndAFalseConditionStartsNone) {
    bool allowed = true;
    // The condition captures `allowed` by reference, so changing it later reaches the keycap that
    // is already shown.
    auto host =
        column({cap(rightCommand, recorder()), cap({"⌥", "r", false, std::nullopt}, recorder(lone(61)), false,
                                                   false, [&] { return allowed; })});
    click(*host, "keycap-0");
    std::optional<std::string> first = focus.owner();
    marks.clear();
    click(*host, "keycap-1");
    // The log was cleared after the first click, so these two marks belong to the second one: the
    // first keycap ends before the second starts.
    EXPECT_EQ(marks, (std::vector<bool>{false, true})) << "off and on again within the click";
    ASSERT_EQ(captures(*host).size(), 1u) << "the first keycap's capture went away";
    EXPECT_NE(focus.owner(), first);
    std::optional<std::string> second = focus.owner();
    // A refusal is left on the second keycap on purpose, so that the end of the test can tell
    // whether the next click cleared it.
    tapKey(KeyCode::a);
    EXPECT_NE(host->findText("Hold ⌘, ⌥ or ⌃ first, then the key"), nullptr);

    allowed = false;
    click(*host, "keycap-1");
    EXPECT_EQ(focus.owner(), std::nullopt) << "the recording ended and none began";
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    // Beginning directly skips the condition and makes the keycap listen again under its old name.
    // Had the click left the refusal in place, it would show now instead of the prompt.
    focus.begin(*second);
    clock.runUntilIdle();
    EXPECT_NE(host->findText("Press a key…"), nullptr) << "the click reset the keycap's texts";
}

TEST_F(V4KeycapTest, ADoubleKeyIsWideWithTwoFacesThatStackWhenTheyDoNotFit) {
    V4Key shiftTwice{"⇧", "r", true, std::nullopt};
    const std::string longLabel = "⌃⌥⇧⌘ Page Down";
    auto host = column({cap(shiftTwice, std::nullopt), cap({longLabel, "", true, "x"}, std::nullopt),
                        V4Keycap::doubleRightShift(light)});
    EXPECT_EQ(node(*host, "keycap-0").frame().size.width, V4Keycap::wideWidth);
    std::vector<ui::Node*> all = faces(*host);
    // Each of the three double keycaps has two faces: 0 and 1 belong to the short label, 2 and 3
    // to the long one, 4 and 5 to the fixed one.
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[0]->frame().minY(), all[1]->frame().minY()) << "side by side";
    EXPECT_DOUBLE_EQ(all[1]->frame().minX() - all[0]->frame().maxX(), 6);
    // The small tolerance absorbs rounding in the subtraction of two frame edges.
    EXPECT_GE(all[3]->frame().minY() - all[2]->frame().maxY(), 6 - 1e-9) << "stacked";
    EXPECT_DOUBLE_EQ(all[2]->frame().maxX(), all[3]->frame().maxX()) << "on the trailing edge";
    EXPECT_NE(ui::findByText(node(*host, "keycap-2"), "double right"), nullptr);
    EXPECT_EQ(ui::findByText(node(*host, "keycap-2"), "Change"), nullptr)
        << "the fixed cap cannot be changed";
}

TEST_F(V4KeycapTest, DimmingFadesOnlyTheFaces) {
    auto host =
        column({cap(rightCommand, recorder(), false, true), cap(rightCommand, recorder(), true, true)});
    // Looks for the node that carries the fade. Finding a face inside it, but not "Change", shows
    // that the fade wraps the faces alone.
    ui::Node* faded = ui::findAll(node(*host, "keycap-0"), [](const ui::Node& n) {
                          return ui::dumpLine(n).find("opacity=0.45") != std::string::npos;
                      }).front();
    EXPECT_NE(
        ui::findAll(*faded, [](const ui::Node& n) { return n.blueprint().kind() == "V4KeyFace"; }).size(),
        0u);
    EXPECT_EQ(ui::findByText(*faded, "Change"), nullptr) << "the texts keep their strength";
    EXPECT_EQ(ui::dumpTree(node(*host, "keycap-1")).find("opacity=0.45"), std::string::npos)
        << "the empty cap is not faded";
}

TEST_F(V4KeycapTest, RemovingAListeningKeycapGivesTheShortcutsBack) {
    auto host = column({cap(rightCommand, recorder()), cap(rightCommand, recorder())});
    click(*host, "keycap-0");
    EXPECT_TRUE(ShortcutRecorderSession::isActive());
    // The keycap leaves the tree with no click and no key press, so its removal alone has to
    // release the focus; otherwise the shortcuts would stay paused with nobody listening.
    firstShown.set(false);
    clock.runUntilIdle();
    EXPECT_EQ(focus.owner(), std::nullopt);
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    EXPECT_TRUE(captures(*host).empty());
}

TEST_F(V4KeycapTest, AnotherWindowOrApplicationInFrontEndsTheRecordingWithoutAPick) {
    auto host = column({cap(rightCommand, recorder())});
    click(*host, "keycap-0");
    auto other = show(ui::Shape::rectangle().fill(ui::Color::gray(0.5)), {{600, 100}, {100, 100}});
    EXPECT_EQ(focus.owner(), std::nullopt) << "the window stopped being key";

    // The first window has to be key again before the second half, or the recording could not be
    // ended by the change of application alone.
    host->window().makeKeyAndOrderFront();
    clock.runUntilIdle();
    click(*host, "keycap-0");
    ASSERT_TRUE(focus.owner());
    auto editor = launchTextEditor();
    clock.runUntilIdle();
    EXPECT_EQ(focus.owner(), std::nullopt) << "the application stopped being active";
    EXPECT_FALSE(ShortcutRecorderSession::isActive());
    // Covers both interruptions: neither may be taken for a pick or for turning the shortcut off.
    EXPECT_TRUE(picks.empty());
}
