/*
 * Opens status item menus and follows their delegate callbacks, item actions and run loop modes.
 * SetUp builds one menu whose callbacks append to a shared log, so the order of entries is what
 * the tests compare. A test registers a script with whenNextMenuOpens before it clicks; the script
 * runs while the menu is tracking, and the click returns once the menu has closed.
 */
#include "platform/runtime/RunLoop.hpp"
#include "tests/support/DesktopTest.hpp"

#include <string>
#include <vector>

namespace marlet::platform {
namespace {

class StatusMenuTest : public testing::DesktopTest {
protected:
    std::vector<std::string> log; // main thread
    std::shared_ptr<Menu> menu = Menu::make();
    std::shared_ptr<StatusItem> item = desktop.statusBar().statusItem(StatusItem::variableLength);

    void SetUp() override {
        auto header = MenuItem::make("Marlet — right ⌘ dictation");
        header->setEnabled(false);
        menu->addItem(header);
        auto warning = MenuItem::make("Secure input");
        // A hidden item stays in the menu but is left out of the titles an open menu reports.
        warning->setHidden(true);
        menu->addItem(warning);
        menu->addItem(MenuItem::separator());
        auto layout = MenuItem::make("Layout switch", [this](MenuItem& i) {
            log.push_back("toggle " + i.identifier());
            i.setState(i.state() == MenuItem::State::on ? MenuItem::State::off : MenuItem::State::on);
        });
        layout->setIdentifier("marlet.typing.layout");
        menu->addItem(layout);
        auto history = MenuItem::make("Recent dictations");
        auto submenu = Menu::make();
        // The submenu is built empty and filled each time it is about to be shown. Removing the
        // old items first keeps repeated openings from piling up duplicates.
        submenu->setDelegate({.needsUpdate = [this](Menu& m) {
            log.push_back("history filled");
            m.removeAllItems();
            m.addItem(MenuItem::make("first dictation", [this](MenuItem&) { log.push_back("paste first"); }));
        }});
        history->setSubmenu(submenu);
        menu->addItem(history);
        menu->addItem(MenuItem::make(
            "Quit", [this](MenuItem&) { log.push_back("quit"); }, "q"));
        menu->setDelegate({.willOpen = [this](Menu&) { log.push_back("opened"); },
                           .didClose = [this](Menu&) { log.push_back("closed"); }});
    }
};

TEST_F(StatusMenuTest, AStatusItemMenuCanBeReadAndAnItemClicked) {
    item->setMenu(menu);
    std::vector<std::string> titles;
    // The script has to be registered before the click, because the menu opens and closes within
    // that call. Items can be clicked by title or by identifier.
    desktop.menus().whenNextMenuOpens([&](OpenMenu& open) {
        titles = open.titles();
        EXPECT_FALSE(open.click("Marlet — right ⌘ dictation")); // disabled
        // This click is accepted at once, but its action waits: "still tracking" is logged ahead
        // of the toggle.
        EXPECT_TRUE(open.click("marlet.typing.layout"));
        log.push_back("still tracking");
    });
    item->click(MouseButton::right);
    EXPECT_EQ(titles, (std::vector<std::string>{"Marlet — right ⌘ dictation", "-", "Layout switch",
                                                "Recent dictations", "Quit"}));
    // The action runs after the menu closed.
    EXPECT_EQ(
        log, (std::vector<std::string>{"opened", "still tracking", "closed", "toggle marlet.typing.layout"}));
    EXPECT_EQ(menu->item("marlet.typing.layout")->state(), MenuItem::State::on);
}

TEST_F(StatusMenuTest, ASubmenuFillsWhenOpenedAndItsItemsCanBeClicked) {
    item->setMenu(menu);
    desktop.menus().whenNextMenuOpens(
        [](OpenMenu& open) { EXPECT_TRUE(open.open("Recent dictations").click("first dictation")); });
    item->click();
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "history filled", "closed", "paste first"}));
    // Without a script the person closes the menu at once.
    log.clear();
    item->click();
    EXPECT_EQ(log, (std::vector<std::string>{"opened", "closed"}));
    // The first click also opened the submenu, yet the count is two: only the menus opened from
    // the status item are counted.
    EXPECT_EQ(desktop.menus().menusOpened(), 2);
}

TEST_F(StatusMenuTest, TheButtonSendsItsActionWithTheClickAsCurrentEventAndTheMenuTracksInItsMode) {
    // The button has to send its action for both buttons' releases, since the action itself
    // decides between panel and menu.
    item->button().setSendsActionOn(eventMaskBit(EventType::leftMouseUp) |
                                    eventMaskBit(EventType::rightMouseUp));
    std::vector<std::string> clicks;
    item->button().setAction([&] {
        // The current event exists only while the click is being handled, so it is read here
        // inside the action; after the clicks it is empty again. A right click or a left click
        // with control asks for the menu.
        auto event = desktop.application().currentEvent();
        bool menuClick = event->type == EventType::rightMouseUp || (event->flags & EventFlags::control) != 0;
        clicks.push_back(menuClick ? "menu" : "panel");
        if (menuClick) {
            // The menu is attached just for this one performClick, which then opens it instead of
            // sending the action again. Detaching it afterwards lets the next left click reach the
            // action, as the third entry "panel" shows.
            item->setMenu(menu);
            item->button().performClick();
            item->setMenu(nullptr);
        }
    });
    std::vector<std::string> modes;
    desktop.menus().whenNextMenuOpens([&](OpenMenu& open) {
        // Work posted for the common modes runs while the menu is open; default-mode work waits.
        RunLoop::main().perform([&] { modes.push_back("common"); });
        RunLoop::main().perform([&] { modes.push_back("default"); }, RunLoopMode::defaultMode);
        // The dismissal is posted for the tracking mode, so it can run while the menu holds the
        // main thread. It comes after the common work, which therefore runs before the menu
        // closes; the default-mode work is still waiting when all three clicks are done, and runs
        // once the clock is idle.
        RunLoop::main().perform([&] { open.dismiss(); }, RunLoopMode::eventTracking);
    });
    item->click(MouseButton::left);
    item->click(MouseButton::left, EventFlags::control);
    item->click(MouseButton::left);
    EXPECT_EQ(clicks, (std::vector<std::string>{"panel", "menu", "panel"}));
    EXPECT_EQ(modes, (std::vector<std::string>{"common"}));
    clock.runUntilIdle();
    EXPECT_EQ(modes, (std::vector<std::string>{"common", "default"}));
    EXPECT_FALSE(desktop.application().currentEvent());
}

} // namespace
} // namespace marlet::platform
