/*
 * Tests the search for the one editor in a window when the focused element is not an editor
 * itself. The fixture focuses a plain group, and tests hang editors, containers or long chains
 * below it. They then look at three levels: read() runs the whole editor read and gives an
 * outcome, search() walks with a visit function supplied by the test, and visit() examines a
 * single element. The limits on depth, nodes, queue and time matter because a search that ended
 * early cannot claim that an editor is the only one.
 */
#include "delivery/DictationEditorSearch.hpp"

#include "accessibility/AccessibilityQueues.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "platform/runtime/Semaphore.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using platform::AXNode;
using platform::Rect;
using platform::TextField;
using ::testing::Contains;

namespace {

// An application whose focused element is a plain group in its window, so the caret can only be found
// by searching the window.
class DictationEditorSearchTest : public marlet::testing::DeliveryTest {
protected:
    DictationEditorSearchTest() {
        app = launch("com.example.Canvas", "Canvas");
        window = app->addWindow("Canvas", Rect{{100, 100}, {600, 400}});
        host = group("AXGroup");
        app->modify([&] { window->addChild(host); });
        app->focus(host);
        clock.runUntilIdle();
    }

    // Without a parent the node is returned detached and the caller attaches it, as the
    // constructor does for `host`. Every change to the tree goes through modify().
    std::shared_ptr<AXNode> group(std::string role, std::shared_ptr<AXNode> parent = nullptr) {
        auto node = AXNode::make(std::move(role));
        if (parent) {
            app->modify([&] { parent->addChild(node); });
        }
        return node;
    }

    std::shared_ptr<TextField> area(std::shared_ptr<AXNode> parent, std::string value = "Hello") {
        auto field = TextField::make({.multiline = true, .value = std::move(value)});
        app->modify([&] {
            // Lies within the window's frame of 600 by 400 at 100, 100, so the editor is not ruled
            // out by its position.
            field->setFrame(Rect{{150, 150}, {300, 100}});
            parent->addChild(field);
        });
        return field;
    }

    DictationLeadingSpace::EditorRead read() { return DictationLeadingSpace::readEditor(app->pid()); }

    std::shared_ptr<platform::StandInApp> app;
    std::shared_ptr<AXNode> window;
    std::shared_ptr<AXNode> host;
};

} // namespace

TEST_F(DictationEditorSearchTest, OneEditorIsPickedWithItsSnapshot) {
    area(host, "Hello");
    auto single = read();
    EXPECT_EQ(single.outcome, "single-editor");
    ASSERT_TRUE(single.field);
    EXPECT_EQ(single.field->value, "Hello");
    EXPECT_EQ(single.editors, 1);

    // A second editor makes the choice ambiguous, even though it sits one group deeper than the
    // first.
    area(group("AXGroup", host));
    EXPECT_EQ(read().outcome, "several-editors");
}

TEST_F(DictationEditorSearchTest, SkippedSubtreesSingleLineFieldsAndTerminals) {
    auto lineField = TextField::make({});
    app->modify([&] { host->addChild(lineField); });
    EXPECT_EQ(read().outcome, "no-editor") << "a single-line field is a container";

    // Two editors that must stay unseen: one below a toolbar, the other below a group whose ARIA
    // role is navigation.
    area(group("AXToolbar", host));
    auto navigation = group("AXGroup", host);
    app->modify([&] { navigation->set("AXARIARole", platform::AXValue("Navigation")); });
    area(navigation);
    EXPECT_EQ(read().outcome, "no-editor");

    auto terminal = area(host);
    app->modify([&] { terminal->setSubrole("AXTerminalTextArea"); });
    auto result = read();
    EXPECT_EQ(result.outcome, "no-editor");
    // The count of one also shows that the editors in the toolbar and the navigation were not even
    // met.
    EXPECT_EQ(result.editors, 1) << "the terminal is met but never picked";
}

TEST_F(DictationEditorSearchTest, TheWalksLimits) {
    auto chain = host;
    // `host` is level 1, so the chain ends with a group at level 65 and the editor lies at 66. The
    // search stops at the depth limit and says that it is incomplete; "no-editor" would claim more
    // than it knows.
    for (int level = 2; level <= 65; ++level) {
        chain = group("AXGroup", chain);
    }
    area(chain);
    EXPECT_EQ(read().outcome, "incomplete-depth-limit");

    int calls = 0;
    // Answers every visit as a busy application would. The root is visited, retried once and then
    // given up, which makes two calls and a failed walk.
    auto refusing = [&](const platform::AXElement&, int) {
        ++calls;
        DictationEditorSearch::Visit visit;
        visit.kind = DictationEditorSearch::Visit::Kind::batchCannotComplete;
        return visit;
    };
    auto result = DictationEditorSearch::search(window->element(), refusing);
    EXPECT_EQ(result.failure, "role-unreadable");
    EXPECT_EQ(calls, 2) << "one retry per walk";
    EXPECT_EQ(result.batchRetries, 1);
}

TEST_F(DictationEditorSearchTest, EveryFailedReadIsReportedWithItsShape) {
    using Search = DictationEditorSearch::ReadFailure;
    using DictationEditorSearch::ReadStage;
    using DictationEditorSearch::RoleShape;
    using Kind = DictationEditorSearch::Visit::Kind;
    constexpr std::int32_t failure = -25200;
    constexpr std::int32_t cannotComplete = -25204;
    struct Case {
        std::string name;
        std::function<void(platform::AXNode&)> script;
        Kind kind;
        Search reported;
    };
    // The first two cases lose the whole batch, so no count and no role shape are reported. In the
    // other three the batch arrives with its 11 values, but the role among them is unusable. Only
    // cannotComplete gives the kind that the walk retries; the rest are plain failures.
    const Case cases[] = {
        {"busy application",
         [](auto& node) { node.failBatchReads(platform::AXError::cannotComplete, 1); },
         Kind::batchCannotComplete,
         {ReadStage::batch, cannotComplete, {}, {}, {}, 1}},
        {"batch refused",
         [](auto& node) { node.failBatchReads(platform::AXError::failure, 1); },
         Kind::failure,
         {ReadStage::batch, failure, {}, {}, {}, 1}},
        {"role error",
         [](auto& node) { node.fail("AXRole", platform::AXError::failure); },
         Kind::failure,
         {ReadStage::role, 0, 11, RoleShape::axError, failure, 1}},
        {"empty role",
         [](auto& node) { node.set("AXRole", platform::AXValue("")); },
         Kind::failure,
         {ReadStage::role, 0, 11, RoleShape::emptyString, {}, 1}},
        {"role not text",
         [](auto& node) { node.set("AXRole", platform::AXValue(5)); },
         Kind::failure,
         {ReadStage::role, 0, 11, RoleShape::other, {}, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = group("AXGroup", host);
        app->modify([&] { c.script(*node); });
        std::vector<Search> reports;
        // The 1 is the attempt number, which comes back as the last value of each report.
        auto visit = DictationEditorSearch::visit(
            node->element(), 1, [&](const Search& report) { reports.push_back(report); }, {},
            Rect{{100, 100}, {600, 400}});
        EXPECT_EQ(visit.kind, c.kind);
        EXPECT_EQ(reports, std::vector<Search>{c.reported});
    }
    // Values that were not read still have a place in the text: a missing count is written as -1,
    // a missing shape or role error as unavailable.
    EXPECT_EQ(
        (Search{ReadStage::batch, cannotComplete, {}, {}, {}, 0}).summary(),
        "stage=batch batchAX=-25204 returnedCount=-1 roleShape=unavailable roleAX=unavailable attempt=0");
    EXPECT_EQ((Search{ReadStage::role, 0, 11, RoleShape::axError, failure, 1}).summary(),
              "stage=role batchAX=0 returnedCount=11 roleShape=axError roleAX=-25200 attempt=1");
}

TEST_F(DictationEditorSearchTest, TheBudgetAndTheDeadline) {
    for (int i = 0; i < 40; ++i) {
        group("AXGroup", host);
    }
    area(host);
    // At 0.02 seconds a question, a single question for each of the forty groups already takes 0.8
    // seconds. The time runs out before the search is complete.
    app->setAccessibilityLatency(0.02);
    EXPECT_EQ(read().outcome, "incomplete-time-limit");

    // Answers are immediate again, so in the second half only the blocked queue can cause a delay.
    app->setAccessibilityLatency(0);
    platform::Semaphore busy;
    // Occupies the serial queue on which the editor read has to run. The read stays behind this
    // job until the semaphore is signalled, and the deadline has to answer in its place.
    AccessibilityQueues::serial("com.marlet.dictation-leading-space",
                                platform::QualityOfService::userInitiated)
        .async([&] { busy.wait(); });
    std::vector<DictationLeadingSpace::EditorRead> answers;
    DictationLeadingSpace::requestEditorRead(app->pid(), [&](auto answer) { answers.push_back(answer); });
    // Just under the deadline of 0.4 seconds nothing may be answered; the next step crosses it,
    // and the answer reports 400 milliseconds.
    clock.advance(0.39);
    EXPECT_TRUE(answers.empty());
    clock.advance(0.02);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().outcome, "deadline");
    EXPECT_EQ(answers.front().ms, 400);
    // Lets the queue go on, so that the delayed read really runs and could answer a second time.
    // It also has to happen before the test returns, because the waiting job refers to the local
    // semaphore.
    busy.signal();
    clock.advance(1);
    EXPECT_EQ(answers.size(), 1u) << "the late read is dropped";
}

TEST_F(DictationEditorSearchTest, ANonEditableFocusIsDecidedByTheWindowsEditor) {
    // The delivery goes to the focused group, and the letter before the caret is taken from this
    // editor. "Hello" ends in a letter and "world" starts with one, so a space would be due; in
    // shadow mode that is only logged.
    area(host, "Hello");
    EXPECT_EQ(deliver("world"), true);
    EXPECT_THAT(logLines(), Contains(::testing::HasSubstr("decided-by=window-editor")));
    EXPECT_THAT(logLines(),
                Contains("dictation/lead-space (shadow): after=letter starts=letter -> would add a space "
                         "(direct, Canvas, by window-editor)"));
}

TEST_F(DictationEditorSearchTest, ADepthOfSixtyFourIsStillSearched) {
    struct Row {
        int deepestGroup; // the editor sits one level below it; the window is level 0
        const char* outcome;
    };
    // With 63 groups the editor lies at level 64 and is found. One group more puts it at 65,
    // beyond the limit.
    for (const Row& row : {Row{63, "single-editor"}, Row{64, "incomplete-depth-limit"}}) {
        SCOPED_TRACE(row.deepestGroup);
        // Takes the chain of the previous row out of the window, together with its editor, before
        // a new one is built.
        app->modify([&] { window->removeChild(host); });
        host = group("AXGroup");
        app->modify([&] { window->addChild(host); });
        auto chain = host;
        for (int level = 2; level <= row.deepestGroup; ++level) {
            chain = group("AXGroup", chain);
        }
        area(chain);
        EXPECT_EQ(read().outcome, row.outcome);
    }
}

TEST_F(DictationEditorSearchTest, TheQueueHoldsAtMostTwiceTheNodes) {
    std::vector<std::shared_ptr<AXNode>> children;
    for (int i = 0; i < 4; ++i) {
        children.push_back(group("AXGroup", host));
    }
    std::size_t offered = 0;
    // Offers the first `offered` children at the root and treats every other element as a leaf.
    // The number is read by reference, so each row sets it before its search.
    const auto fanOut = [&](const platform::AXElement& element, int) {
        DictationEditorSearch::Visit visit;
        if (element != host->element()) {
            return visit;
        }
        visit.kind = DictationEditorSearch::Visit::Kind::children;
        for (std::size_t i = 0; i < offered; ++i) {
            visit.children.push_back(children[i]->element());
        }
        return visit;
    };
    struct Row {
        std::size_t children;
        const char* failure;
    };
    // With a limit of two nodes the queue may take four entries. The root and three children fit,
    // and the walk then ends at the node limit; a fourth child makes five entries and overflows
    // the queue first.
    for (const Row& row : {Row{3, "node-limit"}, Row{4, "queue-limit"}}) {
        SCOPED_TRACE(row.children);
        offered = row.children;
        const auto result = DictationEditorSearch::search(host->element(), fanOut, 1, 2);
        EXPECT_EQ(result.failure, row.failure) << "two nodes: the root and its children may queue four";
    }
}

TEST_F(DictationEditorSearchTest, AContainerIsALeafWhenItHasNoChildrenToGive) {
    using Kind = DictationEditorSearch::Visit::Kind;
    struct Row {
        platform::AXError error;
        Kind kind;
        std::string failure;
    };
    // The first two errors say that there is nothing below the group, so it is passed over without
    // spoiling the search. With cannotComplete there may be an editor below that was not seen, and
    // the failure has to be reported.
    const Row rows[] = {
        {platform::AXError::noValue, Kind::ignored, ""},
        {platform::AXError::attributeUnsupported, Kind::ignored, ""},
        {platform::AXError::cannotComplete, Kind::failure, "children-ax--25204"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failure);
        auto node = group("AXGroup", host);
        app->modify([&] { node->fail("AXChildren", row.error); });
        const auto visit =
            DictationEditorSearch::visit(node->element(), 0, {}, {}, Rect{{100, 100}, {600, 400}});
        EXPECT_EQ(visit.kind, row.kind);
        EXPECT_EQ(visit.failure, row.failure);
    }
}

TEST_F(DictationEditorSearchTest, TheLengthIsReadOnlyForAnEditorWithoutACaret) {
    int reads = 0;
    // Stands in for the length query and counts its calls, so the test sees when a length is asked
    // for and not only which value comes out.
    const DictationEditorSearch::LengthReader length = [&](const platform::AXElement&) {
        ++reads;
        return std::optional<std::int64_t>(5);
    };
    const Rect frame{{100, 100}, {600, 400}};
    EXPECT_TRUE(DictationEditorSearch::visit(area(host)->element(), 0, {}, length, frame).editor.caret);
    DictationEditorSearch::visit(host->element(), 0, {}, length, frame);
    EXPECT_EQ(reads, 0) << "neither an editor with a caret nor a container is measured";
    auto hidden = area(host);
    // The focus is on `host`, so this editor is unfocused and its caret is hidden. The length is
    // then the only way left to tell where its text ends, and it is read exactly once.
    app->modify([&] { hidden->setCaretHiddenWhileUnfocused(true); });
    const auto seen = DictationEditorSearch::visit(hidden->element(), 0, {}, length, frame);
    EXPECT_FALSE(seen.editor.caret);
    EXPECT_EQ(seen.editor.utf16Length, 5);
    EXPECT_EQ(reads, 1);
}
