#include "delivery/DictationFocusRequest.hpp"

#include "accessibility/FocusSnapshot.hpp"
#include "delivery/DictationDeliveryFieldProof.hpp"
#include "delivery/DictationOrdinaryDeliveryRule.hpp"
#include "delivery/DictationWindowProof.hpp"
#include "delivery/tests/DeliveryTest.hpp"
#include "input/InputRouter.hpp"
#include "input/PolishPhysicalInputEpoch.hpp"
#include "input/tap/InputTap.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/desktop/StandInWebPage.hpp"
#include "platform/foundation/Defaults.hpp"
#include "shell/InputHandlers.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;
using platform::AXError;
using platform::Rect;
using platform::TextField;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// The input tap runs as the app starts it; requests are begun as the dictation key does and their
// lookups run on the manual clock.
class DictationFocusRequestTest : public marlet::testing::DeliveryTest {
protected:
    DictationFocusRequestTest() {
        registerInputHandlers(InputRouter::shared());
        startInputTap();
        clock.advance(1.0);
    }

    // A regular application in front with one window and nothing focused.
    std::shared_ptr<platform::StandInApp> appWithWindow(Rect frame = Rect{{100, 100}, {600, 400}},
                                                        std::string bundleID = "com.example.Notes") {
        auto app = launch(bundleID, "Notes");
        app->addWindow("Note", frame);
        clock.runUntilIdle();
        return app;
    }

    std::shared_ptr<TextField> editor(const std::shared_ptr<platform::StandInApp>& app,
                                      std::string value = "",
                                      std::optional<platform::AXRange> selection = std::nullopt) {
        auto field = app->addField(TextField::Options{.multiline = true, .value = std::move(value)});
        if (selection) {
            app->modify([&] { field->select(*selection); });
        }
        return field;
    }

    std::shared_ptr<DictationFocusRequest> begin() {
        acquired.reset();
        request = DictationFocusRequest::begin(std::nullopt,
                                               [this](std::shared_ptr<NativeLiveTypingTarget> target) {
                                                   EXPECT_FALSE(acquired) << "the completion runs once";
                                                   acquired = std::move(target);
                                               });
        return request;
    }

    std::string preparation() {
        auto lines = logLinesStarting("Dictation target preparation: ");
        return lines.empty() ? "" : lines.back();
    }
    std::string retry() {
        auto lines = logLinesStarting("Dictation target retry: ");
        return lines.empty() ? "" : lines.back();
    }

    std::shared_ptr<DictationFocusRequest> request;
    std::shared_ptr<NativeLiveTypingTarget> acquired;
};

TEST_F(DictationFocusRequestTest, autofocusOffMakesNoRequest) {
    ASSERT_TRUE(platform::Defaults::standard().set(DictationFocusRequest::autofocusEnabledKey, false));
    editorWith("Hello");
    EXPECT_EQ(begin(), nullptr);
    clock.advance(2);
    EXPECT_TRUE(logLinesStarting("Dictation target").empty());
}

TEST_F(DictationFocusRequestTest, aFocusedEditableFieldIsAcquiredInOneAttempt) {
    auto editor = editorWith("Hello", 2);
    ASSERT_TRUE(begin());
    EXPECT_EQ(request->outcome(), "pending");
    clock.advance(1);
    ASSERT_TRUE(acquired);
    EXPECT_EQ(acquired->element(), editor.field->element());
    EXPECT_EQ(acquired->before(), (DeliveryRepair::FieldSnapshot{"Hello", 2, 0, std::nullopt}));
    EXPECT_THAT(preparation(), StartsWith("Dictation target preparation: outcome=existing-editor ms="));
    EXPECT_THAT(preparation(), EndsWith(" targetRequest=" + request->diagnosticID()));
    EXPECT_EQ(logLinesStarting("Dictation target observation: ").size(), 1u);
    EXPECT_EQ(retry(), "");
    EXPECT_FALSE(request->isPreparing());
    EXPECT_TRUE(request->originalWindow());
}

TEST_F(DictationFocusRequestTest, aSecureFieldIsFinal) {
    launchEditor("com.example.Login", "Login", TextField::make({.secure = true}));
    clock.runUntilIdle();
    begin();
    clock.advance(2);
    EXPECT_THAT(preparation(), StartsWith("Dictation target preparation: outcome=secure-focus "));
    EXPECT_EQ(retry(), "");
    EXPECT_FALSE(acquired);
}

TEST_F(DictationFocusRequestTest, noFocusedWindowIsRetriedThenGivenUp) {
    launch("com.example.Daemon", "Daemon");
    clock.runUntilIdle();
    begin();
    clock.advance(3);
    EXPECT_THAT(
        logLinesStarting("Dictation target observation: ")[0],
        HasSubstr(" windowAX=-25212 windowPresent=false focusAX=-25212 focusPresent=false focusRole=none"));
    EXPECT_THAT(retry(), HasSubstr("attempts=4 ms=1500 end=gave-up"
                                   " attempt1{outcome=no-window-proof nodes=none editors=none ms=0}"
                                   " attempt2{outcome=no-window-proof nodes=none editors=none ms=250}"
                                   " attempt3{outcome=no-window-proof nodes=none editors=none ms=750}"
                                   " attempt4{outcome=no-window-proof nodes=none editors=none ms=1500}"));
}

TEST_F(DictationFocusRequestTest, aReleaseDuringAWaitRevokesTheLookup) {
    launch("com.example.Daemon", "Daemon");
    clock.runUntilIdle();
    begin();
    clock.advance(0.1);
    request->stopPreparing();
    clock.advance(2);
    EXPECT_THAT(retry(),
                HasSubstr("attempts=1 ms=0 end=revoked:capture-ended attempt1{outcome=no-window-proof"));
    EXPECT_THAT(preparation(), StartsWith("Dictation target preparation: outcome=no-window-proof "));
}

TEST_F(DictationFocusRequestTest, physicalInputDuringAWaitEndsTheLookupWithItsInput) {
    launch("com.example.Daemon", "Daemon");
    clock.runUntilIdle();
    begin();
    clock.advance(0.1);
    tapKey(platform::KeyCode::a);
    clock.advance(2);
    EXPECT_THAT(retry(), HasSubstr("end=revoked:physical-input-changed"));
    EXPECT_EQ(request->currentRefusal(), "capture-ended");
}

TEST_F(DictationFocusRequestTest, anAttemptEndedByInputNamesThatInputInThePreparationLine) {
    struct Row {
        const char* name;
        std::function<void()> meanwhile; // while the attempt reads the slow application
        std::string suffix;
    };
    const Row rows[] = {
        {"a key", [this] { tapKey(platform::KeyCode::a); }, " input=key inputMs=30"},
        {"a click",
         [this] {
             desktop.inputEvents().click({300, 300});
         },
         " input=click inputMs=30"},
        {"an epoch moved by someone else", [] { DictationFocusRequest::finishedWith("no-window-proof"); },
         " input=unknown"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto editor = editorWith("Hello");
        editor.app->setAccessibilityLatency(0.02);
        begin();
        clock.advance(0.03);
        row.meanwhile();
        clock.advance(2);
        EXPECT_FALSE(acquired);
        EXPECT_EQ(preparation(), "Dictation target preparation: outcome=physical-input-changed ms=340 "
                                 "targetRequest=" +
                                     request->diagnosticID() + row.suffix);
    }
}

TEST_F(DictationFocusRequestTest, theTerminalIsNotSearched) {
    auto terminal = platform::StandInApps::launchTerminal(desktop.workspace());
    terminal->focus(nullptr);
    clock.runUntilIdle();
    begin();
    clock.advance(2);
    EXPECT_THAT(preparation(), StartsWith("Dictation target preparation: outcome=terminal-window "));
    EXPECT_TRUE(logLinesStarting("Dictation editor search: ").empty());
}

TEST_F(DictationFocusRequestTest, aWindowOfOnePointIsUnreadable) {
    appWithWindow(Rect{{100, 100}, {1, 1}});
    begin();
    clock.advance(3);
    EXPECT_THAT(retry(), HasSubstr("end=gave-up attempt1{outcome=window-frame-unreadable "));
}

TEST_F(DictationFocusRequestTest, anApplicationWithoutLaunchDateIsAnotherProcess) {
    platform::StandInApp::Profile profile;
    profile.bundleIdentifier = "com.example.Undated";
    profile.localizedName = "Undated";
    profile.hasLaunchDate = false;
    auto app = desktop.workspace().launch(profile);
    app->addWindow("Doc", Rect{{100, 100}, {600, 400}});
    app->focus(editor(app, "text"));
    clock.runUntilIdle();
    begin();
    clock.advance(2);
    EXPECT_THAT(preparation(), StartsWith("Dictation target preparation: outcome=process-changed "));
    EXPECT_EQ(retry(), "");
}

TEST_F(DictationFocusRequestTest, theOnlyEditorOfTheWindowIsFocusedAtItsCaret) {
    auto app = appWithWindow();
    auto field = editor(app, "Hello there, dictation!", platform::AXRange{12, 0});
    begin();
    clock.advance(1);
    ASSERT_TRUE(acquired);
    EXPECT_EQ(app->focusedElement(), field);
    EXPECT_EQ(field->selection(), (platform::AXRange{12, 0}));
    EXPECT_THAT(preparation(), StartsWith("Dictation target preparation: outcome=automatic-editor "));
    EXPECT_THAT(
        logLinesStarting("Dictation editor eligibility: ")[0],
        EndsWith(" complete=true editors=1 candidates=1 eligible=1 nonEditor=0 offWindow=0 disabled=0 "
                 "secure=0 excluded=0 notFocusable=0 selected=0 invalidCaret=0"));
    EXPECT_THAT(logLinesStarting("Dictation autofocus candidate: ")[0],
                EndsWith(" keyDownFocusRole=none depthBelowKeyDownFocus=no-focus"));
    EXPECT_THAT(logLinesStarting("Dictation autofocus readback: ")[0],
                HasSubstr(" attempts=1 ms=0 result=focused "
                          "focusNow=candidate"));
}

TEST_F(DictationFocusRequestTest, anUnreadableCaretGoesToTheEndOfTheText) {
    auto app = appWithWindow();
    auto field = editor(app, std::string(40, 'x'), platform::AXRange{3, 0});
    app->modify([&] { field->setCaretHiddenWhileUnfocused(true); });
    begin();
    clock.advance(1);
    ASSERT_TRUE(acquired);
    EXPECT_EQ(field->selection(), (platform::AXRange{40, 0}));
}

TEST_F(DictationFocusRequestTest, noEditorIsPickedFromASelectionTwoCandidatesOrACutSearch) {
    struct Case {
        std::string name;
        std::function<void(const std::shared_ptr<platform::StandInApp>&)> build;
        std::string outcome;
        std::string summary;
    };
    const Case cases[] = {
        {"selection",
         [&](const auto& app) {
             editor(app, "Hello world", platform::AXRange{3, 5});
         },
         "no-unambiguous-editor", "complete=true editors=1 candidates=1 eligible=0"},
        {"two",
         [&](const auto& app) {
             auto first = editor(app, "a");
             auto second = editor(app, "b");
             app->modify([&] { // both inside the window
                 first->setFrame(Rect{{110, 130}, {580, 100}});
                 second->setFrame(Rect{{110, 250}, {580, 100}});
             });
         },
         "no-unambiguous-editor", "candidates=2 eligible=2"},
        {"node limit",
         [&](const auto& app) {
             editor(app, "a");
             platform::StandInWebPage(app).addText(4200);
         },
         "incomplete-tree", "complete=false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.build(appWithWindow(Rect{{100, 100}, {600, 400}}, "com.example." + std::to_string(c.name.size())));
        begin();
        clock.advance(3);
        EXPECT_THAT(preparation(), StartsWith("Dictation target preparation: outcome=" + c.outcome + " "));
        EXPECT_EQ(retry(), "") << "not retried";
        EXPECT_FALSE(acquired);
        EXPECT_THAT(logLinesStarting("Dictation editor eligibility: ").back(), HasSubstr(c.summary));
    }
}

TEST_F(DictationFocusRequestTest, theEditorSearchLineCarriesTheFirstAndTheRetriedReadFailure) {
    const std::string busy = "stage=batch batchAX=-25204 returnedCount=-1 roleShape=unavailable "
                             "roleAX=unavailable attempt=";
    struct Case {
        std::string name;
        std::function<void(platform::AXNode&)> script;
        std::string line;
    };
    const Case cases[] = {
        {"busy twice", [](auto& node) { node.failBatchReads(AXError::cannotComplete, 2); },
         "nodes=2 editors=0 outcome=role-unreadable targetRequest=# readFailure{" + busy +
             "0} retryFailure{" + busy + "1} readAttempts=3 batchRetries=1"},
        {"busy once", [](auto& node) { node.failBatchReads(AXError::cannotComplete, 1); },
         "nodes=3 editors=1 outcome=complete targetRequest=# readFailure{" + busy +
             "0} readAttempts=4 batchRetries=1"},
        {"role unreadable", [](auto& node) { node.fail("AXRole", AXError::failure); },
         "nodes=2 editors=0 outcome=role-unreadable targetRequest=# readFailure{stage=role batchAX=0 "
         "returnedCount=11 roleShape=axError roleAX=-25200 attempt=0} readAttempts=2 batchRetries=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto app =
            appWithWindow(Rect{{100, 100}, {600, 400}}, "com.example." + std::to_string(c.name.size()));
        auto host = platform::AXNode::make("AXGroup");
        app->modify([&] {
            app->accessibilityRoot()->children().front()->addChild(host);
            c.script(*host);
        });
        app->addField(TextField::Options{.multiline = true, .value = "a"}, host);
        const auto before = logLinesStarting("Dictation editor search: ").size();
        begin();
        clock.advance(3);
        std::string line = c.line;
        line.replace(line.find('#'), 1, request->diagnosticID());
        EXPECT_EQ(logLinesStarting("Dictation editor search: ").at(before),
                  "Dictation editor search: " + line);
    }
}

TEST_F(DictationFocusRequestTest, anApplicationThatFocusesLateIsReadBackThreeTimes) {
    auto app = appWithWindow();
    editor(app, "Hello", platform::AXRange{5, 0});
    app->setFocusDelay(0.05);
    begin();
    clock.advance(1);
    ASSERT_TRUE(acquired);
    EXPECT_THAT(logLinesStarting("Dictation autofocus readback: ")[0],
                HasSubstr(" attempts=3 ms=60 result=focused focusNow=candidate"));
}

// The proofs at ordinary delivery read the request of the key press.
TEST_F(DictationFocusRequestTest, theCaretRuleLogsARefusingProofOnceAndWrites) {
    auto request = DictationFocusRequest::finishedWith("no-window-proof");
    EXPECT_TRUE(DictationOrdinaryDeliveryRule::allows(*request));
    EXPECT_TRUE(DictationOrdinaryDeliveryRule::allows(*request));
    EXPECT_EQ(
        logLinesStarting("Dictation ordinary delivery: "),
        std::vector<std::string>{"Dictation ordinary delivery: original-editor proof would have refused "
                                 "(no-target:no-window-proof); writing at the current caret targetRequest=" +
                                 request->diagnosticID()});
}

TEST_F(DictationFocusRequestTest, theProofRuleRefusesASelectionAtTheKeyPress) {
    auto editor = editorWith("Hello world", 0);
    modify(editor, [](TextField& field) { field.select({3, 2}); });
    begin();
    clock.advance(1);
    ASSERT_TRUE(acquired);
    request->stopPreparing();
    EXPECT_TRUE(DictationOrdinaryDeliveryRule::allows(*request)) << "the caret rule writes";
    ASSERT_TRUE(platform::Defaults::standard().set(DictationOrdinaryDeliveryRule::settingKey, "Proof"));
    EXPECT_FALSE(DictationOrdinaryDeliveryRule::isProof());
    ASSERT_TRUE(platform::Defaults::standard().set(DictationOrdinaryDeliveryRule::settingKey, "proof"));
    EXPECT_FALSE(DictationOrdinaryDeliveryRule::allows(*request));
}

TEST_F(DictationFocusRequestTest, anUnreadableWindowIsReadThreeTimes) {
    auto editor = editorWith("Hello");
    auto window = editor.field->ancestor("AXWindow")->element();
    auto app = *desktop.workspace().frontmostApplication();
    auto request = std::make_shared<DictationFocusRequest>(
        app, PolishPhysicalInputEpoch::shared().beginDictation(std::nullopt),
        FocusSnapshot::shared().generation(), clock.uptime());
    editor.app->modify(
        [&] { editor.app->accessibilityRoot()->fail("AXFocusedWindow", AXError::cannotComplete); });
    std::optional<DictationWindowProof::Match> match;
    DictationWindowProof::settle(window, request, [&](auto m) { match = m; });
    const auto unavailable = [] {
        return logLinesStarting("Dictation window proof unavailable: axCode=-25204").size();
    };
    EXPECT_EQ(unavailable(), 1u);
    clock.advance(0.039);
    EXPECT_EQ(unavailable(), 1u);
    clock.advance(0.002);
    EXPECT_EQ(unavailable(), 2u);
    clock.advance(0.078);
    EXPECT_EQ(unavailable(), 2u);
    EXPECT_FALSE(match);
    clock.advance(0.002);
    EXPECT_EQ(unavailable(), 3u);
    EXPECT_EQ(match, DictationWindowProof::Match::unavailable);
}

TEST(DictationFocusRoleTest, rolesAreWrittenAsTheyAreOnlyWhenPlain) {
    const std::string longest = "AX" + std::string(38, 'x');
    const std::pair<std::string, std::string> rows[] = {
        {"AXTextArea", "AXTextArea"}, {longest, longest},  {longest + "x", "other"}, {"AXText2", "other"},
        {"TextArea", "other"},        {"?", "unreadable"}, {"", "unreadable"},
    };
    for (const auto& [role, token] : rows) {
        EXPECT_EQ(DictationFocusRequest::diagnosticRole(role), token) << role;
    }
}

// The live-typing target stays the target only while its own element holds the focus of its
// application in front.
TEST_F(DictationFocusRequestTest, aTargetIsStillFocusedOnlyWhileItsElementHasTheFocus) {
    auto editor = editorWith("Hello");
    auto other = editor.app->addField(TextField::Options{.multiline = true, .value = "other"});
    auto target =
        NativeLiveTypingTarget::capture(editor.field->element(), *desktop.workspace().frontmostApplication());
    ASSERT_TRUE(target);
    EXPECT_TRUE(target->isStillFocused());
    editor.app->focus(other);
    clock.runUntilIdle();
    EXPECT_FALSE(target->isStillFocused()) << "another field of the same application";
    editor.app->focus(editor.field);
    clock.runUntilIdle();
    EXPECT_TRUE(target->isStillFocused());
    editor.app->focus(nullptr);
    clock.runUntilIdle();
    EXPECT_FALSE(target->isStillFocused()) << "nothing focused";
    editor.app->focus(editor.field);
    launchEditor("com.example.Other", "Other");
    clock.runUntilIdle();
    EXPECT_FALSE(target->isStillFocused()) << "another application in front";
}

TEST(DictationDeliveryFieldProofTest, decidesInOrderAndMeasuresTheReads) {
    double now = 10;
    std::vector<std::optional<std::int64_t>> epochs;
    const auto clock = [&] { return now; };
    const auto epoch = [&] {
        auto value = epochs.front();
        epochs.erase(epochs.begin());
        return value;
    };
    const auto yes = [] { return true; };
    const auto no = [] { return false; };
    epochs = {std::nullopt};
    EXPECT_EQ(DictationDeliveryFieldProof::evaluate(clock, epoch, yes, yes), "input-observer-unavailable");
    epochs = {4};
    EXPECT_EQ(DictationDeliveryFieldProof::evaluate(clock, epoch, no, yes), "field-changed");
    epochs = {4};
    EXPECT_EQ(DictationDeliveryFieldProof::evaluate(clock, epoch, yes, no), "focus-changed");
    epochs = {4, 5};
    EXPECT_EQ(DictationDeliveryFieldProof::evaluate(clock, epoch, yes, yes), "physical-input");
    epochs = {4, 4};
    EXPECT_EQ(DictationDeliveryFieldProof::evaluate(clock, epoch, yes, yes), std::nullopt);
    epochs = {4, 4};
    const auto slow = [&] { return now += 0.4, true; };
    EXPECT_EQ(DictationDeliveryFieldProof::evaluate(clock, epoch, slow, yes), "slow-read");
}

} // namespace
