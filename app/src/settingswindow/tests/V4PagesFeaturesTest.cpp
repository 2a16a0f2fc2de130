/*
 * Checks the commands, improve and layout pages by pressing their controls by label and reading
 * back the drawn text and the model. Each test first puts the shared model into a state, then
 * builds a page or lets an open one redraw. The heroes are read from a dump of a newly built page,
 * the other rows from the hosted window.
 */
#include "common/V4Text.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/ui/Dump.hpp"
#include "settingswindow/tests/V4PageFixture.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using State = CodexLoginState;
using ::testing::HasSubstr;

class V4PagesFeaturesTest : public testing::V4PageTest {
protected:
    // GoogleTest builds a new fixture for each test, so a value left in the environment is cleared
    // before every one of them.
    V4PagesFeaturesTest() { platform::Environment::current().set("MARLET_STAND_MIC", std::nullopt); }
    // Takes the page's build method as a member pointer and builds the page anew on each call, so
    // a test can change the model or the language between two calls.
    std::string hero(ui::View (V4Pages::*build)() const) {
        return ui::dumpTree(*page(build)->graph().root());
    }
};

TEST_F(V4PagesFeaturesTest, TheChatGPTRowOffersWhatTheSignInStateAllows) {
    struct Case {
        State state;
        std::string hint;
        std::optional<std::string> button;
        State after; // the state once the button was pressed (no Codex here; the checks wait)
    };
    const Case cases[] = {
        {State::checking, "Checking sign-in…", std::nullopt, State::checking},
        {State::signedOut, "Sign in to run commands through your ChatGPT", "Sign in", State::unavailable},
        {State::signingIn, "A browser is open — finish signing in there", "Cancel", State::signedOut},
        {State::signedInChatGPT, "Signed in — everything the AI does goes through your ChatGPT", "Sign out",
         State::checking},
        {State::signedInAPIKey, "Signed in with an API key — use your ChatGPT account instead", "Sign in",
         State::unavailable},
        {State::unavailable, "Needs OpenAI’s Codex app", "Codex website ↗", State::unavailable},
        {State::failed, "Couldn’t check sign-in", "Retry", State::checking},
    };
    // With no executable set, Sign in leads to unavailable and not to signingIn.
    platform::Environment::current().set("MARLET_CODEX_EXECUTABLE", std::nullopt);
    model().commandRoute.set(ScreenCommandRoute::personalCodex);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hint);
        // Set in every round, since the button pressed in the round before has moved the state on:
        // Cancel, for one, leaves signedOut.
        model().codexLoginState.set(c.state);
        auto host = page(&V4Pages::commands);
        ASSERT_TRUE(has(*host, c.hint));
        if (!c.button) {
            continue;
        }
        // Counted just before the press, so checks started by earlier rows are not taken for the
        // retry's.
        const std::size_t checks = codexAnswers.size();
        click(*host, *c.button);
        EXPECT_EQ(model().codexLoginState.get(), c.after);
        if (c.state == State::failed) {
            EXPECT_EQ(codexAnswers.size(), checks + 1) << "the retry checks";
        }
    }
    // Looked at once after the loop: of all the buttons pressed, only the unavailable row's opens
    // an address, so the list holds exactly one.
    EXPECT_THAT(desktop.workspace().openedURLs(),
                ::testing::ElementsAre(std::string(PrefsWindow::codexPageAddress)));

    // Failed is set on the managed route, so the checking text further down can only come from the
    // switch to the personal route.
    model().commandRoute.set(ScreenCommandRoute::currentCloud);
    model().codexLoginState.set(State::failed);
    auto host = page(&V4Pages::commands);
    EXPECT_FALSE(has(*host, "ChatGPT")) << "the managed route has no sign-in";
    click(*host, "My ChatGPT");
    EXPECT_EQ(model().commandRoute.get(), ScreenCommandRoute::personalCodex);
    EXPECT_TRUE(has(*host, "Checking sign-in…")) << "the personal route checks its sign-in";
}

TEST_F(V4PagesFeaturesTest, VoiceCommandsTurnOnOnlyOnceTheMicrophoneAndAccessibilityAreGranted) {
    controller->clearCommandShortcut();
    // The switch has no flag of its own in this test: an empty command key means off, a key means
    // on.
    ASSERT_FALSE(model().commandKey.get());
    auto& permissions = desktop.permissions();
    // Not determined with a false answer plays a person who is asked and declines: one request is
    // made and the key stays empty.
    permissions.setMicrophoneStatus(platform::Permissions::MicrophoneStatus::notDetermined);
    permissions.setMicrophoneAnswer(false);
    auto host = page(&V4Pages::commands);
    clickRowControl(*host, "Voice commands");
    clock.runUntilIdle();
    EXPECT_EQ(permissions.microphoneRequests(), 1) << "asked first";
    EXPECT_FALSE(model().commandKey.get()) << "the switch stays off";

    // Once authorized, the press sets the key without asking again, which is why the count is
    // still 1 at the end.
    permissions.setMicrophoneStatus(platform::Permissions::MicrophoneStatus::authorized);
    clickRowControl(*host, "Voice commands");
    EXPECT_TRUE(model().commandKey.get());

    clickRowControl(*host, "Voice commands");
    EXPECT_FALSE(model().commandKey.get());
    EXPECT_EQ(permissions.microphoneRequests(), 1) << "turning off asks nothing";
}

TEST_F(V4PagesFeaturesTest, TheSignatureEditorHidesWithTheSwitchAndKeepsTheText) {
    // The line break is part of the check: after the editor is hidden, both lines must still be
    // there unchanged.
    controller->setSignature("Anna\nMarlet");
    auto host = page(&V4Pages::commands);
    EXPECT_FALSE(host->find("prefs-signature-editor"));
    clickRowControl(*host, "Email signature");
    clock.runUntilIdle();
    ASSERT_TRUE(host->find("prefs-signature-editor"));
    EXPECT_TRUE(has(*host, "Return adds a new line"));
    clickRowControl(*host, "Email signature");
    clock.runUntilIdle();
    EXPECT_FALSE(host->find("prefs-signature-editor"));
    EXPECT_EQ(model().globalSignature.get(), "Anna\nMarlet");
}

TEST_F(V4PagesFeaturesTest, WithoutTheirKeysTheHeroesNameTheRightKeysInBothLanguages) {
    controller->clearCommandShortcut();
    model().punctuationKey.set(std::nullopt);
    EXPECT_THAT(hero(&V4Pages::commands), HasSubstr("Hold right Option and say:"));
    EXPECT_THAT(hero(&V4Pages::improve), HasSubstr("Press right ⇧ — Marlet fixes"));
    language("ru");
    EXPECT_THAT(hero(&V4Pages::commands), HasSubstr("Держите правый Option и говорите"));
    EXPECT_THAT(hero(&V4Pages::improve), HasSubstr("Нажмите правый ⇧ — Marlet исправит"));

    language("en");
    // A key alone is not enough. While proofreading is unavailable the hero goes on naming right
    // ⇧, and it stops only when key and availability come together.
    model().punctuationKey.set(ShortcutBinding::modifierOnly(58));
    model().punctuationAvailable.set(false);
    EXPECT_THAT(hero(&V4Pages::improve), HasSubstr("Press right ⇧")) << "proofreading not available here";
    model().punctuationAvailable.set(true);
    EXPECT_THAT(hero(&V4Pages::improve), ::testing::Not(HasSubstr("Press right ⇧")));
}

TEST_F(V4PagesFeaturesTest, TheLayoutPageLeadsToItsExceptionsWithTheirCounts) {
    auto host = page(&V4Pages::layout);
    // Apps stand before the dot and words after it, so one app and two words below read 1 · 2.
    EXPECT_TRUE(has(*host, "0 · 0"));
    clickRowControl(*host, "Fix the layout automatically");
    clock.runUntilIdle();
    EXPECT_TRUE(has(*host, "Convert the layout manually"));
    EXPECT_TRUE(has(*host, "Layout exceptions"));
    controller->excludeApp("com.example.code");
    // One add takes both words, as the input is split at the space.
    model().layoutWordInput.set("qwerty zxcvb");
    controller->addWordExclusion();
    clock.runUntilIdle();
    EXPECT_TRUE(has(*host, "1 · 2"));
    click(*host, "Layout exceptions");
    EXPECT_EQ(controller->v4State().page(), V4Page::exclusions);
}

} // namespace
} // namespace marlet
