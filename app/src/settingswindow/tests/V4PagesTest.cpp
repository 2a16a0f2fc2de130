/*
 * Covers the general, keys and awake pages, along with the environment variables that put the app
 * on its demonstration stand. Tests set the model, the bundle's info or the environment, build a
 * page and look for its texts; drawn states such as disabled are read from the opacity in the
 * dump. A V4Pages value holds pointers to the state, so one value can be asked again after the
 * model changes. Clicks and key presses are followed by clock.runUntilIdle() where their effect is
 * queued.
 */
#include "settingswindow/pages/V4Pages.hpp"

#include "common/AppLanguage.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Formatters.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Stack.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/tests/V4PageFixture.hpp"

#include <gmock/gmock.h>
#include <string>

namespace marlet {
namespace {

namespace ui = platform::ui;

// The pages on the demonstration stand, whose news are fixed.
class V4PagesTest : public testing::V4PageTest {
protected:
    // Setting the variable is enough for the stand, as standMic() goes by its presence.
    V4PagesTest() { platform::Environment::current().set("MARLET_STAND_MIC", ""); }
};

TEST_F(V4PagesTest, TheGeneralPagesNewsRowSummarisesTheListAndOpensIt) {
    auto host = page(&V4Pages::general);
    // The row quotes the first item and counts the others, so the stand has three news items.
    EXPECT_TRUE(has(*host, "Text appears while you speak — and 2 more"));
    EXPECT_FALSE(has(*host, "Acronyms stay acronyms"));
    click(*host, "What’s new");
    EXPECT_TRUE(local.news.get());
    // The list appears after queued work has run, so its other items cannot be looked for right
    // after the click.
    clock.runUntilIdle();
    EXPECT_TRUE(has(*host, "Acronyms stay acronyms"));

    // Off the stand, the news comes from the numbered MarletWhatsNew entries in the bundle's info.
    platform::Environment::current().set("MARLET_STAND_MIC", std::nullopt);
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet"}, {"MarletWhatsNew0", "Only this"}});
    auto one = page(&V4Pages::general);
    EXPECT_TRUE(has(*one, "Only this")) << one->dump();
    EXPECT_FALSE(has(*one, "— and")) << "one item is its own hint";

    // The new info replaces the old one as a whole, so leaving out the entry removes the news.
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet"}});
    EXPECT_FALSE(has(*page(&V4Pages::general), "What’s new")) << "no row for no news";
}

TEST_F(V4PagesTest, TheUpdatesGroupFollowsWhatTheBuildCanDo) {
    struct Case {
        bool checkAvailable;
        bool updater;
        std::optional<std::string> version;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    };
    // checkAvailable decides whether the group exists at all: in the first case a known version
    // and an updater do not bring it back. With the group present, the updater adds the beta
    // versions row and decides whether the hint speaks of the update window or the download page.
    const Case cases[] = {
        {false,
         true,
         "2.4.0",
         {},
         {"UPDATES", "Marlet 2.4.0 is available", "Check for updates automatically"}},
        {true, false, std::nullopt, {"Check for updates automatically"}, {"Beta versions", "Download"}},
        {true, false, "2.4.0", {"Opens the download page on the Marlet website"}, {"Beta versions"}},
        {true, true, "2.4.0", {"Opens the update window with the release notes", "Beta versions"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.value_or("no version"));
        model().updateCheckAvailable.set(c.checkAvailable);
        model().updaterAvailable.set(c.updater);
        model().updateVersion.set(c.version);
        auto host = page(&V4Pages::general);
        for (const std::string& text : c.shown) {
            EXPECT_TRUE(has(*host, text)) << text;
        }
        for (const std::string& text : c.absent) {
            EXPECT_FALSE(has(*host, text)) << text;
        }
    }
    // The model still holds the last case, with an updater and version 2.4.0, so the group is
    // present and has a hint to replace.
    model().updateStatus.set(InterfaceText::verbatim("You have the latest version"));
    EXPECT_TRUE(has(*page(&V4Pages::general), "You have the latest version"))
        << "the status replaces the hint";
}

TEST_F(V4PagesTest, OpenAtLoginIsDisabledWithItsHintInTheLocalBuildAndPressesNeedTheController) {
    EXPECT_FALSE(has(*page(&V4Pages::general), "Unavailable in Local test builds"));
    auto loose = page(&V4Pages::general, false);
    click(*loose, "Open at login");
    clock.runUntilIdle();
    EXPECT_FALSE(model().autostartOn.get()) << "without the controller a press changes nothing";

    // The page recognises a local build by the bundle identifier; the earlier identifier left the
    // hint out.
    bundle.setInfo({{"CFBundleIdentifier", "com.marlet.local"}});
    auto host = page(&V4Pages::general);
    EXPECT_TRUE(has(*host, "Unavailable in Local test builds"));
    EXPECT_NE(host->dump().find("opacity=0.35"), std::string::npos) << "the switch is drawn disabled";
}

TEST_F(V4PagesTest, TheKeysPageShowsOnlyTheShortcutsInForceAndTheirConflicts) {
    // Made once and asked before and after the changes below, as keyConflicts reads the model
    // through the pointer at each call.
    const V4Pages value = pages(controller.get());
    const std::optional<ShortcutBinding> command = model().commandKey.get();
    ASSERT_TRUE(command);
    // Keeps the order of the conflicts, which the ElementsAre checks below depend on.
    auto names = [](const std::vector<ShortcutConflict>& conflicts) {
        std::vector<std::string> found;
        for (const ShortcutConflict& conflict : conflicts) {
            found.push_back(conflict.name);
        }
        return found;
    };
    model().punctuationKey.set(ShortcutBinding::modifierOnly(platform::KeyCode::option));
    EXPECT_THAT(names(value.keyConflicts(V4Pages::Shortcut::dictation)),
                ::testing::ElementsAre("Voice commands", "Proofreading"));
    // A shortcut is not listed as its own conflict: dictation names proofreading, and proofreading
    // names dictation.
    EXPECT_THAT(names(value.keyConflicts(V4Pages::Shortcut::polish)),
                ::testing::ElementsAre("Dictation", "Voice commands"));

    // The two changes act differently. Clearing the command key takes voice commands out of the
    // conflicts, while making proofreading unavailable removes its row from the page but leaves it
    // among the conflicts.
    model().punctuationAvailable.set(false);
    model().commandKey.set(std::nullopt);
    EXPECT_THAT(names(value.keyConflicts(V4Pages::Shortcut::dictation)),
                ::testing::ElementsAre("Proofreading"));
    auto host = page(&V4Pages::keys);
    EXPECT_FALSE(has(*host, "Voice command"));
    EXPECT_FALSE(has(*host, "Proofread")) << "proofreading unavailable";
    EXPECT_TRUE(has(*host, "Hold and speak"));
    // The hint depends on the input mode, so the page is built again after the mode changes.
    local.setMode(DictationInputMode::toggle);
    EXPECT_TRUE(has(*page(&V4Pages::keys), "Hold and speak; or press, speak, press again"));
}

TEST_F(V4PagesTest, WithoutADictationShortcutTheKeysPageShowsRightCommandAndStoresNothing) {
    (void)platform::Defaults::standard().remove(HotkeyStore::dictationKey);
    // Separate from the controller's state, so no binding loaded by it gets in. Both objects are
    // declared before the host and so outlive the page that points at them.
    PrefsState fresh;
    V4State v4;
    fresh.dictationKey.set(ShortcutBinding{});
    const V4Pages value{&fresh, &v4, &local, nullptr, light};
    auto host = show(value.keys(), {{0, 0}, {640, 1200}});
    // The binding is empty, so this word can come only from the fallback to the right Command key.
    EXPECT_TRUE(has(*host, "right")) << host->dump();
    // The fallback is for display: building the page must not turn it into a stored choice.
    EXPECT_FALSE(platform::Defaults::standard().object(HotkeyStore::dictationKey).has_value());
}

TEST_F(V4PagesTest, ADictationKeyRecordedOnItsKeycapIsStoredAndRegistered) {
    auto host = page(&V4Pages::keys);
    click(*host, "Change"); // the first keycap's, the dictation key's
    ASSERT_TRUE(has(*host, "Press a key…"));
    // A modifier can be a shortcut by itself, so it is recorded through a press and a release,
    // with the queue run after each.
    desktop.inputEvents().pressKey(platform::KeyCode::option);
    clock.runUntilIdle();
    desktop.inputEvents().releaseKey(platform::KeyCode::option);
    clock.runUntilIdle();
    const ShortcutBinding leftOption = *ShortcutBinding::modifierOnly(platform::KeyCode::option);
    // Checks the binding that is in force and then the model, since the recording has to reach
    // both.
    EXPECT_EQ(dictationHotkeyBinding().binding, leftOption);
    EXPECT_EQ(model().dictationKey.get(), leftOption);
    EXPECT_THAT(logLines(), ::testing::Contains(::testing::StartsWith("dictation shortcut -> ")));
}

TEST_F(V4PagesTest, TheAwakeHeroNamesTheEndOnThePersonsClockAndItsButtonsFollowTheService) {
    // A fixed zone and language make the expected time the same on every machine.
    platform::Environment::current().set("TZ", "UTC");
    AppLanguage::setLaunchSelection("en");
    model().stayAwakeOn.set(true);
    // 14 * 3600 + 5 * 60 is 50700 seconds after the Unix epoch, which is 14:05 in UTC.
    model().stayAwakeUntil.set(platform::Date::fromUnix(0).unix() + 14 * 3600 + 5 * 60);
    auto host = page(&V4Pages::awake);
    // The formatter puts a narrow no-break space, U+202F, before PM; an ordinary space would not
    // match.
    EXPECT_TRUE(has(*host, "Your Mac stays awake until 2:05\u202FPM")) << host->dump();
    // Written to the global domain, where the system keeps its clock setting. The page is then
    // built again to format the same moment anew.
    ASSERT_TRUE(platform::Defaults::suite(platform::Defaults::globalDomain)
                    ->set(platform::DateFormatter::force24HourKey, true));
    host = page(&V4Pages::awake);
    EXPECT_TRUE(has(*host, "Your Mac stays awake until 14:05"))
        << "the system's settings choose a 24-hour clock";
    // Starts from 8 to show that the button sets the span to one hour and does not add to it,
    // which would give 9.
    model().stayAwakeHours.set(8);
    click(*host, "+1 hour");
    EXPECT_EQ(model().stayAwakeHours.get(), 1);

    model().stayAwakeOn.set(true); // the refresh read the service, which is off
    // Zero means that no end is set, so the hero names no time.
    model().stayAwakeUntil.set(0);
    model().stayAwakeFloor.set(0);
    host = page(&V4Pages::awake);
    EXPECT_TRUE(has(*host, "Your Mac stays awake"));
    EXPECT_TRUE(has(*host, "Let Mac sleep below 20% battery")) << "the floor switching on stores";

    // An unusable service dims the controls to 0.45 and shows its status text. The block's buttons
    // stay away until the orphan flag is set below.
    model().stayAwakeUsable.set(false);
    model().stayAwakeStatus.set("Arming");
    host = page(&V4Pages::awake);
    EXPECT_NE(host->dump().find("opacity=0.45"), std::string::npos);
    EXPECT_TRUE(has(*host, "Arming"));
    EXPECT_FALSE(has(*host, "Keep the block"));
    // The service is still unusable here, so both buttons for a leftover block have to appear
    // regardless of that.
    model().stayAwakeOrphan.set(true);
    model().stayAwakeError.set(InterfaceText::verbatim("The password was not accepted"));
    host = page(&V4Pages::awake);
    EXPECT_TRUE(has(*host, "Keep the block"));
    EXPECT_TRUE(has(*host, "Remove the block"));
    EXPECT_NE(host->find("prefs-stay-awake-error"), nullptr);
}

TEST_F(V4PagesTest, PresenceDecidesTheMicrophoneAndOnlyExactGrantedThePermissions) {
    auto& environment = platform::Environment::current();
    environment.set("MARLET_STAND_MIC", "");
    EXPECT_TRUE(V4StandOverrides::standMic());
    EXPECT_EQ(V4StandOverrides::standMicName(), "");
    environment.set("MARLET_STAND_MIC", std::nullopt);
    EXPECT_FALSE(V4StandOverrides::standMic());
    // The value is compared exactly: a capital letter or a leading space is enough to withhold the
    // permissions.
    for (const auto& [value, granted] :
         {std::pair{"granted", true}, std::pair{"Granted", false}, std::pair{" granted", false}}) {
        environment.set("MARLET_STAND_PERMISSIONS", value);
        EXPECT_EQ(V4StandOverrides::permissionsGranted(), granted) << value;
    }
    // Unlike for the microphone, presence alone means nothing here, and an unset variable grants
    // nothing either.
    environment.set("MARLET_STAND_PERMISSIONS", std::nullopt);
    EXPECT_FALSE(V4StandOverrides::permissionsGranted());
}

} // namespace
} // namespace marlet
