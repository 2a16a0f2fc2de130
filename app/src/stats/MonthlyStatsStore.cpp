#include "stats/MonthlyStatsStore.hpp"

#include "common/AppIdentity.hpp"
#include "common/Log.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/FileLock.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/HeldByCopies.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/OffMainThread.hpp"
#include "platform/runtime/Platform.hpp"
#include "stats/StatsAchievementSeen.hpp"
#include "stats/StatsJson.hpp"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

namespace marlet {
namespace {

using platform::Files;

// The store of the process, kept with the platform's shared instances and made at its first use,
// after the platform's registry has let go: its making reads its file (on the store's queue when
// the main thread asks), and its seeding takes the store's own lock, which recording takes before
// the registry's.
struct SharedStore {
    std::once_flag made;
    std::shared_ptr<MonthlyStatsStore> store;
    std::once_flag seeded;
};

void seedAchievementsOf(MonthlyStatsStore& store) {
    if (Log::isAppBundleRuntime()) {
        platform::Date now = platform::Clock::active().now();
        StatsAchievementSeen::seedIfMissing(store.snapshot(now, now).trackedMonths,
                                            platform::Defaults::standard(), now);
    }
}

struct IoQueue {
    platform::DispatchQueue queue{std::string(MonthlyStatsStore::ioQueueLabel),
                                  platform::QualityOfService::utility};
};

platform::DispatchQueue& ioQueue() {
    return platform::Platform::current().shared<IoQueue>().queue;
}

} // namespace

std::shared_ptr<MonthlyStatsStore> MonthlyStatsStore::create(std::filesystem::path url,
                                                             platform::Calendar calendar) {
    auto store = std::make_shared<MonthlyStatsStore>(Key{}, std::move(url), std::move(calendar));
    // The records a run before held are written as soon as a write may be scheduled.
    // So is a held file whose records the file already holds, which a kill left beside it.
    std::lock_guard lock(store->lock_);
    const bool held =
        !store->others_.empty() || Files::exists(platform::SettledRead::heldChangesOf(store->url_));
    if (held && !store->settling_ && !store->fileKept_) {
        store->scheduleFlush();
    }
    return store;
}

namespace {

platform::SettledRead::Options fileOptions(const std::filesystem::path& url) {
    platform::SettledRead::Options options{
        url, MonthlyStatsStore::maximumFileBytes,
        [](std::string_view text) { return MonthlyStatsPayload::decode(text).damage.empty(); }};
    options.values = [](std::string_view text) {
        return MonthlyStatsPayload::decode(text).payload.months.size();
    };
    return options;
}

} // namespace

MonthlyStatsStore::MonthlyStatsStore(Key, std::filesystem::path url, platform::Calendar calendar)
    : url_(std::move(url)), calendar_(std::move(calendar)), copy_(platform::Crypto::uuidString()),
      onDisk_(fileOptions(url_)) {
    load();
}

MonthlyStatsStore& MonthlyStatsStore::shared() {
    SharedStore& shared = platform::Platform::current().shared<SharedStore>();
    std::call_once(shared.made, [&shared] {
        platform::offMainThread(ioQueue,
                                [&shared] { shared.store = create(MonthlyStatsStore::defaultFileURL()); });
    });
    std::call_once(shared.seeded, [&] { seedAchievementsOf(*shared.store); });
    return *shared.store;
}

std::shared_ptr<MonthlyStatsStore> MonthlyStatsStore::make() {
    std::shared_ptr<MonthlyStatsStore> store = create(defaultFileURL());
    seedAchievementsOf(*store);
    return store;
}

std::filesystem::path MonthlyStatsStore::defaultFileURL() {
    if (Log::isAppBundleRuntime()) {
        return std::filesystem::path(AppIdentity::supportDirectory()) / fileName;
    }
    return Files::temporaryDirectory() / testRunFileName;
}

std::string MonthlyStatsStore::monthKey(platform::Date date) const {
    auto parts = calendar_.components(date);
    return monthKeyOf(parts.year, parts.month);
}

// Made by hand for the years of four digits, since every record makes one.
std::string MonthlyStatsStore::monthKeyOf(std::int64_t year, int month) {
    if (year >= 0 && year <= 9999 && month >= 0 && month <= 99) {
        const auto digit = [](std::int64_t n) { return static_cast<char>('0' + n % 10); };
        return {digit(year / 1000), digit(year / 100), digit(year / 10), digit(year), '-',
                digit(month / 10),  digit(month)};
    }
    char key[32];
    std::snprintf(key, sizeof key, "%04lld-%02d", static_cast<long long>(year), month);
    return key;
}

std::optional<platform::Date> MonthlyStatsStore::monthStart(std::string_view key) const {
    std::vector<std::int64_t> numbers;
    for (std::size_t start = 0; start <= key.size();) {
        std::size_t end = std::min(key.find('-', start), key.size());
        if (auto number = StatsJson::decimalInteger(key.substr(start, end - start))) {
            numbers.push_back(*number);
        }
        start = end + 1;
    }
    if (numbers.size() != 2) {
        return std::nullopt;
    }
    return calendar_.monthStart(numbers[0], numbers[1]);
}

platform::Date MonthlyStatsStore::startOfMonth(platform::Date date) const {
    auto parts = calendar_.components(date);
    return calendar_.monthStart(parts.year, parts.month).value_or(date);
}

// A file that is missing starts the store empty. One that cannot be read is not damaged: it may hold
// every month, so it stays where it is and is never written over. The records a run before (or
// another copy still running) held beside a file that had not settled are laid over what is read,
// and written with the next write.
void MonthlyStatsStore::load() {
    std::lock_guard lock(lock_);
    const auto held = onDisk_.held();
    takeLocked(onDisk_.read(), true);
    if (held) {
        const bool textTaken = heldTextTakenLocked(*held);
        for (auto& entry : heldRecordsOf(*held).value_or(std::vector<HeldRecord>{})) {
            if (!inBaseLocked(entry, textTaken)) {
                others_.push_back(std::move(entry));
            }
        }
        replayLocked();
    }
}

void MonthlyStatsStore::takeLocked(const platform::SettledRead::Found& found, bool launching) {
    using Base = platform::SettledRead::Answer::Base;
    using Changes = platform::SettledRead::Answer::Changes;
    const auto answer = platform::SettledRead::answer(found, launching);
    switch (answer.base) {
    case Base::text:
        base_ = Payload::decode(answer.text).payload;
        break;
    case Base::empty:
        base_ = Payload{};
        break;
    case Base::unknown:
        // Months decode one by one: what decodes of a file mid-write, with no good copy, is the
        // person's still.
        base_ = Payload::decode(found.text).payload;
        break;
    case Base::held:
        break;
    }
    if (answer.base != Base::held) {
        replayLocked();
    }
    if (answer.changes == Changes::held && !settling_) {
        settling_ = onDisk_.whenSettled(
            [this](const platform::SettledRead::Found& settledAs) { settled(settledAs); });
    }
    if (found.is(platform::SettledRead::Found::Kind::unreadable)) {
        keepFile("stats: monthly numbers unreadable (" + found.error->reason() +
                 ") — the file left as it is");
    }
}

void MonthlyStatsStore::replayLocked() {
    payload_ = base_;
    const auto replay = [&](const Recorded& recorded) {
        for (std::int64_t time = 0; time < recorded.times; ++time) {
            (void)apply(payload_, recorded);
        }
    };
    for (const auto& held : others_) {
        replay(held.recorded);
    }
    for (const auto& recorded : unsaved_) {
        replay(recorded);
    }
}

bool MonthlyStatsStore::takeHeldLocked(const std::optional<std::string>& text,
                                       const platform::FileIdentity& file) {
    const bool hadOthers = !others_.empty();
    others_.clear();
    auto list = text ? heldRecordsOf(*text) : std::optional(std::vector<HeldRecord>{});
    if (!list) {
        // No list of records: none of this copy's is known to be beside the file, so all are held again.
        for (auto& recorded : unsaved_) {
            recorded.held = false;
        }
        return hadOthers;
    }
    std::set<std::int64_t> ownThere;
    std::set<std::int64_t> ownTaken;
    const bool textTaken = text && heldTextTakenLocked(*text);
    for (auto& entry : *list) {
        const bool taken = inBaseLocked(entry, textTaken);
        if (entry.copy == copy_) {
            (taken ? ownTaken : ownThere).insert(entry.recorded.serial);
        } else if (!taken) {
            others_.push_back(std::move(entry));
        }
    }
    const bool writtenElsewhere = platform::takeBackHeld(unsaved_, ownThere, !(file == heldOver_), ownTaken);
    return hadOthers || !others_.empty() || writtenElsewhere;
}

bool MonthlyStatsStore::heldTextTakenLocked(std::string_view text) const {
    return base_.heldTaken && platform::Crypto::sha256Hex(text) == base_.heldTaken->sha256;
}

bool MonthlyStatsStore::inBaseLocked(const HeldRecord& held, bool textTaken) const {
    if (textTaken || !base_.heldTaken || held.copy.empty()) {
        return textTaken;
    }
    const auto copy = base_.heldTaken->copies.find(held.copy);
    return copy != base_.heldTaken->copies.end() && held.recorded.serial <= copy->second;
}

std::optional<MonthlyStatsPayload::HeldTaken>
MonthlyStatsStore::heldTakenOf(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    Payload::HeldTaken taken{{}, platform::Crypto::sha256Hex(*text)};
    for (const auto& entry : heldRecordsOf(*text).value_or(std::vector<HeldRecord>{})) {
        if (!entry.copy.empty()) {
            auto& serial = taken.copies[entry.copy];
            serial = std::max(serial, entry.recorded.serial);
        }
    }
    return taken;
}

std::string MonthlyStatsStore::heldTextLocked() const {
    platform::Json list = platform::Json::array();
    const auto keep = [&](const std::string& copy, const Recorded& recorded) {
        platform::Json entry = recorded.json();
        if (!copy.empty()) {
            entry["copy"] = copy;
            entry["serial"] = recorded.serial;
        }
        list.push_back(std::move(entry));
    };
    for (const auto& held : others_) {
        keep(held.copy, held.recorded);
    }
    for (const auto& recorded : unsaved_) {
        keep(copy_, recorded);
    }
    return platform::dumpJson(list);
}

bool MonthlyStatsStore::keepLocked(Recorded recorded) {
    const bool writes = apply(payload_, recorded);
    if (fileKept_) {
        return writes;
    }
    if (!unsaved_.empty() && !lastTaken_ && !unsaved_.back().held && unsaved_.back().sameAs(recorded)) {
        ++unsaved_.back().times;
    } else {
        recorded.serial = ++lastSerial_;
        unsaved_.push_back(std::move(recorded));
        lastTaken_ = false;
    }
    return writes;
}

void MonthlyStatsStore::settled(const platform::SettledRead::Found& found) {
    bool restore = false;
    {
        std::lock_guard lock(lock_);
        // Unsettled at the platform's end: the records stay held beside the file for the next run.
        settling_ = found.is(platform::SettledRead::Found::Kind::unsettled);
        if (!found.is(platform::SettledRead::Found::Kind::setAside)) {
            takeLocked(found, false);
        } else {
            std::string line = "stats: monthly numbers damaged (" +
                               platform::Text::joined(Payload::decode(found.text).damage, "; ") + ") — " +
                               std::to_string(payload_.months.size()) + " months kept";
            if (found.error) {
                keepFile(line + ", the file could not be set aside (" + found.error->message() +
                         ") and is left as it is");
            } else {
                Log::write(line + ", the file set aside as " + found.setAside.filename().string());
                restore = !payload_.months.empty() || payload_.firstTrackedMonth.has_value();
            }
        }
        // Another copy's records may wait beside the file too, held since this copy last looked.
        restore = restore || !unsaved_.empty() || !others_.empty() ||
                  Files::exists(platform::SettledRead::heldChangesOf(url_));
    }
    if (restore) {
        write();
    }
}

void MonthlyStatsStore::keepFile(const std::string& line) {
    fileKept_ = true;
    Log::write(line + ", this run's numbers are not saved");
}

void MonthlyStatsStore::ensureFirstTrackedMonth(platform::Date date) {
    std::lock_guard lock(lock_);
    if (!payload_.firstTrackedMonth) {
        (void)keepLocked(Recorded{.kind = Recorded::Kind::firstMonth, .month = monthKey(date)});
        scheduleFlush();
    }
}

void MonthlyStatsStore::reset(platform::Date date) {
    std::lock_guard lock(lock_);
    // Deleting the numbers is the person's word, also for a file that could not be read, and over
    // whatever version of the file is read before the next write.
    (void)Files::remove(url_);
    onDisk_.forgetLastGood();
    if (!Files::exists(url_)) {
        fileKept_ = false;
    }
    (void)keepLocked(Recorded{.kind = Recorded::Kind::reset, .month = monthKey(date)});
    scheduleFlush();
}

void MonthlyStatsStore::scheduleFlush() {
    if (flushScheduled_) {
        return;
    }
    flushScheduled_ = true;
    ioQueue().asyncAfter(flushDelay, [weak = weak_from_this()] {
        if (auto store = weak.lock()) {
            store->write();
        }
    });
}

void MonthlyStatsStore::write() {
    // The look at the files and the write: the main thread (the quit's cleanup, above all) waits for
    // them on the store's queue, and the stall watch names that wait.
    MainStallWatch::noteMainThreadActivity("stats: atomic write to disk");
    platform::offMainThread(ioQueue, [this] { writeNow(); });
    MainStallWatch::clearMainThreadActivity();
}

void MonthlyStatsStore::writeNow() {
    std::lock_guard inOrder(writeLock_);
    {
        std::lock_guard lock(lock_);
        if (fileKept_) {
            flushScheduled_ = false;
            return;
        }
    }
    // Another copy of the app writing or holding beside the same file takes its turn before or after
    // this whole write, never between the look at the held file and the write.
    (void)Files::createPrivateFolder(url_.parent_path());
    const auto turn = platform::FileLock::exclusive(url_.parent_path());
    const auto heldNow = onDisk_.held();
    const auto fileNow = platform::FileIdentity::of(url_);
    // The file as it is now, looked at without holding up the record operations.
    const auto now = onDisk_.changed();
    std::string bytes;
    Payload written;
    std::size_t taken = 0;
    bool held = false;
    {
        std::lock_guard lock(lock_);
        flushScheduled_ = false;
        if (now && !fileKept_) {
            takeLocked(*now, false);
        }
        const bool heldChanged = takeHeldLocked(heldNow, fileNow);
        if (heldChanged) {
            replayLocked();
        }
        if (fileKept_) {
            return;
        }
        held = settling_;
        if (held) {
            // Written once the file settles; kept beside it meanwhile, so that a quit loses none.
            if (std::ranges::all_of(unsaved_, &Recorded::held)) {
                return; // the held file holds them all already
            }
            bytes = heldTextLocked();
        } else {
            written = payload_;
            written.heldTaken = heldTakenOf(heldNow);
            bytes = written.encode();
        }
        taken = unsaved_.size();
        lastTaken_ = true; // a record made from here on is one the bytes do not hold
    }
    if (held) {
        if (auto kept = onDisk_.keepHeld(bytes); !kept) {
            Log::write("stats: monthly numbers not kept while the file is being written — " +
                       kept.error().message());
        } else {
            std::lock_guard lock(lock_);
            std::for_each(unsaved_.begin(), unsaved_.begin() + static_cast<std::ptrdiff_t>(taken),
                          [](Recorded& recorded) { recorded.held = true; });
            heldOver_ = fileNow;
        }
        return;
    }
    if (auto identity = onDisk_.write(bytes); !identity) {
        Log::write("stats: monthly numbers not saved — " + identity.error().message());
    } else {
        // The held file went with the write: every copy's records in it are in the file now.
        std::lock_guard lock(lock_);
        unsaved_.erase(unsaved_.begin(), unsaved_.begin() + static_cast<std::ptrdiff_t>(taken));
        others_.clear();
        base_ = std::move(written);
    }
}

MonthlyStatsSnapshot MonthlyStatsStore::snapshot(platform::Date month, platform::Date now) const {
    std::lock_guard lock(lock_);
    auto recordOf = [&](platform::Date date) {
        auto found = payload_.months.find(monthKey(date));
        return found == payload_.months.end() ? MonthlyStatsMonth{} : found->second;
    };
    MonthlyStatsSnapshot snapshot;
    snapshot.month = startOfMonth(month);
    platform::Date current = startOfMonth(now);
    auto firstStart = payload_.firstTrackedMonth ? monthStart(*payload_.firstTrackedMonth) : std::nullopt;
    platform::Date first = firstStart.value_or(current);
    for (platform::Date cursor = first; cursor <= current;) {
        snapshot.trackedMonths.push_back({cursor, recordOf(cursor)});
        auto parts = calendar_.components(cursor);
        auto next = calendar_.monthStart(parts.year, parts.month + 1);
        if (!next || *next <= cursor) {
            break;
        }
        cursor = *next;
    }
    snapshot.record = recordOf(snapshot.month);
    snapshot.canGoBack = snapshot.month > first;
    snapshot.canGoForward = snapshot.month < current;
    return snapshot;
}

} // namespace marlet
