#include "clipboard/ClipboardPopup.hpp"

#include "clipboard/ClipboardManager.hpp"
#include "input/InputRouter.hpp"
#include "input/tap/InputTap.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "shell/AppState.hpp"
#include "shell/InputHandlers.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/UiTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace Key = platform::KeyCode;
using platform::EventFlags::control;
using platform::EventFlags::option;
using ::testing::ElementsAre;

// The popup opened with its shortcut in the stand-in editor, through the input tap as the app
// starts it.
class ClipboardPopupTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    static constexpr std::uint16_t two = 19, five = 23, zero = 29, keypadThree = 85;

    ClipboardPopupTest() {
        AppState::shared();
        registerInputHandlers(InputRouter::shared());
        startInputTap();
        clock.advance(1.0);
        editor = launchEditor("com.example.Editor", "Editor", platform::TextField::make({.multiline = true}));
        clock.runUntilIdle();
    }

    // The history, newest first; a leading "*" pins an entry.
    void history(std::initializer_list<std::string> texts) {
        std::vector<ClipboardItem> items;
        for (std::string text : texts) {
            const bool pinned = text.starts_with('*');
            items.push_back({"ID-" + text, pinned ? text.substr(1) : text, {}, pinned});
        }
        manager.replaceItems(std::move(items));
    }
    void open() { tapKey(Key::v, control | option); }
    // Keys, then the time a paste takes.
    void press(std::initializer_list<std::uint16_t> keys) {
        for (auto key : keys) {
            tapKey(key);
        }
        clock.advance(1);
    }
    std::string field() const { return editor.field->value(); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& item : manager.items()) {
            out.push_back(item.text);
        }
        return out;
    }

    ClipboardManager& manager = ClipboardManager::shared();
    ClipboardPopup& popup = ClipboardPopup::shared();
    Editor editor;
};

TEST_F(ClipboardPopupTest, ControlOptionVInTheEditorOpensThePopupOverIt) {
    history({"newest", "*pinned", "older"});
    open();
    ASSERT_TRUE(popup.isShown());
    auto& window = popup.panel()->window();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isNonactivatingPanel());
    EXPECT_EQ(window.level(), 101);
    EXPECT_EQ(window.collectionBehavior(), 257u);
    EXPECT_FALSE(popup.panel()->style().opaque);
    EXPECT_FALSE(popup.panel()->style().hasShadow);
    EXPECT_EQ(desktop.workspace().frontmostPid(), editor.pid()) << "the editor keeps the keyboard";
    EXPECT_EQ(field(), "") << "the shortcut is swallowed";
    std::vector<std::string> shown;
    for (const auto& clip : popup.state().clips.get()) {
        shown.push_back(clip.text);
    }
    EXPECT_THAT(shown, ElementsAre("pinned", "newest", "older"));
    EXPECT_NE(popup.panel()->find("clips.number.ID-*pinned"), nullptr) << "a pinned row shows its number";
    press({Key::escape});
    EXPECT_FALSE(popup.isShown());
    EXPECT_EQ(field(), "");

    platform::Defaults::standard().set(ClipboardManager::menuShortcutEnabledKey, false);
    open();
    EXPECT_FALSE(popup.isShown()) << "the shortcut is off";
}

TEST_F(ClipboardPopupTest, ReturnPastesTheSelectedEntryIntoTheEditorAndBringsItToTheFront) {
    history({"newest", "older", "*pinned"});
    open();
    press({Key::downArrow, Key::downArrow, Key::downArrow, Key::downArrow});
    EXPECT_EQ(popup.state().clipboardSelectionID.get(), "ID-older") << "the last row, and no further";
    press({Key::returnKey});
    EXPECT_FALSE(popup.isShown());
    EXPECT_EQ(field(), "older");
    EXPECT_THAT(texts(), ElementsAre("older", "newest", "pinned"));
    clock.advance(5);
    EXPECT_EQ(desktop.pasteboard().string(), std::nullopt) << "the person's empty clipboard came back";
    EXPECT_THAT(texts(), ElementsAre("older", "newest", "pinned")) << "nothing of the paste recorded";
}

TEST_F(ClipboardPopupTest, TheKeys) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::uint16_t, std::uint64_t>> keys;
        const char* pasted; // into the editor
        bool stillShown;
    };
    const Row rows[] = {
        {"the number row's 2 pastes the second pin", {{two, 0}}, "p2", false},
        {"the keypad's 3 pastes the third pin", {{keypadThree, 0}}, "p3", false},
        {"keypad Enter pastes the selection", {{Key::downArrow, 0}, {Key::keypadEnter, 0}}, "p1", false},
        {"up from nothing takes the last row", {{Key::upArrow, 0}, {Key::returnKey, 0}}, "u", false},
        {"a letter closes the popup and is typed", {{Key::a, 0}}, "a", false},
        {"a key with a modifier closes the popup and reaches the editor",
         {{Key::a, platform::EventFlags::shift}},
         "A",
         false},
        {"5 with three pins", {{five, 0}}, "", true},
        {"Return with nothing selected", {{Key::returnKey, 0}}, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        history({"*p1", "u", "*p2", "*p3"});
        modify(editor, [](platform::TextField& field) { field.setValue(""); });
        open();
        ASSERT_TRUE(popup.isShown());
        for (auto [key, modifiers] : row.keys) {
            tapKey(key, modifiers);
        }
        clock.advance(1);
        EXPECT_EQ(field(), row.pasted);
        EXPECT_EQ(popup.isShown(), row.stillShown);
        popup.close();
    }
}

TEST_F(ClipboardPopupTest, ZeroPastesTheClipboardAsPlainTextOnlyWhenItHoldsText) {
    history({"entry"});
    auto image = platform::PasteboardItem::make();
    image->setData(std::string(platform::Pasteboard::pngType), "png");
    desktop.pasteboard().writeFrom(4242, {image});
    open();
    press({zero});
    EXPECT_TRUE(popup.isShown()) << "consumed, nothing happens";
    EXPECT_EQ(field(), "");
    popup.close();
    desktop.pasteboard().writeStringFrom(4242, "plain words");
    open();
    press({zero});
    EXPECT_FALSE(popup.isShown());
    EXPECT_EQ(field(), "plain words");
}

TEST_F(ClipboardPopupTest, RepeatsOfKeysHeldInThePopupAndBeforeIt) {
    history({"a", "b", "c"});
    auto& keys = desktop.inputEvents();
    open();
    keys.pressKey(Key::downArrow);
    for (int i = 0; i < 5; ++i) {
        keys.repeatKey(Key::downArrow);
    }
    keys.releaseKey(Key::downArrow);
    clock.runUntilIdle();
    EXPECT_EQ(popup.state().clipboardSelectionID.get(), "ID-c") << "held Down stops at the last row";
    keys.pressKey(Key::upArrow);
    keys.pressKey(Key::returnKey);
    keys.repeatKey(Key::returnKey);
    keys.repeatKey(Key::returnKey);
    keys.releaseKey(Key::returnKey);
    keys.releaseKey(Key::upArrow);
    clock.advance(1);
    EXPECT_EQ(field(), "b") << "held Return pastes once";

    modify(editor, [](platform::TextField& field) { field.setValue("ab"); });
    keys.pressKey(Key::leftArrow); // held from before the popup
    open();
    keys.repeatKey(Key::leftArrow);
    clock.runUntilIdle();
    EXPECT_FALSE(popup.isShown()) << "a key held from before closes the popup";
    keys.releaseKey(Key::leftArrow);
    clock.runUntilIdle();
    modify(editor, [](platform::TextField& field) { field.replaceSelectedText("|"); });
    EXPECT_EQ(field(), "|ab") << "and reached the editor";
}

// The tap hands the popup only the person's keys; those the app posts itself pass whatever they are.
TEST_F(ClipboardPopupTest, TheAppsOwnKeysPassWhileThePopupShows) {
    history({"*first", "second"});
    open();
    for (std::uint16_t key : {Key::escape, Key::downArrow, Key::returnKey, two, Key::a}) {
        platform::Event own;
        own.type = platform::EventType::keyDown;
        own.setField(platform::EventField::keyboardEventKeycode, key);
        EXPECT_FALSE(popup.handleKeyDown(own, true)) << key;
    }
    clock.advance(1);
    EXPECT_TRUE(popup.isShown());
    EXPECT_EQ(popup.state().clipboardSelectionID.get(), std::nullopt);
    EXPECT_EQ(field(), "");
}

// Events meant for the app's own windows reach the popup through its local monitor alone.
TEST_F(ClipboardPopupTest, EscapeOrAClickOutsideThePanelSentToTheAppItselfClosesThePopup) {
    history({"first", "second"});
    auto event = [](platform::EventType type) {
        platform::Event made;
        made.type = type;
        return made;
    };
    open();
    ASSERT_TRUE(popup.isShown());
    auto inside = event(platform::EventType::leftMouseDown);
    inside.location = centerOf(*popup.panel(), "clips.row.ID-first");
    desktop.application().receive(inside);
    clock.runUntilIdle();
    EXPECT_TRUE(popup.isShown()) << "a click on the panel";
    auto escape = event(platform::EventType::keyDown);
    escape.setField(platform::EventField::keyboardEventKeycode, Key::escape);
    desktop.application().receive(escape);
    clock.runUntilIdle();
    EXPECT_FALSE(popup.isShown()) << "Escape";

    open();
    ASSERT_TRUE(popup.isShown());
    auto outside = event(platform::EventType::leftMouseDown);
    outside.location = {5, 900};
    desktop.application().receive(outside);
    clock.runUntilIdle();
    EXPECT_FALSE(popup.isShown()) << "a click outside the panel";
}

// While the app itself is in front no other application sees its keys, so the popup alone decides.
TEST_F(ClipboardPopupTest, OverTheAppItselfEscapeIsSwallowedAndALetterClosesThePopupAndPasses) {
    history({"first"});
    auto& input = desktop.inputEvents();
    std::vector<std::uint16_t> reached;
    const auto watcher = desktop.application().addLocalMonitor(
        platform::eventMaskBit(platform::EventType::keyDown),
        [&](const platform::Event& event) -> std::optional<platform::Event> {
            reached.push_back(event.keyCode());
            return event;
        });
    desktop.application().activate();
    clock.runUntilIdle();
    popup.show(); // the interface's own pointer monitor comes with the first window
    popup.close();
    const std::size_t monitors = input.globalMonitorCount();
    for (std::uint16_t key : {Key::escape, Key::a}) {
        SCOPED_TRACE(key);
        reached.clear();
        popup.show();
        ASSERT_TRUE(popup.isShown());
        EXPECT_EQ(input.globalMonitorCount(), monitors + 1);
        tapKey(key);
        EXPECT_FALSE(popup.isShown());
        EXPECT_EQ(input.globalMonitorCount(), monitors) << "the global monitor goes with the popup";
        EXPECT_EQ(reached, key == Key::a ? std::vector<std::uint16_t>{Key::a} : std::vector<std::uint16_t>{});
    }
    desktop.application().removeLocalMonitor(watcher);
}

TEST_F(ClipboardPopupTest, AClickElsewhereClosesThePopupAndAClickOnARowPastesIt) {
    history({"first", "second"});
    auto other = launch("com.example.Other", "Other");
    auto otherWindow = other->addWindow("Other", platform::Rect{{800, 500}, {300, 200}});
    desktop.workspace().activate(editor.pid());
    clock.runUntilIdle();
    open();
    ASSERT_TRUE(popup.isShown());
    desktop.inputEvents().click(desktop.screens().flipped({900, 600}));
    clock.runUntilIdle();
    EXPECT_FALSE(popup.isShown());

    desktop.workspace().activate(editor.pid());
    clock.runUntilIdle();
    open();
    click(*popup.panel(), "clips.row.ID-second");
    clock.advance(1);
    EXPECT_FALSE(popup.isShown());
    EXPECT_EQ(field(), "second");
    EXPECT_THAT(texts(), ElementsAre("second", "first"));
}

TEST_F(ClipboardPopupTest, OnANarrowScreenTheFlyoutTakesTheVisibleWidthLessTheMargins) {
    history({"one"});
    platform::Screen narrow;
    narrow.displayID = 7;
    narrow.frame = {{0, 0}, {420, 700}};
    narrow.visibleFrame = {{0, 0}, {420, 680}};
    desktop.screens().setScreens({narrow});
    moveMouse({100, 100});
    popup.show();
    ASSERT_TRUE(popup.isShown());
    EXPECT_EQ(popup.panel()->window().frame().size.width, 420 - 2 * 12) << "12 points inside each edge";
    EXPECT_EQ(popup.panel()->window().frame().minX(), 12);
}

// A popup that goes away takes its watchers with it: no event reaches a popup that is gone.
TEST_F(ClipboardPopupTest, APopupThatGoesAwayWhileShownLeavesNoWatcherBehind) {
    popup.show();
    popup.close();
    const std::size_t before = desktop.inputEvents().globalMonitorCount();
    auto other = std::make_unique<ClipboardPopup>(ClipboardPopup::Effects::live(), manager);
    other->show();
    ASSERT_TRUE(other->isShown());
    EXPECT_GT(desktop.inputEvents().globalMonitorCount(), before);
    other.reset();
    EXPECT_EQ(desktop.inputEvents().globalMonitorCount(), before);
    desktop.inputEvents().click({900, 600});
    clock.runUntilIdle();
}

// A paste waits for the next turn of the main queue; a popup closed or opened again by then has
// dropped it.
TEST_F(ClipboardPopupTest, AKeyForAPopupClosedOrReopenedBeforeItsPastePastesNothing) {
    static constexpr std::uint16_t one = 18;
    auto keyDown = [this](std::uint16_t key) {
        platform::Event event;
        event.type = platform::EventType::keyDown;
        event.setField(platform::EventField::keyboardEventKeycode, key);
        return popup.handleKeyDown(event, false);
    };
    struct Row {
        const char* name;
        std::vector<std::uint16_t> keys;
        bool reopen;
    };
    const Row rows[] = {
        {"1, then closed", {one}, false},
        {"1, then reopened", {one}, true},
        {"Return, then closed", {Key::downArrow, Key::returnKey}, false},
        {"Return, then reopened", {Key::downArrow, Key::returnKey}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        history({"entry", "*pinned"});
        modify(editor, [](platform::TextField& field) { field.setValue(""); });
        open();
        ASSERT_TRUE(popup.isShown());
        for (auto key : row.keys) {
            EXPECT_TRUE(keyDown(key));
        }
        popup.close();
        if (row.reopen) {
            popup.show();
        }
        clock.advance(1);
        EXPECT_EQ(field(), "");
        EXPECT_THAT(texts(), ElementsAre("entry", "pinned"));
        EXPECT_EQ(popup.isShown(), row.reopen);
        popup.close();
    }
}

TEST_F(ClipboardPopupTest, ThePanelStaysInsideTheVisibleFrameWhereverThePointerIs) {
    // The built-in display's visible frame is 1512 × 945 from the bottom-left corner; the flyout is
    // 440 wide, the panel 476.
    history({"one", "two"});
    struct Row {
        const char* name;
        platform::Point pointer; // event coordinates
        double x;
        std::optional<double> top;
        std::optional<double> bottom;
    };
    const Row rows[] = {
        {"top left", {0, 0}, 12, 933, std::nullopt},
        {"top right", {1511, 0}, 1024, 933, std::nullopt},
        {"bottom left", {0, 981}, 12, std::nullopt, 12},
        {"bottom right", {1511, 981}, 1024, std::nullopt, 12},
        {"the middle: the top edge at the pointer, 18 points left of it", {700, 500}, 682, 482, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        moveMouse(row.pointer);
        popup.show();
        ASSERT_TRUE(popup.isShown());
        const platform::Rect frame = popup.panel()->window().frame();
        EXPECT_EQ(frame.size.width, 476);
        EXPECT_EQ(frame.minX(), row.x);
        if (row.top) {
            EXPECT_EQ(frame.maxY(), *row.top);
        }
        if (row.bottom) {
            EXPECT_EQ(frame.minY(), *row.bottom);
        }
        popup.close();
    }
    std::vector<ClipboardItem> many;
    for (int i = 0; i < 60; ++i) {
        many.push_back({"ID" + std::to_string(i), "entry " + std::to_string(i), {}, false});
    }
    manager.replaceItems(many);
    moveMouse({700, 500});
    popup.show();
    const auto frame = popup.panel()->window().frame();
    EXPECT_LT(frame.size.height, 945 - 24) << "the list scrolls within its own height";
    EXPECT_GE(frame.minY(), 12);
    const auto screen = desktop.screens().screenContaining(frame.origin);
    ASSERT_TRUE(screen);
    const platform::Rect& visible = screen->visibleFrame;
    const auto tall = ClipboardPopup::panelFrame(visible, {700, 500}, 440, 2000);
    EXPECT_EQ(tall.size.height, visible.size.height - 24) << "content taller than the screen";
    EXPECT_EQ(tall.minY(), visible.minY() + 12);
}

} // namespace
} // namespace marlet
