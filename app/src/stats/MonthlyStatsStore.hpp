#pragma once

#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/RawValues.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Date.hpp"
#include "stats/MonthlyStatsPayload.hpp"
#include "stats/MonthlyStatsSnapshot.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The statistics of every tracked month, in memory and in one JSON file. Each record operation
// changes the month of the event's date under the store's lock and, as a rule, schedules one write
// of the whole file on the store's serial queue 2 s after the first unsaved change; at most one
// write is pending. Readers take month snapshots. Operations may be called from any thread.
class MonthlyStatsStore : public std::enable_shared_from_this<MonthlyStatsStore> {
    struct Key {
        explicit Key() = default;
    };

public:
    using Payload = MonthlyStatsPayload;

    static constexpr std::string_view fileName = "monthly-stats.json";
    static constexpr std::string_view testRunFileName = "marlet-monthly-stats.json";
    static constexpr std::string_view ioQueueLabel = "marlet.monthly-stats.io";
    static constexpr double flushDelay = 2.0;
    // Far more than decades of months take.
    static constexpr std::size_t maximumFileBytes = 16 << 20;
    // The typing operations schedule a write at every this many samples.
    static constexpr std::int64_t typingWriteInterval = 25;

    // Loads the file at `url`. A file that does not wholly decode may be one another program is
    // still writing: the store starts from the last good copy (else from what decodes of it, since
    // months decode one by one) and writes nothing over it until it settles, holding the records
    // made meanwhile beside it; one that settles so is set aside once under another name
    // ("monthly-stats.corrupt-1.json") and what the store holds is written in its place. A file that
    // cannot be read (or set aside) is left as it is, and this store never writes over it. Before
    // each write the file is looked at again: a version another program wrote is the base, with every
    // record this store made since its last write laid over it.
    // Another copy of the app over the same file (a handover, a second launch) holds its records
    // beside it too: each record held carries the copy that made it and its number there, and each
    // write, under the folder's lock, keeps or writes every copy's held records once. The store that
    // writes the file writes them all and takes the held file away; a copy whose held records went
    // from beside the file once it became another version than the one they were held over counts
    // them as written. The file names the held records it took in: a held file that a kill left beside
    // it after the rename counts none of those again, at a launch or in a copy still running.
    static std::shared_ptr<MonthlyStatsStore>
    create(std::filesystem::path url, platform::Calendar calendar = platform::Calendar::current());
    MonthlyStatsStore(Key, std::filesystem::path url, platform::Calendar calendar);

    // The store of the process in its default place, made on first use.
    static MonthlyStatsStore& shared();
    static std::shared_ptr<MonthlyStatsStore> make();
    // The app's folder when the app runs as its own bundle, the temporary folder in every other run.
    static std::filesystem::path defaultFileURL();

    const std::filesystem::path& url() const { return url_; }

    // "%04d-%02d" of the date's year and month.
    std::string monthKey(platform::Date date) const;
    static std::string monthKeyOf(std::int64_t year, int month);
    std::optional<platform::Date> monthStart(std::string_view key) const;
    platform::Date startOfMonth(platform::Date date) const;

    void ensureFirstTrackedMonth(platform::Date date);
    // Starts again with no months from the date's month; the file is deleted and written anew later.
    void reset(platform::Date date);
    // Writes the file now: on the store's queue when the main thread asks (the quit's flush), the main
    // thread waiting; elsewhere on the calling thread.
    void write();
    MonthlyStatsSnapshot snapshot(platform::Date month, platform::Date now) const;

    // Record operations. The typing ones return whether they scheduled a write.
    bool recordTypingGap(platform::Date date, double seconds);
    bool recordTypingActivity(std::int64_t typedCharacters, std::int64_t editingEvents,
                              std::int64_t correctionActions, bool startsBurst, platform::Date date,
                              double editingSeconds);
    bool recordBenefitSample(std::int64_t typedCharacters, std::int64_t editingEvents,
                             std::int64_t correctionActions, std::optional<double> pauseSeconds,
                             platform::Date date);
    void recordDictation(std::int64_t characters, std::int64_t words, std::optional<double> speechWorkSeconds,
                         platform::Date date, double audioSeconds, double processingSeconds);
    void recordTextCorrection(std::int64_t punctuation, std::int64_t letterCase, std::int64_t typos,
                              platform::Date date);
    void addLayoutCorrection(platform::Date date);
    void removeLayoutCorrection(platform::Date date);
    void addQuickAction(platform::Date date);
    void addQuickReply(platform::Date date);
    void addMeetingSeconds(platform::Date date, double seconds);

private:
    // The write itself, on the calling thread.
    void writeNow();
    // One record operation as the store keeps it until a write holds it: what was recorded, in which
    // month and day, with what, and how many times in a row. It is laid again over another version of
    // the file read first, and held beside the file while that has not settled.
    struct Recorded {
        enum class Kind : std::uint8_t {
            typingGap,
            typingActivity,
            benefitSample,
            dictation,
            textCorrection,
            layoutAdded,
            layoutRemoved,
            quickAction,
            quickReply,
            meetingSeconds,
            firstMonth, // the first tracked month, where none is yet
            reset,      // every month gone, tracking starts again
        };
        Kind kind = Kind::quickAction;
        bool flag = false; // a burst starts (typing activity)
        std::string month{};
        std::int64_t day = 0;
        std::array<std::int64_t, 3> counts{};
        std::array<double, 3> seconds{};
        std::optional<double> optionalSeconds{}; // the pause (benefit sample), the speech work (dictation)
        std::int64_t times = 1;
        std::int64_t serial = 0; // its number in the copy that made it; none (0) from an older build
        bool held = false;       // kept beside the file, as it stands (a record held changes no more)

        bool sameAs(const Recorded& other) const;
        platform::Json json() const;
        static std::optional<Recorded> fromJson(const platform::Json& json);

    private:
        static const platform::RawValues<Kind, 12>& kindNames();
    };
    // A record held beside the file by another copy of the app, or by a run before; `copy` is empty
    // for one an older build held, which has no identity and is taken as it stands.
    struct HeldRecord {
        std::string copy;
        Recorded recorded;
    };
    // The held file's records; none when it holds no list.
    static std::optional<std::vector<HeldRecord>> heldRecordsOf(std::string_view text);

    void load();
    // Takes what a look at the file found as the base of the months; lock held.
    void takeLocked(const platform::SettledRead::Found& found, bool launching);
    // Takes what the held file holds now (`text`), under the folder's lock, once the file as it is now
    // is the base: the other copies' records the base does not hold, and this copy's held ones counted
    // as written where the base names them taken, or where they went from the held file while the file
    // became another (`file`, as it is now), which another copy wrote them into. Whether the months
    // need laying again; lock held.
    bool takeHeldLocked(const std::optional<std::string>& text, const platform::FileIdentity& file);
    // Whether the base names the held file's `text` as taken in whole; lock held.
    bool heldTextTakenLocked(std::string_view text) const;
    // Whether the base holds `held`: its whole held file taken in (`textTaken`), or its copy's number
    // named; lock held.
    bool inBaseLocked(const HeldRecord& held, bool textTaken) const;
    // What a write of the file takes in of the held file's `text`: every record in it.
    static std::optional<Payload::HeldTaken> heldTakenOf(const std::optional<std::string>& text);
    // The held file's text: the other copies' records, then this copy's; lock held.
    std::string heldTextLocked() const;
    // The file settled after another program's write: runs on the watch's queue (at the platform's
    // end, with the file unsettled, on the thread that ends it).
    void settled(const platform::SettledRead::Found& found);
    // The months as the file's base with every record not yet in it laid over it; lock held.
    void replayLocked();
    // Applies `recorded` and keeps it until a write holds it (a repeat of the last one counts it
    // again); lock held. Whether it asks for a write.
    bool keepLocked(Recorded recorded);
    // Leaves the file at `url_` as it is: no write replaces it until a reset deletes it. Logs `line`.
    void keepFile(const std::string& line);
    // Lock held.
    void scheduleFlush();
    // Records `recorded` in the month of `date`, and schedules a write when it asks for one. Returns
    // whether it scheduled one.
    bool recordInto(platform::Date date, Recorded recorded);
    // The record frame: the first tracked month set, the month's ledger made when missing, the
    // record applied, pending voice settled. Whether a ledger step happened or the record asks for a
    // write.
    static bool apply(Payload& payload, const Recorded& recorded);
    static bool applyToMonth(MonthlyStatsMonth& month, const Recorded& recorded);

    // Saved-time ledger steps on the month being recorded into; `day` is the event's day of the month.
    static bool migrateLedgerIfNeeded(MonthlyStatsMonth& month, std::int64_t day);
    static void addPendingVoiceBenefit(MonthlyStatsMonth& month, std::int64_t characters, double voiceSeconds,
                                       std::int64_t day);
    static void addCorrectionBenefit(MonthlyStatsMonth& month, std::int64_t corrections, std::int64_t day);
    static void addLayoutBenefit(MonthlyStatsMonth& month, std::int64_t day);
    static bool settlePendingVoiceBenefit(MonthlyStatsMonth& month);

    static void applyDictation(MonthlyStatsMonth& month, std::int64_t characters, std::int64_t words,
                               std::optional<double> speechWorkSeconds, std::int64_t day, double audioSeconds,
                               double processingSeconds);
    static void noteBenefitDay(MonthlyStatsMonth& month, std::int64_t day);

    const std::filesystem::path url_;
    const platform::Calendar calendar_;
    const std::string copy_; // this copy's name on the records it holds beside the file
    // Guards payload_, base_, unsaved_, others_, lastSerial_, heldOver_, flushScheduled_, settling_,
    // lastTaken_, fileKept_.
    mutable std::mutex lock_;
    Payload payload_;
    Payload base_;                   // the months of the file as last taken, which payload_ lays over
    std::vector<Recorded> unsaved_;  // applied to payload_, not yet in the file
    std::vector<HeldRecord> others_; // held beside the file by other copies, applied to payload_ first
    std::int64_t lastSerial_ = 0;
    platform::FileIdentity heldOver_; // the file as this copy last held records beside it
    bool flushScheduled_ = false;
    bool settling_ = false;  // another program's write has not settled: nothing is written
    bool lastTaken_ = false; // the last record is in a write under way: a repeat is counted anew
    bool fileKept_ = false;  // the file could not be read or set aside: it is never written over
    std::mutex writeLock_;   // keeps whole writes in order, so the newest encoding is the one left on disk
    platform::SettledRead onDisk_; // last: its watch ends before the rest goes
};

} // namespace marlet
