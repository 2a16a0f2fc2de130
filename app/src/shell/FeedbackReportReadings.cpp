/*
 * Collects the state of the application that a diagnostic report describes. install() registers
 * read() with the report, and read() fills one Readings value through helpers for input,
 * dictation, features and audio. Nothing is cached here, so a report shows the settings as they
 * stand when read() is called. The helpers write to different fields and do not depend on each
 * other's order.
 */
#include "shell/FeedbackReportReadings.hpp"

#include "audio/DictationAudioDuckingPreferences.hpp"
#include "audio/DictationMicrophones.hpp"
#include "clipboard/ClipboardManager.hpp"
#include "common/RecognitionLanguage.hpp"
#include "common/StatsLocale.hpp"
#include "dictation/DictationFinalRoute.hpp"
#include "dictation/DictationHistory.hpp"
#include "dictation/DictationOutputFormat.hpp"
#include "dictation/ModelChoice.hpp"
#include "input/DictationInputMode.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "input/tap/EventTaps.hpp"
#include "input/tap/TapFuse.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "meetings/MeetingNotes.hpp"
#include "meetings/capture/MeetingPolish.hpp"
#include "meetings/capture/MeetingStartRoute.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "polish/PolishSetting.hpp"
#include "presence/CursorDictationOrb.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickMenuStyle.hpp"
#include "recognition/NativePilot.hpp"
#include "screenreply/ScreenReplyDelivery.hpp"
#include "stats/MonthlyStats.hpp"

namespace marlet::FeedbackReportReadings {
namespace {

using Report = FeedbackDiagnosticReport::Readings;

// A hotkey without a binding gives nullopt, which keeps it apart from a real shortcut whose key
// code is 0. The last field marks a shortcut made of modifiers alone.
std::optional<FeedbackDiagnosticReport::Shortcut> shortcutOf(const HotkeyDef& hotkey) {
    if (!hotkey.binding) {
        return std::nullopt;
    }
    return FeedbackDiagnosticReport::Shortcut{static_cast<std::uint32_t>(hotkey.binding->keyCode),
                                              hotkey.binding->modifiersRawValue,
                                              hotkey.binding->kind == ShortcutBinding::Kind::modifierOnly};
}

void readInput(Report& readings) {
    // The tap may be null. Installed and listening are reported apart: a tap that exists but is
    // disabled gives true and false, while a missing one gives false for both.
    const auto& tap = EventTaps::shared().keyboardTap;
    readings.tapInstalled = tap != nullptr;
    readings.tapListening = tap && tap->isEnabled();
    // Read once, so the three values describe the same moment.
    const auto fuse = TapFuse::status();
    readings.tapFuse = Report::TapFuse{fuse.longRest, fuse.tapRest, fuse.correctionsPaused};
    readings.dictationHotkey = shortcutOf(dictationHotkeyBinding());
    readings.commandHotkey = shortcutOf(commandHotkeyBinding());
    readings.polishHotkey = shortcutOf(polishHotkeyBinding());
}

void readDictation(Report& readings) {
    readings.dictationMode = std::string(DictationInputMode::current().rawValue());
    // The worker runs Parakeet for streaming; the final route is decided for that engine too.
    readings.engine = std::string(NativePilotEngines::rawValue(NativePilotEngine::parakeet));
    readings.finalRoute = std::string(DictationFinalRoute::name(DictationFinalRoute::current()));
    readings.model = ModelChoice::selectedID();
    readings.language = RecognitionLanguage::selected();
    // True only when the setting is on and the worker can run. Live typing below is the bare
    // setting, so it can read true while this is false.
    readings.nativePilot = NativePilot::isEnabledSetting() && NativePilot::canRun();
    readings.liveTyping = NativePilot::liveTypingSetting();
    // One reading serves both format fields, so they come from the same set of options.
    const auto format = DictationOutputFormat::Options::current();
    readings.noLeadingCapital = format.noLeadingCapital;
    readings.noFinalPeriod = format.noFinalPeriod;
    readings.audioDucking = DictationAudioDuckingPreferences::isEnabled();
    readings.history = DictationHistory::isEnabled();
}

void readFeatures(Report& readings) {
    readings.menuStyle = std::string(QuickMenuStyles::rawValue(QuickMenuStyles::stored()));
    readings.layoutFix = LayoutSwitcher::shared().isEnabled();
    readings.polish = PolishSetting::isEnabled();
    readings.quickActions = QuickActions::isEnabled();
    readings.cloudReplies = QuickActions::isCloudEnabled();
    readings.autoInsert = ScreenReplyAutoInsertPolicy::isEnabled();
    readings.meetings = MeetingFeature::isEnabled();
    readings.meetingPolish = MeetingPolish::isEnabled();
    readings.meetingNotesCloud = MeetingNotes::cloudSetting();
    readings.clipboard = ClipboardManager::isEnabled();
    readings.cursorOrb = CursorDictationOrb::isEnabled();
    readings.stats = MonthlyStats::isEnabled();
}

// Only the microphone's transport and whether one is pinned go into the report; the UID itself
// stays out. The transport is empty when no microphone is returned, while pinned depends on the
// UID alone.
void readAudio(Report& readings) {
    auto& microphones = DictationMicrophones::shared();
    const auto microphone = microphones.selectedMicrophone();
    readings.dictationMicTransport = microphone ? std::optional(microphone->transport) : std::nullopt;
    readings.dictationMicPinned = microphones.selectedUID().has_value();
}

} // namespace

FeedbackDiagnosticReport::Readings read() {
    Report readings;
    readings.uiLanguage = StatsLocale::language();
    readInput(readings);
    readDictation(readings);
    readFeatures(readings);
    readAudio(readings);
    readings.meetingsRoot = MeetingStore::rootPath();
    return readings;
}

// Hands over the function, not a result, so nothing is read at this point.
void install() {
    FeedbackDiagnosticReport::setReadingsReader(read);
}

} // namespace marlet::FeedbackReportReadings
