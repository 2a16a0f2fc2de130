/*
 * Checks how a view graph rebuilds when published values, per-view state or bindings change. Views
 * count their evaluations in a shared map, so a test can tell which bodies ran and how often. A
 * test builds a graph, lays it out, changes a value or calls a tap handler, then runs the clock
 * until idle, since rebuilds wait for that turn. Views reach the model and the counts through
 * plain pointers, so both must outlive the graph.
 */
#include "platform/ui/Dump.hpp"
#include "platform/ui/ForEach.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "tests/support/PlatformTest.hpp"

#include <map>
#include <string>

namespace marlet::platform::ui {
namespace {

struct Model {
    Published<int> a{0};
    Published<int> b{0};
    Published<std::vector<std::string>> items{};
};

using Counts = std::map<std::string, int>;

// Shows one of the model's values and counts its evaluations.
struct Show {
    Model* model;
    Counts* counts;
    std::string which;
    View body() const {
        ++(*counts)[which];
        // Only the chosen side of the conditional runs, so the view named a never reads b and a
        // change to b gives it no reason to run again.
        int value = which == "a" ? model->a.get() : model->b.get();
        return Text::verbatim(which + "=" + std::to_string(value)).accessibilityIdentifier(which);
    }
    // Compares the pointers and the name, not the model's values, so equality says nothing about a
    // change in the model; the read in the body does that.
    bool operator==(const Show&) const = default;
};

// A view with its own count of taps.
struct Tally {
    std::string name;
    Counts* counts;
    View body(Context& context) const {
        ++(*counts)[name];
        // Zero is just the starting value: a later evaluation of the same view gets back the count
        // its taps have left.
        State<int> taps = context.state(0);
        return Text::verbatim(name + ":" + std::to_string(taps.get()))
            .accessibilityIdentifier(name)
            .onTap([taps] { taps.set(taps.get() + 1); });
    }
    bool operator==(const Tally&) const = default;
};

struct Page {
    Model* model;
    Counts* counts;
    View body() const {
        ++(*counts)["page"];
        return VStack({Show{model, counts, "a"}, Show{model, counts, "b"}});
    }
};

class StateTest : public testing::PlatformTest {
protected:
    Model model;
    Counts counts;

    // Where the identified node has no text of its own, looks one level down at its first child. A
    // missing identifier gives (none), which fails a comparison without following a null pointer.
    std::string textOf(ViewGraph& graph, const std::string& id) {
        Node* node = findByIdentifier(*graph.root(), id);
        if (node && node->blueprint().textContent(*node).empty() && !node->children().empty()) {
            node = &node->child(0);
        }
        return node ? node->blueprint().textContent(*node) : "(none)";
    }
};

TEST_F(StateTest, AChangeRebuildsOnlyTheViewsThatReadItOncePerTurn) {
    ViewGraph graph(Page{&model, &counts});
    graph.layout({300.0, 300.0});
    EXPECT_EQ(counts, (Counts{{"page", 1}, {"a", 1}, {"b", 1}}));

    // Two sets in one turn cost one evaluation: the count for a goes from 1 to 2 and the text
    // shows the last value.
    model.a.set(1);
    model.a.set(2);
    EXPECT_EQ(counts["a"], 1); // nothing before the run loop turns
    clock.runUntilIdle();
    EXPECT_EQ(counts, (Counts{{"page", 1}, {"a", 2}, {"b", 1}}));
    EXPECT_EQ(textOf(graph, "a"), "a=2");
    EXPECT_EQ(graph.bodyEvaluations(), 4u);

    model.b.set(5);
    clock.runUntilIdle();
    EXPECT_EQ(counts, (Counts{{"page", 1}, {"a", 2}, {"b", 2}}));
}

TEST_F(StateTest, ViewStateSurvivesRebuildsByIdentityAndGoesWithIt) {
    struct Root {
        Model* model;
        Counts* counts;
        View body() const {
            // The strings serve as identities below, so a tally's state follows its string and not
            // its place in the list.
            std::vector<std::string> items = model->items.get();
            return VStack({Text::verbatim("b=" + std::to_string(model->b.get())),
                           ForEach(
                               items, [](const std::string& s) { return s; },
                               [this](const std::string& s) {
                                   return Tally{s, counts};
                               })});
        }
    };
    model.items.set({"x", "y"});
    ViewGraph graph(Root{&model, &counts});
    graph.layout({300.0, 300.0});
    findByIdentifier(*graph.root(), "y")->attributes().onTap();
    clock.runUntilIdle();
    EXPECT_EQ(textOf(graph, "y"), "y:1");
    EXPECT_EQ(counts["x"], 1); // the sibling is not rebuilt

    model.items.set({"y", "z", "x"}); // y moves to the front: its count goes with it
    clock.runUntilIdle();
    EXPECT_EQ(textOf(graph, "y"), "y:1");
    EXPECT_EQ(textOf(graph, "z"), "z:0");
    EXPECT_EQ(counts["y"], 2); // rebuilt once by its tap; moving kept it (equal values are not rebuilt)

    // The turn between the two sets matters: back to back they would reach the graph as one
    // change, in which y had never left.
    model.items.set({"x"});
    clock.runUntilIdle();
    model.items.set({"x", "y"}); // a view that left starts afresh
    clock.runUntilIdle();
    EXPECT_EQ(textOf(graph, "y"), "y:0");
}

TEST_F(StateTest, BindingsWriteTheOwnersValueAndRebuildItsReaders) {
    struct Editor {
        Binding<int> value;
        View body() const {
            // The handler holds a copy of the binding, so it does not depend on this Editor value
            // still existing when the tap comes.
            return Text::verbatim("edit").accessibilityIdentifier("edit").onTap(
                [value = value] { value.set(value.get() + 10); });
        }
    };
    struct Owner {
        Counts* counts;
        View body(Context& context) const {
            ++(*counts)["owner"];
            // One tap through the binding gives 1 + 10 = 11. Owner reads the value itself, so its
            // body runs a second time.
            State<int> total = context.state(1);
            return VStack(
                {Text::verbatim("total " + std::to_string(total.get())).accessibilityIdentifier("total"),
                 Editor{total.binding()}});
        }
    };
    ViewGraph graph(Owner{&counts});
    graph.layout({300.0, 300.0});
    findByIdentifier(*graph.root(), "edit")->attributes().onTap();
    clock.runUntilIdle();
    EXPECT_EQ(textOf(graph, "total"), "total 11");
    EXPECT_EQ(counts["owner"], 2);
}

TEST_F(StateTest, ConditionalContentComesAndGoesAndObserversCanUnsubscribe) {
    struct Maybe {
        Model* model;
        View body() const {
            return VStack(
                {model->a.get() > 0 ? View(Text::verbatim("shown").accessibilityIdentifier("shown")) : View(),
                 Text::verbatim("always")});
        }
    };
    ViewGraph graph(Maybe{&model});
    graph.layout({300.0, 300.0});
    EXPECT_EQ(findByIdentifier(*graph.root(), "shown"), nullptr);
    // Declared before the subscription, so it is destroyed after it and the observer's reference
    // to it holds throughout.
    std::vector<int> seen;
    Subscription subscription = model.a.observe([&](const int& v) { seen.push_back(v); });
    model.a.set(1);
    clock.runUntilIdle();
    ASSERT_NE(findByIdentifier(*graph.root(), "shown"), nullptr);
    // Ends the observer alone: the graph still follows a, so setting 0 removes the text while seen
    // keeps just the 1.
    subscription.cancel();
    model.a.set(0);
    clock.runUntilIdle();
    EXPECT_EQ(findByIdentifier(*graph.root(), "shown"), nullptr);
    EXPECT_EQ(seen, std::vector<int>{1});
}

} // namespace
} // namespace marlet::platform::ui
