/*
 * Builds the settings model from the values some owners already hold, and raises the counters that
 * make views rebuild. Fields not named in the constructor start at the defaults of their
 * declarations until the window controller fills them.
 */
#include "settingswindow/PrefsState.hpp"

#include "input/shortcuts/HotkeyDef.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "polish/PolishLanguages.hpp"
#include "polish/PolishSentenceCase.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/QuickMenuSections.hpp"

namespace marlet {

PrefsState::PrefsState() : PrefsState(platform::Clock::active().now()) {}

// Members are initialised in the order the class declares them, whatever the order here, so a new
// entry belongs at its declared place.
PrefsState::PrefsState(platform::Date now)
    : undo(MarletUndo::make()), punctuationAvailable(PolishLanguages::isAvailable()), statsMonth(now),
      appearance(Appearance::current()), orbStyle(OrbStyle::current()),
      quickMenuStyle(QuickMenuStyles::stored()),
      quickMenuHidden(QuickMenuSections::hiddenSections(platform::Defaults::standard())),
      // The dictation key code always makes a binding.
      dictationKey(*ShortcutBinding::modifierOnly(defaultDictationKeyCode)),
      commandKey(ShortcutBinding::modifierOnly(defaultCommandKeyCode)),
      polishSentenceCapitalsOn(PolishSentenceCase::isEnabled()),
      commandHistoryOn(CloudActionHistory::isEnabled()) {}

void PrefsState::showStatsMonth(platform::Date date) {
    // The month changes before the counter rises, so a reader that rebuilds on the counter finds
    // the new month.
    statsMonth.set(date);
    statsRevision.modify([](std::int64_t& revision) { ++revision; });
}

void PrefsState::sendChange() {
    // The number has no meaning of its own; raising it is what notifies the readers of the count.
    changes_.modify([](std::uint64_t& count) { ++count; });
}

} // namespace marlet
