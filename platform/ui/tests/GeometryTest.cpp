/*
 * Checks how views are measured, placed and told about their geometry, by laying out small
 * ViewGraph trees at fixed proposals and comparing node frames with numbers worked out by hand.
 * The layouts defined first are the simplest that make each rule visible: sums, gaps and shares
 * that can be followed on paper. They are handed to CustomLayout, which asks them for a size and
 * then has them place their children. Where a test changes a model, it runs the loop until idle
 * before reading frames again, so the new value has been taken up.
 */
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/GeometryReader.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "platform/ui/tests/Printers.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/UiTest.hpp"

#include <vector>

namespace marlet::platform::ui {
namespace {

using testing::box;

// Children one after the other down a diagonal, each at the previous one's bottom-right corner.
struct Diagonal {
    // Widths and heights both add up, since each child starts where the previous one ends on both
    // axes: 10x10 and 20x5 give 30x15. With no children the size stays the default one.
    Size sizeThatFits(ProposedSize, LayoutSubviews& subviews) const {
        Size total;
        for (auto& s : subviews) {
            Size size = s.sizeThatFits(ProposedSize::unspecified());
            total = {total.width + size.width, total.height + size.height};
        }
        return total;
    }
    // Measures with the same unspecified proposal as sizeThatFits, so the steps along the diagonal
    // add up to the size reported there. Positions are worked out left to right only; nothing here
    // looks at the layout direction.
    void placeSubviews(Rect bounds, ProposedSize, LayoutSubviews& subviews) const {
        Point at = bounds.origin;
        for (auto& s : subviews) {
            Size size = s.sizeThatFits(ProposedSize::unspecified());
            s.place(at, ProposedSize::unspecified());
            at = {at.x + size.width, at.y + size.height};
        }
    }
};

// Gathers the frames of several views into one list. Because reduce appends, no view's frame
// replaces another's, and the list keeps the order in which the values are combined.
struct FramesKey {
    using Value = std::vector<Rect>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& all, Value next) { all.insert(all.end(), next.begin(), next.end()); }
};

// Children side by side with a gap between them.
struct Gapped {
    double gap;
    // The gap counts between children only, so two children 10 and 20 wide with a gap of 10 take
    // 10 + 20 + 10 = 40. The height is that of the tallest child.
    Size sizeThatFits(ProposedSize, LayoutSubviews& subviews) const {
        Size total;
        for (auto& s : subviews) {
            Size size = s.sizeThatFits(ProposedSize::unspecified());
            total = {total.width + size.width, std::max(total.height, size.height)};
        }
        return {total.width + gap * static_cast<double>(subviews.size() - 1), total.height};
    }
    // The gap is added after the last child as well, but no child is placed from that position, so
    // the extent still agrees with sizeThatFits.
    void placeSubviews(Rect bounds, ProposedSize, LayoutSubviews& subviews) const {
        Point at = bounds.origin;
        for (auto& s : subviews) {
            Size size = s.sizeThatFits(ProposedSize::unspecified());
            s.place(at, ProposedSize::unspecified());
            at.x += size.width + gap;
        }
    }
};

// How many parts of a row a child takes; one when it says nothing.
struct PartsKey {
    using Value = double;
    static Value defaultValue() { return 1; }
};

// Children side by side, each as wide as its share of the parts; the row is as high as the parts.
struct Parts {
    static double total(LayoutSubviews& subviews) {
        double total = 0;
        for (auto& s : subviews) {
            total += s.value<PartsKey>();
        }
        return total;
    }
    Size sizeThatFits(ProposedSize proposal, LayoutSubviews& subviews) const {
        // Reporting the parts as the height lets a test see that the row was measured again, not
        // merely placed again: parts of 1, 8 and 1 make it 10 high. The 100 stands in when no
        // width is proposed.
        return {proposal.width.value_or(100), total(subviews)};
    }
    void placeSubviews(Rect bounds, ProposedSize, LayoutSubviews& subviews) const {
        // The qualified call is needed: inside its own initializer, the local variable already
        // hides the static function of the same name.
        const double total = Parts::total(subviews);
        double x = bounds.minX();
        for (auto& s : subviews) {
            // For a row 120 wide with parts 1, 2 and 3, the total is 6 and the widths are 20, 40
            // and 60, which fill the row exactly.
            double width = bounds.size.width * s.value<PartsKey>() / total;
            s.place({x, bounds.minY()}, {width, 10.0});
            x += width;
        }
    }
};

// A view of the app's own whose body declares the parts a model holds.
struct PartsCell {
    std::string id;
    // Held by pointer and read in body, so the model must outlive the graph that shows the cell.
    // The tests declare their models before their graphs for this reason.
    Published<double>* parts;
    View body() const {
        return Shape::rectangle()
            .fill(Color::gray(0.5))
            .accessibilityIdentifier(id)
            .layoutValue<PartsKey>(parts->get());
    }
};

class GeometryTest : public testing::PlatformTest {
protected:
    // The node found is dereferenced at once, so the identifier must be in the tree. To check that
    // a view is absent, call findByIdentifier and compare with nullptr.
    Rect frameOf(ViewGraph& graph, const char* id) { return findByIdentifier(*graph.root(), id)->frame(); }
};

TEST_F(GeometryTest, ACustomLayoutPlacesItsChildrenAndIsMirroredRightToLeft) {
    View diagonal =
        CustomLayout(Diagonal{}, {box("a", 10, 10), box("b", 20, 5)}).accessibilityIdentifier("d");
    ViewGraph graph(diagonal.frame(100, 100, Alignment::topLeading()));
    graph.layout({100.0, 100.0});
    EXPECT_EQ(frameOf(graph, "d"), (Rect{{0, 0}, {30, 15}}));
    EXPECT_EQ(frameOf(graph, "b"), (Rect{{10, 10}, {20, 5}}));
    Environment rtl;
    rtl.layoutDirection = LayoutDirection::rightToLeft;
    // Laid out without the surrounding frame, the diagonal is mirrored within its own width of 30,
    // not the 100 proposed: a goes to 30 - 0 - 10 = 20 and b to 30 - 10 - 20 = 0. The vertical
    // positions stay as they were.
    ViewGraph mirrored(diagonal, rtl);
    mirrored.layout({100.0, 100.0});
    EXPECT_EQ(frameOf(mirrored, "a"), (Rect{{20, 0}, {10, 10}}));
    EXPECT_EQ(frameOf(mirrored, "b"), (Rect{{0, 10}, {20, 5}}));
}

TEST_F(GeometryTest, ALayoutReadsTheValuesItsChildrenCarryOrTheKeysDefault) {
    Published<double> parts{2};
    Published<double> own{3};
    struct Row {
        Published<double>* parts;
        Published<double>* own;
        View body() const {
            return CustomLayout(Parts{},
                                {Shape::rectangle().fill(Color::gray(0.5)).accessibilityIdentifier("plain"),
                                 Shape::rectangle()
                                     .fill(Color::gray(0.5))
                                     .accessibilityIdentifier("framed")
                                     .layoutValue<PartsKey>(parts->get())
                                     .padding(2)
                                     .frame(std::nullopt, 10),
                                 PartsCell{"own", own}})
                .accessibilityIdentifier("row");
        }
    };
    ViewGraph graph(Row{&parts, &own});
    graph.layout({120.0, 10.0});
    EXPECT_EQ(frameOf(graph, "plain").size.width, 20) << "no value: the default, one part of six";
    EXPECT_EQ(frameOf(graph, "framed").size.width, 40 - 4) << "carried through the padding and the frame";
    EXPECT_EQ(frameOf(graph, "own").size.width, 60) << "a view of the app's own stands for its body";
    // The total becomes 1 + 8 + 3 = 12, so one part is now 10 wide. The plain and own children
    // shrink although their own values did not change.
    parts.set(8);
    clock.runUntilIdle();
    graph.layout({120.0, 10.0});
    EXPECT_EQ(frameOf(graph, "plain").size.width, 10) << "a changed value is laid out again";
    EXPECT_EQ(frameOf(graph, "own").size.width, 30);
    // The total is now 1 + 8 + 1 = 10, which gives 12 for one part and 10 for the row's height.
    own.set(1);
    clock.runUntilIdle();
    graph.layout({120.0, 10.0});
    EXPECT_EQ(frameOf(graph, "own").size.width, 12) << "a child's own new value is laid out again too";
    EXPECT_EQ(frameOf(graph, "row").size.height, 10) << "and measured again";
    EXPECT_EQ(frameOf(graph, "plain").size.width, 12);
}

TEST_F(GeometryTest, TheFirstCandidateThatFitsIsShownAlone) {
    auto view = [] {
        return ViewThatFits({box("wide", 200, 20), box("narrow", 80, 20)}, Axis::horizontal)
            .accessibilityIdentifier("fits");
    };
    // Both candidates fit in 250, so this shows that order decides, not the tightest fit. The one
    // passed over is not in the tree at all. At 150 the first is too wide, and the container takes
    // the size of the second.
    ViewGraph roomy(view());
    roomy.layout({250.0, 50.0});
    EXPECT_NE(findByIdentifier(*roomy.root(), "wide"), nullptr);
    EXPECT_EQ(findByIdentifier(*roomy.root(), "narrow"), nullptr);
    ViewGraph tight(view());
    tight.layout({150.0, 50.0});
    EXPECT_EQ(findByIdentifier(*tight.root(), "wide"), nullptr);
    EXPECT_EQ(frameOf(tight, "fits").size, (Size{80, 20}));
}

TEST_F(GeometryTest, AGeometryReaderBuildsItsContentFromItsSize) {
    ViewGraph graph(GeometryReader([](const GeometryProxy& g) {
                        return Text::verbatim(std::to_string(static_cast<int>(g.size().width)))
                            .accessibilityIdentifier("w");
                    }).frame(std::nullopt, 20));
    // The frame fixes the height alone, so the reader's width follows the proposal. Laying the
    // same graph out again at 90 has to build the content anew, not keep the text made for 120.
    graph.layout({120.0, 50.0});
    EXPECT_NE(findByText(*graph.root(), "120"), nullptr);
    graph.layout({90.0, 50.0});
    EXPECT_NE(findByText(*graph.root(), "90"), nullptr);
}

TEST_F(GeometryTest, PreferencesAndAnchorsReachTheViewsAroundInTheirNamedSpace) {
    std::vector<std::vector<Rect>> seen;
    std::vector<Rect> watched;
    auto marked = [](const std::string& id, double w) {
        return box(id, w, 10).anchorPreference<FramesKey>(
            [](const GeometryProxy& g) { return std::vector<Rect>{g.frame("card")}; });
    };
    // The named space is set inside the offset, so the 100 and 50 appear in none of the expected
    // frames. The overlay reads the preference without using it up: the observer outside it still
    // receives both frames.
    View card =
        VStack({.spacing = 5}, {marked("a", 40), marked("b", 60).onGeometryChange(
                                                     "card", [&](const Rect& r) { watched.push_back(r); })})
            .padding(7)
            .coordinateSpace("card")
            .overlayPreferenceValue<FramesKey>([](const std::vector<Rect>& frames) {
                return Text::verbatim(std::to_string(frames.size()) + " marked")
                    .accessibilityIdentifier("count");
            })
            .onPreferenceChange<FramesKey>([&](const std::vector<Rect>& frames) { seen.push_back(frames); })
            .offset(100, 50);
    ViewGraph graph(card.frame(300, 300, Alignment::topLeading()));
    graph.layout({300.0, 300.0});
    ASSERT_EQ(seen.size(), 1u);
    // The stack is 60 wide, so a is centred at 7 + (60 - 40) / 2 = 17, while b starts at the
    // padding. Vertically b lies at 7 + 10 + 5 = 22. One call carries both frames, already
    // combined.
    EXPECT_EQ(seen[0], (std::vector<Rect>{{{17, 7}, {40, 10}}, {{7, 22}, {60, 10}}}));
    EXPECT_EQ(watched, (std::vector<Rect>{{{7, 22}, {60, 10}}}));
    EXPECT_NE(findByText(*graph.root(), "2 marked"), nullptr);
    graph.layout({300.0, 300.0}); // nothing moved: nobody is told again
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(watched.size(), 1u);
}

// A view's parameters changing between two evaluations: the next layout measures it afresh.
TEST_F(GeometryTest, ChangedParametersOfALayoutAreMeasuredAgain) {
    struct Spaced {
        Published<bool>* changed;
        View body() const {
            return CustomLayout(Gapped{changed->get() ? 10.0 : 0.0}, {box("a", 10, 10), box("b", 20, 5)})
                .accessibilityIdentifier("gapped");
        }
    };
    struct Fits {
        Published<bool>* changed;
        View body() const {
            return ViewThatFits({box("wide", 200, 20), box("tall", 80, 100)},
                                changed->get() ? Axis::vertical : Axis::horizontal)
                .accessibilityIdentifier("fits");
        }
    };
    Published<bool> changed{false};
    ViewGraph spaced(Spaced{&changed});
    ViewGraph fits(Fits{&changed});
    spaced.layout({150.0, 300.0});
    fits.layout({150.0, 300.0});
    EXPECT_EQ(frameOf(spaced, "gapped").size, (Size{30, 10}));
    EXPECT_EQ(frameOf(fits, "fits").size, (Size{80, 100})); // 200 is too wide
    // No layout call follows, unlike in the test of the parts: the frames are read once the loop
    // is idle, so the change alone must bring about the new layout.
    changed.set(true);
    clock.runUntilIdle();
    EXPECT_EQ(frameOf(spaced, "gapped").size, (Size{40, 10}));
    // A difference of origins leaves out where the layout itself sits: a's width of 10 plus the
    // gap of 10.
    EXPECT_EQ(frameOf(spaced, "b").origin.x - frameOf(spaced, "a").origin.x, 20);
    EXPECT_EQ(frameOf(fits, "fits").size, (Size{200, 20})); // only the height counts now
}

TEST_F(GeometryTest, UnitPointsNameTheCornersAndTheMiddlesOfTheEdges) {
    const Rect rect{{10, 20}, {100, 40}};
    struct Case {
        UnitPoint unit;
        Point at;
    };
    // Each expected point is the origin plus the unit's share of the size, so the centre is 10 +
    // 50 and 20 + 20. Width and height differ, so swapped axes would show.
    for (const Case& c : {Case{UnitPoint::topLeading(), {10, 20}}, Case{UnitPoint::top(), {60, 20}},
                          Case{UnitPoint::topTrailing(), {110, 20}}, Case{UnitPoint::leading(), {10, 40}},
                          Case{UnitPoint::center(), {60, 40}}, Case{UnitPoint::trailing(), {110, 40}},
                          Case{UnitPoint::bottomLeading(), {10, 60}}, Case{UnitPoint::bottom(), {60, 60}},
                          Case{UnitPoint::bottomTrailing(), {110, 60}}}) {
        EXPECT_EQ(c.unit.in(rect), c.at) << c.at.x << "," << c.at.y;
    }
}

// Two rectangles share what lies in both; apart, or meeting only at an edge, they share an empty
// rectangle, never one of a negative size.
TEST_F(GeometryTest, TheIntersectionOfTwoRectanglesIsWhatLiesInBoth) {
    const Rect rect{{10, 20}, {100, 40}};
    struct Case {
        const char* name;
        Rect other;
        Rect shared;
    };
    // The rectangle spans 10 to 110 across and 20 to 60 down. For the one beside it, the shared
    // part starts at the larger left edge, 130, and its width is 0, while the height of 40 they
    // have in common is kept.
    const Case cases[] = {
        {"overlapping its corner", {{80, 50}, {100, 100}}, {{80, 50}, {30, 10}}},
        {"inside it", {{20, 30}, {10, 10}}, {{20, 30}, {10, 10}}},
        {"around it", {{0, 0}, {200, 200}}, rect},
        {"beside it", {{130, 20}, {10, 40}}, {{130, 20}, {0, 40}}},
        {"below it", {{10, 70}, {100, 5}}, {{10, 70}, {100, 0}}},
        {"at its edge", {{110, 20}, {10, 40}}, {{110, 20}, {0, 40}}},
    };
    for (const Case& c : cases) {
        // Checked both ways round, since the result must not depend on which rectangle comes
        // first.
        EXPECT_EQ(intersection(rect, c.other), c.shared) << c.name;
        EXPECT_EQ(intersection(c.other, rect), c.shared) << c.name;
    }
}

// A measuring copy kept hidden in its place has the same identifiers as the view on show; only the
// one on show is found among the shown views.
TEST_F(GeometryTest, TheShownViewOfAnIdentifierIsNotTheHiddenCopyBeforeIt) {
    // The hidden copy comes first, so a plain search meets it before the shown view. The different
    // sizes, 10 and 20, tell which of the two was found.
    ViewGraph graph(ZStack({VStack({box("line", 10, 10)}).hidden(), box("line", 20, 20)}));
    graph.layout({100.0, 100.0});
    EXPECT_EQ(findByIdentifier(*graph.root(), "line")->frame().size.width, 10);
    EXPECT_EQ(findShownByIdentifier(*graph.root(), "line")->frame().size.width, 20);
    EXPECT_EQ(findShownByIdentifier(*graph.root(), "none"), nullptr);
}

} // namespace
} // namespace marlet::platform::ui
