#include "platform/ui/DrawAhead.hpp"

#include "platform/foundation/HeapMemory.hpp"
#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "platform/ui/render/DrawingCaches.hpp"
#include "platform/ui/render/DrawingMemory.hpp"
#include "platform/ui/render/KeptLayer.hpp"
#include "platform/ui/render/LayerCache.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/OwnProcess.hpp"
#include "tests/support/PageFaults.hpp"
#include "tests/support/UiTest.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

class DrawAheadTest : public testing::UiTest {
protected:
    const Rect frame{{100, 100}, {260, 160}};
};

// A page's handlers run, and what its drawing tells as it is drawn: `whenDrawn` once, at its top, and
// "rest drawn" into the log at its end.
struct PageTally {
    int appeared = 0;
    int geometry = 0;
    std::function<void()> whenDrawn;
    std::vector<std::string>* log = nullptr;
};

// A page of a shadowed card with a badge past its corner (no outline stands for its drawing, which
// its layer keeps) that names the page, between two drawings that tell the tally.
View page(const std::string& name, PageTally* tally) {
    View card = Text::verbatim(name)
                    .frame(150, 50)
                    .background(Shape::roundedRectangle(10).fill(Color::white()))
                    .overlay(Shape::circle().fill(Color::hex(0xCC3300)).frame(10, 10).offset(4, -4),
                             Alignment::topTrailing())
                    .shadow(Color::black().opacity(0.25), 10, 0, 5)
                    .accessibilityIdentifier("card-" + name);
    View top = CanvasView([tally](Canvas&, const Rect&) {
                   if (tally->whenDrawn) {
                       std::exchange(tally->whenDrawn, nullptr)();
                   }
               }).frame(4, 4);
    View end = CanvasView([tally](Canvas&, const Rect&) {
                   if (tally->log) {
                       tally->log->emplace_back("rest drawn");
                   }
               }).frame(4, 4);
    return VStack({top, card, end})
        .padding(20)
        .onAppear([tally] { ++tally->appeared; })
        .onGeometryChange("", [tally](const Rect&) { ++tally->geometry; });
}

struct Pages {
    Published<std::string>* shown;
    PageTally* tally;
    bool operator==(const Pages&) const = default;
    View body() const { return page(shown->get(), tally); }
};

// After a frame, once the window is quiet, the page it may show next is drawn ahead, its handlers
// run not: shown then, its card's layer is found drawn, nothing is drawn anew, and the window shows
// what it shows with nothing drawn ahead.
TEST_F(DrawAheadTest, APageDrawnAheadIsFoundDrawnWhenItIsShown) {
    LayerCache::current().clear();
    Published<std::string> shown{std::string("Words")};
    PageTally tally;
    auto host = show(Pages{&shown, &tally}, frame);
    PageTally aheadTally;
    host->setDrawAhead([&aheadTally] { return std::vector<View>{page("Days", &aheadTally)}; });
    (void)host->render(2);
    const int appeared = tally.appeared;
    clock.advance(DrawAhead::quiet / 2);
    EXPECT_EQ(LayerCache::current().size(), 0u) << "not quiet yet";

    clock.advance(DrawAhead::quiet);
    EXPECT_EQ(aheadTally.appeared + aheadTally.geometry, 0) << "no handler of a page drawn ahead runs";
    EXPECT_EQ(tally.appeared, appeared);
    const std::uint64_t built = KeptLayer::built();
    shown.set("Days");
    clock.runUntilIdle();
    const Bitmap picture = host->render(2).copy();
    EXPECT_EQ(KeptLayer::built(), built) << "the card's layer was drawn ahead, and found";
    host->window().close();
    clock.runUntilIdle();

    Published<std::string> fresh{std::string("Days")};
    PageTally freshTally;
    auto straight = show(Pages{&fresh, &freshTally}, frame);
    EXPECT_TRUE(samePixels(picture, straight->render(2)));
    EXPECT_GT(KeptLayer::built(), built) << "drawn anew, nothing kept";
}

// An offscreen renderer draws ahead as a window does: once quiet after a picture, and not before it,
// the view it may draw next is drawn, and a renderer of that view then finds its card's layer drawn.
TEST_F(DrawAheadTest, AnOffscreenRendererDrawsAheadOnceQuietAfterAPicture) {
    LayerCache::current().clear();
    PageTally tally, aheadTally;
    ImageRenderer renderer(page("Words", &tally));
    renderer.setDrawAhead([&aheadTally] { return std::vector<View>{page("Days", &aheadTally)}; });
    clock.advance(2 * DrawAhead::quiet);
    EXPECT_EQ(LayerCache::current().size(), 0u) << "nothing drawn ahead before a picture";

    (void)renderer.render({260, 160}, 2);
    LayerCache::current().clear();
    clock.advance(DrawAhead::quiet / 2);
    EXPECT_EQ(LayerCache::current().size(), 0u) << "not quiet yet";
    clock.advance(DrawAhead::quiet);
    EXPECT_EQ(aheadTally.appeared + aheadTally.geometry, 0) << "no handler of a view drawn ahead runs";
    const std::uint64_t built = KeptLayer::built();
    PageTally shownTally;
    ImageRenderer next(page("Days", &shownTally));
    (void)next.render({260, 160}, 2);
    EXPECT_EQ(KeptLayer::built(), built) << "the card's layer was drawn ahead, and found";
}

// A shadowed card in the scheme's colours with a badge past its corner, its text naming it, which a
// window offering the choice of the appearance hands up.
View schemedCard(const std::string& name, bool offersAppearance) {
    View card = Text::verbatim(name)
                    .foreground(Color::label())
                    .frame(150, 50)
                    .background(Shape::roundedRectangle(10).fill(Color::windowBackground()))
                    .overlay(Shape::circle().fill(Color::label()).frame(10, 10).offset(4, -4),
                             Alignment::topTrailing())
                    .shadow(Color::label().opacity(0.3), 10, 0, 5)
                    .padding(20);
    return offersAppearance ? card.preference<DrawAhead::OffersAppearanceChoice>(true) : card;
}

// While a window that draws ahead shows a view offering the choice of the appearance, every window
// that shows its picture and has no appearance of its own draws itself ahead in the other scheme, so
// that the change builds no layer anew and shows what a window drawn in it from the start shows. The
// choice no longer shown, or its window ordered out, nothing is drawn in the other scheme.
TEST_F(DrawAheadTest, WhileTheAppearanceIsOfferedEveryWindowDrawsItselfAheadInTheOtherScheme) {
    struct Case {
        const char* name;
        bool offered;
        bool orderedOut;
        bool foundDrawn;
    };
    const Case cases[] = {{"offered", true, false, true},
                          {"not offered", false, false, false},
                          {"offered, its window ordered out", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawingCaches::release();
        Hosting::current().setApplicationAppearance(ColorScheme::light);
        auto chooser = show(schemedCard("Theme", c.offered), frame);
        chooser->setDrawAhead([] { return std::vector<View>{}; });
        auto other = show(schemedCard("Meetings", false), {{400, 100}, {260, 160}});
        int ownDrawn = 0;
        View counted = CanvasView([&ownDrawn](Canvas&, const Rect&) { ++ownDrawn; }).frame(4, 4);
        auto own = show(VStack({schemedCard("Own", false), counted}), {{100, 400}, {260, 200}});
        own->setAppearance(ColorScheme::light);
        for (auto* host : {&chooser, &other, &own}) {
            (void)(*host)->render(2);
        }
        if (c.orderedOut) {
            chooser->window().orderOut();
        }
        const int ownShown = ownDrawn;
        clock.advance(1.0);
        EXPECT_EQ(ownDrawn, ownShown) << "a window of its own appearance is not drawn in the other";
        const std::uint64_t built = KeptLayer::built();
        Hosting::current().setApplicationAppearance(ColorScheme::dark);
        clock.runUntilIdle();
        const Bitmap picture = other->render(2).copy();
        if (!c.orderedOut) {
            (void)chooser->render(2);
        }
        (void)own->render(2);
        EXPECT_EQ(KeptLayer::built() == built, c.foundDrawn) << KeptLayer::built() - built << " layers drawn anew";
        for (auto* host : {&chooser, &other, &own}) {
            (*host)->window().close();
        }
        clock.runUntilIdle();
        auto straight = show(schemedCard("Meetings", false), {{400, 100}, {260, 160}});
        EXPECT_TRUE(samePixels(picture, straight->render(2)));
        straight->window().close();
        clock.runUntilIdle();
        Hosting::current().setApplicationAppearance(std::nullopt);
    }
}

// A hidden window draws its own views ahead, once quiet, as its first frame would, giving way to other
// work that comes meanwhile as drawing ahead does: shown then, it
// draws no layer anew and shows what a window drawn from the start shows. Until it shows, it holds the
// drawing caches as a window showing its picture does (another window's close leaves them); let go
// unshown, its views go and, no window showing a picture, the caches with them. On screen, it draws
// nothing ahead hidden, and what it may show next waits for its first frame.
TEST_F(DrawAheadTest, AHiddenWindowDrawnAheadShowsItsFirstFrameWithNoLayerDrawnAnew) {
    struct Case {
        const char* name;
        bool shown;
    };
    for (const Case c : {Case{"shown", true}, Case{"let go", false}}) {
        SCOPED_TRACE(c.name);
        DrawingCaches::release();
        PageTally tally;
        // Other work comes as its drawing ahead begins: it gives way, and draws again later.
        tally.whenDrawn = [] { RunLoop::main().perform([] {}); };
        HostingWindow::Style style;
        style.keepsViewsWhenClosed = false;
        auto hidden = HostingWindow::make({.title = "Hidden", .frame = frame}, page("Days", &tally), style);
        PageTally nextTally;
        bool nextDrawn = false;
        nextTally.whenDrawn = [&nextDrawn] { nextDrawn = true; };
        hidden->setDrawAhead([&nextTally] { return std::vector<View>{page("Next", &nextTally)}; });
        hidden->drawAheadHidden(2);
        EXPECT_TRUE(hidden->holdsDrawnAhead());
        clock.advance(DrawAhead::quiet / 2);
        EXPECT_EQ(LayerCache::current().size(), 0u) << "not quiet yet";
        clock.advance(1.0);
        EXPECT_FALSE(nextDrawn) << "what it may show next waits for its first frame";
        auto passing = show(Text::verbatim("Passing").padding(20), {{400, 100}, {200, 100}});
        (void)passing->render(2);
        passing->window().close();
        clock.runUntilIdle();
        {
            // The next frame's blocks take pages already in, wherever in the heap the blocks an earlier
            // test freed put them.
            std::array<char*, 4> frameBlocks{};
            const long faultsBefore = testing::minorPageFaults();
            for (char*& block : frameBlocks) {
                block = static_cast<char*>(std::malloc(DrawingMemory::reserve / frameBlocks.size()));
                testing::touchPages(block, DrawingMemory::reserve / frameBlocks.size());
            }
            const long faults = testing::minorPageFaults() - faultsBefore;
            for (char* block : frameBlocks) {
                std::free(block);
            }
            EXPECT_LT(faults, static_cast<long>(DrawingMemory::reserve / 4096 / 16))
                << "its first frame's memory faulted in";
        }
        const std::uint64_t built = KeptLayer::built();
        if (c.shown) {
            hidden->window().makeKeyAndOrderFront();
            clock.runUntilIdle();
            hidden->letGoOfDrawnAhead();
            EXPECT_NE(hidden->graph().root()->children().size(), 0u) << "on screen, nothing is let go";
            const Bitmap picture = hidden->render(2).copy();
            EXPECT_EQ(KeptLayer::built(), built) << "its layers drawn ahead, held through another's close";
            EXPECT_FALSE(hidden->holdsDrawnAhead());
            hidden->drawAheadHidden(2);
            EXPECT_FALSE(hidden->holdsDrawnAhead()) << "on screen: nothing drawn ahead hidden";
            hidden->window().close();
            clock.runUntilIdle();
            PageTally straightTally;
            auto straight = show(page("Days", &straightTally), frame);
            EXPECT_TRUE(samePixels(picture, straight->render(2)));
            straight->window().close();
            clock.runUntilIdle();
        } else {
            hidden->letGoOfDrawnAhead();
            EXPECT_FALSE(hidden->holdsDrawnAhead());
            EXPECT_EQ(LayerCache::current().size(), 0u) << "the caches let go";
            EXPECT_LT(HeapMemory::freeTopBytes(), DrawingMemory::reserve) << "and the drawing memory";
            EXPECT_EQ(hidden->graph().root()->children().size(), 0u) << "its views let go";
        }
    }
}

// Once its views are drawn ahead, the memory the next frame's images will take is faulted in, a step
// a block of the main loop, before the window is quiet again: the heap's free top is then the reserve,
// resident.
// In a process of its own, whose heap a start leaves.
TEST_F(DrawAheadTest, OnceItsViewsAreDrawnAheadTheNextFramesMemoryIsFaultedIn) {
    if (!testing::inOwnProcess()) {
        EXPECT_TRUE(testing::passesInOwnProcess());
        return;
    }
    HeapMemory::holdThresholds();
    PageTally tally, aheadTally;
    ImageRenderer renderer(page("Words", &tally));
    renderer.setDrawAhead([&aheadTally] { return std::vector<View>{page("Days", &aheadTally)}; });
    (void)renderer.render({260, 160}, 2);
    EXPECT_LT(HeapMemory::freeTopBytes(), DrawingMemory::reserve);
    clock.advance(2 * DrawAhead::quiet);
    EXPECT_GE(HeapMemory::freeTopBytes(), DrawingMemory::reserve);
    // Faulted in, all of it, each step a block: the next frame's images take no fresh page.
    constexpr std::size_t imageBytes = 16u << 20;
    const long faults = testing::minorPageFaults();
    {
        std::array<std::unique_ptr<char[]>, 3> images;
        for (std::unique_ptr<char[]>& image : images) {
            image.reset(new char[imageBytes]);
            testing::touchPages(image.get(), imageBytes);
        }
    }
    EXPECT_LT(testing::minorPageFaults() - faults, 128) << "of " << 3 * imageBytes / 4096 << " pages";
    DrawingCaches::release();
}

// Work that comes to the main loop while a page is drawn ahead stops the drawing after the node it is
// drawing, and runs; the page is drawn again a frame later. Nothing is drawn ahead before a frame, or
// once the window no longer shows its picture.
TEST_F(DrawAheadTest, DrawingAheadGivesWayToOtherWorkAndStopsWithThePicture) {
    struct Case {
        const char* name;
        std::function<void(HostingWindow&)> before; // what comes before the quiet spell ends
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"quiet",
         [](HostingWindow& host) { (void)host.render(2); },
         {"drawing ahead", "other work", "rest drawn"}},
        {"no frame", [](HostingWindow&) {}, {}},
        {"ordered out",
         [](HostingWindow& host) {
             (void)host.render(2);
             host.window().orderOut();
         },
         {}},
        {"closed",
         [](HostingWindow& host) {
             (void)host.render(2);
             host.window().close();
         },
         {}},
    };
    for (const Case& c : cases) {
        Published<std::string> shown{std::string("Words")};
        PageTally tally;
        auto host = show(Pages{&shown, &tally}, frame);
        std::vector<std::string> log;
        PageTally aheadTally;
        aheadTally.log = &log;
        aheadTally.whenDrawn = [&log] {
            log.emplace_back("drawing ahead");
            RunLoop::main().perform([&log] { log.emplace_back("other work"); });
        };
        host->setDrawAhead([&aheadTally] { return std::vector<View>{page("Days", &aheadTally)}; });
        c.before(*host);
        clock.advance(DrawAhead::quiet);
        if (!c.log.empty()) {
            EXPECT_EQ(log, (std::vector<std::string>{"drawing ahead", "other work"}))
                << c.name << ": stopped before the card";
        }
        clock.advance(1.0);
        EXPECT_EQ(log, c.log) << c.name;
        host->window().close();
        clock.runUntilIdle();
    }
}

// A card whose content tells the log each time it is drawn, once its `n`-th drawing has begun (its
// silhouette traced, its layer recorded, its pixels drawn, in turn) posting other work to the main loop.
View cardTelling(int n, std::vector<std::string>* log) {
    auto calls = std::make_shared<int>(0);
    View telling = CanvasView([calls, n, log](Canvas&, const Rect&) {
                       log->push_back("card " + std::to_string(++*calls));
                       if (*calls == n) {
                           RunLoop::main().perform([log] { log->emplace_back("other work"); });
                       }
                   }).frame(4, 4);
    View rest = CanvasView([log](Canvas&, const Rect&) { log->emplace_back("card rest"); }).frame(4, 4);
    return VStack({telling, Text::verbatim("Days"), rest})
        .frame(150, 50)
        .background(Shape::roundedRectangle(10).fill(Color::white()))
        .overlay(Shape::circle().fill(Color::hex(0xCC3300)).frame(10, 10).offset(4, -4),
                 Alignment::topTrailing())
        .shadow(Color::black().opacity(0.25), 10, 0, 5)
        .padding(20);
}

struct CardShown {
    Published<bool>* shown;
    std::vector<std::string>* log;
    bool operator==(const CardShown&) const = default;
    View body() const {
        return shown->get() ? cardTelling(0, log) : View(Text::verbatim("Words").padding(20));
    }
};

// Work that comes while a card's layer is drawn ahead stops the drawing inside the layer, in whichever
// of its drawings it comes; the layer keeps nothing of what was cut short, so the card, drawn again
// whole later and then shown, is what a window shows with nothing kept.
TEST_F(DrawAheadTest, WorkThatComesInsideALayerStopsItAndTheLayerKeepsNothingOfIt) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("other work in the card's drawing " + std::to_string(n));
        LayerCache::current().clear();
        std::vector<std::string> log, shownLog;
        Published<bool> shown{false};
        auto host = show(CardShown{&shown, &shownLog}, frame);
        host->setDrawAhead([n, &log] { return std::vector<View>{cardTelling(n, &log)}; });
        (void)host->render(2);
        clock.advance(DrawAhead::quiet);
        const auto other = std::ranges::find(log, "other work");
        ASSERT_NE(other, log.end());
        EXPECT_EQ(*std::prev(other), "card " + std::to_string(n)) << "stopped at the next view";
        EXPECT_EQ(std::count(log.begin(), other, "card rest"), n - 1) << "inside the card's layer";
        clock.advance(1.0);
        EXPECT_EQ(log.back(), "card rest") << "drawn again whole";

        shown.set(true);
        clock.runUntilIdle();
        const Bitmap picture = host->render(2).copy();
        host->window().close();
        clock.runUntilIdle();
        LayerCache::current().clear();
        Published<bool> fresh{true};
        auto straight = show(CardShown{&fresh, &shownLog}, frame);
        EXPECT_TRUE(samePixels(picture, straight->render(2)));
        straight->window().close();
        clock.runUntilIdle();
    }
}

// A leaf that tells the log each time it is measured, the `posts`-th measuring of all posting other
// work to the main loop.
struct MeasuredLeaf {
    int name;
    std::vector<std::string>* log;
    std::shared_ptr<int> measured;
    int posts;
    Size sizeThatFits(ProposedSize, LayoutSubviews&) const {
        log->push_back("measure " + std::to_string(name));
        if (++*measured == posts) {
            RunLoop::main().perform([log = log] { log->emplace_back("other work"); });
        }
        return {120, 10};
    }
    void placeSubviews(Rect, ProposedSize, LayoutSubviews&) const {
        log->push_back("place " + std::to_string(name));
    }
};

View measuredPage(std::vector<std::string>* log, int posts) {
    auto measured = std::make_shared<int>(0);
    std::vector<View> rows;
    for (int name = 1; name <= 6; ++name) {
        rows.push_back(CustomLayout(MeasuredLeaf{name, log, measured, posts}, {}).padding(2));
    }
    return VStack(std::move(rows)).padding(20);
}

// How many times each leaf was measured, by its line.
std::map<std::string, int> measures(const std::vector<std::string>& log) {
    std::map<std::string, int> counts;
    for (const std::string& line : log) {
        if (line.starts_with("measure")) {
            ++counts[line];
        }
    }
    return counts;
}

// How many leaves were measured or placed.
std::ptrdiff_t measuredOrPlaced(const std::vector<std::string>& log) {
    return std::ranges::count_if(log, [](const std::string& line) { return line != "other work"; });
}

// Work that comes while a page is laid out ahead stops the layout before the next view it measures
// or places, and runs; the layout goes on later from what it measured, so that each view is measured
// as often as in a layout never stopped, wherever the work came: at the first measuring, amid them, or
// at the last, before the views are placed.
TEST_F(DrawAheadTest, WorkThatComesInALayoutStopsItAndTheLayoutGoesOnFromWhatItMeasured) {
    std::vector<std::string> whole;
    {
        ViewGraph graph(measuredPage(&whole, 0), {}, ViewGraph::Use::drawnAhead);
        graph.layout(ProposedSize::of(frame.size));
    }
    const auto measured = static_cast<int>(
        std::ranges::count_if(whole, [](const std::string& line) { return line.starts_with("measure"); }));
    ASSERT_GT(measured, 3);
    ASSERT_TRUE(whole.back().starts_with("place")) << "placed after all is measured";
    for (const int posts : {1, 3, measured}) {
        SCOPED_TRACE("other work at measuring " + std::to_string(posts));
        std::vector<std::string> log;
        auto host = show(Text::verbatim("Words").padding(20), frame);
        host->setDrawAhead([&log, posts] { return std::vector<View>{measuredPage(&log, posts)}; });
        (void)host->render(2);
        clock.advance(DrawAhead::quiet);
        const auto other = std::ranges::find(log, "other work");
        ASSERT_NE(other, log.end());
        EXPECT_EQ(std::distance(log.begin(), other), posts) << "stopped before the next measuring or placing";
        clock.advance(1.0);
        std::erase(log, "other work");
        EXPECT_EQ(measures(log), measures(whole));
        EXPECT_GE(measuredOrPlaced(log), measuredOrPlaced(whole)) << "laid out whole";
        host->window().close();
        clock.runUntilIdle();
    }
}

// A leaf whose measuring lays out a tree of its own, as a view that draws another one offscreen would.
struct LayingOutAnother {
    std::vector<std::string>* log;
    Size sizeThatFits(ProposedSize, LayoutSubviews&) const {
        RunLoop::main().perform([log = log] { log->emplace_back("other work"); });
        ViewGraph other(VStack({Text::verbatim("Inner"), Text::verbatim("Tree")}));
        other.layout(ProposedSize::of({100, 40}));
        log->emplace_back(other.root()->frame().size.height > 0 ? "inner laid out" : "inner not laid out");
        return {120, 10};
    }
    void placeSubviews(Rect, ProposedSize, LayoutSubviews&) const {}
};

// A stop applies to the tree drawn ahead alone: another tree laid out while it is measured, with other
// work already waiting, is laid out whole.
TEST_F(DrawAheadTest, AnotherTreeLaidOutDuringALayoutAheadIsLaidOutWhole) {
    std::vector<std::string> log;
    auto host = show(Text::verbatim("Words").padding(20), frame);
    host->setDrawAhead([&log] {
        return std::vector<View>{
            VStack({CustomLayout(LayingOutAnother{&log}, {}), Text::verbatim("After")}).padding(20)};
    });
    (void)host->render(2);
    clock.advance(DrawAhead::quiet);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"inner laid out", "other work"})) << "the outer layout stopped";
    host->window().close();
    clock.runUntilIdle();
}

// A card whose content ends in a drawing that, on the layer's pixels (its third drawing, after its
// silhouette traced and its layer recorded), posts other work: it comes between the content drawn and
// the card's shadow blurred.
View cardPostingAtItsEnd(std::vector<std::string>* log) {
    auto calls = std::make_shared<int>(0);
    View telling = CanvasView([calls, log](Canvas&, const Rect&) {
                       log->push_back("card " + std::to_string(++*calls));
                       if (*calls == 3) {
                           RunLoop::main().perform([log] { log->emplace_back("other work"); });
                       }
                   }).frame(4, 4);
    return Text::verbatim("Days")
        .frame(150, 50)
        .background(Shape::roundedRectangle(10).fill(Color::white()))
        .overlay(Shape::circle().fill(Color::hex(0xCC3300)).frame(10, 10).offset(4, -4),
                 Alignment::topTrailing())
        .overlay(telling, Alignment::bottomTrailing())
        .shadow(Color::black().opacity(0.25), 10, 0, 5)
        .padding(20);
}

// Work that comes once a layer's content is drawn stops the layer before its shadow is made: the layer
// keeps nothing, and is drawn again whole after that work.
TEST_F(DrawAheadTest, WorkThatComesBeforeALayersShadowStopsItThere) {
    LayerCache::current().clear();
    std::vector<std::string> log;
    auto host = show(Text::verbatim("Words").padding(20), frame);
    host->setDrawAhead([&log] { return std::vector<View>{cardPostingAtItsEnd(&log)}; });
    (void)host->render(2);
    const std::uint64_t built = KeptLayer::built();
    clock.advance(DrawAhead::quiet);
    ASSERT_EQ(log, (std::vector<std::string>{"card 1", "card 2", "card 3", "other work"}));
    EXPECT_EQ(KeptLayer::built(), built) << "no layer made of it";
    clock.advance(1.0);
    EXPECT_EQ(log.back(), "card 6") << "drawn again whole";
    EXPECT_EQ(KeptLayer::built(), built + 1);
    host->window().close();
    clock.runUntilIdle();
}

} // namespace
} // namespace marlet::platform::ui
