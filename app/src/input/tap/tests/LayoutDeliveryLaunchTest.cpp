#include "accessibility/ComposeStage.hpp"
#include "input/tap/tests/LayoutLaunchTest.hpp"
#include "platform/desktop/TextField.hpp"
#include "platform/foundation/Environment.hpp"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace marlet;

namespace {

namespace KeyCode = platform::KeyCode;

using platform::InputSources;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Where a corrected word goes and where a word is left as typed, each case in an application of its
// own, launched frontmost with an empty field.
class LayoutDeliveryLaunchTest : public marlet::testing::LayoutLaunchTest {
protected:
    using Open = std::function<std::shared_ptr<platform::StandInApp>()>;

    // What the application holds: its focused field, or what reached it without one.
    static std::string held(const platform::StandInApp& app) {
        return app.focusedField() ? app.fieldValue() : app.typedWithoutField();
    }
    void on(std::string_view sourceID) {
        desktop.inputSources().select(sourceID);
        clock.advance(1.0); // the selection is the person's, long before the word
    }
    std::shared_ptr<platform::StandInApp> secureFieldApp() {
        return launchEditor("com.example.Vault", "Vault",
                            platform::TextField::make(platform::TextField::Options{.secure = true}))
            .app;
    }
    // Secure entry is switched on for the application here, while in secureFieldApp it is the
    // field that is secure.
    std::shared_ptr<platform::StandInApp> terminalWithSecureEntry() {
        auto terminal = platform::StandInApps::launchTerminal(desktop.workspace());
        terminal->setSecureKeyboardEntry(true);
        return terminal;
    }
};

TEST_F(LayoutDeliveryLaunchTest, WordsThatMayNotBeWrittenAreLeftAsTypedAndSelectNoSource) {
    struct Case {
        std::string_view name;
        Open open;
        std::string_view sourceID;
        // Named by the U.S. key labels whatever the source is: v, k and y on the Russian layout
        // show м, л and н.
        std::string_view keys;
        std::string held;
    };
    // The first three cases turn on the word, the last three on the place. The same ghbdtn is
    // corrected in an ordinary editor further down, so only the application or its field can be
    // what holds it back here.
    const Case cases[] = {
        {"json on U.S.", [&] { return platform::StandInApps::launchTextEditor(desktop.workspace()); },
         InputSources::usID, "json ", "json "},
        {"github on U.S.", [&] { return platform::StandInApps::launchTextEditor(desktop.workspace()); },
         InputSources::usID, "github ", "github "},
        {"млн on Russian", [&] { return platform::StandInApps::launchTextEditor(desktop.workspace()); },
         InputSources::russianID, "vky ", "млн "},
        {"a remote-desktop client", [&] { return launch("com.apple.ScreenSharing", "Screen Sharing"); },
         InputSources::usID, "ghbdtn ", "ghbdtn "},
        {"a secure field", [&] { return secureFieldApp(); }, InputSources::usID, "ghbdtn ", "ghbdtn "},
        {"Terminal's secure keyboard entry", [&] { return terminalWithSecureEntry(); }, InputSources::usID,
         "ghbdtn ", "ghbdtn "},
    };
    launchApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = c.open();
        // The launch settles first, so that choosing the source is the last thing to happen before
        // the word.
        clock.runUntilIdle();
        on(c.sourceID);
        const std::size_t corrected = logLinesStarting("layout: corrected").size();
        type(c.keys);
        // Gives a delayed correction or source selection time to show; checked at once, the
        // unchanged source would prove little.
        clock.advance(1.0);
        EXPECT_EQ(held(*app), c.held);
        EXPECT_EQ(source(), c.sourceID);
        EXPECT_EQ(logLinesStarting("layout: corrected").size(), corrected);
        EXPECT_FALSE(switcher.typing().lastCorrection());
    }
    EXPECT_THAT(logLinesStarting("⚠ layout/audit"), IsEmpty());
}

TEST_F(LayoutDeliveryLaunchTest, ACorrectionIsTypedOrWrittenByAccessibilityAndTheSourceFollowsIt) {
    struct Case {
        std::string_view name;
        Open open;
        bool byAccessibility;
    };
    const Case cases[] = {
        {"keys into the editor", [&] { return platform::StandInApps::launchTextEditor(desktop.workspace()); },
         false},
        {"accessibility where keys are unreliable",
         [&] { return launchEditor("com.apple.Spotlight", "Spotlight").app; }, true},
    };
    launchApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto app = c.open();
        clock.runUntilIdle();
        on(InputSources::usID);
        const std::size_t written = logLinesStarting("layout/ax: correction written straight").size();
        // The lengths in this line count characters, not bytes: привет is 6, though it takes 12
        // bytes in UTF-8. The application's name at the end ties the count to the case at hand.
        const std::size_t corrected = logLinesStarting("layout: corrected [6 chars: ghbdtn] -> [6 chars: "
                                                       "привет] (ru, layout scheduled: waiting for exact "
                                                       "receipt, " +
                                                       app->profile().localizedName.value_or("?") + ")")
                                          .size();
        type("ghbdtn ");
        // The text is already right when type() returns; only the source is still to follow.
        EXPECT_EQ(app->fieldValue(), "привет ");
        // Stops 5 ms short of the selection delay. The 10 ms added next end 5 ms past it, so the
        // two checks bracket the moment the source changes.
        clock.advance(LayoutSwitcher::layoutSelectionDelay - 0.005);
        EXPECT_EQ(source(), InputSources::usID) << "the source follows the correction, not at once";
        clock.advance(0.01);
        EXPECT_EQ(source(), InputSources::russianID);
        ASSERT_TRUE(switcher.typing().lastCorrection());
        EXPECT_TRUE(switcher.typing().lastCorrection()->didSwitch);
        // Leaves a second for whatever follows the delivery, so that the differences below would
        // also show a word corrected twice.
        clock.advance(1.0);
        EXPECT_EQ(logLinesStarting("layout/ax: correction written straight").size() - written,
                  c.byAccessibility ? 1u : 0u);
        EXPECT_EQ(
            logLinesStarting(
                "layout: corrected [6 chars: ghbdtn] -> [6 chars: привет] (ru, layout scheduled: waiting for "
                "exact receipt, " +
                app->profile().localizedName.value_or("?") + ")")
                    .size() -
                corrected,
            1u);
        EXPECT_EQ(app->fieldValue(), "привет ");
    }
    EXPECT_THAT(logLinesStarting("⚠ layout/audit"), IsEmpty()) << "both audits found the word";
}

TEST_F(LayoutDeliveryLaunchTest, WhileTypingOnlyAWordThatReadsClearlyAsTheOtherLayoutFlips) {
    struct Case {
        std::string_view name;
        std::function<void()> before; // what the person did right before the word
        std::string_view keys;
        bool flips;
    };
    // No key sequence here contains a space or Return, so a change can only come from a flip in
    // mid-word. The first case shows that ghbdtn flips by itself; in the later ghbdtn cases the
    // prefix, the key before it or the exceptions must stop that.
    const Case cases[] = {
        {"a word on the wrong layout", [] {}, "ghbdtn", true},
        {"an English word", [] {}, "hello", false},
        {"an option", [] {}, "-ghbdtn", false},
        {"a relative path", [] {}, "./ghbdtn", false},
        {"a home path", [] {}, "~/ghbdtn", false},
        {"an assignment", [] {}, "x=ghbdtn", false},
        {"a variable", [] {}, "$ghbdtn", false},
        {"a link", [] {}, "a://ghbdtn", false},
        {"a digit in the word", [] {}, "1ghbdtn", false},
        {"begun by Backspace", [&] { tap(KeyCode::deleteKey); }, "ghbdtn", false},
        {"begun after an arrow", [&] { tap(KeyCode::leftArrow); }, "ghbdtn", false},
        // Last, as the word stays in the exceptions.
        {"a word in the exceptions", [&] { switcher.words().edit([](LayoutWordData::Contents& data) { data.exceptions.insert("ghbdtn"); }); }, "ghbdtn", false},
    };
    launchApp(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tap(KeyCode::returnKey);
        on(InputSources::usID);
        // Lets the window run out that a flip in the case before may have opened, so the word
        // meets U.S. as the person's own choice.
        clock.advance(LayoutSwitcher::verifyWindow);
        const std::size_t flips = logLinesStarting("layout: LIVE flip").size();
        // Runs after the Return and the wait, so that a Backspace or an arrow is the last key
        // before the word.
        c.before();
        type(c.keys);
        EXPECT_EQ(logLinesStarting("layout: LIVE flip").size() - flips, c.flips ? 1u : 0u);
        EXPECT_EQ(switcher.live().flippedWord(), c.flips);
        clock.advance(0.1); // a flip's source follows before the next word
        tap(KeyCode::returnKey);
    }
}

// With the Arabic pilot on, a word typed on the U.S. layout may be meant for Arabic once the Arabic
// layout is enabled too: it is no longer flipped while it is typed.
TEST_F(LayoutDeliveryLaunchTest, WithTheArabicLayoutEnabledAWordOnTheUSLayoutWaitsForItsBoundary) {
    // Set before the launch, so that the pilot is on from the app's start.
    platform::Environment::current().set("MARLET_ARABIC_LAYOUT_PILOT", "1");
    launchApp(true);
    // The round without Arabic comes first, because the layout stays enabled for the rest of the
    // test once it is added.
    for (const bool arabic : {false, true}) {
        SCOPED_TRACE(arabic ? "the Arabic layout enabled" : "no Arabic layout");
        if (arabic) {
            // The app is already running, so the switcher has to notice a change in the enabled
            // sources without a new launch.
            desktop.inputSources().enable(InputSources::arabicID);
        }
        tap(KeyCode::returnKey);
        on(InputSources::usID);
        clock.advance(LayoutSwitcher::verifyWindow);
        const std::size_t flips = logLinesStarting("layout: LIVE flip").size();
        type("ghbdtn");
        // The first round is the control: the same six keys must flip there, or the zero of the
        // second round would say nothing about Arabic.
        EXPECT_EQ(logLinesStarting("layout: LIVE flip").size() - flips, arabic ? 0u : 1u);
        clock.advance(0.1);
        tap(KeyCode::returnKey);
    }
}

// "cel" reads as Russian and flips; at the space the keys read as an English word and the flip is
// taken back. The space key waits in the tap meanwhile: typed by the revert after the word, it is not
// let through ahead of the revert's erase, which would take it and leave a letter of the flip.
TEST_F(LayoutDeliveryLaunchTest, AFlipTakenBackAtItsBoundaryLeavesTheWordAndItsBoundaryAsTyped) {
    struct Case {
        std::string_view word;
        std::uint16_t boundaryKey;
        std::string_view boundary;
    };
    const Case cases[] = {
        {"celebrate", KeyCode::space, " "},
        {"kebab", KeyCode::space, " "},
        {"celebrate", KeyCode::returnKey, "\n"},
    };
    launchApp(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.boundary == " " ? " and a space" : " and Return"));
        tap(KeyCode::returnKey);
        on(InputSources::usID);
        clock.advance(LayoutSwitcher::verifyWindow);
        const std::size_t reverts = logLinesStarting("layout: LIVE undo").size();
        type(c.word);
        tap(c.boundaryKey);
        // The newline in front is the Return that opened the case. A letter left over from the
        // flip would stand between it and the word, and one erase too many would remove it, so
        // either fails the match.
        EXPECT_THAT(field(), ::testing::EndsWith("\n" + std::string(c.word) + std::string(c.boundary)));
        EXPECT_EQ(logLinesStarting("layout: LIVE undo").size() - reverts, 1u) << "flipped and taken back";
        clock.advance(1.0);
    }
}

// The Return that ended a corrected word is consumed with it and typed again after the correction.
TEST_F(LayoutDeliveryLaunchTest, AWordEndedByReturnIsCorrectedAndTheReturnTypedAfterIt) {
    launchApp();
    on(InputSources::usID);
    type("ghbdtn");
    tap(KeyCode::returnKey);
    // The newline on both sides fixes the order: a Return let through and typed again would leave
    // two at the end, and one let through ahead of the erase would leave a letter of the old word.
    EXPECT_THAT(field(), ::testing::EndsWith("\nпривет\n"));
    EXPECT_THAT(logLinesStarting("layout: corrected [6 chars: ghbdtn] -> [6 chars: привет]"), SizeIs(1));
}

// The stage stands in for the field and the input source; the person's keys still come through the
// tap, and the stage's field is told of those that reached the editor.
class LayoutComposeStageLaunchTest : public LayoutDeliveryLaunchTest {};

TEST_F(LayoutComposeStageLaunchTest, OnTheStageTheCorrectionReachesItsFieldAndItsSource) {
    struct Case {
        std::string_view name;
        bool forceAXDelivery;
    };
    const Case cases[] = {{"by keys", false}, {"by accessibility", true}};
    launchApp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a stage of its own that starts on U.S., since the correction moves the
        // stage's source to Russian.
        auto stage = std::make_shared<ComposeStage>(std::string(InputSources::usID));
        stage->virtualField = true;
        stage->forceAXDelivery = c.forceAXDelivery;
        stage->fieldElement = editor->focusedField()->element();
        // The stage is made current and switched on before the Return, so the first key of the
        // case already finds it.
        ComposeStage::setCurrent(stage);
        ComposeStage::setActive(true);
        tap(KeyCode::returnKey);
        clock.advance(LayoutSwitcher::verifyWindow); // U.S. is the person's choice again
        const std::size_t written = logLinesStarting("layout/ax: correction written straight").size();
        const std::string before = field();
        // Typed one key at a time to learn which ones the tap let through. The six letters change
        // the editor and are passed on to the stage; the space that ends the word does not reach
        // the editor, so it is not echoed and comes to the stage with the correction.
        for (char label : std::string_view("ghbdtn ")) {
            const std::string shown = field();
            type(std::string_view(&label, 1));
            if (field() != shown) {
                stage->humanKey(std::string_view(&label, 1), false);
            }
        }
        EXPECT_EQ(stage->text(), "привет ");
        EXPECT_EQ(field(), before + "ghbdtn") << "the editor had the letters, the stage the correction";
        clock.advance(0.1);
        // Two sources are compared: the stage's own, which follows the correction to Russian, and
        // the desktop's, which has to stay on U.S.
        EXPECT_EQ(stage->realSourceID, InputSources::russianID);
        EXPECT_EQ(source(), InputSources::usID) << "the system's source is the stage's to play";
        ASSERT_TRUE(switcher.typing().lastCorrection());
        EXPECT_TRUE(switcher.typing().lastCorrection()->didSwitch);
        // The correction is recorded under the stage's name, although the editor is the
        // application that received the letters.
        EXPECT_EQ(switcher.typing().lastCorrection()->frontApp, "ComposeStage");
        EXPECT_EQ(logLinesStarting("layout/ax: correction written straight").size() - written,
                  c.forceAXDelivery ? 1u : 0u);
        clock.advance(1.0);
    }
    // One line from each of the two cases: both ways of delivery write the same line, and only the
    // accessibility one adds its own.
    EXPECT_THAT(logLinesStarting("layout: corrected [6 chars: ghbdtn] -> [6 chars: привет] (ru, layout "
                                 "scheduled: waiting for exact "
                                 "receipt, ComposeStage)"),
                SizeIs(2));
    EXPECT_THAT(logLinesStarting("⚠ layout/audit"), IsEmpty());
}

} // namespace
