/*
 * Checks the permissions step of the onboarding: the microphone and Accessibility cards, the
 * privacy notes and the text they show. Tests of the whole step change the observable permission
 * status, let the clock run until idle and look at the tree again, while tests of a single card or
 * of the notes pass the values straight in. Views are found by identifier or by their text, and
 * their content is read from the tree dump. The Russian strings are the texts shown without an
 * installed string table; the last test installs tables to follow a change of language.
 */
#include "common/AppLanguage.hpp"
#include "onboarding/views/OnboardingAccessibilityCard.hpp"
#include "onboarding/views/OnboardingPermissionsStep.hpp"
#include "onboarding/views/OnboardingPrivacyCopy.hpp"
#include "onboarding/views/OnboardingPrivacyNotes.hpp"
#include "onboarding/views/OnboardingSkin.hpp"
#include "onboarding/views/PermissionCard.hpp"
#include "onboarding/views/tests/OnboardingViewTest.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "settings/MacSystemAppearance.hpp"
#include "tests/support/AppStrings.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Handoff = std::optional<AccessibilityHandoff>;

// Sets the step to permissions in the constructor, before a test can show a view, so the state and
// the view under test agree.
class OnboardingPermissionsTest : public testing::OnboardingViewTest {
protected:
    OnboardingPermissionsTest() { state.step.set(OnboardingStep::permissions); }

    // Shows the step with its outer padding at 1040 x 560, with the fixture's own inputs. A test
    // that needs another action builds the same view by hand.
    std::shared_ptr<HostingWindow> showStep(ui::ColorScheme scheme = ui::ColorScheme::light) {
        return showView(ui::View(OnboardingPermissionsStep{inputs()}).padding({0, 56, 8, 56}), {1040, 560},
                        scheme);
    }
    // What a view and everything in it shows, one line a node.
    std::string shown(HostingWindow& host, std::string_view identifier) {
        // Changes to the observable state reach the tree only after pending work has run, so
        // reading without this could give the former content.
        clock.runUntilIdle();
        ui::Node* found = host.find(identifier);
        // A view that isn't there gives an empty string, which makes an EXPECT_FALSE on its
        // content pass too; the tests pair such a check with a positive one on the same view.
        return found ? ui::dumpTree(*found) : std::string();
    }
    // The quotes on both sides make this a match of a whole text: a dump with "Разрешить доступ"
    // doesn't hold "Разрешить".
    static bool holds(const std::string& dump, std::string_view text) {
        return dump.find("\"" + std::string(text) + "\"") != std::string::npos;
    }
};

// The microphone card offers to allow, or to open the settings once access was refused; granted, it
// shows a tick and no button. Its button hands over to the controller's request.
TEST_F(OnboardingPermissionsTest, TheMicrophoneCardFollowsTheMicrophonesAnswer) {
    std::vector<int> asked;
    auto in = inputs();
    // Replaces the microphone request in a copy of the inputs with one that counts presses. The
    // vector is captured by reference and is declared before the window that uses it.
    in.actions.requestMic = [&asked] { asked.push_back(1); };
    auto host = showView(ui::View(OnboardingPermissionsStep{in}).padding({0, 56, 8, 56}), {1040, 560});
    const std::string_view card = OnboardingPermissionsStep::micCardIdentifier;

    EXPECT_TRUE(holds(shown(*host, card), "Разрешить"));
    EXPECT_TRUE(holds(shown(*host, card), "●"));
    click(*host, PermissionCard::buttonIdentifier);
    EXPECT_EQ(asked.size(), 1u);

    // The window stays the same through the test, so each change of state also shows that the card
    // updates itself without being built again.
    permissions.micDenied.set(true);
    EXPECT_TRUE(holds(shown(*host, card), "Открыть настройки…"));
    EXPECT_FALSE(holds(shown(*host, card), "Разрешить"));
    click(*host, PermissionCard::buttonIdentifier);
    EXPECT_EQ(asked.size(), 2u) << "the same request either way";

    // The refusal is taken back before access is granted, so the card is never read with both
    // flags set.
    permissions.micDenied.set(false);
    permissions.micGranted.set(true);
    EXPECT_TRUE(holds(shown(*host, card), "✓"));
    EXPECT_FALSE(holds(shown(*host, card), "●"));
    EXPECT_EQ(host->find(PermissionCard::buttonIdentifier), nullptr) << "a granted card has no button";
}

// Every row of the Accessibility card's table: badge, button title and hand-off block.
TEST_F(OnboardingPermissionsTest, TheAccessibilityCardShowsEachStateOfTheHandoff) {
    // One row holds the three inputs of the card and what must come out. No button title means
    // that no button may exist at all.
    struct Case {
        bool granted;
        bool requested;
        Handoff handoff;
        const char* badge;
        std::optional<std::string> button;
        bool block;
    };
    const std::string allow = "Разрешить";
    const std::string settings = "Открыть настройки…";
    // Granted wins over the rest: even with a request out there is no button and no block. Without
    // access, the prompt is offered only for a systemDialog hand-off not yet requested; an absent
    // hand-off reads as the settings. The block needs a request that is out.
    const Case cases[] = {
        {true, false, AccessibilityHandoff::systemDialog, "✓", std::nullopt, false},
        {true, true, AccessibilityHandoff::settingsPane, "✓", std::nullopt, false},
        {false, false, AccessibilityHandoff::systemDialog, "↗", allow, false},
        {false, false, AccessibilityHandoff::settingsPane, "↗", settings, false},
        {false, false, std::nullopt, "↗", settings, false},
        {false, true, AccessibilityHandoff::systemDialog, "↗", settings, true},
        {false, true, AccessibilityHandoff::settingsPane, "↗", settings, true},
    };
    for (const Case& c : cases) {
        // Counts anew for each row, so exactly one press is expected whatever the rows before did.
        int pressed = 0;
        auto host =
            showView(OnboardingAccessibilityCard{c.granted, c.requested, c.handoff,
                                                 OnboardingSkin{false}.text(), [&pressed] { ++pressed; }},
                     {520, 220});
        // Names the row in a failure message, for instance "missing none" for the row with no
        // access, no request and no hand-off.
        const std::string trace = std::string(c.granted ? "granted" : "missing") +
                                  (c.requested ? " requested " : " ") +
                                  (c.handoff ? std::to_string(static_cast<int>(*c.handoff)) : "none");
        const std::string dump = host->dump();
        EXPECT_TRUE(holds(dump, c.badge)) << trace;
        ui::Node* button = host->find(OnboardingAccessibilityCard::buttonIdentifier);
        // Compares presence with presence, so an extra button fails as well as a lacking one.
        // Being an assertion, it also ends the test before a null button could be read.
        ASSERT_EQ(button != nullptr, c.button.has_value()) << trace;
        if (c.button) {
            EXPECT_TRUE(holds(ui::dumpTree(*button), *c.button)) << trace;
            // The short title must not shrink the button below its minimum, and the long one may
            // widen it.
            EXPECT_GE(button->frame().size.width, OnboardingAccessibilityCard::buttonMinWidth) << trace;
            click(*host, OnboardingAccessibilityCard::buttonIdentifier);
            EXPECT_EQ(pressed, 1) << trace;
        }
        ui::Node* block = host->find(OnboardingAccessibilityCard::handoffIdentifier);
        ASSERT_EQ(block != nullptr, c.block) << trace;
        if (block) {
            EXPECT_TRUE(holds(ui::dumpTree(*block), "Включите Marlet в открывшемся окне")) << trace;
            // Compares left edges found by text, so a change to the indent of either line shows up
            // here.
            EXPECT_EQ(node(*host, "Включите Marlet в открывшемся окне").frame().minX(),
                      node(*host, "Универсальный доступ").frame().minX())
                << "lined up with the title";
        }
        host->window().close();
    }
}

// The step derives the hand-off from the permission status: the system prompt first, the settings
// once it was used, the one raised while it is out.
TEST_F(OnboardingPermissionsTest, TheStepOffersThePromptFirstAndTheSettingsAfterIt) {
    // Nothing has been prompted or raised yet, so the card starts with the system prompt.
    auto host = showStep();
    const std::string_view button = OnboardingAccessibilityCard::buttonIdentifier;
    EXPECT_TRUE(holds(shown(*host, button), "Разрешить"));
    permissions.axPrompted.set(true);
    EXPECT_TRUE(holds(shown(*host, button), "Открыть настройки…"));
    // Having used the prompt changes the button's title but doesn't open the block; that takes a
    // raised hand-off.
    EXPECT_EQ(host->find(OnboardingAccessibilityCard::handoffIdentifier), nullptr);
    permissions.axRaised.set(AccessibilityHandoff::settingsPane);
    // The lookups that follow go straight to the window and not through shown(), so the pending
    // update has to be run here.
    clock.runUntilIdle();
    EXPECT_NE(host->find(OnboardingAccessibilityCard::handoffIdentifier), nullptr);
    // Both values change before the clock runs, so the tree is looked at only in its final state:
    // granted, with no block and no button.
    permissions.axGranted.set(true);
    permissions.axRaised.set(std::nullopt);
    clock.runUntilIdle();
    EXPECT_EQ(host->find(OnboardingAccessibilityCard::handoffIdentifier), nullptr);
    EXPECT_EQ(host->find(button), nullptr);
}

// The picture of the settings row is drawn as macOS is, not as the app forces its own look.
TEST_F(OnboardingPermissionsTest, TheHandoffPictureFollowsMacOSNotTheAppsAppearance) {
    // Keeps the scheme the view is shown in apart from the stored appearance and the interface
    // style of macOS, since the picture may differ from the view around it.
    struct Case {
        ui::ColorScheme app;
        std::string forced;
        std::string macOS;
        ui::ColorScheme picture;
    };
    // In the first row the app is forced to light while macOS is "Dark", and the picture must be
    // dark. With "system" in the last row nothing is forced, and the picture has the same dark
    // scheme as the view.
    const Case cases[] = {
        {ui::ColorScheme::light, "light", "Dark", ui::ColorScheme::dark},
        {ui::ColorScheme::dark, "dark", "", ui::ColorScheme::light},
        {ui::ColorScheme::dark, "system", "", ui::ColorScheme::dark},
    };
    for (const Case& c : cases) {
        // Both settings are stored before the card is shown, so it is built with them already in
        // place.
        ASSERT_TRUE(defaults.set("appearance", c.forced));
        ASSERT_TRUE(defaults.set(std::string(MacSystemAppearance::interfaceStyleKey), c.macOS));
        auto host = showView(
            OnboardingAccessibilityCard{false, true, AccessibilityHandoff::systemDialog,
                                        OnboardingSkin{c.app == ui::ColorScheme::dark}.text(), [] {}},
            {520, 220}, c.app);
        ui::Node& block = node(*host, OnboardingAccessibilityCard::handoffIdentifier);
        // Looks for a text that is exactly "Marlet" inside the block. The instruction there also
        // contains the word, but not directly between quotes, so it isn't picked up.
        const auto names = ui::findAll(
            block, [](const ui::Node& n) { return ui::dumpLine(n).find("\"Marlet\"") != std::string::npos; });
        ASSERT_FALSE(names.empty());
        // Reads the scheme from the environment of the text node, which shows what the picture's
        // content is really drawn with.
        EXPECT_EQ(names.front()->environment().colorScheme, c.picture) << c.forced << " " << c.macOS;
        host->window().close();
    }
}

// The card block's fill, shadow and outline follow the scheme.
TEST_F(OnboardingPermissionsTest, TheCardBlockTakesTheSchemesFillAndShadow) {
    // The water colour way has no unified dark appearance, so the dark fill depends on the opacity
    // passed in. Under a unified one it would be the group colour, and the 0.62 below would go
    // unchecked.
    useWaterColourWay();
    for (auto [scheme, shadow] :
         {std::pair{ui::ColorScheme::light, 0.07}, std::pair{ui::ColorScheme::dark, 0.08}}) {
        const bool dark = scheme == ui::ColorScheme::dark;
        auto host = showStep(scheme);
        const std::string dump = host->dump();
        // Dark uses the first opacity, 0.62, and light the second, 0.78. The scheme is passed to
        // hexOf as well, so the expected colour is written for the scheme the window is shown in.
        const std::string fill = "fill=" + hexOf(OnboardingSkin::cardFill(dark, 0.62, 0.78), scheme);
        const std::string glow =
            "shadow=" + hexOf(OnboardingSkin{dark}.plain().accent2().opacity(shadow), scheme);
        EXPECT_NE(dump.find(fill), std::string::npos) << fill;
        EXPECT_NE(dump.find(glow + " 24 0,12"), std::string::npos) << glow;
        host->window().close();
    }
}

// A heading too long for its column wraps inside it and never widens it.
TEST_F(OnboardingPermissionsTest, TheHeadingWrapsWithinItsColumn) {
    auto host = showStep();
    const ui::Rect heading = node(*host, OnboardingPermissionsStep::headingIdentifier).frame();
    // The width limit and the height check work together: a heading cut to one line would keep the
    // width but fail the height.
    EXPECT_LE(heading.size.width, OnboardingPrivacyLayout::columnWidth);
    EXPECT_GT(heading.size.height, 60) << "two lines at 34 points";
    const ui::Rect cards = node(*host, OnboardingPermissionsStep::micCardIdentifier).frame();
    // The cards must begin to the right of the heading's end, so the two columns never overlap.
    EXPECT_GT(cards.minX(), heading.maxX());
}

// The link sits under the notes' text, past the symbol, and opens the build's privacy page; without
// an https page there is no link.
TEST_F(OnboardingPermissionsTest, ThePrivacyLinkLinesUpWithTheNotesAndOpensTheBuildsPage) {
    auto host = showView(OnboardingPrivacyNotes{OnboardingSkin{false}.text(), "https://example.test/privacy"},
                         {354, 120});
    ui::Node& note = node(*host, OnboardingPrivacyCopy::notes().front().text.resolved());
    ui::Node& link = node(*host, OnboardingPrivacyCopy::moreTitle());
    EXPECT_EQ(link.frame().minX(), note.frame().minX()) << "under the text, not the lock";
    // Measured from the root's left edge, the distance is the width of the symbol plus its gap, so
    // the layout constants and the actual layout have to agree.
    EXPECT_EQ(link.frame().minX() - host->graph().root()->frame().minX(),
              OnboardingPrivacyLayout::iconWidth + OnboardingPrivacyLayout::iconGap);
    click(*host, OnboardingPrivacyNotes::linkIdentifier);
    // Comparing the whole list also shows that one click opens the page once and opens nothing
    // else.
    EXPECT_EQ(platform::Desktop::current().workspace().openedURLs(),
              (std::vector<std::string>{"https://example.test/privacy"}));

    auto without = showView(OnboardingPrivacyNotes{OnboardingSkin{false}.text(), std::nullopt}, {354, 120});
    EXPECT_EQ(without->find(OnboardingPrivacyNotes::linkIdentifier), nullptr);
    // Leaving out the link must not take the notes with it.
    EXPECT_NE(without->findText(OnboardingPrivacyCopy::notes().front().text.resolved()), nullptr);
}

// Only an https address with a host serves as the privacy page; anything else is said once.
TEST_F(OnboardingPermissionsTest, OnlyAnHttpsAddressServesAsThePrivacyPage) {
    EXPECT_EQ(OnboardingPrivacyCopy::pageFrom("https://marlet.app/privacy"), "https://marlet.app/privacy");
    // Covers no value at all, three other schemes and an address without a scheme.
    for (const std::optional<std::string>& bad :
         {std::optional<std::string>(), std::optional<std::string>("http://marlet.app/privacy"),
          std::optional<std::string>("javascript:alert(1)"),
          std::optional<std::string>("ftp://marlet.app/privacy"),
          std::optional<std::string>("marlet.app/privacy")}) {
        // The count is taken anew for each address because the earlier ones have logged the same
        // line already. One more line is required, so both silence and a repeated message fail.
        const long before = logLinesStarting("onboarding: no https privacy page").size();
        EXPECT_EQ(OnboardingPrivacyCopy::pageFrom(bad), std::nullopt) << bad.value_or("none");
        EXPECT_EQ(logLinesStarting("onboarding: no https privacy page").size(), before + 1)
            << bad.value_or("none");
    }
}

// The notes are read afresh at every read: two reads are equal, and the next one after a language
// change carries the new language; a table without the keys gives the Russian texts.
class OnboardingPrivacyCopyTest : public testing::InstalledAppTest {};

// The first read is made before string tables exist and serves as the reference: it must equal an
// immediate second read, and must come back at the end when Russian is selected again.
TEST_F(OnboardingPrivacyCopyTest, TheNotesFollowTheInterfaceLanguage) {
    const auto first = OnboardingPrivacyCopy::notes();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first, OnboardingPrivacyCopy::notes());
    EXPECT_EQ(first.front().id, "onMac");
    EXPECT_EQ(first.front().symbol, "lock");
    EXPECT_EQ(first.front().text.resolved(),
              "Голос остаётся на вашем Mac. В облако текст уходит только по вашей просьбе.");
    EXPECT_EQ(OnboardingPrivacyCopy::moreTitle(), "Подробнее о приватности");

    // From here on the English texts come from the installed table. The title of the link is
    // checked beside the notes because it is read by a separate call.
    testing::installAppStrings(bundle, {"en", "ru"});
    ASSERT_TRUE(AppLanguage::select("en", platform::Defaults::standard()));
    EXPECT_EQ(OnboardingPrivacyCopy::notes().front().text.resolved(),
              "Your voice stays on your Mac. Text goes to the cloud only when you ask.");
    EXPECT_EQ(OnboardingPrivacyCopy::moreTitle(), "More about privacy");
    ASSERT_TRUE(AppLanguage::select("ru", platform::Defaults::standard()));
    EXPECT_EQ(OnboardingPrivacyCopy::notes(), first) << "the Russian table lacks the keys";
}

} // namespace
} // namespace marlet
