/*
 * Exercises the desktop's windows, screens, application hiding and spaces through the fixture's
 * simulated desktop. A test changes state by calling a window or the application, checks most of
 * that state directly, and drains the clock before it reads what notifications have recorded,
 * since watch() has them delivered on the main queue. Window frames use a bottom-left origin while
 * event points and the window server's list use a top-left one, so several expectations convert
 * through the 982-pt screen height.
 */
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "tests/support/DesktopTest.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace marlet::platform {
namespace {

class WindowsTest : public testing::DesktopTest {
protected:
    Windows& windows = desktop.windows();
    std::vector<std::string> notes; // main thread
    // Members are destroyed in reverse order, so the tokens go before the notes that their
    // callbacks write to.
    std::vector<NotificationCenter::Token> tokens;

    // Watches one window's notifications, as a view behind it does.
    void watch(const std::shared_ptr<Window>& window) {
        // The order of this list does not matter to the tests; notes records the order in which
        // notifications are delivered.
        for (auto name : {Windows::willClose, Windows::didChangeOcclusionState, Windows::didMiniaturize,
                          Windows::didDeminiaturize, Windows::didBecomeKey, Windows::didResignKey}) {
            // The window pointer limits the observer to that window, and the main queue delays
            // delivery until the clock runs. The title is copied here, so a later change of title
            // would not show in the notes.
            tokens.push_back(NotificationCenter::defaultCenter().observe(
                std::string(name),
                [this, title = window->title()](const Notification& n) {
                    // Drops 8 characters from the front and 12 from the back, the lengths of
                    // "NSWindow" and "Notification", which leaves text such as "DidBecomeKey". A
                    // watched name therefore needs at least 20 characters.
                    notes.push_back(title + " " + n.name.substr(8, n.name.size() - 8 - 12));
                },
                window.get(), &DispatchQueue::main()));
        }
    }
};

TEST_F(WindowsTest, KeyMainAndOcclusionFollowOrderMinimisingAndSpaces) {
    auto settings = windows.create({.title = "Settings"});
    auto panel = windows.create({.title = "Panel",
                                 .panel = true,
                                 .nonactivating = true,
                                 .level = WindowLevel::floating,
                                 .collectionBehavior = CollectionBehavior::canJoinAllSpaces});
    watch(settings);
    watch(panel);
    settings->makeKeyAndOrderFront();
    // Ordering a window front does not make it key, so the panel reports a change of occlusion
    // only and Settings stays key.
    panel->orderFrontRegardless();
    clock.runUntilIdle();
    EXPECT_EQ(notes, (std::vector<std::string>{"Settings DidBecomeKey", "Settings DidChangeOcclusionState",
                                               "Panel DidChangeOcclusionState"}));
    EXPECT_TRUE(settings->isKey());
    EXPECT_TRUE(settings->isMain());
    EXPECT_FALSE(panel->canBecomeMain());
    EXPECT_EQ(windows.windows().front(), panel); // the floating level stays in front

    notes.clear();
    // Key status is given up first, then the window becomes occluded, and the miniaturize
    // notification comes last; the expected vector fixes that order.
    settings->miniaturize();
    clock.runUntilIdle();
    EXPECT_FALSE(settings->isVisible());
    EXPECT_TRUE(settings->isMiniaturized());
    EXPECT_EQ(notes, (std::vector<std::string>{"Settings DidResignKey", "Settings DidChangeOcclusionState",
                                               "Settings DidMiniaturize"}));
    settings->deminiaturize();
    // Settings stays behind on the space it was on, while canJoinAllSpaces keeps the panel visible
    // on the new one.
    windows.switchToSpace(2);
    clock.runUntilIdle();
    EXPECT_FALSE(settings->isOnActiveSpace());
    EXPECT_TRUE(panel->isOcclusionVisible());
    EXPECT_FALSE(settings->isOcclusionVisible());
    // Drops what deminiaturizing and the space switch posted, so that front() below is the first
    // notification of the close.
    notes.clear();
    settings->close();
    clock.runUntilIdle();
    EXPECT_EQ(notes.front(), "Settings WillClose");
    // A closed window leaves the list by default, so only the panel remains.
    EXPECT_EQ(windows.windows().size(), 1u);
}

TEST_F(WindowsTest, TheWindowServerListsEveryApplicationsWindowsFrontToBack) {
    auto editor = launchTextEditor();
    // The frame's top edge is at 600 + 200 = 800 from the bottom, which is 982 - 800 = 182 from
    // the top. In event coordinates the panel covers x 100 to 400 and y 182 to 382.
    auto panel = windows.create(
        {.title = "Quick", .frame = Rect{{100, 600}, {300, 200}}, .level = WindowLevel::floating});
    panel->orderFront();
    // The higher level puts the panel first although the editor is another process: the list spans
    // all applications.
    auto list = windows.onScreenWindowList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].name, "Quick");
    EXPECT_EQ(list[0].layer, WindowLevel::floating);
    EXPECT_EQ(list[0].bounds.origin, (Point{100, 982 - 800})); // top-left origin
    EXPECT_EQ(list[1].ownerPid, editor->pid());
    EXPECT_EQ(list[1].name, "Untitled");
    // A click on this process's floating panel goes to this process, not to the editor below it.
    EXPECT_EQ(desktop.workspace().appAt(Point{150, 250}), desktop.workspace().currentApplication().pid);
    // x = 700 is right of the panel's edge at 400, so the editor's window is the first one hit.
    EXPECT_EQ(desktop.workspace().appAt(Point{700, 300}), editor->pid());
}

TEST_F(WindowsTest, AChildWindowAddedAgainIsKeptOnceBesideTheOthers) {
    auto parent = windows.create({.title = "Parent"});
    auto first = windows.create({.title = "First"});
    auto second = windows.create({.title = "Second"});
    parent->addChildWindow(first);
    parent->addChildWindow(second);
    // Adding a child again moves it to the end. The order was first, second and becomes second,
    // first, with no duplicate.
    parent->addChildWindow(first);
    EXPECT_EQ(parent->childWindows(), (std::vector<std::shared_ptr<Window>>{second, first}));
}

TEST_F(WindowsTest, APanelThatIgnoresTheMouseLetsClicksThrough) {
    auto editor = launchTextEditor();
    // In event coordinates the badge covers x 600 to 900 and y 182 to 382, so the point (700, 300)
    // tested below lies inside it and only the ignore flag lets the click pass.
    auto badge = windows.create({.title = "Badge",
                                 .frame = Rect{{600, 600}, {300, 200}}, // over the editor's window
                                 .panel = true,
                                 .level = WindowLevel::statusBar,
                                 .ignoresMouseEvents = true});
    badge->orderFrontRegardless();
    EXPECT_TRUE(badge->ignoresMouseEvents());
    // This looks at the application's own windows alone, so with the badge skipped nothing is
    // found; appAt() goes on to the editor's window beneath.
    EXPECT_EQ(windows.windowAt(Point{700, 300}), nullptr);
    EXPECT_EQ(desktop.workspace().appAt(Point{700, 300}), editor->pid());
}

TEST_F(WindowsTest, AMouseRegionTakesClicksOnlyInsideIt) {
    auto editor = launchTextEditor();
    // Frame (600, 482)-(700, 582) in bottom-left coordinates, over the editor's window; the region is
    // its middle 40-pt square, (630, 512)-(670, 552).
    auto bead = windows.create({.title = "Bead",
                                .frame = Rect{{600, 482}, {100, 100}},
                                .panel = true,
                                .level = WindowLevel::popUpMenu});
    // The region is given relative to the window's own bottom-left corner: 600 + 30 = 630 and 482
    // + 30 = 512.
    bead->setMouseRegion(std::vector<Rect>{{{30, 30}, {40, 40}}});
    bead->orderFrontRegardless();
    struct Case {
        Point at; // event coordinates, top-left origin of a 982-pt-high screen
        bool onBead;
    };
    // Event y turns into 982 - y. (631, 469) becomes (631, 513) and (669, 431) becomes (669, 551),
    // each one point inside opposite corners of the region. (610, 450), (650, 405), (629, 450) and
    // (671, 450) lie within the frame but outside the region, so they fall through to the editor.
    for (const Case& c :
         {Case{{650, 450}, true}, Case{{631, 469}, true}, Case{{669, 431}, true}, Case{{610, 450}, false},
          Case{{650, 405}, false}, Case{{629, 450}, false}, Case{{671, 450}, false}}) {
        EXPECT_EQ(windows.windowAt(c.at) == bead, c.onBead) << c.at.x << "," << c.at.y;
        EXPECT_EQ(desktop.workspace().appAt(c.at),
                  c.onBead ? desktop.workspace().currentApplication().pid : editor->pid());
    }
    // Without a region the frame decides again, so (610, 450), which missed above, now hits the
    // bead.
    bead->setMouseRegion(std::nullopt);
    EXPECT_EQ(windows.windowAt(Point{610, 450}), bead) << "the whole frame again";
}

// The launched editor is the active application, which is the condition for the refusal.
TEST_F(WindowsTest, ARefusedKeyboardWaitsForThisApplicationToBeActive) {
    auto editor = launchTextEditor();
    auto panel = windows.create({.title = "Panel", .panel = true, .nonactivating = true});
    auto settings = windows.create({.title = "Settings"});
    windows.setRefusesKeyWithoutActivation(true);
    // Only the key half of the call is refused; the panel is still ordered front.
    panel->makeKeyAndOrderFront();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->isKey()) << "another application is active";
    settings->makeKeyAndOrderFront();
    EXPECT_TRUE(settings->isKey()) << "only a nonactivating panel is refused";

    // Activation alone is not expected to hand the panel the keyboard: the panel asks again, and
    // this time the request is granted.
    desktop.application().activate();
    panel->makeKeyAndOrderFront();
    EXPECT_TRUE(panel->isKey());
    EXPECT_NE(desktop.workspace().frontmostPid(), editor->pid());
}

TEST_F(WindowsTest, TheScreenUnderAPointIsTheFirstThatHoldsItElseTheMainOne) {
    // Copying the built-in display fills in every field; only the identifier and the frame need to
    // differ for this test.
    Screen external = Screens::builtInDisplay();
    external.displayID = 2;
    external.frame = Rect{{1512, 0}, {2560, 1440}};
    desktop.screens().setScreens({Screens::builtInDisplay(), external});
    // The external screen spans x 1512 to 4072, so 2000 falls on it while 100 falls on the
    // built-in one.
    EXPECT_EQ(desktop.screens().screenContaining(Point{2000, 100})->displayID, 2u);
    EXPECT_EQ(desktop.screens().screenContaining(Point{100, 100})->displayID, 1u);
    EXPECT_EQ(desktop.screens().screenContaining(Point{-50, 5000})->displayID, 1u) << "off every screen";
    // With no screens there is no main one to fall back to, so the result is empty. Callers must
    // check it before use.
    desktop.screens().setScreens({});
    EXPECT_EQ(desktop.screens().screenContaining(Point{100, 100}), std::nullopt);
}

TEST_F(WindowsTest, ScreenChangesAreAnnouncedAlsoWhenNothingChanged) {
    int posted = 0;
    auto token = NotificationCenter::defaultCenter().observe(std::string(Screens::didChangeScreenParameters),
                                                             [&](const Notification&) { ++posted; });
    Screen external = Screens::builtInDisplay();
    external.displayID = 2;
    external.localizedName = "DELL U2720Q";
    external.frame = Rect{{1512, 0}, {2560, 1440}};
    // The copy brought along the built-in display's auxiliary areas, which this screen is to be
    // without.
    external.auxiliaryTopLeftArea.reset();
    external.auxiliaryTopRightArea.reset();
    desktop.screens().setScreens({Screens::builtInDisplay(), external});
    // The list is the same as before, yet this posts again: one notification from setScreens() and
    // one from here make 2.
    desktop.screens().postParametersChanged();
    clock.runUntilIdle();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(desktop.screens().screens().size(), 2u);
    // Flipping uses the first screen's height, 982 - 0 = 982, and not the external screen's 1440.
    EXPECT_EQ(desktop.screens().flipped(Point{10, 0}), (Point{10, 982}));
}

TEST_F(WindowsTest, AnAutosavedFrameIsKeptAndAppliedAndAGarbledOneIgnored) {
    // An accepted value is exactly four numbers with a width and a height above zero. These fail
    // in turn by a word, a zero width, a zero height and a fifth number.
    for (const char* kept : {"12 34 wide", "12 34 0 200", "12 34 300 0", "12 34 300 200 9"}) {
        (void)Defaults::standard().set("NSWindow Frame garbled", kept);
        auto garbled = windows.create({.frame = {{0, 0}, {300, 200}}});
        // Setting the name is what applies a stored frame, so the frame must be unchanged right
        // after this call.
        garbled->setFrameAutosaveName("garbled");
        EXPECT_EQ(garbled->frame(), (Rect{{0, 0}, {300, 200}})) << kept;
    }

    auto first = windows.create({.frame = {{0, 0}, {300, 200}}});
    first->setFrameAutosaveName("kept");
    // Once a window has an autosave name, setFrame() writes the new frame to the defaults as "x y
    // width height".
    first->setFrame({{40.5, 60}, {320, 210}});
    EXPECT_EQ(Defaults::standard().string("NSWindow Frame kept"), "40.5 60 320 210");
    auto later = windows.create({.frame = {{0, 0}, {300, 200}}});
    // The stored frame replaces the one given at creation, even while the first window still
    // exists under the same name.
    later->setFrameAutosaveName("kept");
    EXPECT_EQ(later->frame(), (Rect{{40.5, 60}, {320, 210}}));
}

TEST_F(WindowsTest, AWindowKeptWhenClosedOnlyLeavesTheScreen) {
    auto kept = windows.create({.title = "kept", .releasedWhenClosed = false});
    watch(kept);
    kept->makeKeyAndOrderFront();
    // releasedWhenClosed is false, so close() hides the window but leaves it in the list, from
    // where it can be shown again.
    kept->close();
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(windows.windows().size(), 1u);
    kept->makeKeyAndOrderFront();
    EXPECT_TRUE(kept->isVisible());
    clock.runUntilIdle();
    // The window was shown twice but closed once; showing it again posts no further WillClose.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), "kept WillClose"), 1);
}

TEST_F(WindowsTest, ATitledWindowHasItsButtonsInTheTitleBarAndKeepsItsLook) {
    auto titled =
        windows.create({.title = "Titled",
                        .frame = {{0, 0}, {900, 640}},
                        .styleMask = WindowStyle::titled | WindowStyle::closable |
                                     WindowStyle::miniaturizable | WindowStyle::fullSizeContentView});
    auto borderless = windows.create({.title = "Borderless"});
    // The title bar is 28 pt high, as the 668 below shows. A 16-pt button centred in it leaves 6
    // pt above, so y = 640 - 6 - 16 = 618. The buttons start at x = 7 and follow every 20 pt.
    EXPECT_EQ(titled->standardButtonFrame(WindowButton::close), (Rect{{7, 618}, {14, 16}}));
    EXPECT_EQ(titled->standardButtonFrame(WindowButton::miniaturize), (Rect{{27, 618}, {14, 16}}));
    EXPECT_EQ(titled->standardButtonFrame(WindowButton::zoom), (Rect{{47, 618}, {14, 16}}));
    EXPECT_EQ(borderless->standardButtonFrame(WindowButton::close), std::nullopt);
    // With fullSizeContentView the content runs under the title bar, so the frame equals the
    // content. A plain titled window adds the bar: 640 + 28 = 668.
    EXPECT_EQ(titled->frameRectForContentRect({{0, 0}, {900, 640}}), (Rect{{0, 0}, {900, 640}}));
    auto underTitle = windows.create({.styleMask = WindowStyle::titled});
    EXPECT_EQ(underTitle->frameRectForContentRect({{0, 0}, {900, 640}}), (Rect{{0, 0}, {900, 668}}));

    titled->setStandardButtonHidden(WindowButton::zoom, true);
    titled->setTitleBar({.toolbarIdentifier = "strip",
                         .toolbarStyle = ToolbarStyle::unifiedCompact,
                         .separator = TitlebarSeparatorStyle::none,
                         .transparent = true,
                         .titleHidden = true});
    // The dump lists style flags, toolbar, separator and buttons in a fixed order, and a hidden
    // button as "hidden" in place of its rectangle.
    EXPECT_EQ(titled->chromeDump(),
              "style=titled,closable,miniaturizable,fullSizeContentView toolbar=\"strip\" "
              "toolbarStyle=unifiedCompact separator=none transparent titleHidden close=(7, 618, 14, 16) "
              "miniaturize=(27, 618, 14, 16) zoom=hidden");
    EXPECT_EQ(borderless->chromeDump(), "style=borderless");

    // A live resize is honoured only with WindowStyle::resizable; otherwise the whole change is
    // dropped, not merely limited.
    titled->liveResize({{0, 0}, {1000, 700}});
    EXPECT_EQ(titled->frame().size, (Size{900, 640}))
        << "a titled window that is not resizable keeps its size";
    underTitle->liveResize({{0, 0}, {1000, 700}});
    // No frame was given at creation, so 480 by 320 is the default size.
    EXPECT_EQ(underTitle->frame().size, (Size{480, 320}));
    auto resizable = windows.create({.styleMask = WindowStyle::titled | WindowStyle::resizable});
    resizable->liveResize({{0, 0}, {1000, 700}});
    EXPECT_EQ(resizable->frame().size, (Size{1000, 700}));
}

TEST_F(WindowsTest, HidingTheApplicationOrdersItsWindowsOutAndUnhidingBringsTheSameBack) {
    auto shown = windows.create({.title = "Shown"});
    // Never ordered front, so that unhiding can be seen to restore only what hiding took away.
    auto away = windows.create({.title = "Away"});
    watch(shown);
    shown->makeKeyAndOrderFront();
    std::vector<std::string> announced;
    auto hideWatch = NotificationCenter::defaultCenter().observe(
        std::string(Application::didHide), [&](const Notification&) { announced.push_back("hide"); });
    auto unhideWatch = NotificationCenter::defaultCenter().observe(
        std::string(Application::didUnhide), [&](const Notification&) { announced.push_back("unhide"); });
    clock.runUntilIdle();
    // Clears the notes from showing the window, so that those of hiding stand alone.
    notes.clear();

    desktop.application().hide();
    // Hiding a hidden application does nothing, which is why "hide" is announced once below.
    desktop.application().hide();
    clock.runUntilIdle();
    EXPECT_TRUE(desktop.application().isHidden());
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(shown->isOcclusionVisible());
    // Hiding takes key status and visibility away without miniaturizing or closing the window, so
    // neither of those is posted.
    EXPECT_EQ(notes, (std::vector<std::string>{"Shown DidResignKey", "Shown DidChangeOcclusionState"}));

    desktop.application().unhide();
    clock.runUntilIdle();
    EXPECT_FALSE(desktop.application().isHidden());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(shown->isOcclusionVisible());
    EXPECT_FALSE(away->isVisible()) << "a window that was not shown stays away";
    EXPECT_EQ(announced, (std::vector<std::string>{"hide", "unhide"}));
}

TEST_F(WindowsTest, ASpaceSwitchIsAnnouncedOnTheWorkspaceCenterOnlyWhenTheSpaceChanges) {
    int switches = 0;
    auto token = desktop.workspace().notificationCenter().observe(
        std::string(Workspace::activeSpaceDidChange), [&](const Notification&) { ++switches; });
    // Space 1 is already active at the start, so this call is silent. The first switch to 2 is
    // announced and the repeated one is not, which gives 1.
    windows.switchToSpace(1);
    windows.switchToSpace(2);
    windows.switchToSpace(2);
    clock.runUntilIdle();
    EXPECT_EQ(switches, 1);
}

} // namespace
} // namespace marlet::platform
