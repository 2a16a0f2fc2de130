/*
 * Drives the quick action bar through simulated pointer events and a test clock, then checks the
 * controller's state, the frames and dumps of its views, the cursor and the pasteboard. The tests
 * share one panel controller, so each brings it to a known state with showBar() before looking at
 * its window. Positions are given in panel content coordinates and turned into screen points by
 * at(), which reads the current window: the same pair means another place once the bar has
 * expanded from the bead panel to 398 by 44.
 */
#include "design/MarletTextPalette.hpp"
#include "design/Water.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "quick/QuickActionBarMetrics.hpp"
#include "quick/QuickActionBarView.hpp"
#include "quick/QuickActionMessageView.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionSelectionBeadView.hpp"
#include "quick/QuickActionSurfaceView.hpp"
#include "quick/tests/QuickActionTestSelections.hpp"
#include "settings/OrbStyle.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using platform::Point;
using Panel = QuickActionPanelController;
using State = Panel::State;
using A = QuickActionID;

class QuickActionBarViewsTest : public testing::AppUiTest {
protected:
    void SetUp() override {
        // Fixed widths make the button frames below predictable whatever the titles measure. They
        // have to be in the cache before a bar is shown, because the layout takes them from there.
        auto& cache = QuickActionBarMetrics::widthCache();
        cache[A::copy] = 80;
        cache[A::improve] = 90;
        cache[A::translate] = 100;
        notes = launch("com.example.Notes", "Notes");
        selection = testing::notesSelection("hello world");
    }
    void useStyle(AppOrbStyle style) {
        platform::Defaults::standard().set(std::string(OrbStyle::key),
                                           std::string(style == AppOrbStyle::water ? "water" : "light"));
    }
    // Leaves the bar collapsed with its pending work done. Copy and more are not in the list, yet
    // the expanded bar holds buttons for both next to improve and translate.
    void showBar() {
        bar.show(selection, {A::improve, A::translate});
        clock.runUntilIdle();
    }
    // Dereferences the panel's host, so the bar must have been shown first; at(), found() and
    // subtree() depend on the same condition.
    ui::HostingWindow& host() { return *bar.host(); }
    // A point of the panel's content (top-left origin), in event coordinates.
    Point at(double x, double y) { return host().screenPoint({x, y}); }
    ui::Node* found(std::string_view id) { return host().find(id); }
    // A missing node gives "none" rather than a null dereference, so a failed text search can
    // still print what it searched.
    std::string subtree(std::string_view id) {
        const ui::Node* n = found(id);
        return n ? ui::dumpTree(*n) : std::string("none");
    }

    Panel& bar = Panel::shared();
    std::shared_ptr<platform::StandInApp> notes;
    QuickActionSelection selection;
};

// The points come in near pairs around the edges of the bead square, whose middle is (48, 48): x =
// 29 is out and 31 is in, y = 65 is in and 67 is out. The panel is larger than that square, and a
// point on its border must belong to another app than ours.
TEST_F(QuickActionBarViewsTest, TheCollapsedPanelTakesThePointerOnlyInTheBeadSquare) {
    showBar();
    ASSERT_EQ(bar.state(), State::collapsed);
    const auto ours = desktop.workspace().currentApplication().pid;
    struct Case {
        Point inPanel;
        bool onBead;
    };
    for (const Case& c : {Case{{48, 48}, true}, Case{{31, 31}, true}, Case{{65, 65}, true},
                          Case{{29, 48}, false}, Case{{48, 67}, false}, Case{{5, 5}, false}}) {
        const Point p = at(c.inPanel.x, c.inPanel.y);
        EXPECT_EQ(desktop.workspace().appAt(p) == ours, c.onBead) << c.inPanel.x << "," << c.inPanel.y;
    }
    // (10, 48) is inside the panel's frame but left of the bead square. It is tried first, while
    // the bar is still collapsed, since the next move expands it.
    moveMouse(at(10, 48));
    EXPECT_EQ(bar.state(), State::collapsed) << "the transparent border does not expand";
    moveMouse(at(48, 48));
    EXPECT_EQ(bar.state(), State::actions) << "entering the bead expands";
}

TEST_F(QuickActionBarViewsTest, ABeadClickTogglesAndTheBarCollapsesOnlyAfterThePointerStaysAway) {
    showBar();
    desktop.inputEvents().click(at(48, 48));
    clock.runUntilIdle();
    ASSERT_EQ(bar.state(), State::actions);
    EXPECT_EQ(bar.window()->frame().size, (platform::Size{398, 44}));
    const ui::Node* separator = found("quick-action-separator");
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->frame(), (ui::Rect{{43, 11}, {1, 22}}));
    // A click on the separator goes to nobody; the bar stays.
    desktop.inputEvents().click(at(43.5, 22));
    clock.runUntilIdle();
    EXPECT_EQ(bar.state(), State::actions);

    // Worked out once, while the bar is expanded, and kept: calling at() again after a collapse
    // would start from a different frame. Sixty points above the bar is well past the few points
    // of margin within which the pointer still counts as near.
    const Point outside = at(200, -60);
    moveMouse(at(200, 22));
    moveMouse(outside);
    // 0.3 s away and then 0.4 s back make 0.7 s, longer than the 0.52 s delay. A collapse still
    // pending from the first exit would have happened by the check below.
    clock.advance(0.3);
    moveMouse(at(200, 22));
    clock.advance(0.4);
    EXPECT_EQ(bar.state(), State::actions) << "coming back within 0.52 s cancels the collapse";
    moveMouse(outside);
    clock.advance(0.53);
    EXPECT_EQ(bar.state(), State::collapsed);

    bar.expand();
    clock.runUntilIdle();
    ASSERT_EQ(bar.state(), State::actions);
    // (22, 22) is the middle of the bead in the expanded bar, half of its 44-pt height down. The
    // separator at x = 43.5 gives the arrow back, so the hand belongs to the bead and not to the
    // whole bar.
    moveMouse(at(22, 22));
    EXPECT_EQ(ui::Hosting::current().cursor(), ui::Cursor::pointingHand) << "over the bead";
    moveMouse(at(43.5, 22));
    EXPECT_EQ(ui::Hosting::current().cursor(), ui::Cursor::arrow);
    desktop.inputEvents().click(at(22, 22)); // the bar's bead
    clock.runUntilIdle();
    EXPECT_EQ(bar.state(), State::collapsed);
}

TEST_F(QuickActionBarViewsTest, ButtonsSitInTheLayoutAndRunTheirActionOnTheSelection) {
    showBar();
    bar.expand();
    clock.runUntilIdle();
    struct Case {
        A action;
        ui::Rect frame;
    };
    // Copy, improve and translate share the room up to 398 pt; more keeps its 38.
    for (const Case& c : {Case{A::copy, {{48, 6}, {90, 32}}}, Case{A::improve, {{140, 6}, {100, 32}}},
                          Case{A::translate, {{242, 6}, {110, 32}}}, Case{A::more, {{354, 6}, {38, 32}}}}) {
        const ui::Node* button = found("quick-action-" + std::string(rawValue(c.action)));
        ASSERT_NE(button, nullptr) << rawValue(c.action);
        EXPECT_EQ(button->frame(), c.frame) << rawValue(c.action);
    }
    const std::string copy = subtree("quick-action-copy");
    EXPECT_NE(copy.find("text \"" + title(A::copy) + "\""), std::string::npos) << copy;
    EXPECT_NE(copy.find("font=12 regular"), std::string::npos) << copy;
    EXPECT_NE(copy.find("image \"doc.on.doc\""), std::string::npos) << copy;
    const std::string more = subtree("quick-action-more");
    EXPECT_EQ(more.find("text "), std::string::npos) << "more shows no title: " << more;
    EXPECT_NE(more.find("image \"ellipsis\""), std::string::npos) << more;

    // Copy runs on the selection the bar was shown with, and the bar then turns into the message
    // card, so the window changes size as well as content.
    click(host(), "quick-action-copy");
    EXPECT_EQ(desktop.pasteboard().string(), "hello world");
    ASSERT_EQ(bar.state(), State::message);
    EXPECT_NE(found("quick-action-message"), nullptr);
    EXPECT_EQ(bar.window()->frame().size, (platform::Size{286, 72}));
}

TEST_F(QuickActionBarViewsTest, AHoveredMoreButtonShowsTheFillAndBorderButNoTitle) {
    showBar();
    bar.expand();
    clock.runUntilIdle();
    // The expected colours are resolved from the same palette the bar uses and put into the dump's
    // own wording, so a palette change does not break the test while a wrong colour role does.
    const Water w = quickActionWater(ui::ColorScheme::light);
    const std::string fill = "rounded-rectangle(7) (354, 6, 38, 32) fill=" +
                             w.accentLine().resolve(ui::ColorScheme::light, {}).hex();
    const std::string border =
        "rounded-rectangle(7) (354, 6, 38, 32) border=" + w.wash().resolve(ui::ColorScheme::light, {}).hex() +
        " width=0.5";
    EXPECT_EQ(subtree("quick-action-more").find(fill), std::string::npos) << "no fill before the hover";
    // The middle of the more button: 354 + 38 / 2 = 373 and 6 + 32 / 2 = 22. The later move to x =
    // 300 lands on translate, which spans 242 to 352, so the hover ends without the pointer
    // leaving the bar.
    moveMouse(at(373, 22));
    const std::string more = subtree("quick-action-more");
    EXPECT_NE(more.find(fill), std::string::npos) << more;
    EXPECT_NE(more.find(border), std::string::npos) << more;
    EXPECT_EQ(more.find("text "), std::string::npos) << more;
    moveMouse(at(300, 22));
    EXPECT_EQ(subtree("quick-action-more").find(fill), std::string::npos) << "the hover ends";
}

// The button view is built by hand in a window of its own, so it can be clicked even when the
// controller is hidden or its link is dead. Copying needs both a live link and a selection; if
// either is missing, the press leaves the pasteboard alone.
TEST_F(QuickActionBarViewsTest, APressNeedsALiveControllerWithASelection) {
    struct Case {
        bool shown;
        bool alive;
        bool copies;
    };
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        // The controller is shared by the cases, so the selection of the previous one has to go
        // first.
        bar.hide();
        if (c.shown) {
            showBar();
        }
        desktop.pasteboard().setString("before");
        auto dead = std::make_shared<int>(0);
        QuickActionPanelLink link = c.alive ? bar.link() : QuickActionPanelLink{&bar, dead};
        // Dropped after the link is built, so that the link's lifetime token has expired while its
        // pointer still leads to the existing panel. The press must go by the token and not by the
        // pointer.
        dead.reset();
        auto window = show(QuickActionBarView::assemble(
                               link, {A::copy, A::more}, true,
                               QuickActionSelectionBeadView::make(AppOrbStyle::water), {{0, 0}, {398, 44}}),
                           {{100, 100}, {398, 44}});
        click(*window, "quick-action-copy");
        EXPECT_EQ(desktop.pasteboard().string(), c.copies ? "hello world" : "before") << c.shown << c.alive;
        window->window().close();
    }
}

} // namespace
} // namespace marlet
