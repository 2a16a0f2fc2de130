/*
 * Runs the browser text extraction over an in-memory tree of numbered nodes, so that page shapes,
 * limits and elapsed time can be set exactly. The page supplies the extractor's callbacks and
 * counts how often each node's information is read; the fixture adds a window node and a manual
 * clock. A test adds nodes under the window, extracts, and checks the text, the chosen scope and
 * the counters. Extraction may be repeated on a growing page, since each run builds a fresh
 * extractor. The last tests cover the article body rules and the request wording that asks for
 * them.
 */
#include "ai/BrowserContextExtractor.hpp"

#include "platform/runtime/Clock.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>
#include <map>

namespace marlet {
namespace {

// An in-memory page: nodes by number, each with its information, children and text.
class Page {
public:
    struct Entry {
        BrowserContextNodeInfo info;
        std::vector<int> children;
        std::optional<std::string> text;
    };

    // Ids are the map's size at the time of the call, so they run from 0 in order of creation. The
    // parent must already exist: indexing an unknown one would create a blank entry and shift the
    // ids that follow. A parent of -1 makes a root.
    int add(std::string role, std::string subrole = "", std::optional<std::string> text = std::nullopt,
            int parent = -1) {
        int id = int(entries_.size());
        entries_[id] = {{std::move(role), std::move(subrole)}, {}, std::move(text)};
        if (parent >= 0) {
            // Children keep the order in which they were added, and the tests expect the text in
            // that same order.
            entries_[parent].children.push_back(id);
        }
        return id;
    }
    Entry& operator[](int id) { return entries_[id]; }
    // Shows that node information is cached: the extractor passes over the tree more than once,
    // yet should ask for each node a single time.
    std::map<int, int> infoReads;
    std::optional<std::string> title;

    // The callbacks hold pointers to this page and the clock, so the extractor must not outlive
    // either. Assigning a new page to the same object is fine, because the address stays the same.
    BrowserContextExtractor<int> extractor(platform::Clock& clock) {
        return {[this](int n) {
                    ++infoReads[n];
                    return entries_.at(n).info;
                },
                [this](int n) { return entries_.at(n).children; },
                [this](int n) { return entries_.at(n).text; }, [this](int) { return title; },
                [&clock] { return clock.uptime(); }};
    }

private:
    std::map<int, Entry> entries_;
};

class BrowserContextExtractorTest : public testing::PlatformTest {
protected:
    Page page;
    // Must be declared after the page, since its initialiser already adds a node to it.
    int window = page.add("AXWindow");

    // The limits are in a different order here than in the extractor's own call: characters come
    // first here and last there. All three are plain integers, so swapping them would still
    // compile.
    BrowserContextExtraction extract(std::optional<int> hint = std::nullopt, bool article = false,
                                     int maxCharacters = 60000, int maxNodes = 6000, int maxDepth = 60,
                                     double budget = 1.5) {
        return page.extractor(clock).extract(window, hint, article, maxNodes, maxDepth, maxCharacters,
                                             budget);
    }
};

TEST_F(BrowserContextExtractorTest, TheWebAreaIsTheOnlyOneOrTheHintedOne) {
    int toolbar = page.add("AXToolbar", "", std::nullopt, window);
    // A web area inside a toolbar is no candidate, which leaves a single one below and makes the
    // hint to this node worthless.
    int hidden = page.add("AXWebArea", "", std::nullopt, toolbar);
    int first = page.add("AXWebArea", "", std::nullopt, window);
    page.add("AXStaticText", "", "first page", first);
    auto one = extract(hidden);
    EXPECT_EQ(one.text, "first page") << "a hint under an excluded toolbar is ignored";
    EXPECT_EQ(one.scope, BrowserContextScope::webArea);

    int second = page.add("AXWebArea", "", std::nullopt, window);
    page.add("AXStaticText", "", "second page", second);
    auto two = extract();
    // Two candidates and no hint is an ambiguity, not an exhausted budget, so nothing is read and
    // hitLimit stays false.
    EXPECT_EQ(two.scope, BrowserContextScope::unavailable);
    EXPECT_FALSE(two.hitLimit);
    EXPECT_EQ(extract(second).text, "second page");
}

TEST_F(BrowserContextExtractorTest, ScopeNarrowsToTheOnlyMainOrArticle) {
    int area = page.add("AXWebArea", "", std::nullopt, window);
    int mainLandmark = page.add("AXGroup", "AXLandmarkMain", std::nullopt, area);
    int article = page.add("AXGroup", "AXDocumentArticle", std::nullopt, mainLandmark);
    page.add("AXStaticText", "", "inside the article", article);
    page.add("AXStaticText", "", "outside main", area);
    auto inMain = extract();
    // The main landmark wins over the article nested in it, even though that article is the only
    // one.
    EXPECT_EQ(inMain.scope, BrowserContextScope::main);
    EXPECT_EQ(inMain.text, "inside the article");

    int secondMain = page.add("AXGroup", "AXLandmarkMain", std::nullopt, area);
    page.add("AXStaticText", "", "second main", secondMain);
    // Two main landmarks cancel each other out and the scope widens to the web area, although the
    // page still has just one article.
    EXPECT_EQ(extract().scope, BrowserContextScope::webArea);
    EXPECT_EQ(rawValue(BrowserContextScope::articleBody), "articleBody");
    EXPECT_EQ(browserContextScopeOf("main"), BrowserContextScope::main);
    EXPECT_EQ(browserContextScopeOf("Main"), std::nullopt);
}

TEST_F(BrowserContextExtractorTest, ChromeHiddenAndSecureNodesGiveNothingAndCountOnce) {
    int area = page.add("AXWebArea", "", std::nullopt, window);
    for (const char* subrole : {"AXLandmarkNavigation", "AXLandmarkComplementary", "AXLandmarkBanner",
                                "AXLandmarkContentInfo", "AXLandmarkSearch"}) {
        int landmark = page.add("AXGroup", subrole, std::nullopt, area);
        page.add("AXStaticText", "", "chrome", landmark);
    }
    for (const char* role : {"AXToolbar", "AXMenuBar", "AXMenu"}) {
        page.add(role, "", "chrome", area);
    }
    int hiddenNode = page.add("AXGroup", "", std::nullopt, area);
    page[hiddenNode].info.hidden = true;
    page.add("AXStaticText", "", "hidden", hiddenNode);
    int secure = page.add("AXTextField", "AXSecureTextField", "password", area);
    page[secure].info.secure = true;
    // A web area nested in the page contributes no text, but it is not part of the excluded count
    // below.
    int frame = page.add("AXWebArea", "", std::nullopt, area);
    page.add("AXStaticText", "", "framed", frame);
    // Static text uses its own value and ignores its children, while the heading below does the
    // opposite and prefers its child's text. Either way the same words are not read twice.
    int staticWithChildren = page.add("AXStaticText", "", "own text", area);
    page.add("AXStaticText", "", "child text", staticWithChildren);
    int heading = page.add("AXHeading", "", "heading own", area);
    page.add("AXStaticText", "", "heading child", heading);
    page.add("AXStaticText", "", "   ", area);
    page.add("AXLink", "", "a link", area);
    auto result = extract();
    EXPECT_EQ(result.text, "own text\nheading child\na link");
    // Five landmarks, three toolbars and menus, the hidden group and the secure field. Their
    // descendants add nothing to the count.
    EXPECT_EQ(result.excludedNodes, 10);
    for (const auto& [node, reads] : page.infoReads) {
        EXPECT_EQ(reads, 1) << node;
    }
    // The node count covers distinct nodes whose information was read, not the number of visits.
    EXPECT_EQ(result.nodes, int(page.infoReads.size()));
}

// Reaching a limit discards everything collected so far instead of returning a shortened text, so
// a caller never mistakes part of a page for the whole.
TEST_F(BrowserContextExtractorTest, EveryBudgetStopsWithNoTextAtAll) {
    int area = page.add("AXWebArea", "", std::nullopt, window);
    page.add("AXStaticText", "", "12345", area);
    page.add("AXStaticText", "", "ж7890", area);
    // Five characters, a line break and five more make 11. The Cyrillic letter counts as one
    // although it takes two bytes, unlike in the answer shaper's limits.
    EXPECT_EQ(extract(std::nullopt, false, 11).text, "12345\nж7890") << "exactly at the character limit";
    auto over = extract(std::nullopt, false, 10);
    EXPECT_EQ(over.text, std::nullopt);
    EXPECT_TRUE(over.hitLimit);
    // The window, the web area and the two texts make four nodes, so a limit of 3 stops at the
    // last text and 4 is just enough.
    EXPECT_TRUE(extract(std::nullopt, false, 60000, 3).hitLimit) << "the fourth node";
    EXPECT_FALSE(extract(std::nullopt, false, 60000, 4).hitLimit);

    int deep = area;
    // Sixty nested groups put the text at level 61 even when counted from the web area, beyond the
    // depth limit of 60.
    for (int i = 0; i < 60; ++i) {
        deep = page.add("AXGroup", "", std::nullopt, deep);
    }
    page.add("AXStaticText", "", "deep", deep);
    auto tooDeep = extract();
    EXPECT_TRUE(tooDeep.hitLimit);
    EXPECT_EQ(tooDeep.scope, BrowserContextScope::unavailable);
    // With no time at all the run ends before the first node is read.
    auto none = extract(std::nullopt, false, 60000, 6000, 60, 0);
    EXPECT_TRUE(none.hitLimit);
    EXPECT_EQ(none.nodes, 0);
}

TEST_F(BrowserContextExtractorTest, TheClockIsReadBeforeEveryUncachedRead) {
    int area = page.add("AXWebArea", "", std::nullopt, window);
    int slow = page.add("AXStaticText", "", "slow", area);
    auto extractor = page.extractor(clock);
    // Keeps the original callback. The replacement captures this copy, because calling through the
    // extractor would make it call itself.
    auto info = extractor.info;
    extractor.info = [&, info](int n) {
        if (n == slow) {
            // Two seconds pass inside the read of the last node, beyond the budget of 1.5, so only
            // a clock check made after this read can notice it.
            clock.advance(2);
        }
        return info(n);
    };
    auto result = extractor.extract(window, std::nullopt, false, 6000, 60, 60000, 1.5);
    EXPECT_TRUE(result.hitLimit);
    EXPECT_EQ(result.text, std::nullopt);
}

// The page title is trimmed and put first, and a heading with the same text is then left out. With
// an article body preferred, the short text between title and body is dropped too.
TEST_F(BrowserContextExtractorTest, TheTitleLeadsOnceAndAnArticleBodyStandsAlone) {
    int area = page.add("AXWebArea", "", std::nullopt, window);
    page.title = "  T ";
    page.add("AXHeading", "", "T", area);
    page.add("AXStaticText", "", std::string(150, 'a'), area);
    std::string body;
    // Four pieces of 199 letters and a full stop: 800 characters with four sentence marks, enough
    // to qualify as an article body.
    for (int i = 0; i < 4; ++i) {
        body += std::string(199, 'b') + ".";
    }
    page.add("AXStaticText", "", body, area);
    EXPECT_EQ(extract(std::nullopt, true).text, "T\n" + body);
    EXPECT_EQ(extract(std::nullopt, true).scope, BrowserContextScope::articleBody);
    EXPECT_EQ(extract(std::nullopt, false).text, "T\n" + std::string(150, 'a') + "\n" + body)
        << "not repeated";

    Page small;
    // Swaps in an empty tree, which restarts the ids and the read counts, so the window has to be
    // added again before anything else.
    page = small;
    window = page.add("AXWindow");
    int titled = page.add("AXWebArea", "", std::nullopt, window);
    page.add("AXStaticText", "", "12345", titled);
    page.title = "T";
    EXPECT_EQ(extract(std::nullopt, false, 7).text, "T\n12345") << "the title and its line break fit exactly";
    EXPECT_TRUE(extract(std::nullopt, false, 6).hitLimit) << "the title's line break costs one character";

    page = Page();
    window = page.add("AXWindow");
    area = page.add("AXWebArea", "", std::nullopt, window);
    page.add("AXHeading", "", "T", area);
    page.add("AXStaticText", "", std::string(150, 'a'), area);
    page.add("AXStaticText", "", body, area);
    page.title = "Other";
    // A preferred article body needs a part equal to the title to start from. "Other" matches
    // none, so all the text is kept.
    EXPECT_EQ(extract(std::nullopt, true).text, "Other\nT\n" + std::string(150, 'a') + "\n" + body)
        << "no title part: normal assembly with the title first";
}

TEST_F(BrowserContextExtractorTest, AnArticleBodyNeedsOneLongTextAfterTheTitleWithSentences) {
    struct Case {
        std::string name;
        std::vector<std::string> parts;
        bool articleBody;
    };
    // The marks are part of the length: 800 and 4 give 796 letters followed by four full stops.
    auto sentences = [](int length, int marks) {
        std::string text(std::size_t(length - marks), 'b');
        return text + std::string(std::size_t(marks), '.');
    };
    // The rows other than the first each break one condition. A second text of 200 characters with
    // three marks is enough to rule out a single body, and 599 characters lie just under the
    // minimum.
    const Case cases[] = {
        {"one long text", {"T", sentences(800, 4)}, true},
        {"two long texts", {"T", sentences(800, 4), sentences(200, 3)}, false},
        {"long text before the title", {sentences(800, 4), "T"}, false},
        {"under 600 characters", {"T", sentences(599, 4)}, false},
        {"two sentence marks", {"T", sentences(800, 2)}, false},
    };
    for (const auto& c : cases) {
        // Each row gets its own page, otherwise texts from earlier rows would join the parts under
        // test.
        Page fresh;
        page = fresh;
        window = page.add("AXWindow");
        int area = page.add("AXWebArea", "", std::nullopt, window);
        page.title = "T";
        for (const auto& part : c.parts) {
            page.add("AXStaticText", "", part, area);
        }
        EXPECT_EQ(extract(std::nullopt, true).scope == BrowserContextScope::articleBody, c.articleBody)
            << c.name;
    }
}

// Both kinds of word are needed, in either language and any letter case: "explain this" lacks the
// article and "статья" alone lacks the gist. A word for another purpose overrides them, so
// "explain the article in context" is refused although it has both.
TEST(BrowserReadingIntentTest, AnArticleWordAndAGistWordWithoutAnotherPurpose) {
    struct Case {
        std::string request;
        bool prefers;
    };
    const Case cases[] = {
        {"перескажи статью", true},  {"What is this ARTICLE about", true},
        {"Объясни статью", true},    {"переведи статью", false},
        {"кто автор статьи", false}, {"explain the article in context", false},
        {"explain this", false},     {"summarize the article", true},
        {"статья", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrowserReadingIntent::prefersArticleBody(c.request), c.prefers) << c.request;
    }
}

} // namespace
} // namespace marlet
