/*
 * Checks what clicks in the quick panel's card set off, and whether the panel is still open when
 * they do. Handlers put into the shared services note their steps, and each note ends in the
 * panel's state at that moment, such as "arm (open)", so the tests can compare the order of
 * closing and acting. State is often set by hand after opening and then settled, so that the card
 * shows it before the click. The first tests cover keep-awake, the last one the foot buttons'
 * colours.
 */
#include "design/MarletMaterialPalette.hpp"
#include "meetings/capture/MeetingEndOffer.hpp"
#include "platform/desktop/Permissions.hpp"
#include "quick/QuickFootButton.hpp"
#include "quick/QuickPanelKeepAwakeBlock.hpp"
#include "quick/tests/QuickPanelCardFixture.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using testing::QuickPanelCardTest;

// Keep-awake as the shell would run it, noted among the steps; arming answers when the test says.
class QuickPanelKeepAwakeTest : public QuickPanelCardTest {
protected:
    // Installed on construction, so the handlers are in place before a test opens the panel.
    QuickPanelKeepAwakeTest() {
        auto& awake = QuickPanelCardServices::shared().keepAwake;
        awake.setLidClosedEnabled = [this](bool on) {
            // Remembered here and handed back through keepAwakeFacts, so a refresh sees what the
            // panel has set.
            lidClosed = on;
            note(std::string("lid closed ") + (on ? "on" : "off"));
        };
        awake.holdSystemAwake = [this](bool on) { note(std::string("hold ") + (on ? "on" : "off")); };
        awake.disarm = [this] { note("disarm"); };
        awake.needsAdministratorPrompt = [this] { return daemonMissing; };
        // Nothing is answered here: the callback is kept, and arming stays pending until the test
        // calls answer. That may be done only after a toggle that arms, since calling an empty
        // std::function throws.
        awake.arm = [this](std::function<void(QuickPanelCardServices::KeepAwakeArming)> done) {
            note("arm");
            answer = std::move(done);
        };
        state().keepAwakeFacts = [this] {
            // Counts the readings of the facts, which is how a test sees that a refresh took
            // place.
            ++refreshes;
            return QuickPanelState::KeepAwakeFacts{
                .menuButton = true, .lidClosed = lidClosed, .status = facts};
        };
    }
    void toggle() { click(panel(), "quick-panel-keep-awake"); }

    bool daemonMissing = false;
    bool lidClosed = false;
    // What the next refresh reports. Arming does not change it, so a test sets it by hand.
    QuickPanelState::KeepAwakeFacts::Status facts = QuickPanelState::KeepAwakeFacts::Status::off;
    std::function<void(QuickPanelCardServices::KeepAwakeArming)> answer;
    int refreshes = 0;
};

TEST_F(QuickPanelKeepAwakeTest, TurningOnWithTheDaemonInPlaceKeepsThePanelOpen) {
    open();
    ASSERT_TRUE(shows("quick-panel-keep-awake"));
    // Drops what opening may have noted, so that only the toggle's steps are compared.
    steps.clear();
    toggle();
    // The switch shows on at once, while arming is still unanswered.
    EXPECT_TRUE(*state().awakeOn);
    EXPECT_THAT(steps, ::testing::ElementsAre("lid closed on (open)", "arm (open)"));
    EXPECT_EQ(logLinesStarting("panel: keep awake on").size(), 1U);
    // Set before the answer, so that a refresh after it finds keep-awake armed and leaves the
    // switch on.
    facts = QuickPanelState::KeepAwakeFacts::Status::armed;
    answer({.armed = true, .failureText = std::nullopt});
    EXPECT_TRUE(*state().awakeOn);
    EXPECT_EQ(state().awakeWarning->resolved(), "");
}

TEST_F(QuickPanelKeepAwakeTest, TurningOnWithTheDaemonMissingClosesThePanelBeforeThePrompt) {
    daemonMissing = true;
    open();
    steps.clear();
    toggle();
    // The lid setting changes while the panel is open, and the panel closes between that step and
    // arming.
    EXPECT_THAT(steps, ::testing::ElementsAre("lid closed on (open)", "arm (closed)"));
    EXPECT_EQ(logLinesStarting("panel: closed (other)").size(), 1U);
}

TEST_F(QuickPanelKeepAwakeTest, AFailedArmingShowsItsReasonAndACancelShowsNone) {
    open();
    toggle();
    steps.clear();
    answer({.armed = false, .failureText = InterfaceText::verbatim("Password not accepted")});
    // A failed arming is undone in both parts: the lid setting goes off again and the hold on the
    // system is released.
    EXPECT_THAT(steps, ::testing::ElementsAre("lid closed off (open)", "hold off (open)"));
    EXPECT_EQ(state().awakeWarning->resolved(), "Password not accepted");
    EXPECT_FALSE(*state().awakeOn) << "the refresh reads the true state";

    toggle();
    // No failure text stands for a cancel. The reason from the earlier attempt must be gone as
    // well.
    answer({.armed = false, .failureText = std::nullopt});
    EXPECT_EQ(state().awakeWarning->resolved(), "");
}

TEST_F(QuickPanelKeepAwakeTest, TurningOffRefreshesAtOnceAndFiveSecondsLater) {
    // Both facts are set before opening, so the panel starts switched on and the first toggle
    // turns it off.
    facts = QuickPanelState::KeepAwakeFacts::Status::armed;
    lidClosed = true;
    open();
    ASSERT_TRUE(*state().awakeOn);
    steps.clear();
    refreshes = 0;
    toggle();
    EXPECT_THAT(steps, ::testing::ElementsAre("lid closed off (open)", "disarm (open)"));
    EXPECT_EQ(refreshes, 1);
    // Stops just short of five seconds; the next 0.2 brings the total to 5.1 and lets the delayed
    // refresh run.
    clock.advance(4.9);
    EXPECT_EQ(refreshes, 1);
    clock.advance(0.2);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(QuickPanelCardTest, EachReadinessLinkOpensItsPageThenAsksForExactlyItsPermission) {
    auto& permissions = desktop.permissions();
    permissions.setMicrophoneStatus(platform::Permissions::MicrophoneStatus::notDetermined);
    struct Case {
        QuickPanelReadiness readiness;
        V4Page page;
        int microphoneRequests;
        bool accessibilityPane;
    };
    // The request count runs on through the loop. The last case therefore expects 1, which is the
    // request of the microphone case, and shows that the accessibility link asked for no
    // microphone itself. That case also stands last because its settings pane would otherwise be
    // found among the opened URLs of the cases after it.
    const Case cases[] = {
        {QuickPanelReadiness::Kind::modelMissing, V4Page::dictation, 0, false},
        {QuickPanelReadiness::Kind::notResponding, V4Page::dictation, 0, false},
        {QuickPanelReadiness::permission(PrivacyPermission::microphone), V4Page::privacy, 1, false},
        {QuickPanelReadiness::permission(PrivacyPermission::accessibility), V4Page::privacy, 1, true},
    };
    for (const auto& c : cases) {
        // The click closes the panel, so each case opens it again and sets its readiness
        // afterwards.
        open();
        state().readiness.set(c.readiness);
        settle();
        EXPECT_THAT(panel().dump(), ::testing::HasSubstr("hint=\"" + c.readiness.hint().value_or("") + "\""))
            << "the line speaks its hint";
        click(panel(), "quick-panel-readiness-link");
        EXPECT_FALSE(controller.isOpen()) << c.readiness.title();
        EXPECT_EQ(lastOpened(), c.page) << c.readiness.title();
        EXPECT_EQ(permissions.microphoneRequests(), c.microphoneRequests) << c.readiness.title();
        const auto urls = desktop.workspace().openedURLs();
        const bool accessibilityPane = std::ranges::any_of(urls, [](const std::string& url) {
            return url.find("Privacy_Accessibility") != std::string::npos;
        });
        EXPECT_EQ(accessibilityPane, c.accessibilityPane) << c.readiness.title();
    }
    // One line for each of the four cases.
    EXPECT_EQ(logLinesStarting("panel: closed (readiness recovery opened)").size(), 4U);
}

TEST_F(QuickPanelCardTest, TheFooterQuitsWithoutClosingAndHasNoFeedbackIconWithoutAnEndpoint) {
    open();
    EXPECT_FALSE(shows("quick-panel-feedback"));
    EXPECT_FALSE(shows("quick-panel-build-identity")) << "not a developer build";
    EXPECT_EQ(frameOf("quick-panel-quit").size, (platform::Size{35, 33}))
        << "a symbol alone keeps its least size";
    click(panel(), "quick-panel-quit");
    // Noted as open: quitting does not close the panel first, unlike the settings button below.
    EXPECT_THAT(steps, ::testing::ElementsAre("quit (open)"));
    click(panel(), "quick-panel-settings");
    EXPECT_FALSE(controller.isOpen());
    EXPECT_EQ(lastOpened(), V4Page::home);
}

TEST_F(QuickPanelCardTest, TheSavedTimeLineClosesThePanelAndOpensTheStatistics) {
    open();
    state().savedTime.set(InterfaceText::verbatim("≈ 5 min saved in March"));
    settle();
    click(panel(), "quick-panel-saved-time");
    // The panel is already closed when the statistics are asked for.
    EXPECT_THAT(steps, ::testing::ElementsAre("statistics (closed)"));
}

TEST_F(QuickPanelCardTest, ADeveloperBuildShowsItsIdentityThatOpensTheBuildDetails) {
    auto& services = QuickPanelCardServices::shared();
    // The identity is given a channel and a commit but no build time, which is why the card says
    // that the time is unknown.
    services.buildIdentity = QuickPanelBuildIdentity(
        platform::Json{{"MarletBuildChannel", "developer"}, {"MarletBuildCommit", "0123456789abcdef0123"}});
    services.buildDetails = [] { return QuickPanelBuildDetails(platform::Json::object()); };
    services.showBuildDetails = [this](const QuickPanelBuildDetails&) { note("build details"); };
    open();
    ASSERT_TRUE(shows("quick-panel-build-identity"));
    EXPECT_TRUE(shows("build time unknown"));
    EXPECT_THAT(panel().dump(), ::testing::HasSubstr("0123456789abcdef0123"));
    click(panel(), "quick-panel-build-identity");
    EXPECT_THAT(steps, ::testing::ElementsAre("build details (closed)"));
}

TEST_F(QuickPanelCardTest, HidingTheShortcutHintKeepsItAwayAfterAReopen) {
    open();
    ASSERT_TRUE(shows("quick-panel-hide-shortcut-hint"));
    // Clears the shortcut while the card is open, so the tile has to fall back to a dash and the
    // label for no shortcut.
    state().commandKey.set(std::nullopt);
    settle();
    EXPECT_TRUE(shows("—")) << "a command tile without a shortcut";
    EXPECT_TRUE(shows(ShortcutBinding::label(std::nullopt)));
    click(panel(), "quick-panel-hide-shortcut-hint");
    EXPECT_TRUE(controller.isOpen());
    EXPECT_FALSE(shows("quick-panel-hide-shortcut-hint"));
    // The hint could be missing just because the card has not been rebuilt, so the panel is closed
    // and opened again.
    controller.close("other");
    open();
    EXPECT_FALSE(shows("quick-panel-hide-shortcut-hint"));
}

TEST_F(QuickPanelCardTest, TheCallEndedCardEndsTheOfferAndReadsTheRecorderAgainLater) {
    open();
    state().meetingEndOffer.set(true);
    // Set by hand while nothing really records, so a reading of the recorder shows itself by
    // turning this back to false.
    state().meetingRecording.set(true);
    settle();
    click(panel(), "quick-panel-call-ended");
    EXPECT_FALSE(*state().meetingRecording) << "read at once: nothing records";
    // Set once more to make the second reading visible: at 0.35 s it has not come yet, and at 0.45
    // s it has.
    state().meetingRecording.set(true);
    clock.advance(0.35);
    EXPECT_TRUE(*state().meetingRecording);
    clock.advance(0.1);
    EXPECT_FALSE(*state().meetingRecording) << "read again 0.4 s later";
    // No recording was running, so the click must not be logged as having finished one.
    EXPECT_TRUE(logLinesStarting("meeting: finished from the call-ended offer").empty());
}

TEST_F(QuickPanelCardTest, TheSetupAndUpdateNoticesCloseThePanelFirst) {
    // The first notice is found by its Russian text, the second by its identifier. Each gets its
    // own opening, as the click closes the panel.
    for (const char* notice : {"Продолжить настройку Marlet", "quick-panel-update"}) {
        open();
        state().onboardingNeedsResume.set(true);
        state().updateVersion.set("2.4");
        settle();
        click(panel(), notice);
        EXPECT_FALSE(controller.isOpen()) << notice;
    }
    EXPECT_EQ(logLinesStarting("panel: closed (other)").size(), 2U);
}

// The foot buttons' and keycaps' colour rule in the light, dark and unified dark appearances.
TEST_F(QuickPanelCardTest, TheAccentOfFootButtonsFollowsTheAppearanceAndPlainOnesDoNot) {
    const auto palette = MarletMaterialPalette::current();
    // The unified flags are set outright in both copies, so the dark cases do not depend on how
    // the current palette is set.
    auto unifiedPalette = palette;
    unifiedPalette.light.unified = false;
    unifiedPalette.dark.unified = true;
    const Water light(false, palette, false);
    auto plainPalette = palette;
    plainPalette.dark.unified = false;
    const Water dark(true, plainPalette, false);
    const Water unifiedDark(true, unifiedPalette, false);
    const auto layout = QuickPanelScreenLayout::standard();
    // The button is built only to ask for its tone; it is never shown, so its title and action can
    // stay empty.
    const auto tone = [&](bool accent, const Water& w) {
        return QuickFootButton{InterfaceText(), "power", accent, w, layout, {}}.tone();
    };
    EXPECT_EQ(tone(true, light), light.accent());
    // Plain dark uses a fixed accent, while light and unified dark take the accent of their own
    // Water.
    EXPECT_EQ(tone(true, dark), quickPanelDarkAccent);
    EXPECT_EQ(tone(true, unifiedDark), unifiedDark.accent());
    EXPECT_EQ(tone(false, light), light.ink2());
    // A button without accent has the same fixed colour in both dark appearances, so the unified
    // flag plays no part for it.
    EXPECT_EQ(tone(false, dark), platform::ui::Color::rgb(0.663, 0.718, 0.737));
    EXPECT_EQ(tone(false, unifiedDark), platform::ui::Color::rgb(0.663, 0.718, 0.737));
    // Keycaps split the two dark appearances in the same way as accented foot buttons.
    EXPECT_EQ(quickPanelKeyAccent(unifiedDark), unifiedDark.accent());
    EXPECT_EQ(quickPanelKeyAccent(dark), quickPanelDarkAccent);
}

} // namespace
} // namespace marlet
