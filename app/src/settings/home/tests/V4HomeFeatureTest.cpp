/*
 * Checks the plain data behind the home page without building a view: the fixed facts of the
 * features, their tints, the row states and the key set derived from the settings. The tests fill
 * a V4HomeSettings by hand, pass it to the make functions and compare whole values. Settings flow
 * one way into V4HomeFeatureState and V4HomeKeys, so a changed setting shows only after another
 * call to make.
 */
#include "settings/home/V4HomeFeature.hpp"

#include "design/MarletMaterialPalette.hpp"
#include "input/shortcuts/tests/ShortcutTestKeys.hpp"
#include "settings/home/V4HomeFeatureState.hpp"
#include "settings/home/V4HomeKeys.hpp"
#include "settings/tests/SettingsTextTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;
using namespace marlet::testing;
using F = V4HomeFeature;

namespace {

class V4HomeFeatureTest : public SettingsTextTest {
protected:
    // Starts from the defaults and sets only the dictation key, to 54, the right Command key. The
    // tests rely on the rest being off or empty.
    static V4HomeSettings settings() {
        V4HomeSettings s;
        s.dictationKey = lone(54);
        return s;
    }
    // Resolves against empty surroundings, so colours can be compared by their components.
    static ui::Rgba rgba(ui::Color color) { return color.resolve({}, {}); }
};

} // namespace

TEST_F(V4HomeFeatureTest, TheSevenFeaturesKeepTheirOrderIdentifiersAndFacts) {
    struct Row {
        F feature;
        const char* raw;
        const char* symbol;
        const char* title;
        // Empty for a feature with no colour of its own; its tint then comes from the palette.
        std::optional<V4Rgb> rgb;
        V4Page page;
    };
    const Row rows[] = {
        {F::dictation, "dict", "waveform", "Dictation", V4Rgb{0.91, 0.66, 0.16}, V4Page::dictation},
        {F::polish, "polish", "text.badge.checkmark", "Proofreading", V4Rgb{0.22, 0.68, 0.47},
         V4Page::improve},
        {F::commands, "cmd", "sparkles", "Voice commands", V4Rgb{0.16, 0.64, 0.92}, V4Page::commands},
        {F::selection, "sel", "text.cursor", "Actions for selected text", V4Rgb{0.42, 0.45, 0.90},
         V4Page::commands},
        {F::meetings, "meet", "person.2.wave.2.fill", "Meeting transcripts", V4Rgb{0.96, 0.52, 0.20},
         V4Page::meetings},
        {F::layout, "layout", "keyboard", "Auto-fix layout", V4Rgb{0.89, 0.37, 0.53}, V4Page::layout},
        {F::clipboard, "clip", "doc.on.clipboard", "Clipboard history", std::nullopt, V4Page::privacy},
    };
    const auto all = allV4HomeFeatures();
    // Stops the test on a different count, since the loop indexes rows by the position in all and
    // could run past its end.
    ASSERT_EQ(all.size(), std::size(rows));
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i], rows[i].feature) << i;
        EXPECT_EQ(rawValue(all[i]), rows[i].raw);
        // The raw name has to lead back to the same feature, so the two functions must stay
        // inverse to each other.
        EXPECT_EQ(v4HomeFeature(rawValue(all[i])), all[i]);
        EXPECT_EQ(symbolName(all[i]), rows[i].symbol);
        EXPECT_EQ(title(all[i]).resolved(), rows[i].title);
        EXPECT_EQ(rgb(all[i]), rows[i].rgb) << rows[i].raw;
        EXPECT_EQ(page(all[i]), rows[i].page);
    }
    // The title is looked up when it is resolved, so the same call now gives the Russian text.
    useLanguage("ru");
    EXPECT_EQ(title(F::polish).resolved(), "Исправление ошибок");
}

TEST_F(V4HomeFeatureTest, TintsLoseAQuarterOfTheirSaturationAndOnlyTheClipboardFollowsTheColourWay) {
    const ui::Rgba dictation = rgba(tint(F::dictation, light));
    // Each component keeps 0.75 of its distance from the middle of the largest and the smallest.
    // For 0.91, 0.66, 0.16 the middle is 0.535, so red becomes 0.535 + 0.75 * 0.375 = 0.81625, and
    // blue rises from 0.16 to 0.25375.
    EXPECT_NEAR(dictation.r, 0.81625, 1e-12);
    EXPECT_NEAR(dictation.g, 0.62875, 1e-12);
    EXPECT_NEAR(dictation.b, 0.25375, 1e-12);
    EXPECT_EQ(dictation.a, 1);
    EXPECT_EQ(rgb(F::clipboard), std::nullopt);
    EXPECT_EQ(tint(F::clipboard, light), light.accentColor());

    // Night colour ways tune their dark side.
    const V4Palette water(true, MarletMaterialPalette::water());
    const V4Palette night(true,
                          MarletMaterialPalette::night(MarletMaterialPalette::NightSeed::site, 40, 0.1, 0.6));
    // If the two accents were equal, the loop below could not tell a tint that follows the colour
    // way from one that does not.
    ASSERT_NE(rgba(water.accentColor()), rgba(night.accentColor())) << "two colour ways";
    for (F feature : allV4HomeFeatures()) {
        if (feature == F::clipboard) {
            EXPECT_NE(rgba(tint(feature, water)), rgba(tint(feature, night)));
        } else {
            EXPECT_EQ(rgba(tint(feature, water)), rgba(tint(feature, night))) << rawValue(feature);
            // Fixed tints also stay the same between the light and dark palettes; the clipboard is
            // left out of this check.
            EXPECT_EQ(rgba(tint(feature, light)), rgba(tint(feature, dark))) << rawValue(feature);
        }
    }
}

TEST_F(V4HomeFeatureTest, RowStatesFollowTheSettings) {
    using S = V4HomeFeatureState;
    V4HomeSettings s = settings();
    EXPECT_EQ(S::make(F::dictation, s), (S{F::dictation, true, false, false})) << "always on, no switch";
    s.punctuationEnabled = true;
    // The switch setting alone is not enough: without a key the row counts as off, and its last
    // flag disables the switch.
    EXPECT_EQ(S::make(F::polish, s), (S{F::polish, false, true, true})) << "enabled without a key";
    s.punctuationEnabled = false;
    s.punctuationKey = key(35, control | option);
    // Once a key is there the switch can be used again, even while the feature is off.
    EXPECT_EQ(S::make(F::polish, s), (S{F::polish, false, true, false})) << "a key, but off";
    s.punctuationEnabled = true;
    EXPECT_EQ(S::make(F::polish, s), (S{F::polish, true, true, false}));
    // Commands have no flag in these settings. The row is on exactly when a command key is stored.
    EXPECT_EQ(S::make(F::commands, s), (S{F::commands, false, true, false}));
    s.commandKeyToRestore = lone(61);
    EXPECT_FALSE(S::make(F::commands, s).on) << "a remembered key does not switch commands on";
    s.commandKey = lone(61);
    EXPECT_TRUE(S::make(F::commands, s).on);
    // These four depend on one flag each, so a pointer to the member lets one loop body set
    // whichever flag belongs to the feature.
    for (auto [feature, flag] : {std::pair{F::selection, &V4HomeSettings::selectionActionsEnabled},
                                 {F::meetings, &V4HomeSettings::meetingsEnabled},
                                 {F::layout, &V4HomeSettings::layoutEnabled},
                                 {F::clipboard, &V4HomeSettings::clipOn}}) {
        // Fresh settings for each feature, so a flag raised in an earlier round cannot turn this
        // row on.
        V4HomeSettings one = settings();
        EXPECT_EQ(S::make(feature, one), (S{feature, false, true, false})) << rawValue(feature);
        one.*flag = true;
        EXPECT_EQ(S::make(feature, one), (S{feature, true, true, false})) << rawValue(feature);
    }
    // The two values differ only in the last flag, which shows that the comparison includes it.
    EXPECT_NE((S{F::polish, false, true, true}), (S{F::polish, false, true, false}));
}

TEST_F(V4HomeFeatureTest, TheKeySetShowsACommandKeyAlwaysAndJudgesTheFlipByTheStoredOne) {
    V4HomeSettings s = settings();
    s.punctuationKey = key(35, control | option);
    // The second argument comes out as toggleMode.
    V4HomeKeys keys = V4HomeKeys::make(s, true);
    EXPECT_EQ(keys.dictation, lone(54));
    // The command key is chosen in order: the stored one, then the remembered one, then the right
    // Option. This is the last case.
    EXPECT_EQ(keys.commands, lone(61)) << "nothing stored or remembered: the right Option";
    EXPECT_EQ(keys.polish, key(35, control | option));
    EXPECT_TRUE(keys.toggleMode);
    EXPECT_TRUE(keys.manualFlip);

    s.commandKeyToRestore = lone(60);
    keys = V4HomeKeys::make(s, false);
    EXPECT_EQ(keys.commands, lone(60)) << "the remembered key";
    // The key shown is now the right Shift, yet the manual flip stays available. The remembered
    // key is for display; only a stored one takes the Shift away.
    EXPECT_TRUE(keys.manualFlip) << "judged by the stored command key, which is none";
    s.commandKey = lone(62);
    EXPECT_EQ(V4HomeKeys::make(s, false).commands, lone(62)) << "the stored key first";

    V4HomeKeys other = keys;
    other.manualFlip = !keys.manualFlip;
    EXPECT_NE(other, keys);
    other = keys;
    // The label is carried along with the binding but is left out of equality, so a different
    // label alone does not make two key sets unequal.
    other.dictation.capturedKeyLabel = "x";
    EXPECT_EQ(other, keys) << "the captured label does not count";
}

TEST_F(V4HomeFeatureTest, TheRightShiftIsFreeUnlessTheDictationOrCommandKeyIsItAlone) {
    struct Case {
        const char* what;
        ShortcutBinding dictation;
        std::optional<ShortcutBinding> command;
        bool available;
    };
    // Key 60 is the right Shift and 56 the left. Only a binding of 60 alone blocks the flip; the
    // same code with Command or Option held is an ordinary shortcut and leaves it free.
    const Case cases[] = {
        {"dictation on the right Shift", lone(60), lone(61), false},
        {"commands on the right Shift", lone(54), lone(60), false},
        {"no commands, dictation on the right Command", lone(54), std::nullopt, true},
        {"the left Shift is another key", lone(56), lone(61), true},
        {"a shortcut on the Shift key code is no lone Shift", key(60, command), key(60, option), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(V4HomeKeys::manualFlipAvailable(c.dictation, c.command), c.available) << c.what;
    }
    EXPECT_EQ(V4HomeKeys::flipKey(), (V4Key{"⇧", "r", false, std::nullopt}));
}
