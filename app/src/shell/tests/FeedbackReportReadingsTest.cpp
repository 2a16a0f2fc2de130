/*
 * Checks that the settings in the feedback report are read from the places that own them. The
 * fixture installs the readings, and the test gathers the report, changes one setting through its
 * owner's key or setter, gathers again and compares each value. Only the row under test may
 * differ, which catches a reading tied to the wrong setting as well as one tied to none. Fixed
 * expectations for hotkeys, the input tap and the engine close the test.
 */
#include "shell/FeedbackReportReadings.hpp"

#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/DictationMicrophones.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/RecognitionLanguage.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationOutputFormat.hpp"
#include "input/DictationInputMode.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "polish/PolishSetting.hpp"
#include "presence/CursorDictationOrb.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "recognition/NativePilot.hpp"
#include "screenreply/ScreenReplyDelivery.hpp"
#include "shell/tests/ShellTest.hpp"
#include "stats/MonthlyStats.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace Report = FeedbackDiagnosticReport;

// Flattens the report into "section.key" entries, such as "dictation.mode", so two reports can be
// compared value by value. If a section repeated a key, the later field would win.
std::map<std::string, std::string> valuesOf(const Report::State& state) {
    std::map<std::string, std::string> values;
    for (const auto& section : state.sections) {
        for (const auto& field : section.fields) {
            values[section.name + "." + field.key] = field.value;
        }
    }
    return values;
}

class FeedbackReportReadingsTest : public testing::ShellTest {
protected:
    // The readings must be in place before the first gather(), which would otherwise have no
    // values to show for them.
    FeedbackReportReadingsTest() { FeedbackReportReadings::install(); }
};

TEST_F(FeedbackReportReadingsTest, EachOwnersSettingFlippedMovesItsKeyAlone) {
    auto& defaults = platform::Defaults::standard();
    // Makes the flip for a plain on/off setting. It goes by the value the report showed: "off"
    // stores true and anything else stores false, so the flip works whatever the default is. The
    // key is held as a view, so it has to outlive the rows.
    const auto flipSwitch = [&](std::string_view key) {
        return [&defaults, key](const std::string& shown) { (void)defaults.set(key, shown == "off"); };
    };
    // Each row pairs a report key with the change that must move it. Flips that ignore the shown
    // value, such as the language set to "ru", rely on the report not showing that value already.
    const std::vector<std::pair<std::string, std::function<void(const std::string&)>>> rows = {
        {"dictation.mode",
         [&](const std::string& shown) {
             (void)defaults.set(DictationInputMode::defaultsKey, shown == "hold" ? "toggle" : "hold");
         }},
        {"dictation.language", [](const std::string&) { RecognitionLanguage::setSelected("ru"); }},
        {"dictation.live_typing", flipSwitch(NativePilot::liveTypingKey)},
        {"dictation.no_leading_capital", flipSwitch(DictationOutputFormat::noLeadingCapitalKey)},
        {"dictation.no_final_period", flipSwitch(DictationOutputFormat::noFinalPeriodKey)},
        {"dictation.audio_ducking", flipSwitch(DictationAudioDuckingPreferences::enabledKey)},
        {"dictation.history", flipSwitch(DictationHistory::enabledKey)},
        {"features.menu_style",
         [&](const std::string& shown) {
             (void)defaults.set(QuickMenuStyles::storedKey, shown == "wings" ? "full" : "wings");
         }},
        {"features.layout_fix",
         [](const std::string& shown) { LayoutSwitcher::shared().setEnabled(shown == "off"); }},
        {"features.polish", flipSwitch(PolishSetting::enabledKey)},
        {"features.quick_actions", flipSwitch(QuickActions::enabledKey)},
        {"features.cloud_replies",
         [](const std::string& shown) { QuickActions::setCloudEnabled(shown == "off"); }},
        {"features.auto_insert", flipSwitch(ScreenReplyAutoInsertPolicy::key)},
        {"features.meetings", flipSwitch(MeetingFeature::enabledKey)},
        {"features.meeting_polish", flipSwitch(MeetingPolish::enabledKey)},
        {"features.meeting_notes_cloud",
         [](const std::string& shown) { MeetingNotes::setCloudSetting(shown == "off"); }},
        {"features.clipboard", flipSwitch(ClipboardManager::enabledKey)},
        {"features.cursor_orb", flipSwitch(CursorDictationOrb::settingKey)},
        {"features.stats", flipSwitch(MonthlyStats::enabledKey)},
        {"audio.dictation_mic_pinned",
         [&](const std::string&) {
             (void)defaults.set(DictationMicrophones::uidKey, "BuiltInMicrophoneDevice");
         }},
    };
    for (const auto& [row, flip] : rows) {
        // Gathered afresh for each row because flips are never undone: the second row starts from
        // the mode the first one left.
        const auto before = valuesOf(Report::gather());
        // An ASSERT, since before.at(row) below would throw for a key that is not there.
        ASSERT_TRUE(before.contains(row)) << row;
        // "-" stands for a value nobody supplied, so a row without a reading fails here even
        // before its flip.
        EXPECT_NE(before.at(row), "-") << row << " is read";
        flip(before.at(row));
        const auto after = valuesOf(Report::gather());
        for (const auto& [key, value] : before) {
            // Compares two truths: the value changed, and this is the flipped row. It fails both
            // when the row stays put and when another key moves with it, so one line covers both
            // mistakes.
            EXPECT_EQ(after.at(key) != value, key == row)
                << row << " flipped, " << key << ": " << value << " -> " << after.at(key);
        }
    }
    const auto values = valuesOf(Report::gather());
    for (const char* hotkey : {"hotkeys.dictation", "hotkeys.command"}) {
        // The pattern must match the whole value: a decimal key code, the modifiers in hex, then
        // the kind, as in "kc2/0x0/key".
        EXPECT_THAT(values.at(hotkey), ::testing::MatchesRegex("kc[0-9]+/0x[0-9a-f]+/(modifier|key)")) << hotkey;
    }
    // This fixture does not launch the app, so nothing has started the input tap.
    EXPECT_EQ(values.at("input_tap.installed"), "off") << "no tap before the input tap starts";
    // No row touches the engine, so this is the value a fresh install reports.
    EXPECT_EQ(values.at("dictation.engine"), "parakeet");
}

} // namespace
} // namespace marlet
