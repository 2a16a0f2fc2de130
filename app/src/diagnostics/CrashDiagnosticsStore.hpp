#pragma once

#include "diagnostics/CrashDiagnosticFiles.hpp"
#include "diagnostics/CrashDiagnosticSession.hpp"
#include "diagnostics/SystemCrashSummary.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet {

// The on-disk record of each run: "current.json" for the running one and "previous.json" for the
// last run that did not end cleanly, in a private folder. Breadcrumbs come in from any thread and
// are written in batches; every file operation runs on the store's serial queue, which owns the file
// state, while one lock guards the intake. It sends nothing anywhere. It logs only why crash records
// are off (a record file it cannot read is left as it is, and nothing is written then) and which
// damaged record it set aside. A record file another program is writing is read once it settled,
// and one that settled damaged gives way to its last good copy; a "current.json" another copy of the
// app wrote since this run read it is kept as the previous run's record before this run's goes in
// its place.
class CrashDiagnosticsStore : public std::enable_shared_from_this<CrashDiagnosticsStore> {
public:
    static constexpr std::string_view queueLabel = "com.marlet.crash-diagnostics";
    static constexpr std::string_view currentName = "current.json";
    static constexpr std::string_view previousName = "previous.json";
    static constexpr double maximumRecordAge = 604800;
    static constexpr double flushDelay = 0.2;
    static constexpr double pruneInterval = 3600;
    static constexpr std::size_t systemReportsExamined = 10;

    CrashDiagnosticsStore(std::filesystem::path directory, std::filesystem::path crashDirectory,
                          const CrashDiagnosticEnvironment& environment, std::int64_t pid,
                          std::function<platform::Date()> now, std::function<double()> uptime);
    ~CrashDiagnosticsStore();
    CrashDiagnosticsStore(const CrashDiagnosticsStore&) = delete;
    CrashDiagnosticsStore& operator=(const CrashDiagnosticsStore&) = delete;

    // Switches on (a new run record) or off (both records deleted); returns at once.
    void setEnabled(bool enabled);
    // One breadcrumb; cheap and safe from any thread, ignored while off.
    void record(CrashDiagnosticEvent event);
    // Records the clean end of the run; returns when it is on disk. Not on the store's queue.
    void markCleanShutdown();
    // The report as JSON; unavailable while off, without storage or without a running record. Not
    // on the store's queue.
    std::expected<std::string, CrashDiagnosticFiles::Failure> reportData();

private:
    struct LocalRecord {
        platform::Date startedAt;
        platform::Date updatedAt;
        std::int64_t pid = 0;
        std::optional<platform::Date> endedBefore;
        CrashDiagnosticSession session;

        platform::Json toJson() const;
        static std::optional<LocalRecord> fromJson(const platform::Json& json);
    };

    // Why crash records are off, for the log.
    using Outcome = std::expected<void, std::string>;
    // A record, none (missing, outdated, or damaged and set aside), or why records must stay off.
    using Loaded = std::expected<std::optional<LocalRecord>, std::string>;

    void apply(bool enabled, std::int64_t epoch);
    Outcome startRecord();
    Outcome prepareFolder() const;
    void removeLeftoverTemporaryFiles() const;
    void removeRecords() const;
    // Whether a record file another program is writing is waited for: the store starts again once it
    // settled, off its queue and never on the main thread, which meanwhile finds no record to use.
    bool waitsForRecords(std::int64_t epoch);
    platform::SettledRead& fileOf(std::string_view name);
    Loaded load(std::string_view name, platform::Date at);
    // A record as read: outdated ones go.
    Loaded kept(std::string_view name, LocalRecord record, platform::Date at) const;
    Loaded setAsideDamaged(std::string_view name, std::string_view damage) const;
    // Another copy's record in "current.json": the run before this one's, unless it ended cleanly.
    void adoptOther(const LocalRecord& other);
    platform::SettledRead::Options recordOptions(std::string_view name) const;
    Outcome write(const LocalRecord& record, std::string_view name);
    // Writes `current_` to "current.json"; a failure turns the storage off and says why.
    void writeCurrent();
    void remove(std::string_view name) const;
    void flush(std::optional<std::int64_t> epoch, bool force);
    void prune();
    std::expected<std::string, CrashDiagnosticFiles::Failure> buildReport();
    std::optional<SystemCrashSummary> latestSystemCrash(const LocalRecord& record) const;
    void scheduleFlush(std::int64_t epoch);

    const std::filesystem::path directory_;
    const std::filesystem::path crashDirectory_;
    const CrashDiagnosticEnvironment environment_;
    const std::int64_t pid_;
    const std::function<platform::Date()> now_;
    const std::function<double()> uptime_;

    std::mutex lock_; // the intake: enabled_, pending_, flushScheduled_, epoch_, launchUptime_
    bool enabled_ = false;
    std::vector<CrashDiagnosticEntry> pending_;
    bool flushScheduled_ = false;
    std::int64_t epoch_ = 0;
    double launchUptime_ = 0;

    // Touched only on queue_.
    platform::SettledRead currentFile_; // "current.json" as this run last read or wrote it
    platform::SettledRead previousFile_;
    // What a record file another program was writing settled as, for the next start to take.
    std::map<std::string, platform::SettledRead::Found, std::less<>> settledAs_;
    std::optional<LocalRecord> current_;
    std::optional<LocalRecord> previous_;
    bool storageAvailable_ = false;
    std::shared_ptr<platform::DispatchTimer> timer_;

    // Last: it goes first, so no block outlives the fields.
    std::shared_ptr<platform::DispatchQueue> queue_;
};

} // namespace marlet
