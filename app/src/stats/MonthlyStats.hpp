#pragma once

#include "platform/runtime/Date.hpp"
#include "stats/MonthlyStatsSnapshot.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class MonthlyStatsStore;

// The one door through which the app reports what happened and reads the statistics. While the
// switch is on, each record operation files its event under the current date in the shared store;
// events while it is off are dropped. Observers hear of changes through `didChangeNotification`,
// posted on the main queue. Callable from any thread.
class MonthlyStats {
public:
    static constexpr std::string_view enabledKey = "monthlyStatsEnabled";
    static constexpr std::string_view didChangeNotification = "MarletMonthlyStatsDidChange";

    // A maximal run of letters and digits, or any other single character.
    struct CorrectionToken {
        enum class Kind { word, mark };
        Kind kind;
        std::string text;
        bool operator==(const CorrectionToken&) const = default;
    };
    // The running score of one cell of the alignment of two token lists.
    struct CorrectionScore {
        std::int64_t cost = 0;
        std::int64_t punctuation = 0;
        std::int64_t letterCase = 0;
        std::int64_t typos = 0;
        bool operator==(const CorrectionScore&) const = default;
    };
    // What one correction changed.
    struct CorrectionCounts {
        std::int64_t punctuation = 0;
        std::int64_t letterCase = 0;
        std::int64_t typos = 0;
        bool operator==(const CorrectionCounts&) const = default;
    };

    MonthlyStats() = delete;

    static bool isEnabled();
    static void setEnabled(bool on);
    // Sets the first tracked month when there is none; the switch.
    static bool ensureTrackingStarted();
    // Works whether statistics are on or off.
    static MonthlyStatsSnapshot snapshot(platform::Date month);

    static void recordTypingGap(double seconds);
    static void recordTypingActivity(std::int64_t typedCharacters, std::int64_t editingEvents,
                                     std::int64_t correctionActions, bool startsBurst, double editingSeconds);
    // `pauseSeconds` is the gap since the previous key event, none for the first.
    static void recordBenefitSample(std::int64_t typedCharacters, std::int64_t editingEvents,
                                    std::int64_t correctionActions, std::optional<double> pauseSeconds);
    // `speechWorkSeconds` is none for a dictation whose speaking time was not measured.
    static void recordDictation(std::string_view text, std::optional<double> speechWorkSeconds,
                                double audioSeconds, double processingSeconds);
    static void recordCorrection(std::string_view before, std::string_view after);
    // Runs a store operation with the current date.
    static void record(const std::function<void(platform::Date, MonthlyStatsStore&)>& operation);
    static void recordLayoutCorrection();
    static void recordLayoutUndo();
    static void recordQuickAction();
    static void recordQuickReply();
    static void recordMeetingSeconds(platform::Date meetingDate, double seconds);
    // Works whether statistics are on or off.
    static void resetStatistics();
    static void postDidChange();

    static std::vector<CorrectionToken> correctionTokens(std::string_view text);
    static CorrectionCounts scoreCorrection(std::string_view before, std::string_view after);
    static std::int64_t countWords(std::string_view text);
};

} // namespace marlet
