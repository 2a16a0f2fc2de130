// What the app writes about the person: recognised text in the log and the monthly statistics.
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Clock.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "stats/MonthlyStats.hpp"

namespace marlet {

// Carries out the privacy actions of the settings window: recognised text in the log, the
// collection of monthly statistics and their deletion. The switches write the new value and then
// read it back from its owner, so the window shows what is in force. Deletion asks for
// confirmation first.
void PrefsWindow::toggleLogUserText() {
    const bool old = state_.logTextOn.get();
    (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, !old);
    state_.logTextOn.set(Log::logsUserText());
    Log::write(old ? "log: recognized text no longer written — size only"
                   : "log: recognized text IS WRITTEN (turned on by the person in Settings)");
}

void PrefsWindow::revealLog() {
    platform::Desktop::current().workspace().selectFile(Log::filePath(), Log::runtimeFilesDirectory());
}

void PrefsWindow::toggleStatsCollection() {
    MonthlyStats::setEnabled(!MonthlyStats::isEnabled());
    state_.statsCollectionOn.set(MonthlyStats::isEnabled());
    // Raises the number on each switch, so statsRevision changes even if the setting itself came
    // back the same.
    state_.statsRevision.modify([](std::int64_t& revision) { ++revision; });
}

MarletDialogSpecification PrefsWindow::statsDeleteDialog() {
    // The "delete" id is what deleteStats compares the answer with, so the two have to change
    // together.
    return MarletDialogSpecification::fromButtons(
        TableText{"stats.delete.confirm.title", "Удалить статистику?"}, "chart.bar",
        {TableText{"stats.delete.confirm.detail",
                   "Статистика на этом Mac обнулится, вернуть её будет нельзя."}},
        {{"delete", TableText{"stats.delete.confirm.action", "Удалить статистику"},
          MarletDialogRole::destructive},
         {"cancel", TableText{"stats.cancel", "Отмена"}, MarletDialogRole::cancel}});
}

void PrefsWindow::deleteStats() {
    // Any other answer, cancel included, leaves the statistics untouched.
    if (runOverWindow(statsDeleteDialog()) != "delete") {
        return;
    }
    MonthlyStats::resetStatistics();
    // Shown after the reset and taken from the current time, so the page returns to the present
    // month.
    state_.showStatsMonth(platform::Clock::active().now());
    Log::write("stats: deleted from Settings");
}

} // namespace marlet
