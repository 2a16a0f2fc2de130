/*
 * Tests the reads beneath the target check directly, without its continuations or its log line.
 * The first group puts a browser with one window in front, focuses an element through read() and
 * examines what the focus read reports, above all which web area it names as the page root; that
 * root is what the page walk starts from. The second group needs no desktop: the walk takes its
 * nodes, clock and visit function as arguments and runs here over plain integers, and the
 * classification of a node works on bare values.
 */
#include "delivery/DeliveryTargetCheck.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "platform/desktop/StandInWebPage.hpp"

#include <gtest/gtest.h>
#include <map>

using namespace marlet;
using platform::AXError;
using platform::AXNode;
using platform::StandInWebPage;
using Editors = DeliveryWindowEditors;

namespace {

class DeliveryTargetReadsTest : public marlet::testing::DeliveryTest {
protected:
    DeliveryTargetReadsTest() {
        app = launch("com.google.Chrome", "Browser");
        window = app->addWindow("Page", platform::Rect{{100, 100}, {800, 600}});
        clock.runUntilIdle();
    }

    // The read is synchronous, so no clock step lies between setting the focus and the answer.
    DeliveryTargetCheck::FocusAnswer read(const std::shared_ptr<AXNode>& focused) {
        app->focus(focused);
        return DeliveryTargetCheck::readFocus(app->pid(), std::nullopt);
    }

    std::shared_ptr<platform::StandInApp> app;
    std::shared_ptr<AXNode> window;
};

TEST_F(DeliveryTargetReadsTest, aTopWebAreaIsTheDocumentUnlessItsParentChainRunsPastTwelve) {
    // The focused web area sits below `depth` groups, and those sit below the outer page. With 11
    // groups the outer root is the twelfth parent and is still found; with 12 it is the thirteenth
    // and out of reach.
    for (int depth : {0, 11, 12, 13}) {
        SCOPED_TRACE(depth);
        StandInWebPage outer(app);
        auto inner = outer.addGroupChain(depth); // groups between the window's page and the focused area
        // At depth 0 the chain is the outer root itself. The page then goes directly into the
        // window, beside the outer one, and has no web area above it.
        StandInWebPage page(app, inner == outer.root() ? window : inner);
        // One text gives the focused area a child, which hasChildren reports below.
        page.addText(1);
        if (depth == 0) {
            auto answer = read(page.root());
            EXPECT_TRUE(answer.read.hasChildren);
            EXPECT_TRUE(answer.read.topDocument);
            EXPECT_EQ(answer.pageRoot, page.root()->element());
            continue;
        }
        auto answer = read(page.root());
        EXPECT_TRUE(answer.read.webContent);
        // Below the outer web area the focused one is never the top; past twelve parents the outer one
        // is not even reached.
        EXPECT_FALSE(answer.read.topDocument);
        // For 11 groups the page root is the outer root. For 12 and 13 the parent walk ends among
        // the groups, and the focused area, the last web area met, is named instead.
        EXPECT_EQ(answer.pageRoot, (depth < 12 ? outer.root() : page.root())->element());
    }
}

TEST_F(DeliveryTargetReadsTest, aButtonInANestedPageFindsTheOuterPage) {
    StandInWebPage outer(app);
    auto frame = outer.addWebArea();
    // The button lies two groups deep in the inner web area. The outermost web area is named as
    // the page root, not the frame, so a walk from there also covers inputs outside the frame.
    auto button = StandInWebPage(app, frame).addButton("Go", outer.addGroupChain(2, frame));
    auto answer = read(button);
    EXPECT_EQ(answer.read.role, "AXButton");
    EXPECT_TRUE(answer.read.webContent);
    EXPECT_FALSE(answer.read.topDocument);
    EXPECT_EQ(answer.pageRoot, outer.root()->element());
}

TEST_F(DeliveryTargetReadsTest, aSettableValueIsAnEditableSignalWithoutParentWalk) {
    StandInWebPage page(app);
    auto link = page.addLink("Edit me");
    app->modify([&] {
        // A settable value is enough to make a link count as editable. The link does sit in a
        // page, yet webContent stays false and no page root is named: the signal settles the
        // matter, so the parents are not read at all.
        link->setSettable("AXValue", true);
        link->set("AXValue", platform::AXValue("x"));
    });
    auto answer = read(link);
    EXPECT_TRUE(answer.read.editableSignal);
    EXPECT_FALSE(answer.read.webContent);
    EXPECT_FALSE(answer.pageRoot);
}

TEST_F(DeliveryTargetReadsTest, thePageWalkConcludesOrNamesWhyNot) {
    StandInWebPage page(app);
    // An element that does not support children is a leaf. The walk is complete after one node,
    // which the log writes as no-input/1.
    app->modify([&] { page.root()->fail("AXChildren", AXError::attributeUnsupported); });
    EXPECT_EQ(DeliveryTargetCheck::readPageInputs(page.root()->element()), Editors::none(1, true));
    EXPECT_EQ(Editors::none(1, true).logText(), "no-input/1");

    StandInWebPage other(app);
    auto group = other.addGroupChain(1);
    // This failure is different: the group may have children that could not be read, and one of
    // them may be an input. The walk must not conclude that there is none and names the error
    // instead; the second dash in the log text is the minus sign of the code.
    app->modify([&] { group->fail("AXChildren", AXError::cannotComplete); });
    const auto failed = DeliveryTargetCheck::readPageInputs(other.root()->element());
    EXPECT_EQ(failed.logText(), "unreadable(children-ax--25204)");

    EXPECT_EQ(DeliveryTargetCheck::readPageInputs(std::nullopt), Editors::unreadable("no-page"));
}

TEST(DeliveryTargetWalkTest, visitsEachNodeOnceWithinBudgetQueueAndTime) {
    using Visit = DeliveryTargetCheck::WindowVisit<int>;
    // 0 -> 1, 2; 1 -> 2 (met twice), 2 -> 0 (a cycle), 3 is an input nobody reaches.
    std::map<int, std::vector<int>> tree{{0, {1, 2}}, {1, {2}}, {2, {0}}};
    double now = 0;
    const auto clock = [&] { return now; };
    int visits = 0;
    // Reads the tree by reference, so a later change to it takes effect in the next walk, and
    // counts its calls to show that a node met twice is visited once.
    const auto visit = [&](int node) {
        ++visits;
        return node == 3 ? Visit{Visit::Kind::input, {}, {}} : Visit{Visit::Kind::children, tree[node], {}};
    };
    EXPECT_EQ(DeliveryTargetCheck::walk(0, 10, clock, visit, 0.3), Editors::none(3, true));
    EXPECT_EQ(visits, 3);
    // Nodes 0 and 1 use up the budget while 2 still waits, so the result is two nodes and not
    // complete. A budget of 0 ends the same way before the first visit.
    EXPECT_EQ(DeliveryTargetCheck::walk(0, 2, clock, visit, 0.3), Editors::none(2, false));
    EXPECT_EQ(DeliveryTargetCheck::walk(0, 0, clock, visit, 0.3), Editors::none(0, false));
    // With a budget of 1 the two children of the root are already too many for the queue. That is
    // reported as unreadable, unlike a walk merely cut by its budget.
    EXPECT_EQ(DeliveryTargetCheck::walk(0, 1, clock, visit, 0.3), Editors::unreadable("queue-limit"));
    // Opens the way to the input: the walk now goes through 0, 1 and 2 and finds it at 3.
    tree[2] = {3};
    EXPECT_EQ(DeliveryTargetCheck::walk(0, 10, clock, visit, 0.3), Editors::some(1));
    // The clock stands still, but an allowance of zero counts as used up at once.
    EXPECT_EQ(DeliveryTargetCheck::walk(0, 10, clock, visit, 0.0), Editors::unreadable("time-limit"));
    // Each visit costs 0.2 seconds. After nodes 0 and 1 the clock shows 0.4, past the allowed 0.3,
    // so the walk ends before it can reach the input at 3.
    const auto slowVisit = [&](int node) {
        now += 0.2;
        return visit(node);
    };
    EXPECT_EQ(DeliveryTargetCheck::walk(0, 10, clock, slowVisit, 0.3), Editors::unreadable("time-limit"));
}

TEST(DeliveryTargetWalkTest, classifiesANodeByRoleEditabilityAndChildren) {
    using Kind = DeliveryTargetCheck::WindowVisit<platform::AXElement>::Kind;
    // `children` set to true stands for a successful read with an empty list, false for a read
    // that gave none; `error` is the code that came with it. The rows show the order of the
    // decisions: a missing role comes before everything, then a text role or an editable signal
    // makes an input, and only then do the children count.
    const auto kind = [](std::optional<std::string> role, std::optional<bool> editable, bool children,
                         std::optional<std::int32_t> error) {
        auto visit = DeliveryTargetCheck::classify(
            role, editable, children ? std::optional(std::vector<platform::AXElement>{}) : std::nullopt,
            error);
        return std::pair(visit.kind, visit.reason);
    };
    EXPECT_EQ(kind(std::nullopt, true, true, {}),
              std::pair(Kind::unreadable, std::string("role-unreadable")));
    EXPECT_EQ(kind("", true, true, {}), std::pair(Kind::unreadable, std::string("role-unreadable")));
    // The role wins over an explicit "not editable".
    EXPECT_EQ(kind("AXSearchField", false, true, {}).first, Kind::input);
    EXPECT_EQ(kind("AXGroup", true, true, {}).first, Kind::input);
    EXPECT_EQ(kind("AXGroup", false, true, {}).first, Kind::children);
    // Without children the error code decides: -25212 or no code at all makes a leaf, whereas
    // -25200 leaves open what lies below and is unreadable.
    EXPECT_EQ(kind("AXGroup", std::nullopt, false, -25212).first, Kind::leaf);
    EXPECT_EQ(kind("AXGroup", std::nullopt, false, std::nullopt).first, Kind::leaf);
    EXPECT_EQ(kind("AXGroup", std::nullopt, false, -25200),
              std::pair(Kind::unreadable, std::string("children-ax--25200")));
}

} // namespace
