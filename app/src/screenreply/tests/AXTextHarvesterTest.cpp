#include "screenreply/AXTextHarvester.hpp"

#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/StandInWebPage.hpp"
#include "platform/runtime/Clock.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class AXTextHarvesterTest : public testing::AppTest {
protected:
    // Appends a node to the parent and returns it, so that a caller can nest more nodes below it.
    // A value or title that isn't given leaves its attribute unset, which is not the same as an
    // empty string.
    std::shared_ptr<platform::AXNode> text(const std::shared_ptr<platform::AXNode>& parent, std::string role,
                                           std::optional<std::string> value,
                                           std::optional<std::string> title = {}) {
        auto node = platform::AXNode::make(std::move(role));
        if (value) {
            node->set("AXValue", platform::AXValue(*value));
        }
        if (title) {
            node->set("AXTitle", platform::AXValue(*title));
        }
        parent->addChild(node);
        return node;
    }
    std::shared_ptr<platform::StandInApp> notes = launch("com.apple.Notes", "Notes");
    // Has to stay below `notes`: members are initialised in declaration order and this one calls
    // into it. The empty title keeps the window itself from adding a line to the harvested text.
    std::shared_ptr<platform::AXNode> window = notes->addWindow("", platform::Rect{{0, 0}, {800, 600}});
};

// The fixture's own application does have a window, so the empty answer also shows that the
// harvest keeps to the process it was asked for.
TEST_F(AXTextHarvesterTest, AnApplicationWithoutAWindowGivesNothingQuietly) {
    auto bare = launch("com.example.bare", "Bare");
    const auto harvest = AXTextHarvester::harvest(bare->pid(), std::nullopt, false, 1.5);
    EXPECT_EQ(harvest.text, std::nullopt);
    EXPECT_EQ(harvest.nodes, 0);
    EXPECT_FALSE(harvest.hitDeadline);
    EXPECT_TRUE(logLinesStarting("Screen context:").empty());
}

TEST_F(AXTextHarvesterTest, EachElementGivesItsFirstNewTextOfTwoCharactersOrMore) {
    notes->modify([&] {
        // One character is too short, so the value "x" is passed over and the title gives the
        // line.
        text(window, "AXButton", "x", "Send");
        // The first of the ten gives "OK". The other nine repeat a text already taken and add no
        // line, yet each still counts as a node.
        for (int i = 0; i < 10; ++i) {
            text(window, "AXButton", std::nullopt, "OK");
        }
        // The value repeats the first button's title, so this element falls through to its own
        // title.
        text(window, "AXStaticText", "Send", "Reply all");
        auto group = text(window, "AXGroup", "  Черновик письма  ");
        text(group, "AXStaticText", "вложено");
    });
    const auto harvest = AXTextHarvester::harvest(notes->pid(), "com.apple.Notes", false, 1.5);
    EXPECT_EQ(harvest.text, "Send\nOK\nReply all\nЧерновик письма\nвложено") << "pre-order, depth first";
    // 1 window + 1 button + 10 equal buttons + 1 static text + 1 group + 1 nested text = 15.
    EXPECT_EQ(harvest.nodes, 15);
}

TEST_F(AXTextHarvesterTest, APasswordFieldAndWhatIsBelowItAreNeverRead) {
    notes->modify([&] {
        auto secure = platform::AXNode::make("AXTextField", "AXSecureTextField");
        secure->set("AXValue", platform::AXValue(std::string("hunter22")));
        // An ordinary static text: only its place below the secure field keeps it out, and it
        // isn't even counted as a node.
        text(secure, "AXStaticText", "below the field");
        window->addChild(secure);
    });
    const auto harvest = AXTextHarvester::harvest(notes->pid(), std::nullopt, false, 1.5);
    EXPECT_EQ(harvest.text, std::nullopt);
    EXPECT_EQ(harvest.nodes, 2) << "the window and the field";
    EXPECT_EQ(logCount("Screen context: window has a password field — it and its children were not read"), 1);
}

TEST_F(AXTextHarvesterTest, TheWalkStopsAtItsDepthNodeAndCharacterLimits) {
    notes->modify([&] {
        auto parent = window;
        // The window is at depth 0 and "level n" at depth n, so the chain has 71 nodes, of which
        // depths 0 to 59 make the 60 that are read.
        for (int depth = 1; depth <= 70; ++depth) {
            parent = text(parent, "AXGroup", "level " + std::to_string(depth));
        }
    });
    auto deep = AXTextHarvester::harvest(notes->pid(), std::nullopt, false, 1.5);
    ASSERT_TRUE(deep.text);
    EXPECT_NE(deep.text->find("level 59"), std::string::npos);
    EXPECT_EQ(deep.text->find("level 60"), std::string::npos) << "depth 60 is never read";
    EXPECT_EQ(deep.nodes, 60);

    auto wide = launch("com.example.wide", "Wide");
    auto wideWindow = wide->addWindow("", platform::Rect{{0, 0}, {800, 600}});
    wide->modify([&] {
        for (int i = 0; i < 6100; ++i) {
            text(wideWindow, "AXStaticText", "row " + std::to_string(i));
        }
    });
    auto many = AXTextHarvester::harvest(wide->pid(), std::nullopt, false, 1.5);
    // The window takes one of the 6000 places and rows 0 to 5998 take the other 5999. Stopping at
    // this limit must not be reported as a missed deadline.
    EXPECT_EQ(many.nodes, 6000);
    EXPECT_FALSE(many.hitDeadline);
    EXPECT_NE(many.text->find("row 5998"), std::string::npos);
    EXPECT_EQ(many.text->find("row 5999"), std::string::npos);

    auto wordy = launch("com.example.wordy", "Wordy");
    auto wordyWindow = wordy->addWindow("", platform::Rect{{0, 0}, {800, 600}});
    wordy->modify([&] {
        for (int i = 0; i < 70; ++i) {
            text(wordyWindow, "AXStaticText", std::to_string(100 + i) + std::string(997, 'a'));
        }
    });
    auto long_ = AXTextHarvester::harvest(wordy->pid(), std::nullopt, false, 1.5);
    ASSERT_TRUE(long_.text);
    EXPECT_EQ(long_.nodes, 61) << "the window and the 60 lines that bring the total to 60000";
    EXPECT_NE(long_.text->find("159a"), std::string::npos);
    EXPECT_EQ(long_.text->find("160a"), std::string::npos);
}

TEST_F(AXTextHarvesterTest, TheTimeBudgetEndsTheWalkWithWhatWasRead) {
    notes->modify([&] {
        for (int i = 0; i < 400; ++i) {
            text(window, "AXStaticText", "line " + std::to_string(i));
        }
    });
    notes->setAccessibilityLatency(0.001);
    const double start = platform::Clock::active().uptime();
    const auto harvest = AXTextHarvester::harvest(notes->pid(), std::nullopt, false, 1.5);
    EXPECT_TRUE(harvest.hitDeadline);
    // More than 100 and fewer than 400 nodes in 1.5 s means that one element costs between 3.75
    // and 15 ms here. Reading more or fewer attributes per element moves this count, and the
    // latency or the number of lines may then have to move with it.
    EXPECT_GT(harvest.nodes, 100);
    EXPECT_LT(harvest.nodes, 400);
    EXPECT_LT(platform::Clock::active().uptime() - start, 1.52)
        << "one element's reads past the budget at most";
    EXPECT_EQ(logCount("Screen context: window walk hit the 1.5 s cap at " + std::to_string(harvest.nodes) +
                       " nodes — taking what was read"),
              1);
    ASSERT_TRUE(harvest.text);
    EXPECT_EQ(harvest.text->rfind("line ", 0), 0u);
}

TEST_F(AXTextHarvesterTest, TheSelectionIsTrimmedAndNeverTakenFromAPasswordField) {
    auto field = notes->addField(platform::TextField::Options{.value = "  Добрый день, коллеги  "});
    notes->focus(field);
    struct Case {
        bool secure;
        platform::AXRange range;
        std::optional<std::string> selection;
    };
    // The value is 24 characters long with two spaces at each end: {0, 24} covers all of it, {0,
    // 2} only the leading spaces, which trim to nothing, and {2, 0} is an empty range. Each case
    // sets both the secure flag and the range, so nothing carries over from the one before.
    for (const auto& c : {Case{false, {0, 24}, "Добрый день, коллеги"}, Case{false, {0, 2}, std::nullopt},
                          Case{false, {2, 0}, std::nullopt}, Case{true, {0, 24}, std::nullopt}}) {
        notes->modify([&] {
            field->setSecure(c.secure);
            field->select(c.range);
        });
        EXPECT_EQ(AXTextHarvester::focusedSelection(notes->pid()), c.selection)
            << c.range.location << c.secure;
    }
}

TEST_F(AXTextHarvesterTest, ABrowserWindowIsReadAsThePageOfTheOutermostFocusedWebArea) {
    auto browser = launch("com.google.Chrome", "Chrome");
    auto browserWindow = browser->addWindow("Chrome", platform::Rect{{0, 0}, {800, 600}});
    platform::StandInWebPage outer(browser);
    outer.addStaticText("  Внешняя страница  ");
    auto frame = outer.addWebArea();
    platform::StandInWebPage second(browser);
    second.addStaticText("Другая вкладка");
    auto input = outer.addInput(frame);
    // The input sits inside the frame, so two web areas lie above the focus and the outer one has
    // to win. The second page isn't above the focus at all, and its text must stay out.
    browser->focus(input);
    auto harvest = AXTextHarvester::harvest(browser->pid(), std::nullopt, false, 1.5);
    EXPECT_EQ(harvest.text, "Внешняя страница") << "the outer web area is the scope, not the frame";
    EXPECT_FALSE(harvest.hitDeadline);
    EXPECT_EQ(logLinesStarting("Screen context: browser scope").size(), 1u);
    EXPECT_EQ(logLinesStarting("Screen context: browser scope")
                  .back()
                  .rfind("Screen context: browser scope webArea, ", 0),
              0u);

    // A button placed directly in the window, outside both pages, gives the focus no web area to
    // climb to.
    auto chrome = platform::AXNode::make("AXButton");
    browser->modify([&] { browserWindow->addChild(chrome); });
    browser->focus(chrome);
    harvest = AXTextHarvester::harvest(browser->pid(), std::nullopt, false, 1.5);
    EXPECT_EQ(harvest.text, std::nullopt) << "no web area under the focus: no scope among two pages";
    // The number of excluded roots is left open here, so the line is matched by its start and its
    // end only.
    const auto line = logLinesStarting("Screen context: browser scope").back();
    EXPECT_EQ(
        line.rfind("Screen context: browser scope unavailable, " + std::to_string(harvest.nodes) + " nodes, ",
                   0),
        0u)
        << line;
    EXPECT_TRUE(line.ends_with(" excluded roots, 0 chars")) << line;
}

TEST_F(AXTextHarvesterTest, APageIsReadFromItsMainLandmarkWithoutChromeOrSecrets) {
    auto browser = launch("com.example.browser", "Browser");
    auto window = browser->addWindow("Browser", platform::Rect{{0, 0}, {800, 600}});
    platform::StandInWebPage page(browser);
    page.root()->set("AXTitle", platform::AXValue(std::string("Новости")));
    auto navigation = page.addLandmark("AXLandmarkNavigation");
    page.addLink("Главная", navigation);
    auto mainLandmark = page.addLandmark("AXLandmarkMain");
    page.addStaticText("Первый абзац.", mainLandmark);
    page.addSecureField("hunter2", mainLandmark);
    page.addLink("Подробнее", mainLandmark);
    page.addStaticText("  \n ", mainLandmark);
    auto hiddenText = page.addStaticText("скрытое", mainLandmark);
    browser->modify([&] { hiddenText->set("AXHidden", platform::AXValue(true)); });
    page.addStaticText("вне main");

    auto extractor = AXTextHarvester::browserNodeSource(desktop.accessibility());
    auto windowElement = platform::AXElement::of(window);
    // The same limits that the walk tests run into: 6000 nodes, depth 60, 60000 characters and 1.5
    // s.
    auto result = extractor.extract(windowElement, std::nullopt, false, 6000, 60, 60000, 1.5);
    EXPECT_EQ(result.scope, BrowserContextScope::main);
    // The page's title leads although it belongs to the root and not to the main landmark.
    EXPECT_EQ(result.text, "Новости\nПервый абзац.\nПодробнее");
    // The blank text and the text outside the landmark are absent from the result but don't count
    // as excluded. The link in the navigation isn't counted by itself either, because the
    // navigation is left out as a whole.
    EXPECT_EQ(result.excludedNodes, 3) << "navigation, the secure field and the hidden text";
    EXPECT_FALSE(result.hitLimit);
}

} // namespace
} // namespace marlet
