#include "platform/desktop/Windows.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/ScrollState.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "tests/support/UiTest.hpp"

#include <map>
#include <string>

namespace marlet::platform::ui {
namespace {

using Counts = std::map<std::string, int>;

struct ShownModel {
    Published<std::string> shown{"a"};
    Published<int> value{0};
};

// A view with its own count of taps, as a page's row keeps it.
struct Taps {
    std::string page;
    View body(Context& context) const {
        State<int> taps = context.state(0);
        return Text::verbatim("taps " + std::to_string(taps.get()))
            .accessibilityIdentifier(page + "-taps")
            .onTap([taps] { taps.set(taps.get() + 1); });
    }
    bool operator==(const Taps&) const = default;
};

// A draft that starts from the value it is given and then is its own.
struct Draft {
    int from = 0;
    View body(Context& context) const {
        State<int> draft = context.state(from);
        return Text::verbatim("draft " + std::to_string(draft.get()));
    }
    bool operator==(const Draft&) const = default;
};

// The value it is given, slid to over ten seconds.
struct Slide {
    int to = 0;
    View body(Context& context) const {
        const double shown = context.animated(static_cast<double>(to), Animation::linear(10));
        return Text::verbatim("slide " + std::to_string(static_cast<int>(shown * 10)));
    }
    bool operator==(const Slide&) const = default;
};

// The clock's second, drawn anew on every display frame.
struct Seconds {
    View body(Context& context) const {
        return Text::verbatim("second " + std::to_string(static_cast<int>(context.frameTime())));
    }
    bool operator==(const Seconds&) const = default;
};

// A page taller than the window: its taps, the model's value on page "a" alone, the clock's second, a
// draft from the value, the value slid to, a text field a person types into, and rows to scroll past; it
// counts its evaluations, appearances and disappearances.
struct ShownPage {
    std::string name;
    ShownModel* model;
    Counts* counts;
    View body() const {
        ++(*counts)[name + " built"];
        std::vector<View> rows{
            Taps{name},
            Text::verbatim(name == "a" ? "value " + std::to_string(model->value.get()) : "page " + name)
                .accessibilityIdentifier(name + "-title"),
            Seconds{},
            Draft{name == "a" ? model->value.get() : 0},
            Slide{name == "a" ? model->value.get() : 0},
            Hosted<TextFieldControl>(
                [counts = counts, id = name + "-field"] {
                    ++(*counts)["fields made"];
                    auto field = std::make_unique<TextFieldControl>(TextFieldControl::Options{}, "seed");
                    field->identifier = id;
                    return field;
                },
                [](TextFieldControl&) {})
                .frame(120, 22)};
        for (int i = 0; i < 12; ++i) {
            rows.push_back(Text::verbatim("row " + std::to_string(i)).frame(std::nullopt, 30));
        }
        return VStack({.spacing = 0}, std::move(rows))
            .onAppear([counts = counts, name = name] { ++(*counts)[name + " appeared"]; })
            .onDisappear([counts = counts, name = name] { ++(*counts)[name + " disappeared"]; });
    }
    bool operator==(const ShownPage&) const = default;
};

// The model's page in a scroll view identified by its name, kept while away when `kept` says so.
struct Book {
    ShownModel* model;
    Counts* counts;
    std::size_t kept;
    View body() const {
        const std::string page = model->shown.get();
        return VStack({ScrollView({.showsIndicators = false}, ShownPage{page, model, counts})
                           .id(Id(page))
                           .keptWhileAway(kept)
                           .accessibilityIdentifier("scroll")});
    }
    bool operator==(const Book&) const = default;
};

class KeptWhileAwayTest : public testing::UiTest {
protected:
    ShownModel model;
    Counts counts;
    const Rect frame{{100, 100}, {300, 200}};

    void go(const std::string& page) {
        model.shown.set(page);
        clock.runUntilIdle();
    }
    // What the person made of page "a": a tap, a word typed into its field, and its rows scrolled.
    void useA(HostingWindow& host) {
        click(host, "a-taps");
        click(host, "a-field");
        desktop.inputEvents().typeText("typed");
        clock.runUntilIdle();
        desktop.inputEvents().moveMouse(centerOf(host, "scroll"));
        desktop.inputEvents().scroll(-120);
        clock.runUntilIdle();
    }
    // The window of a page built anew, as the kept one must show it.
    std::string dumpBuiltAnew(const std::string& page) {
        ShownModel fresh;
        fresh.shown.set(page);
        fresh.value.set(model.value.get());
        Counts ignored;
        auto host = show(Book{&fresh, &ignored, 0}, frame);
        std::string dump = host->dump();
        host->window().close();
        clock.runUntilIdle();
        return dump;
    }
};

TEST_F(KeptWhileAwayTest, AKeptPageComesBackAsAPageBuiltAnewWouldShowItKeepingItsNodes) {
    auto host = show(Book{&model, &counts, 2}, frame);
    useA(*host);
    ASSERT_NE(host->findText("taps 1"), nullptr) << host->dump();
    ASSERT_GT(node(*host, "scroll").data<ScrollState>().offset, 0);
    const Node* row = host->findText("row 3");

    model.value.set(3); // its slide is under way as it leaves
    clock.runUntilIdle();
    const int built = counts["a built"];
    go("b");
    EXPECT_EQ(counts["a disappeared"], 1);
    EXPECT_EQ(host->find("a-taps"), nullptr) << "a page kept away is not in the tree";
    const int madeBefore = counts["fields made"];
    clock.advance(2);

    go("a");
    EXPECT_EQ(counts["a built"], built) << "nothing it read changed: its body is not evaluated again";
    EXPECT_EQ(host->findText("row 3"), row) << "its nodes are the kept ones";
    EXPECT_EQ(counts["a appeared"], 2);
    EXPECT_EQ(counts["fields made"], madeBefore + 1) << "its control is made anew";
    EXPECT_EQ(node(*host, "scroll").data<ScrollState>().offset, 0) << "it starts at the top";
    EXPECT_EQ(host->dump(), dumpBuiltAnew("a"))
        << "its taps, its slide and the typed word are gone, its clock is on time";
}

TEST_F(KeptWhileAwayTest, WhatAKeptPageReadsChangesItOnlyWhenItComesBack) {
    auto host = show(Book{&model, &counts, 2}, frame);
    go("b");
    model.value.set(7);
    clock.runUntilIdle();
    EXPECT_EQ(counts["a built"], 1) << "not built while away";
    EXPECT_EQ(counts["b built"], 1) << "b does not read the value";

    go("a");
    EXPECT_EQ(counts["a built"], 2);
    EXPECT_EQ(host->dump(), dumpBuiltAnew("a"));
}

TEST_F(KeptWhileAwayTest, APageTakenBackIsNoLongerKeptAndItsStateIsItsOwnAgain) {
    auto host = show(Book{&model, &counts, 2}, frame);
    go("b");
    go("a");
    go("c"); // looks among the kept pages, "a" no longer one of them
    EXPECT_NE(host->findText("page c"), nullptr) << host->dump();
    go("a");
    EXPECT_EQ(counts["a built"], 1) << "left again, it was kept again";

    go("b");
    click(*host, "b-taps");
    click(*host, "b-taps");
    EXPECT_NE(host->findText("taps 2"), nullptr) << "the state it came back with counts on\n" << host->dump();
}

TEST_F(KeptWhileAwayTest, OnlyTheLastPagesAreKeptAndAClosedWindowKeepsNone) {
    struct Case {
        std::size_t kept;
        std::vector<std::string> before; // pages shown between "a" and its return
        bool closes;
        bool keptA;
    };
    const Case cases[] = {
        {2, {"b"}, false, true},       {2, {"b", "c"}, false, true}, {2, {"b", "c", "d"}, false, false},
        {1, {"b", "c"}, false, false}, {0, {"b"}, false, false},     {2, {"b"}, true, false},
    };
    for (const Case& c : cases) {
        ShownModel pages;
        Counts seen;
        auto host = show(Book{&pages, &seen, c.kept}, frame);
        const Node* row = host->findText("row 3");
        for (const std::string& page : c.before) {
            pages.shown.set(page);
            clock.runUntilIdle();
        }
        if (c.closes) {
            host->window().close();
            clock.runUntilIdle();
            host->window().makeKeyAndOrderFront();
        }
        pages.shown.set("a");
        clock.runUntilIdle();
        const std::string label = std::to_string(c.kept) + " kept, " + std::to_string(c.before.size()) +
                                  " between" + (c.closes ? ", closed" : "");
        if (c.keptA) {
            // A page made anew may take the freed one's address: its builds tell it apart.
            EXPECT_EQ(host->findText("row 3"), row) << label;
        }
        EXPECT_EQ(seen["a built"], c.keptA ? 1 : 2) << label;
        EXPECT_EQ(seen["a disappeared"], 1) << label << ": a page let go disappears once";
        EXPECT_EQ(seen["a appeared"], 2) << label;
        host->window().close();
        clock.runUntilIdle();
    }
}

} // namespace
} // namespace marlet::platform::ui
