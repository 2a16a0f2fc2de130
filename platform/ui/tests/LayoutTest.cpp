/*
 * Checks where layout puts views, mostly by building a small view tree, laying it out in a
 * ViewGraph under a given proposal and comparing the frames of identified nodes with numbers
 * worked out by hand. The larger tables run through one shared fixture, which turns a view into a
 * map from identifier to frame. Other tests keep the graph or a probing CustomLayout themselves,
 * because they check how often a child is measured or placed, how scrolling moves it, or where
 * baselines fall. Frames are in the root's coordinates, so a nested view's expected origin
 * includes the offsets of all that surrounds it.
 */
#include "platform/ui/CustomLayout.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "platform/ui/tests/Printers.hpp"
#include "tests/support/PlatformTest.hpp"
#include "tests/support/UiTest.hpp"

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace marlet::platform::ui {
namespace {

using testing::box;

using Frames = std::map<std::string, Rect>;

// A box that takes whatever width it is offered.
View stretch(const std::string& id, double height) {
    // The width is left unset, so the shape follows its offer across while its height stays fixed.
    // Offered 146 by 100 with a height of 20, it becomes 146 by 20.
    return Shape::rectangle().fill(Color::gray(0.5)).frame(std::nullopt, height).accessibilityIdentifier(id);
}

// One row of a layout table. The view is a function, so it is built only when its row runs, and
// `expected` may name just some of the identifiers: those left out are not checked.
struct LayoutCase {
    std::string name;
    std::function<View()> view;
    ProposedSize proposal;
    Frames expected;
};

// Fixture that lays out a view without a window and reads back its frames.
class LayoutTest : public testing::PlatformTest {
protected:
    // Wraps the view with the identifier "root", lays it out once and copies out the frames. The
    // copies outlive the graph, which ends with this call along with its nodes, so tests that need
    // a Node must hold a graph of their own.
    Frames layout(const View& view, ProposedSize proposal,
                  LayoutDirection direction = LayoutDirection::leftToRight) {
        Environment environment;
        environment.layoutDirection = direction;
        ViewGraph graph(view.accessibilityIdentifier("root"), environment);
        graph.layout(proposal);
        Frames frames;
        // Nodes without an identifier are passed over, so frames and stacks inside a case do not
        // appear unless named.
        for (Node* node : findAll(*graph.root(), [](const Node& n) {
                 return !n.attributes().accessibility.identifier.empty();
             })) {
            // Two nodes with one identifier would share an entry, the later one found replacing
            // the earlier, so identifiers within a view need to differ.
            frames[node->attributes().accessibility.identifier] = node->frame();
        }
        return frames;
    }
    void expectLayouts(const std::vector<LayoutCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            Frames frames = layout(c.view(), c.proposal);
            // The check for the identifier comes first because frames[id] would insert an empty
            // frame for a missing one. As an ASSERT it leaves this function, so the rows after a
            // missing identifier do not run, while a wrong frame is reported and the loop goes on.
            for (const auto& [id, frame] : c.expected) {
                ASSERT_TRUE(frames.contains(id)) << id;
                EXPECT_EQ(frames[id], frame) << id;
            }
        }
    }
};

// Where no spacing is given, the expected numbers rest on a default gap of 8 between neighbours
// and a least length of 8 for a spacer.
TEST_F(LayoutTest, StacksFramesPaddingAndFlexibleFramesComeOutAsWorkedByHand) {
    const std::vector<LayoutCase> cases = {
        {"hstack centres children across and spaces them",
         [] {
             // The stack hugs its children: 50 + 10 + 30 = 90 wide, not the 200 offered, and as
             // high as the tallest, 40. So "a" sits (40 - 20) / 2 = 10 down.
             return HStack({.spacing = 10}, {box("a", 50, 20), box("b", 30, 40)});
         },
         {200.0, 100.0},
         {{"root", {{0, 0}, {90, 40}}}, {"a", {{0, 10}, {50, 20}}}, {"b", {{60, 0}, {30, 40}}}}},
        {"a spacer takes what the fixed children leave, spacing around it included",
         [] {
             // The spacer has a gap of 8 on both sides and takes 200 - 50 - 30 - 16 = 104, which
             // puts "b" at 50 + 8 + 104 + 8 = 170.
             return HStack({box("a", 50, 20), Spacer(), box("b", 30, 20)});
         },
         {200.0, 100.0},
         {{"root", {{0, 0}, {200, 20}}}, {"a", {{0, 0}, {50, 20}}}, {"b", {{170, 0}, {30, 20}}}}},
        {"a flexible child beside a spacer takes all but the spacer's least length",
         [] {
             // The width left for "a" is 200 - 30 for "b" - 16 for two gaps - 8 for the spacer =
             // 146. The two do not split the free width.
             return HStack({stretch("a", 20), Spacer(), box("b", 30, 20)});
         },
         {200.0, 100.0},
         {{"a", {{0, 0}, {146, 20}}}, {"b", {{170, 0}, {30, 20}}}}},
        {"a child of a lower priority still comes before a spacer",
         [] {
             // Three gaps make 24 here, so "c" gets 200 - 50 - 30 - 24 - 8 = 88 and the spacer
             // keeps only its 8, even though "c" has priority -1.
             return HStack(
                 {box("a", 50, 20), stretch("c", 20).layoutPriority(-1), Spacer(), box("b", 30, 20)});
         },
         {200.0, 100.0},
         {{"a", {{0, 0}, {50, 20}}}, {"c", {{58, 0}, {88, 20}}}, {"b", {{170, 0}, {30, 20}}}}},
        {"vstack aligns leading edges",
         [] {
             return VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                           {box("a", 100, 10), box("b", 40, 10)});
         },
         {300.0, 300.0},
         {{"root", {{0, 0}, {100, 20}}}, {"b", {{0, 10}, {40, 10}}}}},
        {"vstack aligns trailing edges",
         [] {
             // The trailing edges meet at 100, so "b" starts at 100 - 40 = 60, and at 10 + 4 = 14
             // down.
             return VStack({.alignment = HorizontalAlignment::trailing, .spacing = 4},
                           {box("a", 100, 10), box("b", 40, 10)});
         },
         {300.0, 300.0},
         {{"root", {{0, 0}, {100, 24}}}, {"b", {{60, 14}, {40, 10}}}}},
        {"padding on every edge",
         [] { return box("a", 100, 50).padding(18); },
         {500.0, 500.0},
         {{"root", {{0, 0}, {136, 86}}}, {"a", {{18, 18}, {100, 50}}}}},
        {"padding per edge",
         [] { return box("a", 100, 50).padding({.top = 9, .leading = 14, .bottom = 9, .trailing = 14}); },
         {500.0, 500.0},
         {{"root", {{0, 0}, {128, 68}}}, {"a", {{14, 9}, {100, 50}}}}},
        {"a flexible frame up to infinity takes the offered width, content leading",
         [] { return box("a", 50, 20).frame({.maxWidth = infinity, .alignment = Alignment::leading()}); },
         {300.0, 100.0},
         {{"root", {{0, 0}, {300, 20}}}, {"a", {{0, 0}, {50, 20}}}}},
        {"a minimum width grows a small child's frame, content centred",
         [] { return box("a", 50, 20).frame({.minWidth = 100}); },
         {300.0, 100.0},
         {{"root", {{0, 0}, {100, 20}}}, {"a", {{25, 0}, {50, 20}}}}},
        {"a maximum width caps the offer",
         [] { return stretch("a", 20).frame({.maxWidth = 120}); },
         {300.0, 100.0},
         {{"root", {{0, 0}, {120, 20}}}, {"a", {{0, 0}, {120, 20}}}}},
        {"a fixed frame aligns its content bottom-trailing",
         [] { return box("a", 20, 10).frame(60, 30, Alignment::bottomTrailing()); },
         {300.0, 100.0},
         {{"root", {{0, 0}, {60, 30}}}, {"a", {{40, 20}, {20, 10}}}}},
        {"equally flexible children share the width evenly",
         [] {
             return HStack({.spacing = 0}, {stretch("a", 10), stretch("b", 10)});
         },
         {200.0, 50.0},
         {{"a", {{0, 0}, {100, 10}}}, {"b", {{100, 0}, {100, 10}}}}},
        {"the less flexible child is served first",
         [] {
             // Served first, "a" takes 60 of its half and leaves 140 for "b". In the other order
             // "b" would stop at its half, 100, and 40 points would go unused.
             return HStack({.spacing = 0}, {stretch("a", 10).frame({.maxWidth = 60}), stretch("b", 10)});
         },
         {200.0, 50.0},
         {{"a", {{0, 0}, {60, 10}}}, {"b", {{60, 0}, {140, 10}}}}},
        {"a higher layout priority is served before the others' least sizes",
         [] {
             // Only the 30 that "a" needs at least is held back, and "b" is offered the other 170
             // before "a" is served.
             return HStack({.spacing = 0},
                           {stretch("a", 10).frame({.minWidth = 30}), stretch("b", 10).layoutPriority(1)});
         },
         {200.0, 50.0},
         {{"a", {{0, 0}, {30, 10}}}, {"b", {{30, 0}, {170, 10}}}}},
        {"a child whose least length binds is served before one that grows further",
         [] {
             // "a" can vary by 30 (70 to 100) and "b" by 40 (0 to 40), so "a" goes first: offered
             // 50, it takes its least, 70, and "b" gets 30. With "b" first, it would take 40 and
             // the two would need 110 of the 100.
             return HStack({.spacing = 0}, {stretch("a", 10).frame({.minWidth = 70, .maxWidth = 100}),
                                            stretch("b", 10).frame({.maxWidth = 40})});
         },
         {100.0, 50.0},
         {{"a", {{0, 0}, {70, 10}}}, {"b", {{70, 0}, {30, 10}}}}},
        {"zstack centres the smaller child in the union",
         [] {
             return ZStack({box("a", 100, 50), box("b", 20, 20)});
         },
         {300.0, 300.0},
         {{"root", {{0, 0}, {100, 50}}}, {"b", {{40, 15}, {20, 20}}}}},
        {"a background takes the size of what it is behind",
         [] {
             // The background is offered the padded size, 50 by 20, but its height is fixed at
             // 100. Centred, it starts at (20 - 100) / 2 = -40, and the root stays 50 by 20.
             return box("a", 40, 10).padding(5).background(stretch("bg", 100).accessibilityIdentifier("bg"));
         },
         {300.0, 300.0},
         {{"root", {{0, 0}, {50, 20}}}, {"bg", {{0, -40}, {50, 100}}}, {"a", {{5, 5}, {40, 10}}}}},
        {"an offset moves the view and its children without moving others",
         [] {
             // "b" stays at 10, where it would be without the offset: the stack reckons with the
             // place "a" had before it moved.
             return HStack({.spacing = 0}, {box("a", 10, 10).offset(3, 4), box("b", 10, 10)});
         },
         {300.0, 300.0},
         {{"a", {{3, 4}, {10, 10}}}, {"b", {{10, 0}, {10, 10}}}}},
        {"a vertical spacer pushes the rest down, at least its minimum",
         [] {
             // The spacer grows to 100 - 10 - 10 = 80, well over its least length of 12, so "b"
             // ends flush with the bottom at 90 + 10 = 100.
             return VStack({.spacing = 0}, {box("a", 10, 10), Spacer(12), box("b", 10, 10)})
                 .frame(std::nullopt, 100);
         },
         {300.0, 300.0},
         {{"a", {{0, 0}, {10, 10}}}, {"b", {{0, 90}, {10, 10}}}}},
        {"a background behind nothing takes no room",
         [] {
             // The empty view adds no child to the row, and its background must not add one
             // either, or the stretching shape would widen the root beyond 10.
             return HStack({.spacing = 0}, {View().background(stretch("bg", 30)), box("a", 10, 10)});
         },
         {300.0, 300.0},
         {{"root", {{0, 0}, {10, 10}}}, {"a", {{0, 0}, {10, 10}}}}},
    };
    expectLayouts(cases);
}

// A child's least length along a stack is what it takes offered none, which a text finds by breaking
// at every character, so the stack asks for it only where it tells: of a child that grows only so far
// (how flexible it is) and of one of a lower priority than another's (what it keeps), not of an
// endless child of the highest priority, which is the most flexible whatever its least.
TEST_F(LayoutTest, AStackAsksForAChildsLeastLengthOnlyWhereItTells) {
    // Notes each size it is offered and takes all of it, so it is endless along both axes. The
    // list is shared through a pointer, so the test can read it after the layout is done with the
    // view.
    struct Recorder {
        std::shared_ptr<std::vector<ProposedSize>> asked;
        Size sizeThatFits(ProposedSize p, LayoutSubviews&) const {
            asked->push_back(p);
            return {p.width.value_or(10), p.height.value_or(10)};
        }
        void placeSubviews(Rect, ProposedSize, LayoutSubviews&) const {}
    };
    // `around` places the recorder in a stack, and `axis` is that stack's direction, the only one
    // in which an offer of nothing counts.
    struct Case {
        const char* name;
        std::function<View(View)> around;
        Axis axis;
        bool askedAtNone;
    };
    const Case cases[] = {
        {"an endless child of the highest priority",
         [](View child) {
             return HStack({child, box("b", 30, 20)});
         },
         Axis::horizontal, false},
        {"an endless child beside a spacer",
         [](View child) {
             return VStack({child, Spacer(), box("b", 30, 20)});
         },
         Axis::vertical, false},
        {"an endless child of a lower priority",
         [](View child) {
             return HStack({child.layoutPriority(-1), box("b", 30, 20)});
         },
         Axis::horizontal, true},
        {"an endless child of a lower priority than the first",
         [](View child) {
             return HStack({box("b", 30, 20).layoutPriority(1), child});
         },
         Axis::horizontal, true},
        {"a child that grows only so far",
         [](View child) {
             return VStack({child.frame({.maxHeight = 60}), box("b", 30, 20)});
         },
         Axis::vertical, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto asked = std::make_shared<std::vector<ProposedSize>>();
        (void)layout(c.around(CustomLayout(Recorder{asked}, {})), {200.0, 100.0});
        // Without any offer recorded, the rows that expect no question about the least length
        // would pass without testing anything.
        ASSERT_FALSE(asked->empty());
        const bool atNone =
            std::ranges::any_of(*asked, [&](const ProposedSize& p) { return p.along(c.axis) == 0.0; });
        EXPECT_EQ(atNone, c.askedAtNone);
    }
}

// While its content is longer than it and its bar shows, a scroll view lays the content out beside
// the bar's lane (5 points of bar, 2 clear each side of it) rather than under the bar.
TEST_F(LayoutTest, AScrollViewKeepsItsBarsLaneBesideContentLongerThanItself) {
    // The view is always 200 by 100, so each row differs only in its options and in the content's
    // size.
    auto scroller = [](ScrollOptions options, View content) {
        return ScrollView(options, std::move(content)).frame(200, 100);
    };
    // The lane is 5 + 2 + 2 = 9 points, which leaves 200 - 9 = 191 across. A box 100 wide is then
    // centred at (191 - 100) / 2 = 45.5, against 50 when the content fits and there is no lane.
    const std::vector<LayoutCase> cases = {
        {"longer content is inset by the lane",
         [&] { return scroller({}, stretch("c", 300)); },
         {200.0, 100.0},
         {{"c", {{0, 0}, {191, 300}}}}},
        {"content that fits keeps the whole width",
         [&] { return scroller({}, stretch("c", 60)); },
         {200.0, 100.0},
         {{"c", {{0, 0}, {200, 60}}}}},
        {"content exactly as long as the view has no bar to make room for",
         [&] { return scroller({}, stretch("c", 100)); },
         {200.0, 100.0},
         {{"c", {{0, 0}, {200, 100}}}}},
        {"narrow content that fits is centred in the whole width",
         [&] { return scroller({}, box("c", 100, 60)); },
         {200.0, 100.0},
         {{"c", {{50, 0}, {100, 60}}}}},
        {"no bar, no lane",
         [&] { return scroller({.showsIndicators = false}, stretch("c", 300)); },
         {200.0, 100.0},
         {{"c", {{0, 0}, {200, 300}}}}},
        {"narrow content is centred in what the lane leaves",
         [&] { return scroller({}, box("c", 100, 300)); },
         {200.0, 100.0},
         {{"c", {{45.5, 0}, {100, 300}}}}},
        {"a horizontal scroll view keeps the lane at its bottom",
         [&] {
             // The height is left unset, so the shape shows what the lane leaves of it: 100 - 9 =
             // 91. A box 40 high is centred in that at (91 - 40) / 2 = 25.5.
             return scroller({.axis = Axis::horizontal}, Shape::rectangle()
                                                             .fill(Color::gray(0.5))
                                                             .frame(400, std::nullopt)
                                                             .accessibilityIdentifier("c"));
         },
         {200.0, 100.0},
         {{"c", {{0, 0}, {400, 91}}}}},
        {"low content is centred in what the lane leaves of the height",
         [&] { return scroller({.axis = Axis::horizontal}, box("c", 400, 40)); },
         {200.0, 100.0},
         {{"c", {{0, 25.5}, {400, 40}}}}},
    };
    expectLayouts(cases);
}

// A scroll view places its content once a pass, where the offset shows it; asked to scroll to a view
// of its content, it places the content first to find where that view lies.
TEST_F(LayoutTest, AScrollViewPlacesItsContentOnceUnlessItLooksForAViewToScrollTo) {
    // Sits in the content and counts how often it is placed, which stands for placements of the
    // content as a whole.
    struct Counter {
        std::shared_ptr<int> placed;
        Size sizeThatFits(ProposedSize, LayoutSubviews&) const { return {}; }
        void placeSubviews(Rect, ProposedSize, LayoutSubviews&) const { ++*placed; }
    };
    auto placed = std::make_shared<int>(0);
    auto controller = std::make_shared<ScrollController>();
    // The boxes make 400 points in a view 150 high, so offsets up to 250 keep it filled. "c"
    // begins at 200, within that range; without "d" the limit would be 150 and "c" could not reach
    // the top.
    View content =
        VStack({.spacing = 0}, {box("a", 50, 100), box("b", 50, 100), box("c", 50, 100).id(Id("c")),
                                box("d", 50, 100), CustomLayout(Counter{placed}, {})});
    ViewGraph graph(ScrollView({.controller = controller}, content).frame(200, 150), Environment{});
    graph.layout(ProposedSize{200.0, 150.0});
    EXPECT_EQ(*placed, 1);
    controller->scrollTo(Id("c"), UnitPoint::top());
    graph.layout(ProposedSize{200.0, 150.0});
    EXPECT_EQ(*placed, 3) << "placed to find the view, then where it shows";
    Node* c = findByIdentifier(*graph.root(), "c");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->frame().origin.y, 0) << "its top at the view's";
    graph.layout(ProposedSize{200.0, 150.0});
    // One more placement, not two: the request was used up by the pass before, so this pass has no
    // view to look for.
    EXPECT_EQ(*placed, 4);
    EXPECT_EQ(c->frame().origin.y, 0) << "the offset stays";
}

// What the lower priorities need at least is kept for them even when that leaves nothing.
TEST_F(LayoutTest, ChildrenTooWideForTheStackLeaveTheFirstServedNothing) {
    // The shape has no frame, so it would fill any width it got. Its higher priority has it served
    // first, yet "a" needs 150 of the 100 offered.
    View shape = Shape::rectangle().fill(Color::gray(0.5)).accessibilityIdentifier("b");
    Frames frames =
        layout(HStack({.spacing = 0}, {shape.layoutPriority(1), box("a", 150, 10)}), {100.0, 50.0});
    // What is left, 100 - 150 = -50, has to come out as a width of 0 and not as a negative one.
    EXPECT_EQ(frames["b"].size.width, 0);
    // "a" overflows the offer instead of shrinking. The shape takes the full height of 50, so "a"
    // is centred at (50 - 10) / 2 = 20.
    EXPECT_EQ(frames["a"], (Rect{{0, 20}, {150, 10}}));
}

TEST_F(LayoutTest, RightToLeftMirrorsStacksAlignmentsAndPadding) {
    Frames hstack = layout(HStack({.spacing = 10}, {box("a", 50, 20), box("b", 30, 20)}).frame(200, 20),
                           {200.0, 20.0}, LayoutDirection::rightToLeft);
    // The stack is 50 + 10 + 30 = 90 wide and starts at (200 - 90) / 2 = 55. "b" fills 55 to 85,
    // and "a" follows the gap at 95.
    EXPECT_EQ(hstack["a"], (Rect{{95, 0}, {50, 20}})); // the stack is centred, its first child on the right
    EXPECT_EQ(hstack["b"], (Rect{{55, 0}, {30, 20}}));

    Frames leading = layout(VStack({.alignment = HorizontalAlignment::leading, .spacing = 0},
                                   {box("a", 100, 10), box("b", 40, 10)}),
                            {300.0, 300.0}, LayoutDirection::rightToLeft);
    // Leading is now the right edge, so "b" starts at 100 - 40 = 60.
    EXPECT_EQ(leading["b"], (Rect{{60, 10}, {40, 10}}));

    Frames padded = layout(box("a", 10, 10)
                               .padding({.leading = 20, .trailing = 5})
                               .frame({.maxWidth = infinity, .alignment = Alignment::leading()}),
                           {100.0, 100.0}, LayoutDirection::rightToLeft);
    // The leading 20 lies on the right and the frame's leading alignment pushes there too: 100 -
    // 20 - 10 = 70. The trailing 5 lies on the left and does not move the box.
    EXPECT_EQ(padded["a"], (Rect{{70, 0}, {10, 10}}));
}

TEST_F(LayoutTest, TextsAlignOnTheirFirstBaseline) {
    View row = HStack({.alignment = VerticalAlignment::firstTextBaseline, .spacing = 4},
                      {Text::verbatim("Big").font(Font::system(24)).accessibilityIdentifier("big"),
                       Text::verbatim("small").font(Font::system(11)).accessibilityIdentifier("small")});
    ViewGraph graph(row);
    graph.layout({400.0, 400.0});
    Node* big = findByIdentifier(*graph.root(), "big");
    Node* small = findByIdentifier(*graph.root(), "small");
    // A node's baseline is measured from its own top, so its minY is added to compare the two. It
    // is asked with the proposal the node was laid out with, since another width could break the
    // text differently.
    auto baselineOf = [](Node* n) { return n->frame().minY() + *n->baseline(n->proposal(), false); };
    EXPECT_NEAR(baselineOf(big), baselineOf(small), 1e-9);
    // The smaller font rises less above its baseline, so its top must lie lower. This rules out a
    // row that merely aligns tops.
    EXPECT_GT(small->frame().minY(), big->frame().minY());
}

} // namespace
} // namespace marlet::platform::ui
