/*
 * Drives the check that decides, before a dictation is written, whether the focused element can
 * take text. browser() or editorWith() puts an application in front, check() runs one check on the
 * manual clock, and the assertions look at which continuation ran and at the newest verdict line
 * in the log. Only a not-editable verdict with both switches on ends in "keep"; an unknown verdict
 * still types. Tests that need a moved focus, a slow page or a silent reader take the live reader,
 * swap one of its functions and install it as the override before the check starts.
 */
#include "delivery/DeliveryTargetCheck.hpp"

#include "delivery/DeliveryTargetGate.hpp"
#include "delivery/ReturnOfferPlate.hpp"
#include "delivery/ReturnOfferPlatePanel.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "platform/desktop/StandInWebPage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using platform::AXNode;
using platform::StandInWebPage;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// A browser in front whose window holds one page, and checks run to their continuation on the manual
// clock.
class DeliveryTargetCheckTest : public marlet::testing::DeliveryTest {
protected:
    // The override is reached through a static function and so outlives the test object. It is
    // cleared here, otherwise the next test would read through lambdas whose captured locals are
    // gone.
    void TearDown() override {
        DeliveryTargetCheck::readerOverride().reset();
        DeliveryTest::TearDown();
    }

    // The page is built on the window just added, and the clock then runs idle so that the app
    // learns which application is in front. check() asks for exactly that one, so a test calls
    // browser() first and uses `page` afterwards.
    std::shared_ptr<platform::StandInApp> browser(std::string bundleID = "com.google.Chrome") {
        auto app = launch(bundleID, "Browser");
        app->addWindow("Page", platform::Rect{{100, 100}, {800, 600}});
        page.emplace(app);
        clock.runUntilIdle();
        return app;
    }

    // Runs one check for the frontmost application and answers which continuation ran.
    std::string check(bool noField = true, bool history = true) {
        // Both continuations append instead of assigning. A check that ran both would answer
        // "typekeep" and one that ran twice "typetype", so comparing with a single word also
        // proves that exactly one continuation ran, once.
        std::string ran;
        DeliveryTargetCheck::run(
            desktop.workspace().frontmostApplication(), noField, history, std::nullopt,
            [&] { ran += "type"; }, [&] { ran += "keep"; });
        // Two seconds lie beyond the one-second deadline of a check, so even a check whose reads
        // stay silent has ended when the result is returned.
        clock.advance(2);
        return ran;
    }

    // Answers the newest verdict line, which lets a test run several checks in a row and look at
    // each one after it ran.
    std::string line() {
        auto lines = logLinesStarting("delivery target: verdict=");
        return lines.empty() ? "" : lines.back();
    }

    // Empty until browser() is called, because a page can only be built on a running application
    // with a window.
    std::optional<StandInWebPage> page;
};

TEST_F(DeliveryTargetCheckTest, aTextFieldIsEditableAfterOneRead) {
    editorWith("Hello");
    EXPECT_EQ(check(), "type");
    EXPECT_THAT(line(), StartsWith("delivery target: verdict=editable role=AXTextArea app=com.example.Editor "
                                   "path=ordinary ms="));
    // Neither a second read nor a page walk is logged: the first read found a field, and that
    // settles the verdict.
    EXPECT_THAT(line(), Not(HasSubstr(" second=")));
    EXPECT_THAT(line(), Not(HasSubstr(" page=")));
}

TEST_F(DeliveryTargetCheckTest, withoutAnEditableSignalOnlyTheTextRolesAreFields) {
    // The nodes are bare, with nothing but a role, so the role alone decides. AXStaticText shows
    // the other side: a text-like role outside the list is unknown, and unknown is typed all the
    // same.
    const std::pair<std::string, std::string> rows[] = {
        {"AXTextField", "editable role=AXTextField"},  {"AXTextArea", "editable role=AXTextArea"},
        {"AXComboBox", "editable role=AXComboBox"},    {"AXSearchField", "editable role=AXSearchField"},
        {"AXStaticText", "unknown role=AXStaticText"}, {"", "unknown role=unreadable"},
    };
    for (const auto& [role, verdict] : rows) {
        SCOPED_TRACE(role);
        // The application is launched anew for each row, and line() picks the newest verdict, so a
        // row does not see the result of the one before it.
        auto app = launch("com.example.Roles", "Roles");
        auto window = app->addWindow("Roles", platform::Rect{{100, 100}, {600, 400}});
        auto focused = AXNode::make(role);
        app->modify([&] { window->addChild(focused); });
        app->focus(focused);
        clock.runUntilIdle();
        EXPECT_EQ(check(), "type");
        EXPECT_THAT(line(), StartsWith("delivery target: verdict=" + verdict + " app=com.example.Roles "));
    }
}

// AXTextField is one of the roles that count as a field above, yet a secure one gets the verdict
// unknown. The text still goes to the type continuation, so the difference shows only in the log.
TEST_F(DeliveryTargetCheckTest, aSecureFieldWithAnEditableSignalIsUnknown) {
    launchEditor("com.example.Login", "Login", platform::TextField::make({.secure = true}));
    clock.runUntilIdle();
    EXPECT_EQ(check(), "type");
    EXPECT_THAT(line(), StartsWith("delivery target: verdict=unknown role=AXTextField"));
}

// The page root has the focus and nothing was added below it. The missing " second=" shows that
// the check ends after the first read, without waking the tree or walking the page.
TEST_F(DeliveryTargetCheckTest, aWebAreaWithoutChildrenIsUnknownAtOnce) {
    auto app = browser();
    app->focus(page->root());
    EXPECT_EQ(check(), "type");
    EXPECT_THAT(line(), StartsWith("delivery target: verdict=unknown role=AXWebArea app=com.google.Chrome"));
    EXPECT_THAT(line(), Not(HasSubstr(" second=")));
}

// A link is no field, so the first read leaves the case open. The second read finds the focus
// unmoved and the page walk then meets the input three groups down, which is enough to type: the
// page may take the text somewhere.
TEST_F(DeliveryTargetCheckTest, aLinkOnAPageWithAnInputIsTyped) {
    auto app = browser();
    app->focus(page->addLink("Home"));
    page->addInput(page->addGroupChain(3));
    EXPECT_EQ(check(), "type");
    EXPECT_THAT(line(), HasSubstr("verdict=unknown role=AXLink app=com.google.Chrome path=ordinary "
                                  "second=AXLink page=input-found ms="));
}

// The one path that ends in "keep": the focus stayed on the link, and the walk went through the
// whole page without meeting an input. The 37 in the log are the nodes visited: the page root, the
// link and 35 texts.
TEST_F(DeliveryTargetCheckTest, aLinkOnAPageWithoutInputKeepsTheDictationInHistory) {
    auto app = browser();
    app->focus(page->addLink("Home"));
    page->addText(35);
    EXPECT_EQ(check(), "keep");
    EXPECT_THAT(line(), HasSubstr("verdict=not-editable role=AXLink app=com.google.Chrome path=ordinary "
                                  "second=AXLink page=no-input/37 ms="));
    EXPECT_THAT(line(), EndsWith(" -> nothing typed, the dictation is in history"));
    // The plate shows the notice, so no busy line follows the check's line.
    EXPECT_THAT(logLines().back(), EndsWith(" -> nothing typed, the dictation is in history"));
    EXPECT_TRUE(ReturnOfferPlate::shared().state().notice);
    // An assertion and not an expectation, because the next line dereferences the window.
    ASSERT_TRUE(ReturnOfferPlatePanel::shared().window());
    EXPECT_TRUE(ReturnOfferPlatePanel::shared().window()->window().isVisible());
    // Asking clears the mark: the first call answers true for the dictation just kept, the second
    // false. A caller must therefore ask once per dictation and hold on to the answer.
    EXPECT_TRUE(DeliveryTargetGate::shared().consumeKeptInHistory());
    EXPECT_FALSE(DeliveryTargetGate::shared().consumeKeptInHistory());
}

TEST_F(DeliveryTargetCheckTest, theNoticeShownLeavesNoBusyLine) {
    auto app = browser();
    app->focus(page->addLink("Home"));
    std::vector<std::string> notices;
    // Replaces the plate as the place where the notice appears. Returning true reports the notice
    // as shown, which is why no busy line may follow; the recorded list also proves that it was
    // offered exactly once.
    DeliveryTargetGate::shared().setNotice([&](const InterfaceText& text) {
        notices.push_back(text.resolved());
        return true;
    });
    EXPECT_EQ(check(), "keep");
    EXPECT_EQ(notices, std::vector<std::string>{DeliveryTargetGate::noFieldText().resolved()});
    EXPECT_EQ(logLinesStarting("delivery target: the plate is busy").size(), 0u);
}

TEST_F(DeliveryTargetCheckTest, aPageCutByTheBudgetIsStillWithoutInput) {
    auto app = browser();
    app->focus(page->addLink("Home"));
    // With the page root and the link this makes 5000 nodes, more than the walk visits. It stops
    // at 4096, and the plus sign in the log marks the count as cut short. A cut walk without an
    // input still counts as a page without one, so the dictation is kept.
    page->addText(4998);
    EXPECT_EQ(check(), "keep");
    EXPECT_THAT(line(), HasSubstr(" page=no-input/4096+ "));
}

TEST_F(DeliveryTargetCheckTest, theSwitchesOffTypeAsBefore) {
    auto app = browser();
    app->focus(page->addLink("Home"));
    // With the first switch off the check runs in shadow: it reads and logs its verdict but types
    // regardless.
    EXPECT_EQ(check(false, true), "type");
    EXPECT_THAT(line(), EndsWith(" -> shadow (dictationNoFieldNoTyping=false), typed as before"));
    // With the history off there is no place to keep the text in, so it is typed although the page
    // has no input.
    EXPECT_EQ(check(true, false), "type");
    EXPECT_THAT(line(), EndsWith(" -> history is off, typed as before"));
    // Neither run may leave the kept mark behind, or a later caller would take a typed dictation
    // for a kept one.
    EXPECT_FALSE(DeliveryTargetGate::shared().consumeKeptInHistory());
}

// A page walk says something about the old focus only. Once the second read finds another element
// that is no field, the verdict is unknown and the text is typed; " ms=" directly after "(moved)"
// shows that no walk took place.
TEST_F(DeliveryTargetCheckTest, aFocusThatMovedIsUnknownWithoutAPageWalk) {
    auto app = browser();
    app->focus(page->addLink("Home"));
    auto other = page->addButton("Go");
    auto reader = DeliveryTargetCheck::Reader::live();
    // The live function is copied out before it is replaced. The wrapper moves the focus and then
    // calls the copy, which puts the move between the first and the second read.
    const auto wake = reader.wake;
    reader.wake = [app, other, wake](std::function<void()> work) {
        app->focus(other); // the person tabbed on while the tree woke
        wake(std::move(work));
    };
    DeliveryTargetCheck::readerOverride() = reader;
    EXPECT_EQ(check(), "type");
    EXPECT_THAT(line(), HasSubstr("verdict=unknown role=AXLink app=com.google.Chrome path=ordinary "
                                  "second=AXButton(moved) ms="));
}

// The verdict follows the second read when the focus has moved into a field, while role= keeps
// reporting what the first read saw. Here the log therefore says editable next to AXLink.
TEST_F(DeliveryTargetCheckTest, aFocusThatMovedIntoAFieldIsEditable) {
    auto app = browser();
    app->focus(page->addLink("Home"));
    auto input = page->addInput();
    auto reader = DeliveryTargetCheck::Reader::live();
    const auto wake = reader.wake;
    reader.wake = [app, input, wake](std::function<void()> work) {
        app->focus(input);
        wake(std::move(work));
    };
    DeliveryTargetCheck::readerOverride() = reader;
    EXPECT_EQ(check(), "type");
    EXPECT_THAT(line(), HasSubstr("verdict=editable role=AXLink app=com.google.Chrome path=ordinary "
                                  "second=AXTextField(moved) ms="));
}

// The browser's top document holds the focus and its walk runs out of time.
class DeliveryTargetTopDocumentTest
    : public DeliveryTargetCheckTest,
      public ::testing::WithParamInterface<std::pair<std::string, std::string>> {};

// The parameter holds the bundle ID to launch and the text expected right after the page result.
// The same page and the same failed walk run in both applications, so a difference in the line can
// only come from the application.
TEST_P(DeliveryTargetTopDocumentTest, isAPageWithoutFieldOnlyInABrowser) {
    auto app = browser(GetParam().first);
    // The root needs children: a web area without them is settled at the first read and would not
    // reach the page walk.
    page->addText(3);
    app->focus(page->root());
    auto reader = DeliveryTargetCheck::Reader::live();
    // The walk is replaced by its result, so the time limit is met without a slow page or a moving
    // clock.
    reader.pageInputs = [](const auto&) { return DeliveryWindowEditors::unreadable("time-limit"); };
    DeliveryTargetCheck::readerOverride() = reader;
    check();
    // The parameter's text is spliced in between the page result and " ms=", so a rule logged for
    // the wrong application breaks the match just as a missing one does.
    EXPECT_THAT(line(),
                HasSubstr("second=AXWebArea page=unreadable(time-limit)" + GetParam().second + " ms="));
}

INSTANTIATE_TEST_SUITE_P(Apps, DeliveryTargetTopDocumentTest,
                         ::testing::Values(std::pair<std::string, std::string>{"com.google.Chrome",
                                                                               " rule=browser-page"},
                                           std::pair<std::string, std::string>{"com.example.Reader", ""}));

TEST_F(DeliveryTargetCheckTest, anUntrustedProcessReadsNothing) {
    editorWith("Hello");
    desktop.permissions().setAccessibilityTrusted(false);
    // Taken after the editor is set up, so that only questions asked by the check itself can
    // change the count. The equal count at the end proves that the missing permission is noticed
    // before any element is read; the role slot then carries an error code in place of a role.
    const int asked = desktop.accessibility().questionsAsked();
    EXPECT_EQ(check(), "type");
    EXPECT_THAT(line(), StartsWith("delivery target: verdict=unknown role=ax-25211 app=com.example.Editor"));
    EXPECT_EQ(desktop.accessibility().questionsAsked(), asked);
}

// An application in front without a focused element is logged with role=none. It is unknown, not
// not-editable, and so the text is typed.
TEST_F(DeliveryTargetCheckTest, nothingFocusedIsUnknown) {
    auto app = browser();
    app->focus(nullptr);
    EXPECT_EQ(check(), "type");
    EXPECT_THAT(line(), StartsWith("delivery target: verdict=unknown role=none "));
}

TEST_F(DeliveryTargetCheckTest, noApplicationOrTheComposeStageTypesAtOnceWithoutALine) {
    std::string ran;
    // The clock is not advanced after this call: without an application the type continuation runs
    // before run() returns, and no log line is written.
    DeliveryTargetCheck::run(
        std::nullopt, true, true, std::nullopt, [&] { ran += "type"; }, [&] { ran += "keep"; });
    EXPECT_EQ(ran, "type");
    EXPECT_TRUE(logLinesStarting("delivery target:").empty());
}

TEST_F(DeliveryTargetCheckTest, checksAskedTogetherRunOneAfterTheOther) {
    auto app = browser();
    app->focus(page->addLink("Home"));
    std::vector<std::string> events;
    auto reader = DeliveryTargetCheck::Reader::live();
    const auto focus = reader.focus;
    // The wrapper notes every focus read and passes it on unchanged. A check on this page reads
    // the focus twice, once at the start and once after the wake, hence two "read" entries for
    // each name.
    reader.focus = [&events, focus](std::int32_t pid, const auto& first) {
        events.push_back("read");
        return focus(pid, first);
    };
    DeliveryTargetCheck::readerOverride() = reader;
    const auto front = desktop.workspace().frontmostApplication();
    // Both continuations record the same name, because the order matters here and not the verdict.
    // The name is captured by value since the lambdas run after the loop has ended.
    for (const char* name : {"A", "B"}) {
        DeliveryTargetCheck::run(
            front, true, true, std::nullopt, [&events, name] { events.push_back(name); },
            [&events, name] { events.push_back(name); });
    }
    // The first check is already under way and only the second one waits.
    EXPECT_EQ(DeliveryTargetGate::shared().pendingCount(), 1u);
    clock.advance(2);
    // Had the checks overlapped, reads of B would stand before A. The second check starts reading
    // only after the continuation of the first has run.
    EXPECT_EQ(events, (std::vector<std::string>{"read", "read", "A", "read", "read", "B"}));
}

TEST_F(DeliveryTargetCheckTest, aReaderThatNeverAnswersEndsAtTheDeadlineAndTheGateGoesOn) {
    editorWith("Hello");
    auto reader = DeliveryTargetCheck::Reader::live();
    int started = 0;
    const auto offMain = reader.offMain;
    // Drops the first piece of work handed to it and lets the later ones through. The first check
    // is thus left without an answer, while the second, which waits behind it, can read normally.
    reader.offMain = [&started, offMain](double delay, std::function<void()> work) {
        if (++started > 1) { // the first check's read never comes back
            offMain(delay, std::move(work));
        }
    };
    DeliveryTargetCheck::readerOverride() = reader;
    const auto front = desktop.workspace().frontmostApplication();
    std::vector<double> at;
    for (int i = 0; i < 2; ++i) {
        DeliveryTargetCheck::run(
            front, true, true, std::nullopt, [&] { at.push_back(clock.uptime()); }, [] {});
    }
    const double start = clock.uptime();
    // The clock stops just short of the deadline first, where nothing may have run, and then steps
    // over it to 1.01 seconds. Both continuations fall into that last step: the first at exactly
    // 1.0, the second as soon as the gate is free.
    clock.advance(0.99);
    EXPECT_TRUE(at.empty());
    clock.advance(0.02);
    ASSERT_EQ(at.size(), 2u);
    EXPECT_DOUBLE_EQ(at[0] - start, 1.0);
    auto lines = logLinesStarting("delivery target: verdict=");
    ASSERT_EQ(lines.size(), 2u);
    // The front application has a real text field, but the check could not learn that in time. It
    // reports unknown with an error code as the role, and the type continuation runs, so a silent
    // application does not swallow the dictation.
    EXPECT_EQ(lines[0], "delivery target: verdict=unknown role=ax-25204 app=com.example.Editor path=ordinary "
                        "ms=1000 (deadline: the reads did not answer in time)");
    EXPECT_THAT(lines[1], StartsWith("delivery target: verdict=editable "));
}

// What the dictation pipeline does with the continuations: the type continuation delivers, the keep
// continuation leaves the text in the history.
TEST_F(DeliveryTargetCheckTest, aDictationIsWrittenOnlyWhereTheCheckFindsAField) {
    // Plays the part of the pipeline and answers "typed", "kept" or "lost". The last one would
    // mean that the keep continuation ran without the gate having marked the dictation as kept.
    const auto dictate = [&](const std::string& text) {
        std::string ran;
        DeliveryTargetCheck::run(
            desktop.workspace().frontmostApplication(), true, true, std::nullopt,
            [&, text] {
                // The completion ignores whether the paste succeeded, so "typed" alone proves
                // little; the field's value at the end of the test is what shows that the text
                // arrived.
                Paste::pasteText(text, TextWriteOrigin::dictation, false, {}, [&](bool) { ran = "typed"; });
            },
            [&] { ran = DeliveryTargetGate::shared().consumeKeptInHistory() ? "kept" : "lost"; });
        // Long enough for the check and the paste that follows it.
        clock.advance(3);
        return ran;
    };
    auto app = browser();
    app->focus(page->addLink("Home"));
    EXPECT_EQ(dictate("hello there"), "kept");
    // No key event reached an application while the text was kept.
    EXPECT_TRUE(received.empty());
    // Launching the editor brings it to the front, so the same sentence now meets a field.
    auto editor = editorWith("");
    EXPECT_EQ(dictate("hello there"), "typed");
    EXPECT_EQ(editor.app->fieldValue(), "hello there");
}

// The switch is on without a stored value and stays on for a value of another type, such as the
// string "no". Only a stored boolean false turns it off. The writes are asserted, since a failed
// one would leave the earlier value to be tested again.
TEST_F(DeliveryTargetCheckTest, theNoFieldSwitchReadsOnUnlessItIsAFalseBoolean) {
    auto& defaults = platform::Defaults::standard();
    EXPECT_TRUE(DeliveryTargetPolicy::isNoFieldNoTypingEnabled());
    ASSERT_TRUE(defaults.set(DeliveryTargetPolicy::noFieldNoTypingKey, std::string("no")));
    EXPECT_TRUE(DeliveryTargetPolicy::isNoFieldNoTypingEnabled());
    ASSERT_TRUE(defaults.set(DeliveryTargetPolicy::noFieldNoTypingKey, false));
    EXPECT_FALSE(DeliveryTargetPolicy::isNoFieldNoTypingEnabled());
}

} // namespace
