/*
 * Checks what the settings model holds before any reload, in which order it tells its observers,
 * and how the V4Local mirrors relate to stored keys. Stored values matter at the moment an object
 * is made: the tests write Defaults first, build the state or mirror afterwards, and then compare.
 * Observers and effect callbacks append to lists, so the order of calls can be compared as well as
 * the final values.
 */
#include "settingswindow/PrefsState.hpp"

#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Subscription.hpp"
#include "polish/PolishSentenceCase.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/QuickMenuSections.hpp"
#include "settingswindow/V4Local.hpp"
#include "settingswindow/tests/SettingsWindowTest.hpp"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using platform::Defaults;
using ::testing::ElementsAre;

using PrefsStateTest = testing::SettingsWindowTest;

TEST_F(PrefsStateTest, ANeverReloadedStateHoldsItsDefaultsAndWhatItsOwnersSayAtCreation) {
    // These keys must be stored before the state is made, since the last group of expectations
    // reads what the owners say at that moment and no reload follows.
    auto& defaults = Defaults::standard();
    (void)defaults.set(Appearance::key, "dark");
    (void)defaults.set(OrbStyle::key, "water");
    (void)defaults.set(QuickMenuStyles::storedKey, "wings");
    (void)defaults.set(QuickMenuSections::hiddenKey, Defaults::Array{"clips"});
    (void)defaults.set("polishSentenceCapitals", false);
    (void)defaults.set("cloudActionHistoryEnabled", false);
    const PrefsState fresh;
    EXPECT_EQ(fresh.dictationKey.get(), *ShortcutBinding::modifierOnly(54));
    EXPECT_EQ(fresh.commandKey.get(), ShortcutBinding::modifierOnly(61));
    EXPECT_EQ(fresh.punctuationKey.get(), std::nullopt);
    EXPECT_TRUE(fresh.meetingsEnabled.get());
    EXPECT_TRUE(fresh.dictationHistoryOn.get());
    EXPECT_TRUE(fresh.modelAutomatic.get());
    EXPECT_TRUE(fresh.modelsEnabled.get());
    EXPECT_TRUE(fresh.micInputLevelOn.get());
    EXPECT_EQ(fresh.micInputLevelTarget.get(), 90);
    EXPECT_EQ(fresh.micInputLevelAdjustable.get(), std::nullopt) << "not known, which is not false";
    EXPECT_EQ(fresh.recogLang.get(), "auto");
    EXPECT_EQ(fresh.appLanguage.get(), "system");
    EXPECT_EQ(fresh.nativePilotEngine.get(), "parakeet");
    EXPECT_TRUE(fresh.stayAwakeUsable.get());
    EXPECT_EQ(fresh.stayAwakeHours.get(), 8);
    EXPECT_EQ(fresh.stayAwakeFloor.get(), 20);
    EXPECT_TRUE(fresh.stayAwakeKeepDisplay.get());
    EXPECT_EQ(fresh.meetingAudioDays.get(), 30);
    EXPECT_TRUE(fresh.meetingPolishOn.get());
    EXPECT_TRUE(fresh.crashDiagnosticsOn.get());
    EXPECT_TRUE(fresh.statsCollectionOn.get());
    // The starting month is the fixture clock's time, so the comparison does not depend on the
    // real date.
    EXPECT_EQ(fresh.statsMonth.get(), clock.now());
    EXPECT_EQ(fresh.codexLoginState.get(), CodexLoginState::checking);
    EXPECT_EQ(fresh.commandRoute.get(), ScreenCommandRoute::currentCloud);
    EXPECT_FALSE(fresh.typingToolsAvailable.get());
    EXPECT_FALSE(fresh.layoutEnabled.get());
    EXPECT_TRUE(fresh.layoutWordExclusions.get().empty());
    EXPECT_EQ(fresh.updateVersion.get(), std::nullopt);
    // Read at creation from their owners.
    EXPECT_EQ(fresh.appearance.get(), AppAppearance::dark);
    EXPECT_EQ(fresh.orbStyle.get(), AppOrbStyle::water);
    EXPECT_EQ(fresh.quickMenuStyle.get(), QuickMenuStyle::wings);
    // The stored array holds section names as text, while the field holds a set of kinds: the
    // entry "clips" comes back as FlyoutKind::clips.
    EXPECT_EQ(fresh.quickMenuHidden.get(), std::set<PrefsState::FlyoutKind>{PrefsState::FlyoutKind::clips});
    EXPECT_FALSE(fresh.polishSentenceCapitalsOn.get());
    EXPECT_FALSE(fresh.commandHistoryOn.get());
    EXPECT_TRUE(fresh.punctuationAvailable.get()) << "U.S. English is enabled, and English is polished";
}

TEST_F(PrefsStateTest, AWriteOfTheValueAFieldHoldsStillTellsItsReaders) {
    int told = 0;
    auto watch = st.layoutEnabled.observe([&](const bool&) { ++told; });
    st.layoutEnabled.set(false);
    st.layoutEnabled.set(false);
    // Observers are told per write, not per change of value. Code that wants to stay quiet on an
    // equal value has to compare before it calls set().
    EXPECT_EQ(told, 2);
    std::vector<std::uint64_t> changes;
    st.sendChange();
    st.sendChange();
    // The count is 2, not 4: the two field writes above do not raise it, only the two sendChange()
    // calls do.
    EXPECT_EQ(st.changes(), 2u) << "a change sent without a field";
}

TEST_F(PrefsStateTest, TheMonthStepMovesTheMonthBeforeItRaisesTheRevisionAlsoOnTheSameMonth) {
    std::vector<std::string> order;
    auto month = st.statsMonth.observe([&](const platform::Date&) { order.push_back("month"); });
    // The observer reads statsMonth while it is being told of the revision, so its entry records
    // which month a reader would see at that point. Were the revision raised first, the first
    // entry would carry the old month instead of 100.
    auto revision = st.statsRevision.observe([&](const std::int64_t&) {
        order.push_back("revision, month " +
                        std::to_string(static_cast<long>(st.statsMonth.get().sinceReference)));
    });
    const std::int64_t before = st.statsRevision.get();
    st.showStatsMonth(platform::Date{100});
    st.showStatsMonth(platform::Date{100});
    // The second call names the month already shown and must still raise the revision, which is
    // why the rise is 2 and not 1.
    EXPECT_EQ(st.statsRevision.get(), before + 2);
    EXPECT_THAT(order, ElementsAre("month", "revision, month 100", "month", "revision, month 100"));
}

class V4LocalTest : public testing::SettingsWindowTest {
protected:
    std::vector<std::string> effects;
    // The callbacks take no argument and read Defaults when they run, so each entry proves what
    // was already stored by then. A bool goes through std::to_string and appears as 0 or 1. They
    // capture the fixture, which has to outlive the V4Local that holds them.
    V4Local::Effects recorded() {
        return {.refreshCursorOrb =
                    [this] {
                        effects.push_back(
                            "orb sees " +
                            std::to_string(
                                Defaults::standard().boolValue("cursorDictationOrbEnabled").value_or(false)));
                    },
                .syncEarlyCaptureKeys =
                    [this] {
                        effects.push_back("keys see " +
                                          Defaults::standard().string("dictation.inputMode").value_or(""));
                    }};
    }
};

TEST_F(V4LocalTest, TheMirrorsStartFromTheirKeysAndWriteThroughEveryTimeTheOthersLiveInMemory) {
    {
        // The inner scope ends this mirror before the keys are stored, so the one made after it is
        // the one that starts from them.
        V4Local local(recorded());
        EXPECT_FALSE(local.cursorOrb()) << "no key stored";
        EXPECT_EQ(local.mode(), DictationInputMode::hold);
        EXPECT_TRUE(effects.empty()) << "nothing is written until the person picks";
    }
    (void)Defaults::standard().set("dictation.inputMode", "toggle");
    (void)Defaults::standard().set("cursorDictationOrbEnabled", true);
    V4Local local(recorded());
    EXPECT_TRUE(local.cursorOrb());
    EXPECT_EQ(local.mode(), DictationInputMode::toggle);
    // The mirror already holds toggle here, yet the write and its effect still take place and give
    // the first entry, "keys see toggle".
    local.setMode(DictationInputMode::toggle);
    local.setCursorOrb(false);
    local.setMode(DictationInputMode::hold);
    EXPECT_THAT(effects, ElementsAre("keys see toggle", "orb sees 0", "keys see hold"))
        << "the write comes before its effect, also for an equal value";
    (void)Defaults::standard().set("dictation.inputMode", "toggle");
    // The mirror reads its key at construction only. It keeps the hold set above although the key
    // now says toggle.
    EXPECT_EQ(local.mode(), DictationInputMode::hold) << "a change made elsewhere is not seen";
    local.replaceFrom.set("brb");
    local.news.set(true);
    // A second mirror over the same Defaults would show any value that had been stored;
    // replaceFrom and news start afresh, so neither was.
    V4Local next(recorded());
    EXPECT_EQ(next.replaceFrom.get(), "");
    EXPECT_FALSE(next.news.get());
    EXPECT_EQ(next.learnedRevision.get(), 0);
}

} // namespace
} // namespace marlet
