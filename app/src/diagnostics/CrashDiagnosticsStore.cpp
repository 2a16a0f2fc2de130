/*
 * Carries breadcrumbs from any thread into a JSON record on disk and builds a report from it. A
 * breadcrumb waits in pending_ under lock_ until a block on queue_ moves the batch into current_
 * and rewrites "current.json". Each switch raises epoch_, and delayed work carries the epoch it
 * was made in, so work from an earlier setting finds itself outdated and stops. current_,
 * previous_ and storageAvailable_ have no lock and belong to the queue. Until setEnabled is called
 * with true, breadcrumbs are dropped and no report can be built.
 */
#include "diagnostics/CrashDiagnosticsStore.hpp"

#include "common/Log.hpp"
#include "diagnostics/CrashRecordJson.hpp"
#include "diagnostics/CrashReport.hpp"
#include "diagnostics/UUIDText.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/OwnFolder.hpp"
#include "platform/foundation/SettledRead.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using platform::Date;
using platform::Files;
using platform::Json;

constexpr std::int64_t largestPid = 2147483647;

bool isSystemReportName(const std::string& name) {
    return name.starts_with("Marlet-") && name.ends_with(".ips");
}

// What is wrong with a record's text; none for a record.
template <class Record> std::optional<std::string> damageOf(std::string_view text) {
    auto json = platform::parseJson(text);
    if (!json) {
        return "not JSON";
    }
    auto record = Record::fromJson(*json);
    // fromJson does not compare the times or bound the pid, so both are checked here. Equal times
    // pass, as in a record just started; a pid of 0 does not.
    if (!record || record->updatedAt < record->startedAt || record->pid < 1 || record->pid > largestPid) {
        return "not a crash record";
    }
    return std::nullopt;
}

} // namespace

Json CrashDiagnosticsStore::LocalRecord::toJson() const {
    Json json = {{"startedAt", startedAt.sinceReference},
                 {"updatedAt", updatedAt.sinceReference},
                 {"pid", pid},
                 {"session", session.toJson()}};
    if (endedBefore) {
        json["endedBefore"] = endedBefore->sinceReference;
    }
    return json;
}

std::optional<CrashDiagnosticsStore::LocalRecord>
CrashDiagnosticsStore::LocalRecord::fromJson(const Json& json) {
    using namespace CrashRecordJson;
    if (!json.is_object()) {
        return std::nullopt;
    }
    auto started = requiredNumber(json, "startedAt");
    auto updated = requiredNumber(json, "updatedAt");
    auto pid = requiredInteger(json, "pid");
    auto ended = optionalNumber(json, "endedBefore");
    const auto* sessionJson = platform::jsonMember(json, "session");
    auto session = sessionJson ? CrashDiagnosticSession::fromJson(*sessionJson) : std::nullopt;
    // All or nothing: one bad member rejects the whole record. endedBefore may be absent, so
    // ended.ok decides here and ended.value only later.
    if (!started || !updated || !pid || !ended.ok || !session) {
        return std::nullopt;
    }
    LocalRecord record{Date{*started}, Date{*updated}, *pid, std::nullopt, std::move(*session)};
    if (ended.value) {
        record.endedBefore = Date{*ended.value};
    }
    return record;
}

// recordOptions reads directory_, so that field has to stay declared before the two record files.
// The object must be owned by a shared_ptr before setEnabled is called: otherwise weak_from_this
// is empty and the queued blocks do nothing.
CrashDiagnosticsStore::CrashDiagnosticsStore(fs::path directory, fs::path crashDirectory,
                                             const CrashDiagnosticEnvironment& environment, std::int64_t pid,
                                             std::function<Date()> now, std::function<double()> uptime)
    : directory_(std::move(directory)), crashDirectory_(std::move(crashDirectory)),
      environment_(environment.sanitized()), pid_(pid), now_(std::move(now)), uptime_(std::move(uptime)),
      currentFile_(recordOptions(currentName)), previousFile_(recordOptions(previousName)),
      queue_(std::make_shared<platform::DispatchQueue>(std::string(queueLabel),
                                                       platform::QualityOfService::utility)) {}

// A queue block turns its weak pointer into a shared one while it works. If that is the last
// reference, this destructor runs on queue_ itself.
CrashDiagnosticsStore::~CrashDiagnosticsStore() {
    if (timer_) {
        timer_->cancel();
    }
    if (queue_->isCurrent()) {
        // Released by a block of its own queue, which cannot end the thread it runs on.
        platform::DispatchQueue::global(platform::QualityOfService::utility)
            .async([queue = std::move(queue_)] {});
    }
}

// The block is queued while lock_ is held, so concurrent switches reach the queue in the order of
// their epochs and the last one decides the final state.
void CrashDiagnosticsStore::setEnabled(bool enabled) {
    std::lock_guard guard(lock_);
    enabled_ = enabled;
    // Going on would overflow a signed integer, and outdated blocks are recognised only because an
    // epoch is not used twice.
    if (epoch_ == INT64_MAX) {
        std::abort();
    }
    std::int64_t epoch = ++epoch_;
    pending_.clear();
    // A flush scheduled before the switch carries the old epoch and will take nothing, so the
    // first breadcrumb after it must be free to schedule its own.
    flushScheduled_ = false;
    launchUptime_ = uptime_();
    queue_->async([weak = weak_from_this(), enabled, epoch] {
        if (auto store = weak.lock()) {
            store->apply(enabled, epoch);
        }
    });
}

void CrashDiagnosticsStore::record(CrashDiagnosticEvent event) {
    std::lock_guard guard(lock_);
    if (!enabled_) {
        return;
    }
    // Counted from the latest setEnabled, which resets launchUptime_. A clock that went backwards
    // or gave no finite number counts as 0, which also keeps the later cast to an integer defined.
    double seconds = uptime_() - launchUptime_;
    if (!std::isfinite(seconds) || seconds < 0) {
        seconds = 0;
    }
    seconds = std::min(seconds, static_cast<double>(CrashDiagnosticSession::maximumSecondsSinceLaunch));
    // Compares only with the last waiting breadcrumb: A, A, B, A becomes A, B, A, and the first A
    // keeps its time. Repeats across two batches are caught in flush.
    if (!pending_.empty() && pending_.back().event == event) {
        return;
    }
    pending_.push_back({event, static_cast<std::int64_t>(seconds)});
    // Bounds the memory used while the queue is busy; the oldest breadcrumbs go first.
    if (pending_.size() > CrashDiagnosticSession::maximumEvents) {
        pending_.erase(pending_.begin(), pending_.end() - CrashDiagnosticSession::maximumEvents);
    }
    // One delayed flush serves the whole batch: whatever arrives before it runs joins pending_
    // without scheduling another.
    if (!flushScheduled_) {
        flushScheduled_ = true;
        scheduleFlush(epoch_);
    }
}

void CrashDiagnosticsStore::scheduleFlush(std::int64_t epoch) {
    queue_->asyncAfter(flushDelay, [weak = weak_from_this(), epoch] {
        if (auto store = weak.lock()) {
            store->flush(epoch, false);
        }
    });
}

void CrashDiagnosticsStore::markCleanShutdown() {
    record(CrashDiagnosticEvent::cleanShutdown);
    // Waits for everything queued before it, so a switch made just before quitting has been
    // applied by now. Called from a block of the same queue, it would wait for itself.
    queue_->sync([this] {
        flush(std::nullopt, true);
        // Asked after the flush, because a failed write in there turns storageAvailable_ off.
        if (!current_ || !storageAvailable_) {
            return;
        }
        current_->session.cleanShutdown = true;
        current_->updatedAt = now_();
        writeCurrent();
        if (timer_) {
            timer_->cancel();
            timer_.reset();
        }
    });
}

std::expected<std::string, CrashDiagnosticFiles::Failure> CrashDiagnosticsStore::reportData() {
    return queue_->syncValue([this] { return buildReport(); });
}

void CrashDiagnosticsStore::apply(bool enabled, std::int64_t epoch) {
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
    // Every start begins from nothing, so a start that fails or has to wait leaves no old record
    // for flush or buildReport to use.
    current_.reset();
    previous_.reset();
    storageAvailable_ = false;
    if (!enabled) {
        // Each removal reaches its file as every write does (OwnFolder): nothing goes from a folder
        // that is not the person's own.
        removeLeftoverTemporaryFiles();
        removeRecords();
        return;
    }
    auto started = prepareFolder();
    // Comes before startRecord, which would otherwise refuse a file still being written and leave
    // records off. The watch calls apply again with the same epoch.
    if (started && waitsForRecords(epoch)) {
        return;
    }
    if (started) {
        started = startRecord();
    }
    if (!started) {
        Log::write("⚠ crash records off: " + started.error());
    } else {
        storageAvailable_ = true;
        timer_ = queue_->scheduleTimer(pruneInterval, pruneInterval, 0, [weak = weak_from_this()] {
            if (auto store = weak.lock()) {
                store->prune();
            }
        });
    }
    // Breadcrumbs that came in between setEnabled and this block are written now, behind the
    // launch entry. If the start failed they are discarded, and if another switch has already
    // followed, the epoch no longer matches and they are left alone.
    flush(epoch, false);
}

// Moves an unclean record of the run before to "previous.json" and writes this run's record.
CrashDiagnosticsStore::Outcome CrashDiagnosticsStore::startRecord() {
    Date at = now_();
    // Read first, so that an earlier unclean run stays in previous_ when the last run ended
    // cleanly. An unclean "current.json" then replaces it.
    auto previous = load(previousName, at);
    if (!previous) {
        return std::unexpected(previous.error());
    }
    previous_ = std::move(*previous);
    auto found = load(currentName, at);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (*found && !(*found)->session.cleanShutdown) {
        (*found)->endedBefore = at;
        previous_ = *found;
        // Saved under its new name before "current.json" is overwritten below. In the opposite
        // order, a crash between the two writes would lose the record.
        if (auto written = write(**found, previousName); !written) {
            return written;
        }
    }
    LocalRecord record{at, at, pid_, std::nullopt,
                       CrashDiagnosticSession{environment_, {{CrashDiagnosticEvent::launch, 0}}, false}};
    current_ = record;
    return write(record, currentName);
}

CrashDiagnosticsStore::Outcome CrashDiagnosticsStore::prepareFolder() const {
    if (auto folder = Files::createPrivateFolder(directory_, Files::ExistingFolder::tightenMode); !folder) {
        return std::unexpected(folder.error().message());
    }
    removeLeftoverTemporaryFiles();
    return {};
}

void CrashDiagnosticsStore::removeLeftoverTemporaryFiles() const {
    auto names = Files::list(directory_);
    if (!names) {
        return;
    }
    for (const auto& name : *names) {
        // The prefix alone is not enough: the rest of the name must be a UUID in canonical form,
        // so another file that merely starts the same way is kept.
        if (name.starts_with(CrashDiagnosticFiles::temporaryPrefix) &&
            canonicalUUIDText(std::string_view(name).substr(CrashDiagnosticFiles::temporaryPrefix.size()))) {
            (void)Files::remove(directory_ / name);
        }
    }
}

// The set-aside copies of damaged records go with the records.
void CrashDiagnosticsStore::removeRecords() const {
    remove(currentName);
    remove(previousName);
    (void)Files::remove(platform::SettledRead::lastGoodCopyOf(directory_ / currentName));
    (void)Files::remove(platform::SettledRead::lastGoodCopyOf(directory_ / previousName));
    auto names = Files::list(directory_);
    for (const auto& name : names.value_or(std::vector<std::string>{})) {
        if (Files::isSetAsideName(name, currentName) || Files::isSetAsideName(name, previousName)) {
            remove(name);
        }
    }
}

platform::SettledRead::Options CrashDiagnosticsStore::recordOptions(std::string_view name) const {
    // The check passed here decides what counts as a decoded record: text in which damageOf finds
    // nothing wrong, including its tests of times and pid.
    platform::SettledRead::Options options{directory_ / name, CrashDiagnosticFiles::maximumRecordBytes,
                                           [](std::string_view text) { return !damageOf<LocalRecord>(text); },
                                           Files::Accept::ownFile};
    // Written often and not flushed to disk each time.
    options.writer = [](const std::filesystem::path& file, std::string_view text,
                        const std::filesystem::path* copy) {
        return CrashDiagnosticFiles::writeAtomically(text, file, copy);
    };
    return options;
}

bool CrashDiagnosticsStore::waitsForRecords(std::int64_t epoch) {
    for (std::string_view name : {previousName, currentName}) {
        // An outcome already delivered is used by load instead of being waited for again. If both
        // files are unsettled, the start passes here three times: it waits for the previous
        // record, then for the current one, then goes on.
        if (settledAs_.contains(name) ||
            !fileOf(name).read().is(platform::SettledRead::Found::Kind::unsettled)) {
            continue;
        }
        // Held weakly through the queue: the watch's thread never holds the store. Where no watch runs,
        // the record is one being written, as the start finds it.
        const bool watched =
            fileOf(name).whenSettled([queue = std::weak_ptr(queue_), weak = weak_from_this(), epoch,
                                      name = std::string(name)](const platform::SettledRead::Found& found) {
                if (auto later = queue.lock()) {
                    later->async([weak, epoch, name, found] {
                        auto store = weak.lock();
                        if (!store) {
                            return;
                        }
                        {
                            // The setting may have been switched while the file settled. A restart
                            // for an old epoch would bring records back after they were switched
                            // off, or start a second time. The guard ends before apply, whose
                            // flush takes the same non-recursive lock.
                            std::lock_guard guard(store->lock_);
                            if (epoch != store->epoch_ || !store->enabled_) {
                                return;
                            }
                        }
                        store->settledAs_.insert_or_assign(name, found);
                        store->apply(true, epoch);
                    });
                }
            });
        if (watched) {
            return true;
        }
    }
    return false;
}

platform::SettledRead& CrashDiagnosticsStore::fileOf(std::string_view name) {
    return name == currentName ? currentFile_ : previousFile_;
}

// A record that cannot be read is not damaged: it is left as it is, and since this run's records
// would be written over it, crash records stay off. One that another copy was writing was waited for;
// one that settled damaged is set aside, and its last good copy, if any, read in its place. An
// outdated one goes.
CrashDiagnosticsStore::Loaded CrashDiagnosticsStore::load(std::string_view name, Date at) {
    using Kind = platform::SettledRead::Found::Kind;
    auto given = settledAs_.find(name);
    // The delivered outcome is copied before its entry is erased, and it serves one start only;
    // the next start reads the file again.
    auto found = given == settledAs_.end() ? fileOf(name).read() : given->second;
    if (given != settledAs_.end()) {
        settledAs_.erase(given);
    }
    switch (found.kind) {
    case Kind::missing:
        return std::nullopt;
    case Kind::unreadable:
        // Size is the one refusal treated as damage. The file is moved out of the way and the
        // start goes on without it, while other read errors stop the start.
        if (found.error->refusal == platform::FileError::Refusal::tooLarge) {
            return setAsideDamaged(
                name, "larger than " + std::to_string(CrashDiagnosticFiles::maximumRecordBytes) + " bytes");
        }
        return std::unexpected(std::string(name) + " unreadable (" + found.error->reason() +
                               "), left as it is");
    case Kind::unsettled:
    case Kind::undecodable:
        return std::unexpected(std::string(name) + " is being written by another program, left as it is");
    case Kind::decoded:
        break;
    case Kind::setAside: {
        std::string what =
            std::string(name) + " damaged (" + damageOf<LocalRecord>(found.text).value_or("") + ")";
        if (found.error) {
            return std::unexpected(what + " and not set aside: " + found.error->message());
        }
        Log::write("crash records: " + what + " — set aside as " + found.setAside.filename().string() +
                   (found.lastGood ? ", its last good copy read" : ""));
        if (!found.lastGood) {
            return std::nullopt;
        }
        found.text = std::move(*found.lastGood);
        break;
    }
    }
    // Text that does not parse becomes a null value, which fromJson rejects, so the result is no
    // record rather than an error.
    auto record = LocalRecord::fromJson(platform::parseJson(found.text).value_or(Json()));
    return record ? kept(name, std::move(*record), at) : std::nullopt;
}

CrashDiagnosticsStore::Loaded CrashDiagnosticsStore::kept(std::string_view name, LocalRecord record,
                                                          Date at) const {
    // A record dated after now, as when the clock was set back, has no usable age and goes too.
    // The limit of 604800 seconds is seven days: exactly that age is kept, one second more is not.
    if (record.updatedAt > at || at - record.updatedAt > maximumRecordAge) {
        remove(name);
        return std::nullopt;
    }
    record.session = record.session.sanitized();
    return record;
}

CrashDiagnosticsStore::Loaded CrashDiagnosticsStore::setAsideDamaged(std::string_view name,
                                                                     std::string_view damage) const {
    std::string what = std::string(name) + " damaged (" + std::string(damage) + ")";
    auto aside = Files::setAside(directory_ / name);
    if (!aside) {
        return std::unexpected(what + " and not set aside: " + aside.error().message());
    }
    Log::write("crash records: " + what + " — set aside as " + aside->filename().string());
    return std::nullopt;
}

CrashDiagnosticsStore::Outcome CrashDiagnosticsStore::write(const LocalRecord& record,
                                                            std::string_view name) {
    // Writes go through the same object that read the file, because writeCurrent asks it whether
    // the file has changed since this run last used it.
    auto written = fileOf(name).write(platform::dumpJson(record.toJson()));
    if (!written) {
        return std::unexpected(written.error().message());
    }
    return {};
}

void CrashDiagnosticsStore::writeCurrent() {
    // Written over only what this run read or wrote: another copy's record goes first where it
    // belongs, and one still being written is waited for by the next write.
    using Kind = platform::SettledRead::Found::Kind;
    // Has to precede the write, which would destroy another copy's record. A changed file that is
    // neither decoded nor still being written is simply overwritten.
    if (auto now = currentFile_.changed(); now && now->is(Kind::decoded)) {
        if (auto other = LocalRecord::fromJson(platform::parseJson(now->text).value_or(Json()))) {
            adoptOther(*other);
        }
    } else if (now && (now->is(Kind::unsettled) || now->is(Kind::undecodable))) {
        return;
    }
    auto written = write(*current_, currentName);
    // After a failure flush returns early, so nothing more is tried, and the log line is not
    // repeated, until the next apply.
    storageAvailable_ = written.has_value();
    if (!written) {
        Log::write("⚠ crash records off: " + written.error());
    }
}

void CrashDiagnosticsStore::adoptOther(const LocalRecord& other) {
    if (other.pid == pid_ || other.startedAt == current_->startedAt) {
        return;
    }
    // An unclean record gets the present moment as endedBefore, the upper bound that
    // latestSystemCrash needs.
    if (!other.session.cleanShutdown) {
        LocalRecord before = other;
        before.endedBefore = now_();
        before.session = before.session.sanitized();
        previous_ = before;
        (void)write(before, previousName);
        Log::write("crash records: another copy's record was in current.json — kept as the previous run's");
    } else if (previous_ && previous_->pid == other.pid && previous_->startedAt == other.startedAt) {
        // The copy that ran before ended cleanly after all.
        previous_.reset();
        // Example: copy B starts while copy A runs, finds A's unclean record and keeps it as the
        // previous run's. A then quits and writes its clean record. At its next write B recognises
        // A by pid and start time and drops the entry, so A is not reported as a crash.
        remove(previousName);
    }
}

void CrashDiagnosticsStore::remove(std::string_view name) const {
    (void)Files::remove(directory_ / name);
}

void CrashDiagnosticsStore::flush(std::optional<std::int64_t> epoch, bool force) {
    std::vector<CrashDiagnosticEntry> taken;
    bool enabled = false;
    {
        std::lock_guard guard(lock_);
        // A block scheduled in epoch 3 that runs in epoch 4 returns here without touching the new
        // breadcrumbs. Callers that pass no epoch must set force, since an empty optional never
        // equals epoch_.
        if (!force && epoch != epoch_) {
            return;
        }
        // Only the swap happens under the lock; file work follows after it is released, so record
        // does not wait for the disk.
        taken.swap(pending_);
        flushScheduled_ = false;
        enabled = enabled_;
    }
    // The batch is already taken, so breadcrumbs that find no usable storage are lost rather than
    // kept for later.
    if (!enabled || !storageAvailable_ || !current_ || taken.empty()) {
        return;
    }
    auto& events = current_->session.events;
    for (const auto& entry : taken) {
        // The last event written may equal the first of this batch, which record could not see
        // once pending_ had been emptied.
        if (events.empty() || events.back().event != entry.event) {
            events.push_back(entry);
        }
    }
    if (events.size() > CrashDiagnosticSession::maximumEvents) {
        events.erase(events.begin(), events.end() - CrashDiagnosticSession::maximumEvents);
    }
    current_->updatedAt = now_();
    writeCurrent();
}

// Catches a record that grows too old during a long run. One aged 603000 seconds passes at the
// start; an hour later it is 606600 seconds old, over the limit of 604800, and goes.
void CrashDiagnosticsStore::prune() {
    if (previous_ && now_() - previous_->updatedAt > maximumRecordAge) {
        previous_.reset();
        remove(previousName);
    }
}

std::expected<std::string, CrashDiagnosticFiles::Failure> CrashDiagnosticsStore::buildReport() {
    // Brings waiting breadcrumbs into current_ without their delay. It also comes before the
    // storage check, because its write can turn the storage off.
    flush(std::nullopt, true);
    prune();
    bool enabled = false;
    {
        std::lock_guard guard(lock_);
        enabled = enabled_;
    }
    if (!enabled || !storageAvailable_ || !current_) {
        return std::unexpected(CrashDiagnosticFiles::Failure::unavailable);
    }
    std::optional<CrashDiagnosticSession> previous;
    std::optional<SystemCrashSummary> systemCrash;
    if (previous_) {
        previous = previous_->session.sanitized();
        systemCrash = latestSystemCrash(*previous_);
    }
    return CrashReport(current_->session.sanitized(), previous, systemCrash).encoded();
}

std::optional<SystemCrashSummary> CrashDiagnosticsStore::latestSystemCrash(const LocalRecord& record) const {
    // Read only from a folder of the person's own, as every folder of theirs is reached (OwnFolder).
    if (!platform::OwnFolder::open(crashDirectory_)) {
        return std::nullopt;
    }
    auto names = Files::list(crashDirectory_);
    // The crash must lie between the start of that run and the moment its end was noticed. Without
    // an end, or with one before the start or in the future, there is no window to match reports
    // against.
    if (!names || !record.endedBefore || *record.endedBefore < record.startedAt ||
        *record.endedBefore > now_()) {
        return std::nullopt;
    }
    std::vector<std::string> candidates;
    std::copy_if(names->begin(), names->end(), std::back_inserter(candidates), isSystemReportName);
    std::sort(candidates.begin(), candidates.end(), std::greater<>());
    // Only shrinks: 14 names become 10, and 3 stay 3. Names are in descending order, so the
    // highest-sorting ones are kept, and the first that parse accepts for this pid and window is
    // returned.
    candidates.resize(std::min(candidates.size(), systemReportsExamined));
    for (const auto& name : candidates) {
        auto bytes =
            CrashDiagnosticFiles::read(crashDirectory_ / name, SystemCrashSummary::maximumReportBytes);
        if (!bytes) {
            continue;
        }
        if (auto summary =
                SystemCrashSummary::parse(*bytes, record.pid, record.startedAt, *record.endedBefore)) {
            return summary;
        }
    }
    return std::nullopt;
}

} // namespace marlet
