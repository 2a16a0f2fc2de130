/*
 * Checks how stored appearance settings become colours, from the raw defaults through the palette
 * to the tokens the views use. Tests write keys into the standard defaults and then load a palette
 * directly, or run the clock so that the observer replaces the current one. V4Palette and Water
 * are built over such a palette, and their first argument picks the dark side. Sheet styles and
 * speaker colours have settings of their own and are read separately.
 */
#include "design/MarletMaterialPalette.hpp"

#include "design/MarletSheetStyle.hpp"
#include "design/SpeakerPalette.hpp"
#include "design/V4Palette.hpp"
#include "design/Water.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

using namespace marlet;

namespace {

class MarletMaterialPaletteTest : public marlet::testing::AppTest {
protected:
    platform::Defaults& defaults = platform::Defaults::standard();
    // The assertion leaves just this helper, not the calling test. A value that could not be
    // stored marks the test as failed, and the test goes on.
    void set(std::string_view key, platform::Defaults::Value value) { ASSERT_TRUE(defaults.set(key, value)); }
};

// Resolves for the light scheme whatever palette is under test, so a colour that adapts to the
// scheme shows its light value. Opaque colours print six digits; a translucent one adds its alpha,
// as in "#468F8B80", where 80 is about one half.
std::string hex(const ui::Color& color) {
    return color.resolve(ui::ColorScheme::light, {}).hex();
}

} // namespace

TEST_F(MarletMaterialPaletteTest, WithoutSettingsTheDefaultNightColourwayKeepsItsSeedColours) {
    MarletMaterialPalette palette = MarletMaterialPalette::current();
    EXPECT_EQ(palette.light, MarletMaterialPalette::water().light) << "the light side never changes";
    EXPECT_TRUE(palette.dark.unified);
    EXPECT_TRUE(palette.flatCompactMenus);
    V4Palette dark(true, palette);
    EXPECT_EQ(hex(dark.acc()), "#90D9D4");
    EXPECT_EQ(hex(dark.acc2()), "#5AA8A3");
    EXPECT_EQ(hex(dark.pri()), "#468F8B");
    EXPECT_EQ(hex(dark.mark()), "#50AAA5");
    EXPECT_EQ(hex(dark.pop()), "#1E2D32");
    EXPECT_EQ(dark.accentColor(), dark.acc());
    EXPECT_EQ(hex(palette.dark.card), "#101C20") << "the second body stop";
    EXPECT_EQ(hex(palette.settingsDark.skyGlow), "#468F8B80");
    // With no key stored the signature still names "site" and zeros. It is built from the settings
    // with their defaults filled in.
    EXPECT_EQ(MarletMaterialPalette::appearanceSignature(defaults),
              "site hue 0.0 lift 0.0 saturation 0.0 sheet lit");
    V4Palette light(false, palette);
    EXPECT_EQ(hex(light.acc()), "#1FAAA3");
    EXPECT_EQ(hex(light.pri()), "#1FAAA3");
}

TEST_F(MarletMaterialPaletteTest, TheWaterColourwayIgnoresTheNightSettings) {
    set("colorway", "water");
    set("colorwayNightHue", 90.0);
    MarletMaterialPalette palette = MarletMaterialPalette::load(defaults);
    // Compares the whole palette, so a hue of 90 that leaked into one colour would show.
    EXPECT_EQ(palette, MarletMaterialPalette::water());
    EXPECT_FALSE(palette.dark.unified);
    V4Palette dark(true, palette);
    EXPECT_EQ(hex(dark.acc()), "#69D9D2");
    EXPECT_EQ(hex(dark.acc2()), "#30A8A1");
    EXPECT_EQ(hex(dark.pri()), "#1F8F89");
    EXPECT_EQ(hex(dark.mark()), "#1FAAA3");
    EXPECT_EQ(hex(dark.pop()), "#16232B");
    set("colorway", "Water");
    EXPECT_NE(MarletMaterialPalette::load(defaults), MarletMaterialPalette::water())
        << "names are case-sensitive";
}

TEST_F(MarletMaterialPaletteTest, NightTuningTurnsLiftsAndGreysTheSeed) {
    // The seed's channels are 144, 217 and 212, which is a hue of about 176 degrees. Half a turn
    // gives 356: red takes the maximum 217, green the minimum 144, and blue lies just above it at
    // 149, which is D99095. Turning the other way ends at the same hue.
    EXPECT_EQ(hex(MarletMaterialPalette::nightTone(0x90D9D4, 180, 0, 0)), "#D99095");
    EXPECT_EQ(hex(MarletMaterialPalette::nightTone(0x90D9D4, -180, 0, 0)), "#D99095");
    ui::Color grey = MarletMaterialPalette::nightTone(0x90D9D4, 0, 0, -1);
    EXPECT_EQ(hex(grey), "#D9D9D9") << "no saturation leaves the value";
    // Saturation is scaled and not added to, so a grey's zero stays zero and no tint appears. The
    // lift scales the value by 1 + 0.5: 64 becomes 96, which is 60 in hex.
    EXPECT_EQ(hex(MarletMaterialPalette::nightTone(0x404040, 120, 0.5, 0.5)), "#606060")
        << "a grey keeps its hue, only the lift changes it";
    // A lift of 1.5 multiplies the channels by 2.5: 16, 28 and 32 become 40, 70 and 80, or 28, 46
    // and 50 in hex.
    EXPECT_EQ(hex(MarletMaterialPalette::nightTone(0x101C20, 0, 1.5, 0)), "#284650");

    set("colorwayNightLift", 3.0);
    set("colorwayNightHue", 200.0);
    set("colorwayNightSaturation", -2.0);
    // Out-of-range settings are clamped: lift 3 to 1.5, hue 200 to 180, saturation -2 to -1.
    EXPECT_EQ(MarletMaterialPalette::appearanceSignature(defaults),
              "site hue 180.0 lift 1.5 saturation -1.0 sheet lit");
    set("colorwayNightHue", -1000.0);
    set("colorwayNightLift", 0.0);
    set("colorwayNightSaturation", -0.25);
    // The hue is clamped and not wrapped. Wrapping -1000 by full turns would give 80 and not -180.
    EXPECT_EQ(MarletMaterialPalette::appearanceSignature(defaults),
              "site hue -180.0 lift 0.0 saturation -0.25 sheet lit");
    MarletMaterialPalette palette = MarletMaterialPalette::load(defaults);
    // The palette must use the clamped hue, the same one the signature shows. The seed and the
    // first body stop go through the same tuning.
    EXPECT_EQ(palette.dark.accent, MarletMaterialPalette::nightTone(0x90D9D4, -180, 0, -0.25));
    EXPECT_EQ(palette.dark.body[0], MarletMaterialPalette::nightTone(0x0C161A, -180, 0, -0.25));
}

TEST_F(MarletMaterialPaletteTest, TealAndCyanPickTheirSeedsAndOtherNamesTheDefault) {
    set("colorway", "teal");
    EXPECT_EQ(hex(V4Palette(true, MarletMaterialPalette::load(defaults)).acc()), "#69D9D2");
    set("colorway", "cyan");
    EXPECT_EQ(hex(V4Palette(true, MarletMaterialPalette::load(defaults)).acc()), "#5CC8E8");
    set("colorway", "Teal");
    EXPECT_EQ(hex(V4Palette(true, MarletMaterialPalette::load(defaults)).acc()), "#90D9D4");
    // The signature repeats the stored name as written, although the colours fall back to the
    // default seed. Two unknown names therefore give different signatures for the same palette.
    EXPECT_EQ(MarletMaterialPalette::appearanceSignature(defaults),
              "Teal hue 0.0 lift 0.0 saturation 0.0 sheet lit");
}

// The second call to observe must not add a second observer, or each change would be logged twice.
// An unrelated key and a value equal to the default must log nothing.
TEST_F(MarletMaterialPaletteTest, TheObserverRebuildsOnlyOnARelevantChange) {
    MarletMaterialPalette::observeDefaults();
    MarletMaterialPalette::observeDefaults();
    set("colorway", "site");
    set("someOtherSetting", true);
    // Changes reach the observer when the clock runs. The palette and the log are looked at after
    // that.
    clock.runUntilIdle();
    EXPECT_TRUE(logLinesStarting("appearance:").empty()) << "site is the same as no key";
    set("colorway", "water");
    clock.runUntilIdle();
    EXPECT_EQ(MarletMaterialPalette::current(), MarletMaterialPalette::water());
    set("colorwaySheet", "glass");
    clock.runUntilIdle();
    EXPECT_EQ(MarletSheetStyles::current(), MarletSheetStyle::glass);
    EXPECT_EQ(logLinesStarting("appearance:"),
              (std::vector<std::string>{
                  "appearance: color scheme water hue 0.0 lift 0.0 saturation 0.0 sheet lit",
                  "appearance: color scheme water hue 0.0 lift 0.0 saturation 0.0 sheet glass"}))
        << "one line per change, from one observer";
}

TEST_F(MarletMaterialPaletteTest, SheetStylesParseExactly) {
    EXPECT_EQ(MarletSheetStyles::stored(defaults), MarletSheetStyle::lit);
    for (const char* raw : {"", "Glass", "shiny"}) {
        set(MarletSheetStyles::key, raw);
        EXPECT_EQ(MarletSheetStyles::stored(defaults), MarletSheetStyle::lit) << raw;
    }
    set(MarletSheetStyles::key, "glass");
    EXPECT_EQ(MarletSheetStyles::stored(defaults), MarletSheetStyle::glass);
}

// The arguments of Water are the dark side, the palette and the settings look. The light and
// unified dark inks are the dialog's text colours: 0.063, 0.141 and 0.169 times 255 give 10242B,
// and 0.839, 0.886 and 0.906 give D6E2E7.
TEST_F(MarletMaterialPaletteTest, WaterTokensFollowTheSchemeTheSettingsLookAndTheUnifiedLook) {
    const MarletMaterialPalette& water = MarletMaterialPalette::water();
    MarletMaterialPalette night =
        MarletMaterialPalette::night(MarletMaterialPalette::NightSeed::site, 0, 0, 0);
    EXPECT_EQ(Water(false, water, false).ink(), ui::Color::rgb(0.063, 0.141, 0.169));
    EXPECT_EQ(Water(false, water, true).ink(), ui::Color::rgb(0.063, 0.137, 0.173));
    EXPECT_EQ(Water(true, water, true).ink(), ui::Color::rgb(0.839, 0.878, 0.886));

    // The settings look is off here, yet the accent comes from the settings colours, because the
    // night palette is unified.
    Water unified(true, night, false);
    EXPECT_EQ(unified.accent(), night.settingsDark.acc) << "the unified look takes the settings accent";
    EXPECT_EQ(unified.fill(), ui::Color::rgb(0.588, 0.784, 0.843, 0.19));
    EXPECT_EQ(unified.ink(), ui::Color::rgb(0.839, 0.886, 0.906)) << "but keeps the plain inks";
    EXPECT_EQ(unified.outline(), ui::Color::rgb(0.627, 0.745, 0.784, 0.2));
    EXPECT_EQ(unified.accent2(), unified.accent());

    Water settings(false, water, true);
    EXPECT_EQ(settings.accent(), water.settingsLight.acc);
    EXPECT_EQ(settings.accent2(), ui::Color::rgb(0.173, 0.49, 0.573))
        << "the fixed teal outside the unified look";
    EXPECT_EQ(Water(true, water, false).dialogAccent(), water.dark.accent);
    EXPECT_EQ(Water(false, water, false).dialogAccent(), water.light.recoveryLink);

    EXPECT_EQ(normalizedMagnitude(0, 0), 0);
    // The length of (300, 400) is 500, and 500 / 789.6 is about 0.633. Lengths beyond 789.6 stop
    // at 1, as with (1000, 1000), whose length is about 1414.
    EXPECT_NEAR(normalizedMagnitude(300, 400), 500 / 789.6, 1e-12);
    EXPECT_EQ(normalizedMagnitude(789.6, 0), 1);
    EXPECT_EQ(normalizedMagnitude(1000, 1000), 1);
}

TEST_F(MarletMaterialPaletteTest, SpeakerColoursWrapAroundEightSlots) {
    // This first call also fixes the palette for the last check, where a newly stored name no
    // longer changes it.
    EXPECT_EQ(SpeakerPalettes::current(), SpeakerPalette::even);
    EXPECT_EQ(hex(SpeakerPalettes::color(0, true)), "#96C7FF");
    EXPECT_EQ(hex(SpeakerPalettes::color(0, false)), "#255EA2");
    EXPECT_EQ(SpeakerPalettes::color(8, false), SpeakerPalettes::color(0, false));
    // Negative indexes wrap as well: -1 is slot 7 and -8 is slot 0. The C++ remainder alone would
    // give -1 for the first.
    EXPECT_EQ(SpeakerPalettes::color(-1, false), SpeakerPalettes::color(7, false));
    EXPECT_EQ(SpeakerPalettes::color(-8, true), SpeakerPalettes::color(0, true));
    // Index 9 falls on slot 1 of the named palette, independent of the current one.
    EXPECT_EQ(hex(SpeakerPalettes::color(SpeakerPalette::lab, 9, true)), "#C7A0E8");
    EXPECT_EQ(SpeakerPalettes::parse("Lab"), std::nullopt);
    set(SpeakerPalettes::key, "soft");
    EXPECT_EQ(SpeakerPalettes::current(), SpeakerPalette::even) << "read once, at first use";
}
