#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ButtonControl.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/FontLibrary.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/ScrollState.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/render/BackingStore.hpp"
#include "platform/ui/render/BlurredMask.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/render/SplitShadows.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/UiTest.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <pango/pango.h>
#include <string>
#include <utility>
#include <vector>

namespace marlet::platform::ui {
namespace {

using platform::KeyCode::escape;
using platform::KeyCode::returnKey;

using testing::box;

class WindowTest : public testing::UiTest {
protected:
    std::vector<std::string> log;
};

// A shadowed card with a badge past its corner: no outline stands for its drawing, which its layer
// keeps.
View badgedCard(const std::string& id) {
    return Text::verbatim("Words")
        .frame(150, 50)
        .background(Shape::roundedRectangle(10).fill(Color::white()))
        .overlay(Shape::circle().fill(Color::hex(0xCC3300)).frame(10, 10).offset(4, -4),
                 Alignment::topTrailing())
        .shadow(Color::black().opacity(0.25), 10, 0, 5)
        .accessibilityIdentifier(id)
        .padding(30);
}

// The card's text as the recent text layouts hold it.
std::shared_ptr<const TextLayout> words() {
    return TextLayout::shared({StyledRun{.text = "Words"}}, {}, std::nullopt, std::nullopt);
}

// A closed window lets go of what it drew: its picture and its views' layers, which go to the layers
// drawn lately until the last window that shows a picture closes and they go too, with the recent
// text layouts; a window that keeps no views lets them go as well. Shown
// again, each draws the same picture anew.
TEST_F(WindowTest, AClosedWindowLetsGoOfWhatItDrewAndTheLastOneOfTheLayersDrawnLately) {
    LayerCache::current().clear();
    auto window = [&](const std::string& id, bool keepsViews) {
        auto host =
            HostingWindow::make({.title = id, .frame = {{100, 100}, {220, 120}}, .releasedWhenClosed = false},
                                badgedCard(id), {.keepsViewsWhenClosed = keepsViews});
        host->window().makeKeyAndOrderFront();
        clock.runUntilIdle();
        return host;
    };
    auto font = [] {
        PangoFontDescription* description = FontLibrary::shared().newDescription(Font::system(13));
        PangoFont* loaded = pango_context_load_font(FontLibrary::shared().context(), description);
        pango_font_description_free(description);
        return std::shared_ptr<PangoFont>(loaded, g_object_unref);
    };
    auto first = window("first", true);
    auto second = window("second", false);
    (void)first->render(2);
    const Bitmap before = first->render(2).copy(); // a second frame: the window keeps its picture
    const Bitmap secondBefore = second->render(2).copy();
    ASSERT_NE(node(*first, "first").keptLayer, nullptr);
    const auto layout = words();
    const auto looked = font();

    first->window().close();
    clock.runUntilIdle();
    EXPECT_EQ(node(*first, "first").keptLayer, nullptr);
    EXPECT_EQ(LayerCache::current().size(), 1u) << "its layer waits while another window shows a picture";
    EXPECT_GT(blurredMaskBytes(), 0u);
    EXPECT_EQ(words(), layout);
    EXPECT_EQ(font(), looked);
    second->window().close();
    clock.runUntilIdle();
    EXPECT_EQ(LayerCache::current().size(), 0u);
    EXPECT_EQ(blurredMaskBytes(), 0u);
    EXPECT_NE(words(), layout) << "laid out anew";
    EXPECT_EQ(font(), looked) << "the fonts looked up stay for the process";
    EXPECT_NE(findByIdentifier(*first->graph().root(), "first"), nullptr) << "it keeps its views";
    EXPECT_EQ(findByIdentifier(*second->graph().root(), "second"), nullptr) << "it keeps none";

    first->window().makeKeyAndOrderFront();
    EXPECT_TRUE(samePixels(first->render(2), before));
    EXPECT_EQ(first->backing().lastDamage().bands(), (std::vector<Damage::Band>{{0, 240}}))
        << "drawn whole, as a first picture is";
    second->window().makeKeyAndOrderFront();
    EXPECT_TRUE(samePixels(second->render(2), secondBefore));
    second->setRootView(Text::verbatim("Other"));
    EXPECT_NE(second->findText("Other"), nullptr) << "a new root view shows again";
}

// A page that counts its builds.
struct CountedPage {
    int* builds;
    View body() const {
        ++*builds;
        return Text::verbatim("Page");
    }
    bool operator==(const CountedPage&) const = default;
};

// The badged card over a counted page kept while away, or another page in its place.
struct CardOverPage {
    Published<bool>* other;
    int* builds;
    View body() const {
        View page = other->get() ? Text::verbatim("Other").id(Id("other"))
                                 : View(CountedPage{builds}).id(Id("page")).keptWhileAway(2);
        return VStack({badgedCard("card"), std::move(page)});
    }
    bool operator==(const CardOverPage&) const = default;
};

// A window out of sight keeps no more of what it drew than a closed one, however it went: its views'
// layers, its picture and its pages kept while away go, and shown again it draws the same picture
// anew, whole. Shown again in the turn it went, it keeps them and draws nothing again.
TEST_F(WindowTest, AWindowOutOfSightKeepsNoMoreOfWhatItDrewThanAClosedOne) {
    struct Case {
        const char* name;
        std::function<void(HostingWindow&)> goes;
        bool keeps;
    };
    const Case cases[] = {
        {"closed", [](HostingWindow& host) { host.window().close(); }, false},
        {"ordered out", [](HostingWindow& host) { host.window().orderOut(); }, false},
        {"miniaturised", [](HostingWindow& host) { host.window().miniaturize(); }, false},
        {"hidden with the application", [](HostingWindow&) { Desktop::current().application().hide(); },
         false},
        {"ordered out and shown again at once",
         [](HostingWindow& host) {
             host.window().orderOut();
             host.window().makeKeyAndOrderFront();
         },
         true},
    };
    for (const Case& c : cases) {
        Desktop::current().application().unhide();
        LayerCache::current().clear();
        Published<bool> other{false};
        int builds = 0;
        auto host = HostingWindow::make(
            {.title = c.name, .frame = {{100, 100}, {220, 160}}, .releasedWhenClosed = false},
            CardOverPage{&other, &builds});
        host->window().makeKeyAndOrderFront();
        clock.runUntilIdle();
        other.set(true); // the page is kept away while the other shows
        clock.runUntilIdle();
        other.set(false);
        clock.runUntilIdle();
        ASSERT_EQ(builds, 1) << c.name << ": the page came back as it was kept";
        (void)host->render(2);
        const Bitmap before = host->render(2).copy(); // a second frame: the window keeps its picture
        ASSERT_NE(node(*host, "card").keptLayer, nullptr) << c.name;
        other.set(true);
        clock.runUntilIdle();

        c.goes(*host);
        clock.runUntilIdle();
        Desktop::current().application().unhide();
        host->window().makeKeyAndOrderFront();
        other.set(false);
        clock.runUntilIdle();
        EXPECT_EQ(builds, c.keeps ? 1 : 2) << c.name << ": the page kept away";
        EXPECT_EQ(node(*host, "card").keptLayer != nullptr, c.keeps) << c.name << ": the card's layer";
        EXPECT_TRUE(samePixels(host->render(2), before)) << c.name;
        const std::vector<Damage::Band> drawn =
            c.keeps ? std::vector<Damage::Band>{} : std::vector<Damage::Band>{{0, 320}};
        EXPECT_EQ(host->backing().lastDamage().bands(), drawn)
            << c.name << ": drawn whole, as a first picture is, or not at all";
        host->window().close();
        clock.runUntilIdle();
    }
}

// The caches go once no window shows a picture, whichever way each stopped showing it: closed,
// ordered out (the panels never close), miniaturised, hidden with the application, or ordered out and
// let go in the same turn; while one still shows its picture they stay, and so they do for a window
// ordered out and shown again at once, or one whose views go while it stays on screen. A window
// ordered out and shown again draws the same picture.
TEST_F(WindowTest, TheDrawingCachesGoOnceNoWindowShowsAPictureHoweverEachStoppedShowingIt) {
    using Goes = std::function<void(std::shared_ptr<HostingWindow>&)>;
    const Goes closed = [](auto& host) { host->window().close(); };
    const Goes orderedOut = [](auto& host) { host->window().orderOut(); };
    const Goes miniaturised = [](auto& host) { host->window().miniaturize(); };
    const Goes hiddenWithTheApp = [](auto&) { Desktop::current().application().hide(); };
    const Goes orderedOutAndLetGo = [](auto& host) { std::exchange(host, nullptr)->window().orderOut(); };
    const Goes letGoOnScreen = [](auto& host) { host = nullptr; };
    const Goes shownAgainAtOnce = [](auto& host) {
        host->window().orderOut();
        host->window().makeKeyAndOrderFront();
    };
    struct Case {
        const char* name;
        Goes first;
        Goes last;
        bool released;
    };
    const Case cases[] = {
        {"one ordered out, the other closed", orderedOut, closed, true},
        {"one closed, the other ordered out", closed, orderedOut, true},
        {"both ordered out", orderedOut, orderedOut, true},
        {"one ordered out, the other miniaturised", orderedOut, miniaturised, true},
        {"one closed, the other hidden with the application", closed, hiddenWithTheApp, true},
        {"one ordered out, the other ordered out and let go", orderedOut, orderedOutAndLetGo, true},
        {"one ordered out, the other shown again at once", orderedOut, shownAgainAtOnce, false},
        {"one ordered out, the other's views let go while it stays on screen", orderedOut, letGoOnScreen,
         false},
    };
    for (const Case& c : cases) {
        LayerCache::current().clear();
        Desktop::current().application().unhide();
        auto window = [&](const std::string& id) {
            auto host = HostingWindow::make(
                {.title = id, .frame = {{100, 100}, {220, 120}}, .releasedWhenClosed = false},
                badgedCard(id));
            host->window().makeKeyAndOrderFront();
            clock.runUntilIdle();
            (void)host->render(2);
            return host;
        };
        auto first = window("first");
        auto last = window("last");
        const Bitmap firstBefore = first->render(2).copy(); // a second frame: the cache takes its layer
        (void)last->render(2);
        const auto layout = words();

        c.first(first);
        clock.runUntilIdle();
        EXPECT_GT(LayerCache::current().size(), 0u) << c.name << ": another window shows a picture";
        EXPECT_GT(blurredMaskBytes(), 0u) << c.name;
        EXPECT_GT(SplitShadows::current().bytes(), 0u) << c.name << ": the images stacks are composed in";
        EXPECT_EQ(words(), layout) << c.name;
        c.last(last);
        clock.runUntilIdle();
        EXPECT_EQ(LayerCache::current().size() == 0, c.released) << c.name;
        EXPECT_EQ(blurredMaskBytes() == 0, c.released) << c.name;
        EXPECT_EQ(SplitShadows::current().bytes() == 0, c.released)
            << c.name << ": the images stacks are composed in";
        EXPECT_EQ(words() != layout, c.released) << c.name << ": the recent text layouts";

        Desktop::current().application().unhide();
        first->window().makeKeyAndOrderFront();
        EXPECT_TRUE(samePixels(first->render(2), firstBefore)) << c.name;
        first->window().close();
        if (last) {
            last->window().close();
        }
        clock.runUntilIdle();
    }
}

// A closed window that keeps no views makes them anew from its root view for whatever asks of them.
TEST_F(WindowTest, AClosedWindowThatKeepsNoViewsMakesThemAnewWhenAskedForItsLayout) {
    struct Case {
        const char* asking;
        std::function<void(HostingWindow&)> ask;
    };
    const Case cases[] = {
        {"its fitting size",
         [](HostingWindow& host) {
             EXPECT_EQ(host.fittingSize(), (Size{80, 20}));
         }},
        {"its content size", [](HostingWindow& host) { host.setContentSize(host.contentSize()); }},
        {"a picture", [](HostingWindow& host) { (void)host.render(1); }},
    };
    for (const Case& c : cases) {
        auto host = HostingWindow::make(
            {.title = "asked", .frame = {{100, 100}, {220, 120}}, .releasedWhenClosed = false},
            Shape::rectangle().fill(Color::gray(0.5)).frame(80, 20).accessibilityIdentifier("fill"),
            {.keepsViewsWhenClosed = false});
        host->window().makeKeyAndOrderFront();
        (void)host->render(1);
        host->window().close();
        clock.runUntilIdle();
        ASSERT_EQ(findByIdentifier(*host->graph().root(), "fill"), nullptr) << c.asking;
        c.ask(*host);
        EXPECT_NE(findByIdentifier(*host->graph().root(), "fill"), nullptr) << c.asking;
    }
}

// A window shown again before the turn of its close ends keeps what it shows.
TEST_F(WindowTest, AWindowShownAgainInTheTurnItClosedKeepsWhatItShows) {
    auto host = HostingWindow::make(
        {.title = "again", .frame = {{100, 100}, {220, 120}}, .releasedWhenClosed = false},
        Text::verbatim("Words").accessibilityIdentifier("words"), {.keepsViewsWhenClosed = false});
    host->window().makeKeyAndOrderFront();
    (void)host->render(2);
    (void)host->render(2); // a second frame: the window keeps its picture
    host->window().close();
    host->window().makeKeyAndOrderFront();
    clock.runUntilIdle();
    EXPECT_NE(findByIdentifier(*host->graph().root(), "words"), nullptr);
    (void)host->render(2);
    EXPECT_TRUE(host->backing().lastDamage().bands().empty()) << "nothing drawn again";
}

TEST_F(WindowTest, TheContentFollowsTheWindowsSizeWhoeverSetsIt) {
    auto host = show(Shape::rectangle().fill(Color::gray(0.5)).accessibilityIdentifier("fill"),
                     {{100, 100}, {200, 120}});
    auto fill = [&] { return host->graph().root()->frame().size; };
    host->window().setFrame({{40, 60}, {320, 180}});
    EXPECT_EQ(fill(), (Size{320, 180})) << "laid out at once, before the next turn";
    host->window().liveResize({{40, 60}, {260, 150}});
    EXPECT_EQ(fill(), (Size{260, 150}));
    host->setContentSize({150, 90});
    EXPECT_EQ(fill(), (Size{150, 90}));
    EXPECT_EQ(host->window().frame(), (Rect{{40, 60}, {150, 90}}));
}

TEST_F(WindowTest, ClicksReachTheActingViewUnderThePointerAndPressingShowsUntilRelease) {
    auto pressedStyle = [](const View& label, bool pressed) { return label.opacity(pressed ? 0.5 : 1); };
    auto host = show(VStack(
        {.spacing = 10}, {Button(
                              Text::verbatim("Save"), [this] { log.push_back("save"); }, pressedStyle)
                              .accessibilityIdentifier("save"),
                          box("tile", 80, 40).onTap([this] { log.push_back("tile"); }), box("inert", 80, 40),
                          Button(Text::verbatim("Off"), [this] { log.push_back("off"); }).disabled()}));
    click(*host, "tile");
    click(*host, "inert");
    click(*host, "Off");
    EXPECT_EQ(log, std::vector<std::string>{"tile"});

    pressMouse(*host, "Save");
    EXPECT_NE(host->dump().find("button #save"), std::string::npos);
    EXPECT_TRUE(node(*host, "save").isPressed);
    EXPECT_NE(host->dump().find("opacity=0.5"), std::string::npos);
    // Released away from it: nothing happens.
    releaseMouse(host->screenPoint({390, 290}));
    EXPECT_FALSE(node(*host, "save").isPressed);
    EXPECT_EQ(log.size(), 1u);
    click(*host, "Save");
    EXPECT_EQ(log, (std::vector<std::string>{"tile", "save"}));
}

TEST_F(WindowTest, AClickLandsWhereAScaledOrTurnedViewDrawsItsButtonNotWhereItIsLaidOut) {
    // A button laid out at the bottom right of 400 × 400 points, its centre at (360, 380).
    auto shown = [this](auto effect) {
        return show(effect(Button(box("face", 80, 40), [this] { log.push_back("go"); })
                               .accessibilityIdentifier("go")
                               .frame(400, 400, Alignment::bottomTrailing())),
                    {{100, 100}, {400, 400}});
    };
    auto clickAt = [this](HostingWindow& host, Point point) {
        desktop.inputEvents().click(host.screenPoint(point));
        clock.runUntilIdle();
    };
    auto scaled = shown([](const View& view) { return view.scaleEffect(0.8, 0.8); });
    ASSERT_EQ(node(*scaled, "go").frame(), (Rect{{320, 360}, {80, 40}}));
    clickAt(*scaled, {360, 380}); // where it would stand unscaled
    EXPECT_TRUE(log.empty());
    log.clear();
    clickAt(*scaled, {200 + 0.8 * 160, 200 + 0.8 * 180}); // drawn 0.8 of the way from the centre
    EXPECT_EQ(log, std::vector<std::string>{"go"});
    scaled->window().close();

    auto turned = shown([](const View& view) { return view.rotationEffect(90); });
    log.clear();
    clickAt(*turned, {360, 380});
    EXPECT_TRUE(log.empty());
    log.clear();
    clickAt(*turned, {200 - 180, 200 + 160}); // a quarter turn clockwise about the centre
    EXPECT_EQ(log, std::vector<std::string>{"go"});
}

TEST_F(WindowTest, AssistiveTechnologiesSeeTheSelectedTraitAndPerformNamedActions) {
    auto host = show(VStack({Button(Text::verbatim("Clips"), [this] { log.push_back("tap"); })
                                 .accessibilitySelected()
                                 .accessibilityAction("Show details", [this] { log.push_back("details"); })
                                 .accessibilityIdentifier("clips"),
                             Button(Text::verbatim("History"), [] {})
                                 .accessibilitySelected(false)
                                 .accessibilityIdentifier("history")}));
    const std::string dump = host->dump();
    EXPECT_NE(dump.find("#clips"), std::string::npos);
    EXPECT_NE(dump.find("isSelected actions=\"Show details\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("isSelected"), dump.rfind("isSelected")) << "only the selected one: " << dump;

    EXPECT_TRUE(host->performAccessibilityAction("clips", "Show details"));
    EXPECT_FALSE(host->performAccessibilityAction("clips", "Delete"));
    EXPECT_FALSE(host->performAccessibilityAction("history", "Show details"));
    EXPECT_FALSE(host->performAccessibilityAction("nowhere", "Show details"));
    EXPECT_EQ(log, std::vector<std::string>{"details"}) << "the action is not the element's tap";
}

TEST_F(WindowTest, KeysGoThroughThePanelsHandlingTheFocusedViewsAndTheWindow) {
    auto host = show(VStack({Text::verbatim("a").focusable().accessibilityIdentifier("field").onKeyPress(
                                 [this](const KeyPress& k) {
                                     log.push_back("view " + k.characters);
                                     return k.characters == "x" ? KeyResult::handled : KeyResult::ignored;
                                 }),
                             box("other", 10, 10)})
                         .onKeyPress([this](const KeyPress& k) {
                             log.push_back("outer " + k.characters);
                             return KeyResult::ignored;
                         }));
    host->keyEquivalentHandler = [this](const KeyPress& k) {
        log.push_back("equivalent");
        return k.keyCode == returnKey;
    };
    host->keyDownHandler = [this](const KeyPress&) {
        log.push_back("window");
        return false;
    };
    host->cancelOperationHandler = [this] { log.push_back("cancel"); };
    click(*host, "field"); // a click focuses a focusable view
    tapKey(platform::KeyCode::x);
    EXPECT_EQ(log, (std::vector<std::string>{"equivalent", "view x"}));
    log.clear();
    tapKey(platform::KeyCode::a);
    EXPECT_EQ(log, (std::vector<std::string>{"equivalent", "view a", "outer a", "window"}));
    log.clear();
    tapKey(returnKey);
    EXPECT_EQ(log, (std::vector<std::string>{"equivalent"}));
    log.clear();
    tapKey(escape);
    EXPECT_EQ(log.back(), "cancel");
}

TEST_F(WindowTest, TheClickThatActivatesAPanelActsOnlyOnControlsThatTakeTheFirstMouse) {
    auto editor = launchTextEditor(); // another application in front, its window key
    auto makeButton = [this](std::string id, bool firstMouse) {
        return Hosted<ButtonControl>(
            [id, firstMouse] {
                auto b = std::make_unique<ButtonControl>();
                b->identifier = id;
                b->title = id;
                b->firstMouse = firstMouse;
                return b;
            },
            [this, id](ButtonControl& b) { b.action = [this, id] { log.push_back(id); }; });
    };
    auto panel = HostingWindow::make(
        {.title = "Panel",
         .frame = {{100, 100}, {300, 200}},
         .panel = true,
         .nonactivating = true,
         .level = WindowLevel::floating},
        HStack({makeButton("eager", true).frame(80, 30), makeButton("shy", false).frame(80, 30)}));
    panel->window().orderFront();
    clock.runUntilIdle();
    ASSERT_FALSE(panel->window().isKey());
    click(*panel, "shy");
    EXPECT_TRUE(panel->window().isKey());
    EXPECT_TRUE(log.empty());                       // that click only made the panel key
    EXPECT_FALSE(desktop.application().isActive()); // a non-activating panel leaves the application inactive
    click(*panel, "shy");
    EXPECT_EQ(log, std::vector<std::string>{"shy"});

    panel->window().orderOut();
    panel->window().orderFront();
    clock.runUntilIdle();
    click(*panel, "eager");
    EXPECT_EQ(log, (std::vector<std::string>{"shy", "eager"}));
}

// Even a press whose release went elsewhere does not act when the click that activates the window ends.
TEST_F(WindowTest, TheClickThatActivatesAWindowReleasesNothing) {
    auto host = show(
        Button(Text::verbatim("Save"), [this] { log.push_back("save"); }).accessibilityIdentifier("save"),
        {{100, 100}, {300, 200}});
    pressMouse(*host, "save");
    desktop.inputEvents().mouseDown({700, 700}); // outside every window: the release goes nowhere
    releaseMouse({700, 700});
    auto other = show(Text::verbatim("other"), {{450, 100}, {200, 100}});
    ASSERT_FALSE(host->window().isKey());
    click(*host, "save");
    EXPECT_TRUE(host->window().isKey());
    EXPECT_TRUE(log.empty());
    click(*host, "save");
    EXPECT_EQ(log, std::vector<std::string>{"save"});
}

TEST_F(WindowTest, HoverFollowsThePointerWithCursorsAndTrackingAreas) {
    auto host =
        show(HStack({.spacing = 0}, {box("row", 100, 40)
                                         .onHover([this](bool in) { log.push_back(in ? "in" : "out"); })
                                         .cursor(Cursor::pointingHand),
                                     box("plain", 100, 40)}));
    EXPECT_EQ(host->pointer().trackingAreas().size(), 1u);
    hover(*host, "row");
    EXPECT_TRUE(node(*host, "row").isHovered);
    EXPECT_NE(host->dump().find("hovered"), std::string::npos);
    hover(*host, "plain");
    moveMouse({5, 5}); // off every window
    EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(Hosting::current().cursorChanges(), (std::vector<Cursor>{Cursor::pointingHand, Cursor::arrow}));
}

TEST_F(WindowTest, ATrackingWindowHearsMovesWhileKeyAndAsksForItsCursorRectsWhenInvalidated) {
    auto host = show(box("plain", 200, 100));
    std::vector<Point> moves;
    int exits = 0;
    host->mouseMovedHandler = [&](Point at) { moves.push_back(at); };
    host->mouseExitedHandler = [&] { ++exits; };
    int asked = 0;
    host->cursorRectsProvider = [&] {
        ++asked;
        return std::vector<CursorRect>{{{{0, 0}, {200, 60}}, Cursor::invisible}};
    };
    EXPECT_FALSE(host->cursorAt({10, 10})) << "none before the first invalidation";
    host->invalidateCursorRects();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(host->cursorAt({10, 10}), Cursor::invisible);
    EXPECT_FALSE(host->cursorAt({10, 80})) << "the bottom strip has no rectangle";
    moveMouse(host->screenPoint({30, 20}));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], (Point{30, 20}));
    host->window().orderOut();
    host->window().orderFront();
    ASSERT_FALSE(host->window().isKey());
    moveMouse(host->screenPoint({40, 20}));
    EXPECT_EQ(moves.size(), 1u) << "only while the window is key";
    moveMouse({5, 5});
    EXPECT_EQ(exits, 1);
    host->discardCursorRects();
    EXPECT_FALSE(host->cursorAt({10, 10}));
}

TEST_F(WindowTest, TheWheelScrollsAndAScrollViewFollowingItsEndStopsWhenScrolledAway) {
    struct Feed {
        Published<int>* lines;
        View body() const {
            std::vector<View> rows;
            for (int i = 0; i < lines->get(); ++i) {
                rows.push_back(box("line" + std::to_string(i), 100, 20));
            }
            return ScrollView({.followsEnd = true}, VStack({.spacing = 0}, rows))
                .accessibilityIdentifier("feed");
        }
    };
    Published<int> lines{20};
    auto host = show(Feed{&lines}, {{100, 100}, {200, 100}});
    auto offset = [&] { return node(*host, "feed").data<ScrollState>().offset; };
    EXPECT_EQ(offset(), 300); // 400 of content in 100: at the end
    lines.set(21);
    clock.runUntilIdle();
    EXPECT_EQ(offset(), 320); // still following
    desktop.inputEvents().moveMouse(centerOf(*host, "feed"));
    desktop.inputEvents().scroll(50); // towards the start
    clock.runUntilIdle();
    EXPECT_EQ(offset(), 270);
    lines.set(22);
    clock.runUntilIdle();
    EXPECT_EQ(offset(), 270); // a person's scroll ended away from the end
    desktop.inputEvents().scroll(-500);
    clock.runUntilIdle();
    EXPECT_EQ(offset(), 340);
    lines.set(23);
    clock.runUntilIdle();
    EXPECT_EQ(offset(), 360); // back at the end: following again
}

TEST_F(WindowTest, AModalLoopRunsUntilStoppedAndEndsWithoutAPerson) {
    auto host = show(Button(Text::verbatim("OK"), [] {
                         Desktop::current().application().stopModal(7);
                     }).accessibilityIdentifier("ok"));
    std::vector<std::string> unanswered;
    desktop.application().setUnscriptedModalHandler(
        [&](const std::string& title) { unanswered.push_back(title); });
    EXPECT_EQ(host->runModal(), Application::abortResponse); // no person: the loop ends at once
    EXPECT_EQ(unanswered, std::vector<std::string>{"Test"}) << "and says which window nobody answered";
    desktop.application().whenNextModalRuns([&] {
        EXPECT_EQ(desktop.application().modalWindow(), host->sharedWindow());
        click(*host, "ok");
    });
    EXPECT_EQ(host->runModal(), 7);
    EXPECT_EQ(desktop.application().modalWindow(), nullptr);
}

// The worked example of the layer's README.
struct Counter {
    Published<int>* total;
    View body(Context& context) const {
        State<bool> over = context.state(false);
        double glow = context.animated(over.get() ? 1.0 : 0.0, Animation::easeOut(0.18));
        return HStack({.spacing = 10},
                      {Text::verbatim("Taps " + std::to_string(total->get()))
                           .font(Font::system(13, FontWeight::medium)),
                       Spacer(),
                       Button(Text::verbatim("Add"), [total = total] { total->set(total->get() + 1); })
                           .accessibilityIdentifier("add")})
            .padding(EdgeInsets::horizontal(14))
            .frame(std::nullopt, 44)
            .background(
                Shape::roundedRectangle(10, CornerStyle::continuous).fill(Color::gray(0.9 - 0.1 * glow)))
            .contentShape(Shape::rectangle())
            .onHover([over](bool inside) { over.set(inside); });
    }
};

TEST_F(WindowTest, TheReadmeCounterCountsTapsAndGlowsUnderThePointer) {
    Published<int> total{0};
    auto host = show(Counter{&total}, {{100, 100}, {260, 44}});
    hover(*host, "add");
    click(*host, "add");
    EXPECT_NE(host->findText("Taps 1"), nullptr);
    clock.advance(1);
    EXPECT_NE(host->dump().find("fill=#CCCCCC"), std::string::npos); // 0.8 grey once the glow is full
    moveMouse({5, 5});
    clock.advance(1);
    EXPECT_NE(host->dump().find("fill=#E6E6E6"), std::string::npos) << host->dump();
}

// A control that notes each desktop window it is told it is in.
class WindowWatch final : public Control {
public:
    explicit WindowWatch(std::vector<const Window*>& seen) : seen_(seen) {}
    std::string_view kind() const override { return "window-watch"; }
    void movedToWindow(const std::shared_ptr<Window>& window) override { seen_.push_back(window.get()); }

private:
    std::vector<const Window*>& seen_;
};

TEST_F(WindowTest, AHostedControlLearnsItsWindowOnceAndWhenItLeavesTheTreeOrTheWindowGoes) {
    std::vector<const Window*> seen;
    Published<bool> shown{true};
    struct Root {
        Published<bool>* shown;
        std::vector<const Window*>* seen;
        View body() const {
            std::vector<View> children{Text::verbatim("always")};
            if (shown->get()) {
                children.push_back(
                    Hosted<WindowWatch>([seen = seen] { return std::make_unique<WindowWatch>(*seen); }));
            }
            return VStack(std::move(children));
        }
    };
    auto host = show(Root{&shown, &seen});
    ASSERT_EQ(seen, std::vector<const Window*>{&host->window()});
    for (const bool again : {false, true}) {
        shown.set(again);
        clock.runUntilIdle();
        host->layoutIfNeeded();
    }
    EXPECT_EQ(seen, (std::vector<const Window*>{&host->window(), nullptr, &host->window()}))
        << "rebuilds in place say nothing; leaving and coming back do";
    const Window* window = &host->window();
    host.reset();
    EXPECT_EQ(seen, (std::vector<const Window*>{window, nullptr, window, nullptr}));
}

TEST_F(WindowTest, ReduceMotionFollowsTheWorkspaceIntoEveryWindow) {
    struct Motion {
        View body(Context& context) const {
            return Text::verbatim(context.environment().reduceMotion ? "still" : "moving");
        }
    };
    desktop.workspace().setReduceMotion(true);
    auto host = show(Motion{});
    EXPECT_NE(host->findText("still"), nullptr) << host->dump();
    desktop.workspace().setReduceMotion(false);
    clock.runUntilIdle();
    EXPECT_NE(host->findText("moving"), nullptr) << host->dump();
    host->setAppearance(ColorScheme::dark);
    desktop.workspace().setReduceMotion(true);
    clock.runUntilIdle();
    EXPECT_NE(host->findText("still"), nullptr) << "a window of its own appearance follows it too";
}

// The views read their texts from the application's own tables, which nothing in a view's value names:
// a new interface language builds every window's views again, and a window whose title is read from
// those tables reads it anew, while a title given once stays as it was given.
TEST_F(WindowTest, ANewInterfaceLanguageBuildsEveryWindowsTextsAndItsTitleAgain) {
    static std::string table; // the language the application's tables answer in
    static int built = 0;
    struct Greeting {
        View body() const {
            ++built;
            return Text::verbatim(table == "ru" ? "Привет" : "Hello");
        }
    };
    table = "en";
    Hosting::current().setInterfaceLanguage("en");
    auto read = show(Greeting{}, {{100, 100}, {200, 120}},
                     {.title = [] { return std::string(table == "ru" ? "Окно" : "Window"); }});
    auto given = show(Greeting{}, {{400, 100}, {200, 120}});
    EXPECT_EQ(read->window().title(), "Window");

    table = "ru";
    Hosting::current().setInterfaceLanguage("ru");
    clock.runUntilIdle();
    for (HostingWindow* host : {read.get(), given.get()}) {
        EXPECT_NE(host->findText("Привет"), nullptr) << host->dump();
        EXPECT_EQ(host->findText("Hello"), nullptr) << host->dump();
    }
    EXPECT_EQ(read->window().title(), "Окно");
    EXPECT_EQ(given->window().title(), "Test");

    const int before = built;
    Hosting::current().setInterfaceLanguage("ru");
    clock.runUntilIdle();
    EXPECT_EQ(built, before) << "the same language builds nothing again";
}

// A panel sized to its texts takes the size of its new words at a change of language, the corner it was
// told kept where it stands; its owner hears of the change after that, and a panel told nothing keeps
// its frame.
TEST_F(WindowTest, APanelThatFitsItsTextsTakesTheirNewSizeKeepingItsCorner) {
    struct Words {
        View body(Context& context) const {
            const bool russian = context.environment().interfaceLanguage == "ru";
            return Text::verbatim(russian ? "Диктовка на языке: Türkçe" : "Dictation")
                .frame(russian ? 240.0 : 90.0, russian ? 60.0 : 20.0);
        }
    };
    struct Case {
        const char* name;
        std::optional<HostingWindow::FixedCorner> corner;
    };
    const Case cases[] = {{"bottom left kept", HostingWindow::FixedCorner::bottomLeft},
                          {"bottom right kept", HostingWindow::FixedCorner::bottomRight},
                          {"told nothing", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hosting::current().setInterfaceLanguage("en");
        auto host = HostingWindow::make({.frame = {{500, 300}, {90, 20}}, .panel = true}, Words{}, {});
        host->layoutIfNeeded();
        std::optional<Rect> heard;
        host->interfaceLanguageHandler = [&] { heard = host->window().frame(); };
        if (c.corner) {
            host->fitsContentInEveryLanguage(std::nullopt, *c.corner);
        }
        Hosting::current().setInterfaceLanguage("ru");
        clock.runUntilIdle();
        const Rect frame = host->window().frame();
        if (!c.corner) {
            EXPECT_EQ(frame, (Rect{{500, 300}, {90, 20}}));
        } else {
            EXPECT_EQ(frame.size, (Size{240, 60}));
            EXPECT_EQ(frame.minY(), 300) << "the bottom edge stays";
            EXPECT_EQ(*c.corner == HostingWindow::FixedCorner::bottomLeft ? frame.minX() : frame.maxX(),
                      *c.corner == HostingWindow::FixedCorner::bottomLeft ? 500 : 590);
        }
        EXPECT_EQ(heard, frame) << "the owner hears of the change once the panel has its size";
        host->window().close();
    }
}

// A window drawn right after its appearance changed, before the run loop turns: the views the new
// appearance built in place of others are laid out first, not drawn at no size.
TEST_F(WindowTest, ViewsANewAppearanceBuildsAreLaidOutBeforeTheWindowIsDrawnOrSearched) {
    struct Backdrop {
        View body(Context& context) const {
            if (context.environment().colorScheme == ColorScheme::dark) {
                return Shape::rectangle().fill(Color::gray(0.6)).accessibilityIdentifier("dark");
            }
            return Text::verbatim("light");
        }
    };
    auto host = show(Backdrop{}, {{100, 100}, {200, 120}});
    host->setAppearance(ColorScheme::dark);
    EXPECT_EQ(host->render().pixel(100, 60).hex(), (Rgba{0.6, 0.6, 0.6, 1}.hex()));
    host->setAppearance(ColorScheme::light);
    host->setAppearance(ColorScheme::dark);
    EXPECT_EQ(node(*host, "dark").frame().size, (Size{200, 120})) << host->dump();
}

TEST_F(WindowTest, ATitledWindowDrawsItsTitleBarButtonsOverItsContentInBothAppearances) {
    using Style = std::uint64_t;
    constexpr Style titled = WindowStyle::titled | WindowStyle::fullSizeContentView;
    const std::string content = "#808080";
    const std::string grey = Rgba{0.82, 0.82, 0.82, 1}.hex();
    struct Case {
        const char* name;
        Style style;
        std::vector<WindowButton> hidden;
        ColorScheme scheme;
        std::array<std::string, 3> centres; // close, miniaturise, zoom
    };
    const std::vector<Case> cases{
        {"settings-like",
         titled | WindowStyle::closable | WindowStyle::miniaturizable,
         {WindowButton::zoom},
         ColorScheme::light,
         {"#FF5F57", "#FEBC2E", content}},
        {"the same in dark",
         titled | WindowStyle::closable | WindowStyle::miniaturizable,
         {WindowButton::zoom},
         ColorScheme::dark,
         {"#FF5F57", "#FEBC2E", content}},
        {"every button",
         titled | WindowStyle::closable | WindowStyle::miniaturizable | WindowStyle::resizable,
         {},
         ColorScheme::light,
         {"#FF5F57", "#FEBC2E", "#28C840"}},
        {"one the style does not enable",
         titled | WindowStyle::closable,
         {WindowButton::zoom},
         ColorScheme::light,
         {"#FF5F57", grey, content}},
        {"the same in dark",
         titled | WindowStyle::closable,
         {WindowButton::zoom},
         ColorScheme::dark,
         {"#FF5F57", Rgba{0.36, 0.36, 0.36, 1}.hex(), content}},
        {"borderless",
         WindowStyle::closable | WindowStyle::miniaturizable,
         {},
         ColorScheme::light,
         {content, content, content}},
    };
    for (const Case& c : cases) {
        auto host =
            HostingWindow::make({.title = "Test", .frame = {{100, 100}, {200, 120}}, .styleMask = c.style},
                                Shape::rectangle().fill(Color::gray(0.5)));
        for (WindowButton button : c.hidden) {
            host->window().setStandardButtonHidden(button, true);
        }
        host->setAppearance(c.scheme);
        const Bitmap bitmap = host->render(2);
        // The buttons' frames are 14 × 16 from 7 points in, 6 apart, centred in the top 28 points.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bitmap.pixel(2 * (14 + 20 * i), 28).hex(), c.centres[static_cast<std::size_t>(i)])
                << c.name << ", button " << i;
        }
        EXPECT_EQ(bitmap.pixel(2 * 80, 28).hex(), content) << c.name << ": beside the buttons";
        // The 12-point disc sits in its frame's middle: 8 points in from the window's top and leading edges.
        EXPECT_EQ(bitmap.pixel(28, 15).hex(), content) << c.name << ": above the disc";
        EXPECT_EQ(bitmap.pixel(15, 28).hex(), content) << c.name << ": before the disc";
    }
}

// A titled window whose content does not reach under its title bar: the content gets the frame less
// the bar, a click lands on what is drawn at its place on the screen, and the picture is the whole
// frame, the title centred in the bar above the content.
TEST_F(WindowTest, ATitledWindowKeepsItsContentBelowItsTitleBarUnlessItReachesUnder) {
    auto host = HostingWindow::make(
        {.title = "Details",
         .frame = {{100, 100}, {200, 148}},
         .styleMask = WindowStyle::titled | WindowStyle::closable},
        VStack({.spacing = 0}, {Button(box("top", 200, 20), [this] { log.push_back("top"); }), Spacer()})
            .background(Color::gray(0.5)));
    desktop.application().activate();
    host->window().makeKeyAndOrderFront();
    clock.runUntilIdle();
    EXPECT_EQ(host->contentSize(), (Size{200, 120}));
    EXPECT_EQ(host->graph().root()->frame().size, (Size{200, 120}));
    host->setContentSize({200, 100});
    EXPECT_EQ(host->window().frame(), (Rect{{100, 100}, {200, 128}})) << "the frame grows by the bar";

    // The frame's top-left corner on the screen, whose origin is at the top.
    const Point corner = desktop.screens().flipped({100, 228});
    desktop.inputEvents().click({corner.x + 100, corner.y + 14}); // in the title bar
    clock.runUntilIdle();
    EXPECT_TRUE(log.empty());
    desktop.inputEvents().click({corner.x + 100, corner.y + 28 + 10});
    clock.runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"top"});

    const Bitmap bitmap = host->render(2);
    ASSERT_EQ(bitmap.height(), 2 * 128);
    EXPECT_EQ(bitmap.pixel(2 * 150, 2 * 60).hex(), "#808080") << "the content below the bar";
    EXPECT_NE(bitmap.pixel(2 * 150, 2 * 14).hex(), "#808080") << "the bar is not the content";
    // The title's ink: centred in the bar, of a title's size, the bar's last row its separator.
    const std::string bar = bitmap.pixel(2 * 190, 2 * 6).hex();
    int left = bitmap.width(), right = -1, top = bitmap.height(), bottom = -1;
    for (int y = 0; y < 2 * 27; ++y) {
        for (int x = 2 * 70; x < 2 * 170; ++x) {
            if (bitmap.pixel(x, y).hex() != bar) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    ASSERT_GE(right, left) << "the title in the middle of the bar";
    EXPECT_NEAR((left + right) / 2.0, 2 * 100, 2) << "centred across the bar";
    EXPECT_NEAR((top + bottom) / 2.0, 2 * 14, 3) << "centred down the bar";
    EXPECT_LT(bottom - top, 2 * 14) << "a title's 13 points, not larger";
    EXPECT_GT(bottom - top, 2 * 8);
    EXPECT_NE(bitmap.pixel(2 * 190, 2 * 28 - 1).hex(), bar) << "the separator under the bar";
    EXPECT_NE(bitmap.pixel(2 * 190, 2 * 28 - 1).hex(), "#808080");

    // Sized to fit, the frame takes the bar above what the content asks for.
    Published<double> height{40};
    struct Tall {
        Published<double>* height;
        View body() const { return box("tall", 200, height->get()); }
    };
    host->setRootView(Tall{&height});
    host->setSizesToFit(true);
    EXPECT_EQ(host->window().frame().size, (Size{200, 28 + 40}));
    height.set(60);
    clock.runUntilIdle();
    EXPECT_EQ(host->window().frame().size, (Size{200, 28 + 60})) << "again after an update";

    // Content that fills a frame kept as it is takes what the bar gives back.
    host->setSizesToFit(false);
    host->setRootView(Shape::rectangle().fill(Color::gray(0.5)));
    clock.runUntilIdle();
    ASSERT_EQ(host->graph().root()->frame().size, (Size{200, 60}));
    host->window().setChrome(
        WindowChrome(WindowStyle::titled | WindowStyle::closable | WindowStyle::fullSizeContentView));
    EXPECT_EQ(host->contentSize(), (Size{200, 88})) << "content that reaches under the bar fills the frame";
    clock.runUntilIdle();
    EXPECT_EQ(host->graph().root()->frame().size, (Size{200, 88})) << "laid out again in the new chrome";
}

} // namespace
} // namespace marlet::platform::ui
