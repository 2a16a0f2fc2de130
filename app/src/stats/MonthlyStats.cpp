#include "stats/MonthlyStats.hpp"

#include "common/Log.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "stats/MonthlyStatsStore.hpp"
#include "stats/StatsAchievementSeen.hpp"

namespace marlet {
namespace {

MonthlyStatsStore& store() {
    return MonthlyStatsStore::shared();
}

} // namespace

// A value that is not a Boolean, or none, leaves statistics on.
bool MonthlyStats::isEnabled() {
    return platform::Defaults::standard().boolValue(enabledKey).value_or(true);
}

void MonthlyStats::setEnabled(bool on) {
    (void)platform::Defaults::standard().set(enabledKey, on);
    if (on) {
        store().ensureFirstTrackedMonth(platform::Clock::active().now());
    }
    postDidChange();
}

bool MonthlyStats::ensureTrackingStarted() {
    if (!isEnabled()) {
        return false;
    }
    store().ensureFirstTrackedMonth(platform::Clock::active().now());
    return true;
}

MonthlyStatsSnapshot MonthlyStats::snapshot(platform::Date month) {
    return store().snapshot(month, platform::Clock::active().now());
}

void MonthlyStats::recordTypingGap(double seconds) {
    if (isEnabled() && store().recordTypingGap(platform::Clock::active().now(), seconds)) {
        postDidChange();
    }
}

void MonthlyStats::recordTypingActivity(std::int64_t typedCharacters, std::int64_t editingEvents,
                                        std::int64_t correctionActions, bool startsBurst,
                                        double editingSeconds) {
    if (isEnabled() &&
        store().recordTypingActivity(typedCharacters, editingEvents, correctionActions, startsBurst,
                                     platform::Clock::active().now(), editingSeconds)) {
        postDidChange();
    }
}

void MonthlyStats::recordBenefitSample(std::int64_t typedCharacters, std::int64_t editingEvents,
                                       std::int64_t correctionActions, std::optional<double> pauseSeconds) {
    if (isEnabled() && store().recordBenefitSample(typedCharacters, editingEvents, correctionActions,
                                                   pauseSeconds, platform::Clock::active().now())) {
        postDidChange();
    }
}

void MonthlyStats::recordDictation(std::string_view text, std::optional<double> speechWorkSeconds,
                                   double audioSeconds, double processingSeconds) {
    if (!isEnabled() || text.empty()) {
        return;
    }
    auto characters = static_cast<std::int64_t>(platform::Text::graphemeCount(text));
    store().recordDictation(characters, countWords(text), speechWorkSeconds, platform::Clock::active().now(),
                            audioSeconds, processingSeconds);
    postDidChange();
}

void MonthlyStats::recordCorrection(std::string_view before, std::string_view after) {
    if (!isEnabled() || before == after || platform::Text::canonicallyEqual(before, after)) {
        return;
    }
    auto counts = scoreCorrection(before, after);
    store().recordTextCorrection(counts.punctuation, counts.letterCase, counts.typos,
                                 platform::Clock::active().now());
    postDidChange();
}

void MonthlyStats::record(const std::function<void(platform::Date, MonthlyStatsStore&)>& operation) {
    if (!isEnabled()) {
        return;
    }
    operation(platform::Clock::active().now(), store());
    postDidChange();
}

void MonthlyStats::recordLayoutCorrection() {
    record([](platform::Date date, MonthlyStatsStore& store) { store.addLayoutCorrection(date); });
}

void MonthlyStats::recordLayoutUndo() {
    record([](platform::Date date, MonthlyStatsStore& store) { store.removeLayoutCorrection(date); });
}

void MonthlyStats::recordQuickAction() {
    record([](platform::Date date, MonthlyStatsStore& store) { store.addQuickAction(date); });
}

void MonthlyStats::recordQuickReply() {
    record([](platform::Date date, MonthlyStatsStore& store) { store.addQuickReply(date); });
}

void MonthlyStats::recordMeetingSeconds(platform::Date meetingDate, double seconds) {
    if (!isEnabled()) {
        return;
    }
    store().addMeetingSeconds(meetingDate, seconds);
    postDidChange();
}

void MonthlyStats::resetStatistics() {
    store().reset(platform::Clock::active().now());
    if (Log::isAppBundleRuntime()) {
        StatsAchievementSeen::clear(platform::Defaults::standard());
    }
    postDidChange();
}

// Observers run on the main thread after the record operation has returned.
void MonthlyStats::postDidChange() {
    platform::DispatchQueue::main().async(
        [] { platform::NotificationCenter::defaultCenter().post(didChangeNotification); });
}

} // namespace marlet
